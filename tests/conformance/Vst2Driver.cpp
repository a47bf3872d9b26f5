#include "tests/conformance/FormatDriver.h"
#include "tests/validation/HostedQuor.h"

#include <memory>
#include <vector>

namespace quor::conformance {

namespace {

// Quor.so through the VST 2.4 interface. A block's events all land on its
// first frame, as the VST 2 build defines; the tempo is the host's time info,
// which keeps its last value while the host reports no other.
class Vst2Driver final : public FormatDriver {
public:
    bool start(double sampleRate) override {
        host.changeSampleRate(sampleRate);
        return true;
    }
    void set(ParameterIndex index, float normalised) override {
        host.plugin().setParameter(index, normalised);
    }
    float value(ParameterIndex index) override { return host.plugin().getParameter(index); }
    void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) override {
        if (tempo) {
            host.setTempo(*tempo);
        }
        pending.assign(midi.begin(), midi.end());
        count = frames;
    }
    // A VST 2 host hands a block's events over just before the block, on the
    // audio thread.
    void run() override {
        for (const TimedMidi& message : pending) {
            host.sendMidi({message.status, message.data1, message.data2});
        }
        host.renderBlock(static_cast<int>(count));
    }
    bool boundsValues() const override { return false; }
    std::span<const float> left() const override { return host.left(static_cast<int>(count)); }
    std::span<const float> right() const override { return host.right(static_cast<int>(count)); }

private:
    validation::HostedQuor host;
    std::vector<TimedMidi> pending;
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeVst2Driver() {
    return std::make_unique<Vst2Driver>();
}

} // namespace quor::conformance
