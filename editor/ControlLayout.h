#pragma once

#include "core/EntryNames.h"
#include "core/ParameterTable.h"
#include "gui/CColor.h"
#include "gui/CRect.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

// The editor panel's layout as data: where each control sits, what it is,
// which parameter it follows, and the artwork's measures. The panel builds
// and binds itself from these tables.
namespace quor::layout {

// Tags of the controls that stand for no parameter of their own; every other
// control's tag is its parameter's index.
inline constexpr int kOscSwitchTag = 29;
inline constexpr int kOscWaveformTag = 30;
inline constexpr int kOscPanTag = 31;
inline constexpr int kOscAmpTag = 32;
inline constexpr int kResWidthTag = 33;
inline constexpr int kAboutTag = 113;
inline constexpr int kNoTag = -1;

enum class ControlKind { smallKnob, largeKnob, readout, slider, oscSwitch, light, menu };

struct ControlPlacement {
    int tag;
    ControlKind kind;
    int x;
    int y;
};

// One row per control, in the order the controls are created and stacked
// (later rows lie on top).
inline constexpr std::array<ControlPlacement, 26> kControls{{
    {kOscPanTag, ControlKind::smallKnob, 75, 99},
    {kOscAmpTag, ControlKind::smallKnob, 134, 99},
    {kFilterCutoff, ControlKind::smallKnob, 144, 259},
    {kResWidthTag, ControlKind::smallKnob, 198, 259},
    {kDelayFeedback, ControlKind::smallKnob, 395, 259},
    {kDelayFbDamp, ControlKind::smallKnob, 448, 259},
    {kDelayMix, ControlKind::smallKnob, 501, 259},
    {kMainAmp, ControlKind::largeKnob, 529, 69},
    {kNoTag, ControlKind::readout, 524, 153},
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
}};

// The menus' entries, fixed for the life of the window.
struct MenuEntries {
    int tag;
    std::span<const char* const> names;
};

inline constexpr std::array<MenuEntries, 5> kMenus{{
    {kOscWaveformTag, waveformNames},
    {kFilterPassType, passTypeNames},
    {kFilterSlopeType, slopeTypeNames},
    {kDelayTime, delayTimeNames},
    {kDelayFbMode, feedbackModeNames},
}};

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

inline constexpr std::array<ControlUpdate, kNumParams> kControlUpdates{{
    ControlUpdate::oscillatorWaveform,
    ControlUpdate::oscillatorPan,
    ControlUpdate::oscillatorAmp,
    ControlUpdate::oscillatorWaveform,
    ControlUpdate::oscillatorPan,
    ControlUpdate::oscillatorAmp,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::light,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::slider,
    ControlUpdate::light,
    ControlUpdate::passType,
    ControlUpdate::slopeType,
    ControlUpdate::knob,
    ControlUpdate::resonance,
    ControlUpdate::centreWidth,
    ControlUpdate::light,
    ControlUpdate::menu,
    ControlUpdate::menu,
    ControlUpdate::knob,
    ControlUpdate::knob,
    ControlUpdate::knob,
    ControlUpdate::knob,
}};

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
inline constexpr int kSmallKnobHeight = 34;
inline constexpr int kLargeKnobHeight = 48;
inline constexpr int kLightSize = 13;
inline constexpr int kSwitchWidth = 16;
inline constexpr int kSwitchHeight = 10;
inline constexpr int kMenuWidth = 75;
inline constexpr int kMenuHeight = 15;
inline constexpr int kReadoutWidth = 60;
inline constexpr int kReadoutHeight = 14;
inline constexpr gui::CRect kAboutHotSpot{580, 0, 600, 20};

// The shared knob's three presentations: a cover over the knob when neither
// parameter is in use, and the label under it.
struct Overlay {
    int bitmap;
    int x;
    int y;
    bool transparent;
};
inline constexpr Overlay kKnobCover{resources::kSmallKnobCoverBitmap, 198, 259, true};
inline constexpr Overlay kResLabel{resources::kResLabelBitmap, 206, 311, false};
inline constexpr Overlay kResLabelGreyed{resources::kResLabelGreyedBitmap, 206, 311, false};
inline constexpr Overlay kWidthLabel{resources::kWidthLabelBitmap, 198, 309, false};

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

} // namespace quor::layout
