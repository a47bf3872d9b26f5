/*
 * Runs the plug-in's editor inside an LV2 host. Creation picks the host's features, takes the
 * scale factor and then opens the window under the host's parent. From then on values arrive from
 * two sides, the host's port events and the user's edits in the panel, and both go through one
 * path that updates the stored port values, the private instrument and the display. Only user
 * edits are also written back to the host. Stored ports are in port units, while the instrument
 * and panel work with normalised values.
 */
#include "lv2/Lv2Ui.h"

#include <lv2/atom/atom.h>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <new>

namespace quor::lv2 {

namespace {

// Walks the null-terminated feature array and returns the data of the first match. A null result
// can mean that the feature is absent or that it carries no data; callers treat both as not
// offered.
const void* findFeature(const LV2_Feature* const* features, const char* uri) {
    if (features == nullptr) {
        return nullptr;
    }
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature) {
        if ((*feature)->URI != nullptr && std::strcmp((*feature)->URI, uri) == 0) {
            return (*feature)->data;
        }
    }
    return nullptr;
}

// Accepts 0 to kNumParams - 1, here 0 to 27. Callers check this before using an index on ports or
// casting it to ParameterIndex.
bool isParameter(std::int32_t index) {
    return index >= 0 && index < kNumParams;
}

// An options array ends with a zeroed element, so both key and value are tested: an entry with key
// 0 but a value does not end the walk.
bool isOptionsEnd(const LV2_Options_Option& option) {
    return option.key == 0 && option.value == nullptr;
}

// The parameters applied again after a change of pass or slope type. Neither type is itself in the
// list, so applying them cannot call for another round.
constexpr ParameterIndex kFollowers[] = {kFilterCutoff, kFilterResonance, kFilterCentreWidth};

} // namespace

