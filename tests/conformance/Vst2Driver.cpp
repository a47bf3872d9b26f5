#include "tests/conformance/FormatDriver.h"
#include "tests/validation/HostedQuor.h"
#include "vst/VstAbi.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>
#include <vector>

namespace quor::conformance {

namespace {

// The values the plug-in's automation calls brought the host, as the host's
// automation lane keeps them.
class AutomationLane final : public HostListener {
public:
    // [UI thread] here: the editor's edits.
    void parameterAutomated(int index, float value) override { last[index] = value; }
    std::map<int, float> last;
};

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

    // A VST 2 host gives no scale: the user's QUOR_UI_SCALE does, read when
    // the host first asks for the editor's size.
    bool openEditor(std::uintptr_t parent, double scale) override {
        std::ostringstream factor;
        factor << scale;
        ::setenv("QUOR_UI_SCALE", factor.str().c_str(), 1);
        vst::ERect* rect = nullptr;
        const bool sized = host.plugin().dispatch(vst::effEditGetRect, 0, 0, &rect) == 1;
        ::unsetenv("QUOR_UI_SCALE");
        if (!sized || rect == nullptr) {
            return false;
        }
        size = {rect->right - rect->left, rect->bottom - rect->top};
        return host.plugin().dispatch(vst::effEditOpen, 0, 0, reinterpret_cast<void*>(parent)) == 1;
    }
    void tickEditor() override { host.plugin().dispatch(vst::effEditIdle); }
    std::pair<int, int> editorSize() override { return size; }
    std::optional<float> lastEdit(ParameterIndex index) override {
        const auto found = lane.last.find(index);
        return found == lane.last.end() ? std::nullopt : std::optional<float>(found->second);
    }
    void closeEditor() override { host.plugin().dispatch(vst::effEditClose); }

private:
    AutomationLane lane;
    validation::HostedQuor host{44100.0, &lane};
    std::pair<int, int> size;
    std::vector<TimedMidi> pending;
    std::uint32_t count = 0;
};

} // namespace

std::unique_ptr<FormatDriver> makeVst2Driver() {
    return std::make_unique<Vst2Driver>();
}

} // namespace quor::conformance
