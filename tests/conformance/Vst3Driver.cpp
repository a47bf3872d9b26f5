/*
 * Each block follows one path: set() puts a change on the controller and in a list, prepare()
 * fills the note events and the process context, run() hands all three to the component, and
 * left() and right() then show the host's buffers. A block therefore needs its prepare() before
 * its run(), and the outputs are read before the next prepare(), which changes the frame count
 * they use. The editor has a path of its own from openEditor() to closeEditor(), with edits read
 * back from the calls the host's handler recorded.
 */
#include "tests/conformance/FormatDriver.h"
#include "tests/vst3/Vst3TestHost.h"
#include "vst3/Vst3Parameters.h"

#include <memory>

namespace quor::conformance {

namespace {

using namespace vst3;

// Quor.vst3 through the VST 3 interfaces: a change reaches the controller
// and, as a queue point of the next block, the component; notes are note
// events at their offsets, the tempo the process context's.
class Vst3Driver final : public FormatDriver {
public:
    bool start(double sampleRate) override {
        return host.ok() && host.start(sampleRate) == kResultOk;
    }
    void set(ParameterIndex index, float normalised) override {
        const double value = vst3params::fromNormalised(index, normalised);
        host.controller()->setParamNormalized(parameterTable[index].id, value);
        // Offset 0 puts the change on the block's first frame. It waits in the list until run(),
        // so several calls before one block all travel with it.
        changes.add(parameterTable[index].id, 0, value);
    }
    float value(ParameterIndex index) override {
        // A value that cannot be converted reads as -1, which lies outside 0 to 1 and so matches
        // no valid setting.
        return vst3params::toNormalised(index, host.value(parameterTable[index].id))
            .value_or(-1.0f);
    }
    void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) override {
        events.clear();
        for (const TimedMidi& message : midi) {
            const auto offset = static_cast<int32>(message.frame);
            const auto key = static_cast<int16>(message.data1);
            // A note-on with velocity 0 counts as a note-off: 0x90 with data2 0 fails this test,
            // and since 0x90 & 0xE0 is 0x80 it takes the branch below. A controller message, 0xB0,
            // gives 0xA0 and is dropped.
            const bool on = (message.status & 0xF0) == 0x90 && message.data2 != 0;
            if (on) {
                events.noteOn(offset, key, static_cast<float>(message.data2) / 127.0f,
                              static_cast<int16>(message.status & 0x0F));
            } else if ((message.status & 0xE0) == 0x80) {
                events.noteOff(offset, key, static_cast<float>(message.data2) / 127.0f);
            }
        }
        context = {};
        context.sampleRate = 44100.0;
        // Without a tempo the state stays 0, so the component is told that the tempo field holds
        // nothing valid.
        if (tempo) {
            context.state = ProcessContext::kTempoValid;
            context.tempo = *tempo;
        }
        count = frames;
    }
    void run() override {
        host.process(static_cast<int32>(count), &events, &changes, &context);
        // Cleared once delivered, or the next block would receive the same changes again.
        changes.clear();
    }
    std::span<const float> left() const override { return {host.left.data(), count}; }
    std::span<const float> right() const override { return {host.right.data(), count}; }
    // One bit stands for each channel, so a block with only one silent channel, 0b01 or 0b10,
    // reports false.
    std::optional<bool> reportedSilence() const override { return host.silenceFlags() == 0b11; }
    std::optional<std::vector<std::uint8_t>> save() override { return host.saveState(); }
    bool load(const std::vector<std::uint8_t>& state) override {
        return host.loadState(state) == kResultOk;
    }

    // The host's scale through IPlugViewContentScaleSupport before it asks
    // the size; the view lives on the frame's run loop.
    bool openEditor(std::uintptr_t parent, double scale) override {
        view = vst3test::Ref<IPlugView>(host.controller()->createView(kEditor));
        if (!view) {
            return false;
        }
        const vst3test::Ref<IPlugViewContentScaleSupport> scaling =
            view.query<IPlugViewContentScaleSupport>();
        ViewRect rect{};
        if (!scaling || scaling->setContentScaleFactor(static_cast<float>(scale)) != kResultTrue ||
            view->getSize(&rect) != kResultOk) {
            return false;
        }
        size = {rect.right - rect.left, rect.bottom - rect.top};
        // The frame goes in before attached(), because the view may look for its run loop while it
        // attaches.
        view->setFrame(&host.frame);
        attached = view->attached(reinterpret_cast<void*>(parent), kPlatformTypeX11EmbedWindowID) ==
                   kResultOk;
        return attached;
    }
    void tickEditor() override { host.runLoop.runFor(10); }
    std::pair<int, int> editorSize() override { return size; }
    std::optional<float> lastEdit(ParameterIndex index) override {
        const std::vector<vst3test::HostCall> calls = host.handler.calls();
        // Searched from the newest call back, so of two edits to one parameter the later counts.
        for (auto call = calls.rbegin(); call != calls.rend(); ++call) {
            if (call->kind == vst3test::HostCall::perform && call->id == parameterTable[index].id) {
                return vst3params::toNormalised(index, call->value);
            }
        }
        return std::nullopt;
    }
    void closeEditor() override {
        // removed() is owed only after a successful attached(). A view whose opening failed is
        // just released, and a second close does nothing.
        if (view && attached) {
            view->removed();
        }
        if (view) {
            view->setFrame(nullptr);
        }
        view.reset();
        attached = false;
    }

private:
    vst3test::Vst3TestHost host;
    // Declared after the host, so it is destroyed first and its frame outlives it.
    vst3test::Ref<IPlugView> view;
    bool attached = false;
    std::pair<int, int> size;
    vst3test::ParameterChanges changes;
    vst3test::EventList events;
    ProcessContext context{};
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeVst3Driver() {
    return std::make_unique<Vst3Driver>();
}

} // namespace quor::conformance
