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
        return host.params != nullptr && host.activate(sampleRate) && host.startProcessing();
    }
    void set(ParameterIndex index, float normalised) override {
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
        pending.clear();
    }
    std::span<const float> left() const override { return {host.left.data(), count}; }
    std::span<const float> right() const override { return {host.right.data(), count}; }
    std::optional<bool> reportedSilence() const override {
        return status == CLAP_PROCESS_SLEEP && host.constantMask == 0b11;
    }
    std::optional<std::vector<std::uint8_t>> save() override { return host.save(); }
    bool load(const std::vector<std::uint8_t>& state) override { return host.load(state); }

private:
    claptest::ClapTestHost host;
    claptest::EventList pending;
    clap_event_transport transport{};
    clap_process_status status = CLAP_PROCESS_CONTINUE;
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeClapDriver() {
    return std::make_unique<ClapDriver>();
}

} // namespace quor::conformance
