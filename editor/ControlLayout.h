#pragma once

#include "core/EntryNames.h"
#include "core/ParameterTable.h"
#include "gui/CColor.h"
#include "gui/CRect.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <span>

// The editor panel's layout as data: where each control sits, what it is,
// which parameter it follows, and its size. The panel builds and binds itself
// from these tables, and the artwork tool draws the panel's art to fit them.
namespace quor::layout {

// Tags of the controls that stand for no parameter of their own, past the
// parameters' indices; every other control's tag is its parameter's index.
inline constexpr int kOscSwitchTag = kNumParams + 1;
inline constexpr int kOscWaveformTag = kNumParams + 2;
inline constexpr int kOscPanTag = kNumParams + 3;
inline constexpr int kOscAmpTag = kNumParams + 4;
inline constexpr int kResWidthTag = kNumParams + 5;
inline constexpr int kAboutTag = 113;
inline constexpr int kNoTag = -1;
static_assert(kResWidthTag < kAboutTag);

// The panel's size at 1×, the background's.
inline constexpr int kPanelWidth = 600;
inline constexpr int kPanelHeight = 375;

enum class ControlKind { smallKnob, largeKnob, readout, slider, oscSwitch, light, menu };

struct ControlPlacement {
    int tag;
    ControlKind kind;
    int x;
    int y;
};

struct ControlSize {
    ControlKind kind;
    int width;
    int height;
};

// Every control of a kind has its size; the artwork draws its bitmaps to fit.
inline constexpr std::array<ControlSize, 7> kControlSizes{{
    {ControlKind::smallKnob, 33, 34},
    {ControlKind::largeKnob, 49, 48},
    {ControlKind::readout, 60, 14},
    {ControlKind::slider, 15, 48},
    {ControlKind::oscSwitch, 16, 10},
    {ControlKind::light, 13, 13},
    {ControlKind::menu, 75, 15},
}};

constexpr ControlSize sizeOf(ControlKind kind) {
    return *std::find_if(kControlSizes.begin(), kControlSizes.end(),
                         [kind](const ControlSize& size) { return size.kind == kind; });
}

// The read-out follows no tag of its own; the artwork draws its field.
inline constexpr ControlPlacement kReadout{kNoTag, ControlKind::readout, 524, 153};

// One row per control, in the order the controls are created and stacked
// (later rows lie on top).
inline constexpr auto kControls = std::to_array<ControlPlacement>({
    {kOscPanTag, ControlKind::smallKnob, 75, 99},
    {kOscAmpTag, ControlKind::smallKnob, 134, 99},
    {kFilterCutoff, ControlKind::smallKnob, 144, 259},
    {kResWidthTag, ControlKind::smallKnob, 198, 259},
    {kDelayFeedback, ControlKind::smallKnob, 395, 259},
    {kDelayFbDamp, ControlKind::smallKnob, 448, 259},
    {kDelayMix, ControlKind::smallKnob, 501, 259},
    {kMainAmp, ControlKind::largeKnob, 529, 69},
    kReadout,
    {kOscAttack, ControlKind::slider, 260, 93},
    {kOscDecay, ControlKind::slider, 287, 93},
    {kOscSustain, ControlKind::slider, 315, 93},
    {kOscRelease, ControlKind::slider, 342, 93},
    {kFilterAttack, ControlKind::slider, 390, 93},
    {kFilterDecay, ControlKind::slider, 417, 93},
    {kFilterSustain, ControlKind::slider, 445, 93},
    {kFilterRelease, ControlKind::slider, 472, 93},
    {kOscSwitchTag, ControlKind::oscSwitch, 171, 51},
    {kFilterEgOn, ControlKind::light, 479, 72},
    {kFilterOn, ControlKind::light, 228, 219},
    {kDelayOn, ControlKind::light, 531, 219},
    {kOscWaveformTag, ControlKind::menu, 106, 71},
    {kFilterPassType, ControlKind::menu, 50, 265},
    {kFilterSlopeType, ControlKind::menu, 50, 310},
    {kDelayTime, ControlKind::menu, 300, 265},
    {kDelayFbMode, ControlKind::menu, 300, 310},
});

constexpr gui::CRect placeOf(const ControlPlacement& row) {
    const ControlSize size = sizeOf(row.kind);
    return {row.x, row.y, row.x + size.width, row.y + size.height};
}

// Where the control with a tag sits.
constexpr gui::CRect placeOf(int tag) {
    return placeOf(*std::find_if(kControls.begin(), kControls.end(),
                                 [tag](const ControlPlacement& row) { return row.tag == tag; }));
}

constexpr bool controlsAreSound() {
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        const ControlPlacement& a = kControls[i];
        const bool sized =
            std::any_of(kControlSizes.begin(), kControlSizes.end(),
                        [&a](const ControlSize& size) { return size.kind == a.kind; });
        if (!sized) {
            return false;
        }
        for (std::size_t j = i + 1; j < kControls.size(); ++j) {
            if (a.tag != kNoTag && a.tag == kControls[j].tag) {
                return false;
            }
        }
    }
    return true;
}