std::unique_ptr<Lv2Ui> Lv2Ui::create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                     const LV2_Feature* const* features) {
    void* const parent = const_cast<void*>(findFeature(features, LV2_UI__parent));
    if (parent == nullptr) {
        return nullptr;
    }
    const auto* const touch = static_cast<const LV2UI_Touch*>(findFeature(features, LV2_UI__touch));
    const auto* resize = static_cast<const LV2UI_Resize*>(findFeature(features, LV2_UI__resize));
    // Dropping a resize feature without a function here lets tellSize get by with a single null
    // test.
    if (resize != nullptr && resize->ui_resize == nullptr) {
        resize = nullptr;
    }
    OptionUrids urids;
    const auto* const map = static_cast<const LV2_URID_Map*>(findFeature(features, LV2_URID__map));
    if (map != nullptr && map->map != nullptr) {
        urids.scaleFactor = map->map(map->handle, LV2_UI__scaleFactor);
        urids.atomFloat = map->map(map->handle, LV2_ATOM__Float);
    }
    const auto* const options =
        static_cast<const LV2_Options_Option*>(findFeature(features, LV2_OPTIONS__options));
    try {
        std::unique_ptr<Lv2Ui> ui(new Lv2Ui(write, controller, touch, resize, urids));
        // The scale is set before the window opens, so that it opens, and reports its size, at the
        // host's factor.
        ui->takeScale(options);
        if (!ui->open(parent)) {
            return nullptr;
        }
        return ui;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Lv2Ui::Lv2Ui(LV2UI_Write_Function writeFunction, LV2UI_Controller hostController,
             const LV2UI_Touch* hostTouch, const LV2UI_Resize* hostResize, OptionUrids hostUrids)
    : write(writeFunction), controller(hostController), touch(hostTouch), resize(hostResize),
      urids(hostUrids) {
    // The defaults until the host tells the ports' values, taken as the
    // plug-in takes them.
    for (const ParameterIndex index : restoreOrder()) {
        // The table's default is normalised: ports gets it converted to port units, the instrument
        // gets it as it is. Filling both means take() can reapply a follower the host has not told
        // yet.
        const float normalised = parameterTable[static_cast<std::size_t>(index)].defaultValue;
        ports[index] = toPortValue(index, normalised);
        instrument.setParameter(index, normalised);
    }
}

bool Lv2Ui::open(void* parent) {
    if (!editorWindow.open(parent)) {
        return false;
    }
    // The host reads the widget's size, or is told it here.
    tellSize(editorWindow.width(), editorWindow.height());
    return true;
}

bool Lv2Ui::takeScale(const LV2_Options_Option* options) {
    // Without a mapped URID the key would be 0, which must not be matched against the options.
    if (options == nullptr || urids.scaleFactor == 0) {
        return false;
    }
    bool taken = false;
    for (const LV2_Options_Option* option = options; !isOptionsEnd(*option); ++option) {
        // Key, type, size and value must all fit before the bytes are read as a float; other
        // options are skipped, not treated as errors.
        if (option->key != urids.scaleFactor || option->type != urids.atomFloat ||
            option->size != sizeof(float) || option->value == nullptr) {
            continue;
        }
        float factor;
        std::memcpy(&factor, option->value, sizeof factor);
        if (!std::isfinite(factor) || factor <= 0.0f) {
            continue;
        }
        // The raw factor is kept for getOptions, while the window gets the art size chosen from
        // it: 1.3 is answered as 1.3 though drawn at 1×. If several valid factors are listed, the
        // last one wins.
        scaleFactor = factor;
        editorWindow.setScale(gui::uiScaleFor(factor));
        taken = true;
    }
    return taken;
}

std::uint32_t Lv2Ui::setOptions(const LV2_Options_Option* options) {
    return takeScale(options) ? LV2_OPTIONS_SUCCESS : LV2_OPTIONS_ERR_BAD_KEY;
}

std::uint32_t Lv2Ui::getOptions(LV2_Options_Option* options) const {
    if (options == nullptr) {
        return LV2_OPTIONS_ERR_UNKNOWN;
    }
    std::uint32_t result = LV2_OPTIONS_SUCCESS;
    for (LV2_Options_Option* option = options; !isOptionsEnd(*option); ++option) {
        if (urids.scaleFactor != 0 && option->key == urids.scaleFactor) {
            option->type = urids.atomFloat;
            option->size = sizeof scaleFactor;
            // The host receives a pointer to the member, not a copy, so it is valid only while
            // this UI lives and shows later changes of the factor.
            option->value = &scaleFactor;
        } else {
            // Error bits accumulate and the walk goes on, so known options are still filled in
            // beside unknown ones.
            result |= LV2_OPTIONS_ERR_BAD_KEY;
        }
    }
    return result;
}

void Lv2Ui::tellSize(int width, int height) const {
    if (resize != nullptr) {
        resize->ui_resize(resize->handle, width, height);
    }
}

Lv2Ui::~Lv2Ui() {
    // The host is done with us: gestures the closing ends go nowhere.
    panel.silence();
    editorWindow.close();
}

LV2UI_Widget Lv2Ui::widget() const {
    return editorWindow.nativeHandle();
}

void Lv2Ui::portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                      const void* buffer) {
    const std::int32_t index = parameterOfPort(port);
    // Format 0 is LV2's plain float control value; the size must agree before the copy below.
    if (!isParameter(index) || format != 0 || size != sizeof(float) || buffer == nullptr) {
        return;
    }
    float value;
    std::memcpy(&value, buffer, sizeof value);
    // A host echoing what we wrote changes nothing.
    if (std::bit_cast<std::uint32_t>(value) == std::bit_cast<std::uint32_t>(ports[index])) {
        return;
    }
    take(static_cast<ParameterIndex>(index), value);
}

void Lv2Ui::take(ParameterIndex index, float portValue) {
    const SynthEngine& engine = instrument.getEngine();
    // Copied before the change, because engine is a reference and shows the new mode as soon as
    // the parameter is set.
    const PassType passBefore = engine.getFilterPassType();
    const SlopeType slopeBefore = engine.getFilterSlopeType();
    // Stored even if the current filter mode makes no use of the parameter, so that the loop below
    // can apply it once the mode changes.
    ports[index] = portValue;
    instrument.setParameter(index, toNormalised(index, portValue));
    const bool modeChanged =
        engine.getFilterPassType() != passBefore || engine.getFilterSlopeType() != slopeBefore;
    if (modeChanged) {
        for (const ParameterIndex follower : kFollowers) {
            instrument.setParameter(follower, toNormalised(follower, ports[follower]));
        }
    }
    // Shown once the copy holds all it changed: the mode's presentation
    // reads the followers' values.
    show(index);
    if (modeChanged) {
        for (const ParameterIndex follower : kFollowers) {
            show(follower);
        }
    }
}

// As the VST 2 build tells its editor: the value as the instrument took it,
// and nothing for a parameter the filter's mode leaves unused.
void Lv2Ui::show(ParameterIndex index) {
    if (instrument.isInUse(index) && panel.isOpen()) {
        panel.showChange(index, instrument.getParameter(index));
    }
}

int Lv2Ui::idle() {
    editorWindow.tick();
    // Zero tells the host to go on calling; a non-zero result would mean the UI has closed.
    return 0;
}

float Lv2Ui::value(std::int32_t index) const {
    return instrument.getParameter(index);
}

DisplayText Lv2Ui::readoutText(std::int32_t index) const {
    return instrument.readoutText(index);
}

std::string_view Lv2Ui::label(std::int32_t index) const {
    return instrument.label(index);
}

bool Lv2Ui::isResonanceInUse() const {
    return instrument.isResonanceInUse();
}

bool Lv2Ui::isCentreWidthInUse() const {
    return instrument.isCentreWidthInUse();
}

void Lv2Ui::beginEdit(std::int32_t index) {
    if (isParameter(index) && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, portOf(static_cast<ParameterIndex>(index)), true);
    }
}

void Lv2Ui::performEdit(std::int32_t index, float normalised) {
    if (!isParameter(index)) {
        return;
    }
    const auto parameter = static_cast<ParameterIndex>(index);
    const float portValue = toPortValue(parameter, normalised);
    // The UI's copy is updated before the host is told. If the host sends the same value back,
    // portEvent finds equal bits in ports and stops there.
    take(parameter, portValue);
    if (write != nullptr) {
        write(controller, portOf(parameter), sizeof portValue, 0, &portValue);
    }
}

void Lv2Ui::endEdit(std::int32_t index) {
    if (isParameter(index) && touch != nullptr && touch->touch != nullptr) {
        touch->touch(touch->handle, portOf(static_cast<ParameterIndex>(index)), false);
    }
}

} // namespace quor::lv2
