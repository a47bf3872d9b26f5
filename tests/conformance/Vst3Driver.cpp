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
        changes.add(parameterTable[index].id, 0, value);
    }
    float value(ParameterIndex index) override {
        return vst3params::toNormalised(index, host.value(parameterTable[index].id))
            .value_or(-1.0f);
    }
    void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) override {
        events.clear();
        for (const TimedMidi& message : midi) {
            const auto offset = static_cast<int32>(message.frame);
            const auto key = static_cast<int16>(message.data1);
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
        if (tempo) {
            context.state = ProcessContext::kTempoValid;
            context.tempo = *tempo;
        }
        count = frames;
    }
    void run() override {
        host.process(static_cast<int32>(count), &events, &changes, &context);
        changes.clear();
    }
    std::span<const float> left() const override { return {host.left.data(), count}; }
    std::span<const float> right() const override { return {host.right.data(), count}; }
    std::optional<bool> reportedSilence() const override { return host.silenceFlags() == 0b11; }
    std::optional<std::vector<std::uint8_t>> save() override { return host.saveState(); }
    bool load(const std::vector<std::uint8_t>& state) override {
        return host.loadState(state) == kResultOk;
    }

private:
    vst3test::Vst3TestHost host;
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