// The menus' entries, fixed for the life of the window.
struct MenuEntries {
    int tag;
    std::span<const char* const> names;
};

inline constexpr auto kMenus = std::to_array<MenuEntries>({
    {kOscWaveformTag, waveformNames},
    {kFilterPassType, passTypeNames},
    {kFilterSlopeType, slopeTypeNames},
    {kDelayTime, delayTimeNames},
    {kDelayFbMode, feedbackModeNames},
});

// How a change of each parameter shows: which control follows it. The pass
// and slope types also change the presentation of the shared knob.
enum class ControlUpdate {
    oscillatorWaveform,
    oscillatorPan,
    oscillatorAmp,
    slider,
    light,
    passType,
    slopeType,
    knob,
    resonance,
    centreWidth,
    menu
};

// The parameters whose change shows other than on a control of their own:
// the oscillator controls follow whichever oscillator the switch shows, the
// pass and slope types also move the shared knob, which follows whichever of
// resonance and width is in use.
struct SharedControlUpdate {
    ParameterIndex parameter;
    ControlUpdate update;
};

inline constexpr std::array<SharedControlUpdate, 10> kSharedControlUpdates{{
    {kOsc1Waveform, ControlUpdate::oscillatorWaveform},
    {kOsc1Pan, ControlUpdate::oscillatorPan},
    {kOsc1Amp, ControlUpdate::oscillatorAmp},
    {kOsc2Waveform, ControlUpdate::oscillatorWaveform},
    {kOsc2Pan, ControlUpdate::oscillatorPan},
    {kOsc2Amp, ControlUpdate::oscillatorAmp},
    {kFilterPassType, ControlUpdate::passType},
    {kFilterSlopeType, ControlUpdate::slopeType},
    {kFilterResonance, ControlUpdate::resonance},
    {kFilterCentreWidth, ControlUpdate::centreWidth},
}};

// How a control of a parameter's own follows it; nothing for the kinds that
// stand for no parameter.
constexpr std::optional<ControlUpdate> ownControlUpdate(ControlKind kind) {
    switch (kind) {
    case ControlKind::smallKnob:
    case ControlKind::largeKnob:
        return ControlUpdate::knob;
    case ControlKind::slider:
        return ControlUpdate::slider;
    case ControlKind::light:
        return ControlUpdate::light;
    case ControlKind::menu:
        return ControlUpdate::menu;
    case ControlKind::readout:
    case ControlKind::oscSwitch:
        break;
    }
    return std::nullopt;
}

// Nothing when no control shows the parameter.
constexpr std::optional<ControlUpdate> controlUpdateOf(int index) {
    const auto shared =
        std::find_if(kSharedControlUpdates.begin(), kSharedControlUpdates.end(),
                     [index](const SharedControlUpdate& row) { return row.parameter == index; });
    if (shared != kSharedControlUpdates.end()) {
        return shared->update;
    }
    const auto own =
        std::find_if(kControls.begin(), kControls.end(),
                     [index](const ControlPlacement& row) { return row.tag == index; });
    return own == kControls.end() ? std::nullopt : ownControlUpdate(own->kind);
}

constexpr bool everyParameterShows() {
    for (int index = 0; index < kNumParams; ++index) {
        if (!controlUpdateOf(index)) {
            return false;
        }
    }
    return true;
}

// A parameter added without a control, or with one of a kind that follows
// no parameter, stops the build here.
static_assert(everyParameterShows());

