#pragma once

#include "clap/ClapAbi.h"
#include "editor/BoundedQueue.h"
#include "editor/EditorPanel.h"
#include "format/EditorTicker.h"
#include "format/EditorWindowHost.h"
#include "format/InstrumentSession.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

namespace quor {

// The instrument as a CLAP host sees it: the clap_plugin and its extensions
// (audio-ports, note-ports, params, state, latency, gui, timer-support,
// preset-load),
// each a translation into the shared instrument session. It adds nothing to
// the sound.
//
// Threads, as CLAP lays them down: [main] the host's main thread, which is
// also the editor's; [audio] the audio thread (process, and flush while
// active). What has to reach the host on another thread goes through
// lock-free hand-overs: the user's edits to the next process or flush as
// output events, a rescan that an audio-thread change calls for to
// on_main_thread, a change the editor must show to its next tick.
class ClapPlugin final : private InstrumentSession::Listener {
public:
    static constexpr const char* kId = "com.varnel.quor";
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
    ~ClapPlugin() override;
    static ClapPlugin& self(const clap_plugin* plugin);

    // clap_plugin
    bool init();                                              // [main]
    bool activate(double sampleRate);                         // [main]
    void deactivate();                                        // [main]
    bool startProcessing();                                   // [audio]
    void stopProcessing();                                    // [audio]
    void reset();                                             // [audio]
    clap_process_status process(const clap_process& process); // [audio]
    const void* extension(const char* id) const;              // [any thread]
    void onMainThread();                                      // [main]

    // Processing. [audio, or main during an inactive flush]
    std::optional<SessionEvent> translate(const clap_event_header& event) const;
    void sendEdits(const clap_output_events* out);
    void flush(const clap_input_events* in, const clap_output_events* out);

    // Parameters. [main]
    bool paramInfo(std::uint32_t index, clap_param_info& info) const;
    bool paramValue(clap_id id, double& value) const;
    bool valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) const;
    bool textToValue(clap_id id, const char* text, double& value) const;
    // [any thread] Shows the change in the editor and asks the host to
    // rescan what it altered.
    void parameterChanged(ParameterIndex index, const Presentation::Change& change,
                          bool onAudioThread) override;
    // Rescans now when on the main thread, else at on_main_thread.
    void requestRescan(clap_param_rescan_flags flags, bool onMain);
    bool isMainThread(bool assumed) const;

    // Presets. [main] Sets every parameter to a factory preset's value and
    // tells the host, which reads the values back.
    bool loadPreset(std::uint32_t locationKind, const char* location, const char* loadKey);

    // State. [main]
    bool saveState(const clap_ostream* stream) const;
    bool loadState(const clap_istream* stream);

    // Editor. [main]
    bool guiApiSupported(const char* api, bool floating) const;
    bool guiCreate(const char* api, bool floating);
    void guiDestroy();
    bool guiSetParent(const clap_window* window);
    // X11 leaves the scale to the host; a Win32 window has its own DPI, so
    // there the host's scale is refused.
    bool guiSetScale(double scale);
    bool guiSize(std::uint32_t& width, std::uint32_t& height) const;
    // The panel's size changed under the host's window: a host that offers
    // clap_host_gui is asked to resize it.
    void guiResized(int width, int height);
    void onTimer(clap_id id);
    void pushEdit(const HostEdit& edit);
    void showInEditor(ParameterIndex index, bool onMain);

    // Extension tables, static so that get_extension hands out stable pointers.
    static const clap_plugin_audio_ports audioPorts;
    static const clap_plugin_note_ports notePorts;
    static const clap_plugin_params params;
    static const clap_plugin_state state;
    static const clap_plugin_latency latency;
    static const clap_plugin_gui gui;
    static const clap_plugin_timer_support timerSupport;
    static const clap_plugin_preset_load presetLoad;

    clap_plugin plugin{};
    const clap_host* host;
    // Host extensions, looked up in init.
    const clap_host_params* hostParams = nullptr;
    const clap_host_thread_check* hostThreadCheck = nullptr;
    const clap_host_timer_support* hostTimers = nullptr;
    const clap_host_preset_load* hostPresetLoad = nullptr;
    const clap_host_gui* hostGui = nullptr;

    InstrumentSession session;
    std::atomic<bool> processing{false};
    // The last process call found nothing more to play and said so.
    std::atomic<bool> sleeping{false};
    // Rescan flags an audio-thread change left for on_main_thread.
    std::atomic<std::uint32_t> pendingRescan{0};

    BoundedQueue<HostEdit, kEditQueueCapacity> edits;

    // The editor: the panel lives as long as the plug-in, so that any thread
    // may post a change to it; its window only while the host has a GUI.
    std::unique_ptr<Model> model;
    std::unique_ptr<EditorPanel> panel;
    std::unique_ptr<EditorWindowHost> editorWindow;
    bool guiCreated = false;
    clap_id timerId = CLAP_INVALID_ID;
    // The heartbeat for a host without timer support: a thread of its own
    // that asks for on_main_thread, where the tick runs.
    std::unique_ptr<EditorTicker> ticker;
};

} // namespace quor
