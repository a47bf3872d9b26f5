/*
 * Runs the plug-in in a test host and its UI from a separately loaded module, with the host's
 * control ports as the one store both sides share. Settings and UI writes go into the ports, and
 * read-back comes from them. A block is queued by prepare() and rendered by run() into a recording
 * that left() and right() expose. The UI learns of port changes only through tell(), and start()
 * must succeed before a block is processed, a value read or the editor opened.
 */
#include "lv2/Lv2Ports.h"
#include "tests/conformance/FormatDriver.h"
#include "tests/lv2/Lv2TestHost.h"

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <array>
#include <map>
#include <memory>

namespace quor::conformance {

namespace {

// Quor.lv2 through lilv: a setting is its control port's value, MIDI and the
// tempo (a time:Position) are atoms of the next run at their frames. Its UI
// is the bundle's X11 UI loaded as a host loads it, with the host's
// ui:scaleFactor among its options; the host writes what the UI writes into
// the ports and, on its idle rounds, tells the UI of every port that changed.
class Lv2Driver final : public FormatDriver {
public:
    // The UI goes first: its cleanup code lives in the module, so unloading before closeEditor()
    // would leave the descriptor pointing at unmapped code.
    ~Lv2Driver() override {
        closeEditor();
        if (module != nullptr) {
            dlclose(module);
        }
    }

    bool start(double sampleRate) override {
        host =
            std::make_unique<lv2::test::Lv2TestHost>(lv2::test::Lv2TestHost::Options{sampleRate});
        if (!host->ok()) {
            return false;
        }
        // Settings made before there was a host go in ahead of activation, in the order they were
        // made, so the last of two for one parameter stands.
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
        // Without a tempo no position atom is queued at all, so the plug-in gets no news of it for
        // this block.
        if (tempo) {
            host->tempo(0, static_cast<float>(*tempo));
        }
        for (const TimedMidi& message : midi) {
            host->midi(message.frame, message.status, message.data1, message.data2);
        }
        // Clearing empties the last block's samples, and reserving here makes room for the new
        // ones outside run(), the half that is watched for allocations.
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

    bool openEditor(std::uintptr_t parent, double scale) override {
        if (host == nullptr || !loadUi()) {
            return false;
        }
        // The option below carries the address of this value, not a copy, so it is kept in a
        // member rather than in a local that ends with this call.
        factor = static_cast<float>(scale);
        lv2::test::UridMap& urids = host->urids();
        // The zeroed second entry ends the list, as the null pointer ends the feature array below.
        options = {{{LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), sizeof factor,
                     urids.map(LV2_ATOM__Float), &factor},
                    {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}}};
        LV2_Feature parentFeature{LV2_UI__parent, reinterpret_cast<void*>(parent)};
        LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
        LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        LV2_Feature optionsFeature{LV2_OPTIONS__options, options.data()};
        const LV2_Feature* features[] = {&parentFeature, &mapFeature, &resizeFeature,
                                         &optionsFeature, nullptr};
        LV2UI_Widget widget = nullptr;
        // Passing this as the controller is what lets the static written() find its driver again.
        ui = descriptor->instantiate(descriptor, lv2::kPluginUri, "", &Lv2Driver::written, this,
                                     &widget, features);
        if (ui == nullptr || widget == nullptr) {
            return false;
        }
        // A host tells a new UI every control port's value.
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            tell(static_cast<ParameterIndex>(i));
        }
        return true;
    }
    // Forwards only ports whose value differs from what the UI last knew, and does so before the
    // idle call, so that the UI has the new values when it gets its turn.
    void tickEditor() override {
        if (ui == nullptr) {
            return;
        }
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            if (shown[index] != host->port(index)) {
                tell(index);
            }
        }
        idle->idle(ui);
    }
    std::pair<int, int> editorSize() override { return size; }
    std::optional<float> lastEdit(ParameterIndex index) override {
        const auto found = edits.find(index);
        return found == edits.end() ? std::nullopt
                                    : std::optional<float>(lv2::toNormalised(index, found->second));
    }
    // Clearing the handle makes a second call harmless, as when a test closes the editor and the
    // destructor does so again. The module stays loaded for a later opening.
    void closeEditor() override {
        if (ui != nullptr) {
            descriptor->cleanup(ui);
            ui = nullptr;
        }
    }

private:
    // Opens the module once and takes its first descriptor; a failure at any step passes null down
    // to the result. A UI without the idle interface is refused because tickEditor() calls it
    // unchecked.
    bool loadUi() {
        if (module == nullptr) {
            module = dlopen(lv2::test::uiBinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        }
        const auto entry =
            module == nullptr
                ? nullptr
                : reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
        descriptor = entry == nullptr ? nullptr : entry(0);
        idle = descriptor == nullptr ? nullptr
                                     : static_cast<const LV2UI_Idle_Interface*>(
                                           descriptor->extension_data(LV2_UI__idleInterface));
        return idle != nullptr;
    }
    void tell(ParameterIndex index) {
        const float port = host->port(index);
        shown[index] = port;
        // Format 0 means a plain float, which is also the only form written() accepts.
        descriptor->port_event(ui, lv2::portOf(index), sizeof port, 0, &port);
    }
    // [UI thread] The UI's write into a control port.
    static void written(LV2UI_Controller controller, std::uint32_t port, std::uint32_t bufferSize,
                        std::uint32_t format, const void* buffer) {
        auto* const self = static_cast<Lv2Driver*>(controller);
        const std::int32_t index = lv2::parameterOfPort(port);
        // Drops writes to ports that are no parameter, and anything but a single plain float.
        if (index < 0 || bufferSize != sizeof(float) || format != 0) {
            return;
        }
        const float value = *static_cast<const float*>(buffer);
        const auto parameter = static_cast<ParameterIndex>(index);
        self->edits[parameter] = value;
        // Recording the value as shown stops an echo: after the UI writes 1.0, shown and port are
        // both 1.0 and the next tick sends nothing; if the host then sets 0.0, they differ and the
        // UI is told.
        self->shown[parameter] = value;
        self->host->setPort(parameter, value);
    }
    // [UI thread]
    static int resized(LV2UI_Feature_Handle handle, int width, int height) {
        // The UI may ask for its size while it is still being instantiated, so this relies only on
        // the handle. Returning 0 reports success.
        static_cast<Lv2Driver*>(handle)->size = {width, height};
        return 0;
    }

    std::unique_ptr<lv2::test::Lv2TestHost> host;
    std::vector<std::pair<ParameterIndex, float>> early;
    lv2::test::Recording recording;
    std::uint32_t count = 0;

    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    LV2UI_Handle ui = nullptr;
    float factor = 1.0f;
    std::array<LV2_Options_Option, 2> options{};
    LV2UI_Resize resize{this, &Lv2Driver::resized};
    std::pair<int, int> size;
    // In port units, like the edits below, so it compares directly with the host's ports.
    std::array<float, kNumParams> shown{};
    std::map<ParameterIndex, float> edits;
};

} // namespace

std::unique_ptr<FormatDriver> makeLv2Driver() {
    return std::make_unique<Lv2Driver>();
}

} // namespace quor::conformance
