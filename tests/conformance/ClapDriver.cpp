/*
 * Adapts ClapTestHost to the FormatDriver interface, so that the conformance tests can drive the
 * CLAP build like any other format. Parameter changes and MIDI gather in one pending event list,
 * prepare() fixes the block's length and transport, and run() sends it all and empties the list.
 * Audio, status and editor edits are then read back from the host.
 */
#include "clap/ClapParameters.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/conformance/FormatDriver.h"

#include <memory>

namespace quor::conformance {

namespace {

// Quor.clap through the CLAP interface: changes and MIDI as timed events of
// the next block, the tempo in its transport.
class ClapDriver final : public FormatDriver {
public:
    bool start(double sampleRate) override {
        // params is still null if the host's constructor gave up early, so testing it first avoids
        // activating an instance that may not exist.
        return host.params != nullptr && host.activate(sampleRate) && host.startProcessing();
    }
    void set(ParameterIndex index, float normalised) override {
        // Queued at frame 0 of the next block, so value() need not show the change until run() has
        // delivered it.
        pending.param(0, parameterTable[index].id, clapparams::toClap(index, normalised));
    }
    float value(ParameterIndex index) override {
        return clapparams::toNormalised(index, host.value(parameterTable[index].id))
            .value_or(-1.0f);
    }
    void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) override {
        for (const TimedMidi& message : midi) {
            pending.midi(message.frame, message.status, message.data1, message.data2);
        }
        // Starting from zero keeps the previous block's tempo from lingering when this block has
        // none; the flag is set only along with a value.
        transport = {};
        transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
        transport.flags = CLAP_TRANSPORT_IS_PLAYING;
        if (tempo) {
            transport.flags |= CLAP_TRANSPORT_HAS_TEMPO;
            transport.tempo = *tempo;
        }
        count = frames;
    }
    void run() override {
        status = host.process(count, pending, &transport);
        // Cleared at once, or the next block would repeat these events.
        pending.clear();
    }
    // A view into the host's buffer, overwritten by the next run().
    std::span<const float> left() const override { return {host.left.data(), count}; }
    std::span<const float> right() const override { return {host.right.data(), count}; }
    std::optional<bool> reportedSilence() const override {
        // Both signs are required: the plug-in asks to sleep, and bits 0 and 1 mark the left and
        // right channels as constant. A mask of 0b01 is not enough.
        return status == CLAP_PROCESS_SLEEP && host.constantMask == 0b11;
    }
    std::optional<std::vector<std::uint8_t>> save() override { return host.save(); }
    bool load(const std::vector<std::uint8_t>& state) override { return host.load(state); }

    // The host's scale through gui.set_scale before it asks the size; the
    // GUI ticks from the host's timers. While processing, its edits reach
    // the host as output events of the next block.
    bool openEditor(std::uintptr_t parent, double scale) override {
        const clap_plugin* p = &host.plugin();
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (host.gui == nullptr || !host.gui->create(p, CLAP_WINDOW_API_X11, false) ||
            !host.gui->set_scale(p, scale) || !host.gui->get_size(p, &width, &height)) {
            return false;
        }
        size = {static_cast<int>(width), static_cast<int>(height)};
        clap_window window{};
        window.api = CLAP_WINDOW_API_X11;
        window.x11 = parent;
        return host.gui->set_parent(p, &window) && host.gui->show(p);
    }
    void tickEditor() override {
        for (const clap_id id : host.timers) {
            host.timerSupport->on_timer(&host.plugin(), id);
        }
    }
    std::pair<int, int> editorSize() override { return size; }
    std::optional<float> lastEdit(ParameterIndex index) override {
        // Searched from the newest event back, so moves to 0.2 and then 0.7 give 0.7. The driver
        // never empties the output, so an edit from an earlier block is still found; gesture
        // events are passed over.
        for (auto event = host.output.rbegin(); event != host.output.rend(); ++event) {
            if (event->type == CLAP_EVENT_PARAM_VALUE && event->id == parameterTable[index].id) {
                return clapparams::toNormalised(index, event->value);
            }
        }
        return std::nullopt;
    }
    void closeEditor() override { host.gui->destroy(&host.plugin()); }

private:
    claptest::ClapTestHost host;
    std::pair<int, int> size;
    claptest::EventList pending;
    clap_event_transport transport{};
    // Starts as CONTINUE so that no silence is reported before the first block.
    clap_process_status status = CLAP_PROCESS_CONTINUE;
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeClapDriver() {
    return std::make_unique<ClapDriver>();
}

} // namespace quor::conformance
