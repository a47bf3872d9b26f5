#pragma once

#include "clap/ClapAbi.h"
#include "core/Instrument.h"
#include "editor/BoundedQueue.h"
#include "editor/EditorModel.h"
#include "editor/EditorPanel.h"
#include "gui/CFrame.h"
#include "gui/PlatformWindow.h"
#include "gui/SharedPointer.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace quor {

// The instrument as a CLAP host sees it: the clap_plugin and its extensions
// (audio-ports, note-ports, params, state, latency, gui, timer-support), each
// translated to the shared instrument core. It adds nothing to the sound.
//
// Threads, as CLAP lays them down: [main] the host's main thread, which is
// also the editor's; [audio] the audio thread (process, and flush while
// active). The core's settings are relaxed atomics, so a parameter changed on
// one thread is heard on the other from its next rendered frame. What has to
// reach the host on another thread goes through lock-free hand-overs: the
// user's edits to the next process or flush as output events, a rescan that
// an audio-thread change calls for to on_main_thread, a change the editor
// must show to its next timer tick.
class ClapPlugin {
public:
    static constexpr const char* kId = "com.varnel.quor";
    // The editor's heartbeat, asked of the host's timer support.
    static constexpr std::uint32_t kTimerPeriodMs = 25;
    // User edits waiting for the next process or flush.
    static constexpr std::size_t kEditQueueCapacity = 512;

    static const clap_plugin_descriptor& descriptor();
    // [main] The plug-in for that host; null if it cannot be made.
    static const clap_plugin* create(const clap_host* host);

    ClapPlugin(const ClapPlugin&) = delete;
    ClapPlugin& operator=(const ClapPlugin&) = delete;

private:
    class Model;
    struct HostEdit {
        enum Kind : std::uint8_t { kBegin, kValue, kEnd };
        Kind kind = kValue;
        clap_id id = 0;
        double value = 0.0;
    };

    explicit ClapPlugin(const clap_host* host);
    ~ClapPlugin();
    static ClapPlugin& self(const clap_plugin* plugin);

    // clap_plugin
    bool init();
    bool activate(double sampleRate);
    void deactivate();
    bool startProcessing();
    void stopProcessing();
    void reset();
    clap_process_status process(const clap_process& process);
    const void* extension(const char* id) const;
    void onMainThread();

    // Processing. [audio, or main during an inactive flush]
    void handleEvent(const clap_event_header& event);
    void applyParamEvent(const clap_event_param_value& event);
    void applyNote(const clap_event_note& event);
    void applyMidi(const clap_event_midi& event);
    void applyTransport(const clap_event_transport& transport);
    void sendEdits(const clap_output_events* out);
    void flush(const clap_input_events* in, const clap_output_events* out);

    // Parameters.
    std::uint32_t paramCount() const;
    bool paramInfo(std::uint32_t index, clap_param_info& info) const;
    bool paramValue(clap_id id, double& value) const;
    bool valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double& value) const;
    // [any thread] Applies a normalised value as a host's change does, shows
    // it in the editor, and asks the host to rescan the texts (and names)
    // that the change altered.
    void applyParameter(std::int32_t index, float value, bool onMain);
    // Rescans now when on the main thread, else at on_main_thread.
    void requestRescan(clap_param_rescan_flags flags, bool onMain);
    bool isMainThread(bool assumed) const;

    // State. [main]
    bool saveState(const clap_ostream* stream) const;
    bool loadState(const clap_istream* stream);

    // Editor. [main]
    bool guiApiSupported(const char* api, bool floating) const;
    bool guiCreate(const char* api, bool floating);
    void guiDestroy();
    bool guiSetParent(const clap_window* window);
    void onTimer(clap_id id);
    void pushEdit(const HostEdit& edit);
    void showInEditor(std::int32_t index, bool onMain);

    // Extension tables, static so that get_extension hands out stable pointers.
    static const clap_plugin_audio_ports audioPorts;
    static const clap_plugin_note_ports notePorts;
    static const clap_plugin_params params;
    static const clap_plugin_state state;
    static const clap_plugin_latency latency;
    static const clap_plugin_gui gui;
    static const clap_plugin_timer_support timerSupport;

    clap_plugin plugin{};
    const clap_host* host;
    // Host extensions, looked up in init.
    const clap_host_params* hostParams = nullptr;
    const clap_host_thread_check* hostThreadCheck = nullptr;
    const clap_host_timer_support* hostTimers = nullptr;

    Instrument instrument;
    // [main] Where value_to_text shows a value that is not the current one:
    // the live filter mode copied in, then the value applied.
    std::unique_ptr<Instrument> textInstrument;

    std::atomic<bool> active{false};
    // A state loaded before activation is applied again at the rate activated. [main thread]
    bool restoredBeforeActivate = false;
    std::atomic<bool> processing{false};
    // Rescan flags an audio-thread change left for on_main_thread.
    std::atomic<std::uint32_t> pendingRescan{0};
    // [audio] The key of the last note on, which a wildcard note off or choke
    // releases; -1 for none.
    int lastKey = -1;
    // [audio] The tempo for the frames that follow in this block.
    double blockTempo = 140.0;

    BoundedQueue<HostEdit, kEditQueueCapacity> edits;

    // The editor: the panel lives as long as the plug-in, so that any thread
    // may post a change to it; its frame and window only while the host has
    // a GUI created.
    std::unique_ptr<Model> model;
    std::unique_ptr<EditorPanel> panel;
    gui::SharedPointer<gui::CFrame> frame;
    std::unique_ptr<gui::PlatformWindow> window;
    bool guiCreated = false;
    bool inTimer = false;
    clap_id timerId = CLAP_INVALID_ID;
#ifdef _WIN32
    bool comInitialised = false;
#endif
};

} // namespace quor
