#pragma once

#include "clap/ClapAbi.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quor::claptest {

// The built module, as a host finds it on disk.
inline constexpr const char* kModulePath = QUOR_CLAP_PATH;

// One block's input events, each kept in storage of its own (8-byte
// aligned), in the order added: tests add them out of order on purpose.
class EventList {
public:
    EventList();
    EventList(const EventList&) = delete;
    EventList& operator=(const EventList&) = delete;

    void clear() { events.clear(); }
    std::uint32_t size() const { return static_cast<std::uint32_t>(events.size()); }
    const clap_event_header* at(std::uint32_t index) const;
    const clap_input_events* input() const { return &list; }

    // Any event as the bytes of its struct; the header's size is left as given.
    template <typename Event> void add(const Event& event) { addBytes(&event, sizeof event); }
    void addBytes(const void* bytes, std::size_t size);

    void noteOn(std::uint32_t time, std::int16_t key, double velocity = 100.0 / 127.0,
                std::int16_t channel = 0);
    void noteOff(std::uint32_t time, std::int16_t key, double velocity = 0.0);
    void choke(std::uint32_t time, std::int16_t key);
    void param(std::uint32_t time, clap_id id, double value);
    void midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void tempo(std::uint32_t time, double bpm);

private:
    std::vector<std::vector<std::uint64_t>> events;
    clap_input_events list{};
};

// What the plug-in pushed to the host's output list.
struct OutputEvent {
    std::uint16_t type;
    clap_id id;
    double value; // for values
};

// The host side: a clap_host whose extensions (params, thread-check,
// timer-support, state) record what the plug-in asks of them, and one
// instance of the built Quor.clap loaded with dlopen and driven through the
// binary interface alone.
class ClapTestHost {
public:
    static constexpr std::uint32_t kMaxBlock = 4096;

    struct Options {
        bool threadCheck = false; // offer clap.thread-check
        bool timers = true;       // offer clap.timer-support
        bool gui = true;          // offer clap.gui (request_resize)
    };

    ClapTestHost() : ClapTestHost(Options{}) {}
    explicit ClapTestHost(Options options);
    ~ClapTestHost();
    ClapTestHost(const ClapTestHost&) = delete;
    ClapTestHost& operator=(const ClapTestHost&) = delete;

    // The module's entry and factory (the module stays loaded while the host lives).
    const clap_plugin_entry& entry() const { return *moduleEntry; }
    const clap_plugin_factory& factory() const { return *pluginFactory; }
    const clap_plugin& plugin() const { return *instance; }
    const clap_host* host() const { return &clapHost; }

    // The plug-in's extensions (null where it has none).
    const clap_plugin_params* params = nullptr;
    const clap_plugin_state* state = nullptr;
    const clap_plugin_gui* gui = nullptr;
    const clap_plugin_timer_support* timerSupport = nullptr;
    const clap_plugin_audio_ports* audioPorts = nullptr;
    const clap_plugin_note_ports* notePorts = nullptr;
    const clap_plugin_latency* latency = nullptr;
    const clap_plugin_preset_load* presetLoad = nullptr;

    bool activate(double sampleRate = 44100.0);
    void deactivate();
    bool startProcessing();
    void stopProcessing();

    // One block into left/right (null outputs when withBuffers is false).
    clap_process_status process(std::uint32_t frames, const EventList& events,
                                const clap_event_transport* transport = nullptr);
    std::vector<float> left = std::vector<float>(kMaxBlock);
    std::vector<float> right = std::vector<float>(kMaxBlock);
    // The constant_mask the plug-in left on the output of the last block.
    std::uint64_t constantMask = 0;
    bool withBuffers = true;

    // params.flush with the events; the output events are recorded.
    void flush(const EventList& events);

    // Parameter helpers.
    double value(clap_id id) const;
    std::string text(clap_id id, double value) const;
    std::string name(std::uint32_t index) const;

    // State as bytes.
    std::vector<std::uint8_t> save() const;
    bool load(const std::vector<std::uint8_t>& bytes) const;

    // Runs on_main_thread if the plug-in asked for a callback since the last run.
    void runCallbacks();

    // What the plug-in asked of the host.
    std::vector<clap_param_rescan_flags> rescans;
    // Asked for from any thread.
    std::atomic<int> callbackRequests{0};
    std::atomic<int> flushRequests{0};
    std::vector<clap_id> timers; // registered and not unregistered
    // The sizes the plug-in asked its window to take, in order.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    std::vector<OutputEvent> output;
    // The load keys of presets the plug-in said it loaded, and failed to.
    std::vector<std::string> presetsLoaded;
    std::vector<std::string> presetErrors;
    std::thread::id mainThread = std::this_thread::get_id();

private:
    static const void* hostExtension(const clap_host* host, const char* id);
    static ClapTestHost& of(const clap_host* host);

    Options options;
    void* library = nullptr;
    const clap_plugin_entry* moduleEntry = nullptr;
    const clap_plugin_factory* pluginFactory = nullptr;
    const clap_plugin* instance = nullptr;
    clap_host clapHost{};
    clap_id nextTimer = 1;
    int callbacksRun = 0;
    bool active = false;
    bool processing = false;
    clap_output_events outputList{};
    std::int64_t steadyTime = 0;
};

} // namespace quor::claptest