// How a change of each parameter shows, by index.
inline constexpr std::array<ControlUpdate, kNumParams> kControlUpdates = [] {
    std::array<ControlUpdate, kNumParams> updates{};
    for (int index = 0; index < kNumParams; ++index) {
        updates[static_cast<std::size_t>(index)] =
            controlUpdateOf(index).value_or(ControlUpdate::knob);
    }
    return updates;
}();

// Whether the read-out shows a parameter's change: knobs and sliders show
// theirs; a parameter used in some filter modes only shows while the shared
// knob stands for it; lists and switches show on their own control.
enum class ReadoutUpdate { none, always, whenKnobSet };

constexpr ReadoutUpdate readoutUpdateOf(std::int32_t index) {
    const Parameter& row = parameterTable[static_cast<std::size_t>(index)];
    if (row.kind != ParameterKind::continuous) {
        return ReadoutUpdate::none;
    }
    return row.usedInSomeModes ? ReadoutUpdate::whenKnobSet : ReadoutUpdate::always;
}

inline constexpr int kKnobFrames = 129;
// The slider handle's height: its top travels from the track's top to where
// its bottom meets the track's.
inline constexpr int kSliderHandleHeight = 10;
inline constexpr gui::CRect kAboutHotSpot{580, 0, 600, 20};
// The about screen, centred in the panel, halves dropped.
inline constexpr int kAboutWidth = 400;
inline constexpr int kAboutHeight = 250;
inline constexpr gui::CRect kAboutPlace{(kPanelWidth - kAboutWidth) / 2,
                                        (kPanelHeight - kAboutHeight) / 2,
                                        (kPanelWidth - kAboutWidth) / 2 + kAboutWidth,
                                        (kPanelHeight - kAboutHeight) / 2 + kAboutHeight};

// The shared knob's three presentations: a cover over the knob when neither
// parameter is in use, and the label under it.
struct Overlay {
    int bitmap;
    gui::CRect place;
    bool transparent;
};
inline constexpr Overlay kKnobCover{resources::kSmallKnobCoverBitmap, placeOf(kResWidthTag), true};
inline constexpr Overlay kResLabel{resources::kResLabelBitmap, {206, 311, 223, 320}, false};
inline constexpr Overlay kResLabelGreyed{resources::kResLabelGreyedBitmap, kResLabel.place, false};
inline constexpr Overlay kWidthLabel{resources::kWidthLabelBitmap, {198, 309, 230, 320}, false};

inline constexpr gui::CColor kKeyColour{255, 0, 255};
inline constexpr gui::CColor kReadoutColour{255, 255, 255};
inline constexpr gui::CColor kMenuTextColour{8, 8, 48};
inline constexpr gui::CColor kPopupBackground{255, 255, 255};
inline constexpr gui::CColor kPopupSelection{3, 151, 255};
inline constexpr gui::CColor kPopupText{0, 0, 0};
inline constexpr gui::CColor kPopupHiliteText{255, 255, 255};
inline constexpr gui::CColor kPopupDisabledText{127, 127, 127};

// Bitmaps drawn with their magenta left out.
inline constexpr std::array<int, 9> kKeyedBitmaps{
    resources::kSmallKnobBitmap,   resources::kSmallKnobCoverBitmap, resources::kLargeKnobBitmap,
    resources::kSliderTrackBitmap, resources::kSliderHandleBitmap,   resources::kSwitchBitmap,
    resources::kLightBitmap,       resources::kMenuFieldBitmap,      resources::kAboutBitmap};

inline constexpr int kFirstControlBitmap = resources::kSmallKnobBitmap;
inline constexpr int kControlBitmapCount = resources::kAboutBitmap - kFirstControlBitmap + 1;

// The menu slot of a tag in kMenus, or -1.
constexpr int menuSlotOf(int tag) {
    const auto found = std::find_if(kMenus.begin(), kMenus.end(),
                                    [tag](const MenuEntries& menu) { return menu.tag == tag; });
    return found == kMenus.end() ? -1 : static_cast<int>(found - kMenus.begin());
}

constexpr bool everyMenuHasEntries() {
    return std::all_of(kControls.begin(), kControls.end(), [](const ControlPlacement& row) {
        return row.kind != ControlKind::menu || menuSlotOf(row.tag) >= 0;
    });
}

// Every kind has its size, no two controls answer to one tag, and no menu
// opens empty.
static_assert(controlsAreSound() && everyMenuHasEntries());

} // namespace quor::layout
