#include "lv2/Lv2Ports.h"
#include "tests/conformance/FormatDriver.h"
#include "tests/lv2/Lv2TestHost.h"

#include <memory>

namespace quor::conformance {

namespace {

// Quor.lv2 through lilv: a setting is its control port's value, MIDI and the
// tempo (a time:Position) are atoms of the next run at their frames.
class Lv2Driver final : public FormatDriver {
public:
    bool start(double sampleRate) override {
        host =
            std::make_unique<lv2::test::Lv2TestHost>(lv2::test::Lv2TestHost::Options{sampleRate});
        if (!host->ok()) {
            return false;
        }
        for (const auto& [index, port] : early) {
            host->setPort(index, port);
        }
        host->activate();
        return true;
    }
    void set(ParameterIndex index, float normalised) override {
        const float port = lv2::toPortValue(index, normalised);
        if (host) {
            host->setPort(index, port);
        } else {
            early.emplace_back(index, port);
        }
    }
    float value(ParameterIndex index) override {
        return lv2::toNormalised(index, host->port(index));
    }
    void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) override {
        if (tempo) {
            host->tempo(0, static_cast<float>(*tempo));
        }
        for (const TimedMidi& message : midi) {
            host->midi(message.frame, message.status, message.data1, message.data2);
        }
        recording.left.clear();
        recording.right.clear();
        recording.left.reserve(frames);
        recording.right.reserve(frames);
        count = frames;
    }
    void run() override { host->run(count, recording); }
    bool boundsValues() const override { return false; }
    std::span<const float> left() const override { return recording.left; }
    std::span<const float> right() const override { return recording.right; }

private:
    std::unique_ptr<lv2::test::Lv2TestHost> host;
    std::vector<std::pair<ParameterIndex, float>> early;
    lv2::test::Recording recording;
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeLv2Driver() {
    return std::make_unique<Lv2Driver>();
}

} // namespace quor::conformance
