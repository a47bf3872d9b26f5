#include "editor/UserInterface.h"

#include "common/Saturate.h"
#include "gui/CFont.h"
#include "gui/CFrame.h"
#include "plugin/EntryNames.h"
#include "plugin/HostText.h"
#include "plugin/ParameterTable.h"
#include "plugin/Quor.h"
#include "resources/ResourceIds.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace quor {

namespace {

using gui::CBitmap;
using gui::CColor;
using gui::CRect;
using gui::SharedPointer;

// How the window is built: one row per control, in the order the controls
// are created and stacked (later rows lie on top).
enum class ControlKind { smallKnob, largeKnob, readout, slider, oscSwitch, light, menu };

struct ControlPlacement {
    int tag;
    ControlKind kind;
    int x;
    int y;
};

constexpr int kNoTag = -1;

constexpr std::array<ControlPlacement, 26> kControlTable{{
    {UserInterface::kOscPanTag, ControlKind::smallKnob, 75, 99},
    {UserInterface::kOscAmpTag, ControlKind::smallKnob, 134, 99},
    {kFilterCutoff, ControlKind::smallKnob, 144, 259},
    {UserInterface::kResWidthTag, ControlKind::smallKnob, 198, 259},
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
    {UserInterface::kOscSwitchTag, ControlKind::oscSwitch, 171, 51},
    {kFilterEgOn, ControlKind::light, 479, 72},
    {kFilterOn, ControlKind::light, 228, 219},
    {kDelayOn, ControlKind::light, 531, 219},
    {UserInterface::kOscWaveformTag, ControlKind::menu, 106, 71},
    {kFilterPassType, ControlKind::menu, 50, 265},
    {kFilterSlopeType, ControlKind::menu, 50, 310},
    {kDelayTime, ControlKind::menu, 300, 265},
    {kDelayFbMode, ControlKind::menu, 300, 310},
}};

// The menus' entries, fixed for the life of the window; the order is that of
// the `menus` member.
struct MenuEntries {
    int tag;
    std::span<const char* const> names;
};

constexpr std::array<MenuEntries, 5> kMenuEntries{{
    {UserInterface::kOscWaveformTag, waveformNames},
    {kFilterPassType, passTypeNames},
    {kFilterSlopeType, slopeTypeNames},
    {kDelayTime, delayTimeNames},
    {kDelayFbMode, feedbackModeNames},
}};

constexpr std::array<int, 8> kSliderTags{kOscAttack,     kOscDecay,     kOscSustain,
                                         kOscRelease,    kFilterAttack, kFilterDecay,
                                         kFilterSustain, kFilterRelease};
constexpr std::array<int, 3> kLightTags{kFilterEgOn, kFilterOn, kDelayOn};

template <std::size_t N> constexpr int slotOf(const std::array<int, N>& tags, int tag) {
    const auto found = std::find(tags.begin(), tags.end(), tag);
    return found == tags.end() ? -1 : static_cast<int>(found - tags.begin());
}

constexpr int menuSlotOf(int tag) {
    for (std::size_t i = 0; i < kMenuEntries.size(); ++i) {
        if (kMenuEntries[i].tag == tag) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// What the editor's setParameter does for each parameter index: which
// control follows the value, and whether the read-out shows the parameter.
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
enum class ReadoutUpdate { none, always, whenKnobSet };

struct ParameterBinding {
    ControlUpdate control;
    ReadoutUpdate readout;
};

constexpr std::array<ParameterBinding, kNumParams> kBindings{{
    {ControlUpdate::oscillatorWaveform, ReadoutUpdate::none}, // 0
    {ControlUpdate::oscillatorPan, ReadoutUpdate::always},
    {ControlUpdate::oscillatorAmp, ReadoutUpdate::always},
    {ControlUpdate::oscillatorWaveform, ReadoutUpdate::none},
    {ControlUpdate::oscillatorPan, ReadoutUpdate::always},
    {ControlUpdate::oscillatorAmp, ReadoutUpdate::always}, // 5
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::light, ReadoutUpdate::none}, // 10
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::slider, ReadoutUpdate::always},
    {ControlUpdate::light, ReadoutUpdate::none}, // 15
    {ControlUpdate::passType, ReadoutUpdate::none},
    {ControlUpdate::slopeType, ReadoutUpdate::none},
    {ControlUpdate::knob, ReadoutUpdate::always},
    {ControlUpdate::resonance, ReadoutUpdate::whenKnobSet},
    {ControlUpdate::centreWidth, ReadoutUpdate::whenKnobSet}, // 20
    {ControlUpdate::light, ReadoutUpdate::none},
    {ControlUpdate::menu, ReadoutUpdate::none},
    {ControlUpdate::menu, ReadoutUpdate::none},
    {ControlUpdate::knob, ReadoutUpdate::always},
    {ControlUpdate::knob, ReadoutUpdate::always}, // 25
    {ControlUpdate::knob, ReadoutUpdate::always},
    {ControlUpdate::knob, ReadoutUpdate::always},
}};

constexpr int kKnobFrames = 129;
constexpr int kSmallKnobHeight = 34;
constexpr int kLargeKnobHeight = 48;
constexpr int kLightSize = 13;
constexpr int kSwitchWidth = 16;
constexpr int kSwitchHeight = 10;
constexpr int kMenuWidth = 75;
constexpr int kMenuHeight = 15;
constexpr int kReadoutWidth = 60;
constexpr int kReadoutHeight = 14;
constexpr CRect kAboutHotSpot{580, 0, 600, 20};

constexpr CColor kKeyColour{255, 0, 255};
constexpr CColor kReadoutColour{255, 255, 255};
constexpr CColor kMenuTextColour{8, 8, 48};
constexpr CColor kPopupBackground{255, 255, 255};
constexpr CColor kPopupSelection{3, 151, 255};
constexpr CColor kPopupText{0, 0, 0};
constexpr CColor kPopupHiliteText{255, 255, 255};
constexpr CColor kPopupDisabledText{127, 127, 127};

// Bitmaps drawn with their magenta left out.
constexpr std::array<int, 9> kKeyedBitmaps{
    resources::kSmallKnobBitmap,   resources::kSmallKnobCoverBitmap, resources::kLargeKnobBitmap,
    resources::kSliderTrackBitmap, resources::kSliderHandleBitmap,   resources::kSwitchBitmap,
    resources::kLightBitmap,       resources::kMenuFieldBitmap,      resources::kAboutBitmap};

constexpr int kFirstControlBitmap = resources::kSmallKnobBitmap;
constexpr int kControlBitmapCount = resources::kAboutBitmap - kFirstControlBitmap + 1;

// Entry trunc(value × (n − 1)) of an n-entry menu. The plug-in selects the
// last entry for a value above 1, so the menu does too, rather than keeping
// an entry the list does not have.
int entryFor(float value, int entries) {
    const unsigned last = static_cast<unsigned>(std::max(entries - 1, 0));
    const unsigned entry =
        saturatingTruncate<unsigned>(static_cast<double>(value * static_cast<float>(last)));
    return static_cast<int>(std::min(entry, last));
}

// Hands a fresh view's only reference over to the frame.
template <typename View> View* addToFrame(gui::CFrame& frame, SharedPointer<View> view) {
    View* const added = view.get();
    if (!frame.addView(added)) {
        return nullptr;
    }
    static_cast<void>(view.release());
    return added;
}

} // namespace

UserInterface::UserInterface(Quor& effect)
    : AEffGUIEditor(&effect), quor(effect),
      background(gui::makeShared<CBitmap>(resources::kBackgroundBitmap)) {
    gestureParameter.fill(-1);
    rect.top = 0;
    rect.left = 0;
    rect.bottom = static_cast<std::int16_t>(background->getHeight());
    rect.right = static_cast<std::int16_t>(background->getWidth());
}

UserInterface::~UserInterface() {
    hostTold = false;
    if (isOpen()) {
        close();
    }
}

bool UserInterface::open(void* parent) {
    if (isOpen()) {
        // A second open without a close starts afresh rather than leaving
        // the first window behind.
        close();
    }
    AEffGUIEditor::open(parent);
    // Open before anything is read from the plug-in: a change made from now
    // on, on any thread, reaches the new window.
    openGeneration.fetch_add(1, std::memory_order_acq_rel);
    lastReadoutIndex.store(-1, std::memory_order_relaxed);

    auto newFrame =
        gui::makeShared<gui::CFrame>(CRect(0, 0, background->getWidth(), background->getHeight()));
    newFrame->setBackground(background.get());
    showFrame(newFrame);
    gui::CFrame& frame = *newFrame;

    std::array<SharedPointer<CBitmap>, kControlBitmapCount> bitmaps;
    for (int i = 0; i < kControlBitmapCount; ++i) {
        bitmaps[static_cast<std::size_t>(i)] = gui::makeShared<CBitmap>(kFirstControlBitmap + i);
    }
    auto bitmap = [&bitmaps](int id) {
        return bitmaps[static_cast<std::size_t>(id - kFirstControlBitmap)].get();
    };
    for (const int id : kKeyedBitmaps) {
        bitmap(id)->setTransparentColor(kKeyColour);
    }

    for (const ControlPlacement& row : kControlTable) {
        switch (row.kind) {
        case ControlKind::smallKnob:
            makeKnob(row.tag, row.x, row.y, bitmap(resources::kSmallKnobBitmap), frame, true);
            break;
        case ControlKind::largeKnob: {
            CBitmap* const strip = bitmap(resources::kLargeKnobBitmap);
            auto knob = gui::makeShared<gui::CAnimKnob>(
                CRect(row.x, row.y, row.x + strip->getWidth(), row.y + kLargeKnobHeight), this,
                row.tag, kKnobFrames, kLargeKnobHeight, strip, gui::CPoint{});
            knob->setTransparency(true);
            knob->setValue(quor.getParameter(row.tag));
            mainAmpKnob = addToFrame(frame, std::move(knob));
            break;
        }
        case ControlKind::readout: {
            auto label = gui::makeShared<gui::CTextLabel>(
                CRect(row.x, row.y, row.x + kReadoutWidth, row.y + kReadoutHeight), "");
            label->setFont(gui::kNormalFont);
            label->setHoriAlign(gui::kCenterText);
            label->setFontColor(kReadoutColour);
            label->setTransparency(true);
            readout = addToFrame(frame, std::move(label));
            break;
        }
        case ControlKind::slider:
            makeSlider(row.tag, row.x, row.y, bitmap(resources::kSliderHandleBitmap),
                       bitmap(resources::kSliderTrackBitmap), frame, true);
            break;
        case ControlKind::oscSwitch:
            makeSwitch(row.tag, row.x, row.y, bitmap(resources::kSwitchBitmap), frame, true);
            if (oscSwitch != nullptr) {
                oscSwitch->setValue(oscillator1Shown ? 0.0f : 1.0f);
            }
            break;
        case ControlKind::light:
            makeLed(row.tag, row.x, row.y, bitmap(resources::kLightBitmap), frame, true);
            break;
        case ControlKind::menu:
            if (!menuScheme) {
                menuScheme = gui::makeShared<gui::COptionMenuScheme>();
                menuScheme->setColors(kPopupBackground, kPopupSelection, kPopupText,
                                      kPopupHiliteText, kPopupDisabledText);
                menuScheme->setFont(gui::kNormalFont);
            }
            makeMenu(row.tag, row.x, row.y, bitmap(resources::kMenuFieldBitmap), frame, false);
            break;
        }
    }
    refreshOscillatorControls();

    knobCover = makeImageView(198, 259, bitmap(resources::kSmallKnobCoverBitmap), true);
    resLabel = makeImageView(206, 311, bitmap(resources::kResLabelBitmap), false);
    resLabelGreyed = makeImageView(206, 311, bitmap(resources::kResLabelGreyedBitmap), false);
    widthLabel = makeImageView(198, 309, bitmap(resources::kWidthLabelBitmap), false);
    showInitialPresentation();

    // Centred in the frame, halves dropped.
    CBitmap* const about = bitmap(resources::kAboutBitmap);
    const CRect frameSize = frame.getFrameBounds();
    const int left = (frameSize.width() - about->getWidth()) / 2;
    const int top = (frameSize.height() - about->getHeight()) / 2;
    auto splash = gui::makeShared<gui::CSplashScreen>(
        kAboutHotSpot, this, kAboutTag, about,
        CRect(left, top, left + about->getWidth(), top + about->getHeight()), gui::CPoint{});
    splash->setTransparency(true);
    aboutScreen = addToFrame(frame, std::move(splash));
    return true;
}

void UserInterface::showInitialPresentation() {
    resonanceInUse = quor.isResonanceInUse();
    widthInUse = quor.isCentreWidthInUse();
    if (widthInUse) {
        setControlValue(resWidthKnob, quor.getParameter(kFilterCentreWidth));
        attach(widthLabel.get());
    } else if (resonanceInUse) {
        setControlValue(resWidthKnob, quor.getParameter(kFilterResonance));
        attach(resLabel.get());
    } else {
        attach(knobCover.get());
        attach(resLabelGreyed.get());
    }
}

void UserInterface::close() {
    if (isOpen()) {
        openGeneration.fetch_add(1, std::memory_order_acq_rel);
    }
    // Destroying the frame takes out every view it holds; a control in the
    // middle of a gesture ends it on the way, and the host hears of that.
    AEffGUIEditor::close();
    forgetViews();
    Change stale;
    for (std::size_t i = 0; i < kQueueCapacity && queue.pop(stale); ++i) {
    }
    queueOverflowed.store(false, std::memory_order_relaxed);
}

void UserInterface::forgetViews() {
    aboutScreen = nullptr;
    resLabel.reset();
    resLabelGreyed.reset();
    widthLabel.reset();
    oscPanKnob = nullptr;
    oscAmpKnob = nullptr;
    cutoffKnob = nullptr;
    resWidthKnob = nullptr;
    knobCover.reset();
    feedbackKnob = nullptr;
    dampKnob = nullptr;
    mixKnob = nullptr;
    mainAmpKnob = nullptr;
    sliders.fill(nullptr);
    lights.fill(nullptr);
    menus.fill(nullptr);
    menuScheme.reset();
    oscSwitch = nullptr;
    readout = nullptr;
}

gui::CAnimKnob* UserInterface::makeKnob(int tag, int x, int y, CBitmap* bitmap, gui::CFrame& frame,
                                        bool transparent) {
    auto knob = gui::makeShared<gui::CAnimKnob>(
        CRect(x, y, x + bitmap->getWidth(), y + kSmallKnobHeight), this, tag, kKnobFrames,
        kSmallKnobHeight, bitmap, gui::CPoint{});
    knob->setTransparency(transparent);
    if (tag < kNumParams) {
        knob->setValue(quor.getParameter(tag));
    }
    gui::CAnimKnob* const added = addToFrame(frame, std::move(knob));
    switch (tag) {
    case kOscPanTag:
        oscPanKnob = added;
        break;
    case kOscAmpTag:
        oscAmpKnob = added;
        break;
    case kFilterCutoff:
        cutoffKnob = added;
        break;
    case kResWidthTag:
        resWidthKnob = added;
        break;
    case kDelayFeedback:
        feedbackKnob = added;
        break;
    case kDelayFbDamp:
        dampKnob = added;
        break;
    case kDelayMix:
        mixKnob = added;
        break;
    default:
        break;
    }
    return added;
}

gui::CVerticalSlider* UserInterface::makeSlider(int tag, int x, int y, CBitmap* handle,
                                                CBitmap* track, gui::CFrame& frame,
                                                bool transparent) {
    // The handle's top edge travels from y down to where its bottom meets
    // the track's.
    const int lowest = y + track->getHeight() - handle->getHeight();
    auto slider = gui::makeShared<gui::CVerticalSlider>(
        CRect(x, y, x + track->getWidth(), y + track->getHeight()), this, tag, y, lowest, handle,
        track, gui::CPoint{}, gui::kBottom);
    slider->setTransparency(transparent);
    slider->setDrawTransparentHandle(true);
    if (tag < kNumParams) {
        slider->setValue(quor.getParameter(tag));
    }
    gui::CVerticalSlider* const added = addToFrame(frame, std::move(slider));
    if (const int slot = slotOf(kSliderTags, tag); slot >= 0) {
        sliders[static_cast<std::size_t>(slot)] = added;
    }
    return added;
}

gui::COnOffButton* UserInterface::makeLed(int tag, int x, int y, CBitmap* bitmap,
                                          gui::CFrame& frame, bool transparent) {
    auto light = gui::makeShared<gui::COnOffButton>(CRect(x, y, x + kLightSize, y + kLightSize),
                                                    this, tag, bitmap);
    light->setTransparency(transparent);
    if (tag < kNumParams) {
        light->setValue(quor.getParameter(tag));
    }
    gui::COnOffButton* const added = addToFrame(frame, std::move(light));
    if (const int slot = slotOf(kLightTags, tag); slot >= 0) {
        lights[static_cast<std::size_t>(slot)] = added;
    }
    return added;
}

gui::COnOffButton* UserInterface::makeSwitch(int tag, int x, int y, CBitmap* bitmap,
                                             gui::CFrame& frame, bool transparent) {
    auto button = gui::makeShared<gui::COnOffButton>(
        CRect(x, y, x + kSwitchWidth, y + kSwitchHeight), this, tag, bitmap);
    button->setTransparency(transparent);
    oscSwitch = addToFrame(frame, std::move(button));
    return oscSwitch;
}

gui::COptionMenu* UserInterface::makeMenu(int tag, int x, int y, CBitmap* bitmap,
                                          gui::CFrame& frame, bool transparent) {
    auto menu = gui::makeShared<gui::COptionMenu>(CRect(x, y, x + kMenuWidth, y + kMenuHeight),
                                                  this, tag, bitmap);
    menu->setFontColor(kMenuTextColour);
    menu->setScheme(menuScheme.get());
    menu->setTransparency(transparent);
    const int slot = menuSlotOf(tag);
    if (slot >= 0) {
        for (const char* name : kMenuEntries[static_cast<std::size_t>(slot)].names) {
            menu->addEntry(name);
        }
    }
    if (tag < kNumParams) {
        menu->setCurrent(entryFor(quor.getParameter(tag), menu->getNbEntries()));
    }
    gui::COptionMenu* const added = addToFrame(frame, std::move(menu));
    if (slot >= 0) {
        menus[static_cast<std::size_t>(slot)] = added;
    }
    return added;
}

SharedPointer<gui::CView> UserInterface::makeImageView(int x, int y, CBitmap* bitmap,
                                                       bool transparent) {
    auto view =
        gui::makeShared<gui::CView>(CRect(x, y, x + bitmap->getWidth(), y + bitmap->getHeight()));
    view->setBackground(bitmap);
    view->setTransparency(transparent);
    return view;
}

gui::CControl* UserInterface::getControl(int tag) const {
    switch (tag) {
    case kOscPanTag:
        return oscPanKnob;
    case kOscAmpTag:
        return oscAmpKnob;
    case kFilterCutoff:
        return cutoffKnob;
    case kResWidthTag:
        return resWidthKnob;
    case kDelayFeedback:
        return feedbackKnob;
    case kDelayFbDamp:
        return dampKnob;
    case kDelayMix:
        return mixKnob;
    case kMainAmp:
        return mainAmpKnob;
    case kOscSwitchTag:
        return oscSwitch;
    case kAboutTag:
        return aboutScreen;
    default:
        break;
    }
    if (const int slot = slotOf(kSliderTags, tag); slot >= 0) {
        return sliders[static_cast<std::size_t>(slot)];
    }
    if (const int slot = slotOf(kLightTags, tag); slot >= 0) {
        return lights[static_cast<std::size_t>(slot)];
    }
    if (const int slot = menuSlotOf(tag); slot >= 0) {
        return menus[static_cast<std::size_t>(slot)];
    }
    return nullptr;
}

int UserInterface::parameterOf(int tag) const {
    switch (tag) {
    case kOscWaveformTag:
        return oscillator1Shown ? kOsc1Waveform : kOsc2Waveform;
    case kOscPanTag:
        return oscillator1Shown ? kOsc1Pan : kOsc2Pan;
    case kOscAmpTag:
        return oscillator1Shown ? kOsc1Amp : kOsc2Amp;
    case kResWidthTag:
        if (widthInUse) {
            return kFilterCentreWidth;
        }
        return resonanceInUse ? kFilterResonance : -1;
    default:
        break;
    }
    const bool bound = tag >= kOscAttack && tag < kNumParams && tag != kFilterResonance &&
                       tag != kFilterCentreWidth;
    return bound ? tag : -1;
}

void UserInterface::valueChanged(gui::CDrawContext* /*context*/, gui::CControl* control) {
    if (control == nullptr) {
        return;
    }
    const int tag = control->getTag();
    if (tag < 0 || tag == kNumParams || tag > kResWidthTag) {
        return;
    }
    const float value = control->getValue();
    switch (tag) {
    case kOscSwitchTag:
        // Nothing goes to the host: the switch only chooses what three
        // controls stand for.
        oscillator1Shown = value < 0.5f;
        refreshOscillatorControls();
        return;
    case kOscPanTag:
    case kOscAmpTag:
        quor.setParameterAutomated(parameterOf(tag), value);
        return;
    case kResWidthTag:
        if (quor.isCentreWidthInUse()) {
            quor.setParameterAutomated(kFilterCentreWidth, value);
        } else if (quor.isResonanceInUse()) {
            quor.setParameterAutomated(kFilterResonance, value);
        } else {
            control->setValue(0.0f);
        }
        return;
    default:
        break;
    }
    if (const int slot = menuSlotOf(tag); slot >= 0) {
        // The entry index k becomes k / (n − 1); for every entry of these
        // lists that converts back to k exactly in single precision.
        const auto entries =
            static_cast<float>(kMenuEntries[static_cast<std::size_t>(slot)].names.size());
        quor.setParameterAutomated(parameterOf(tag), value / (entries - 1.0f));
        return;
    }
    quor.setParameterAutomated(tag, value);
    control->setDirty();
}

void UserInterface::controlBeginEdit(gui::CControl* control) {
    if (control == nullptr) {
        return;
    }
    const int tag = control->getTag();
    if (tag < 0 || tag > kResWidthTag) {
        return;
    }
    const int index = parameterOf(tag);
    if (index < 0) {
        return;
    }
    gestureParameter[static_cast<std::size_t>(tag)] = index;
    if (hostTold) {
        quor.beginEdit(index);
    }
}

void UserInterface::controlEndEdit(gui::CControl* control) {
    if (control == nullptr) {
        return;
    }
    const int tag = control->getTag();
    if (tag < 0 || tag > kResWidthTag) {
        return;
    }
    // The parameter the gesture began on: the host must see the bracket
    // closed on the index it was opened on, even if the knob changed
    // meaning meanwhile.
    const int index = std::exchange(gestureParameter[static_cast<std::size_t>(tag)], -1);
    if (index >= 0 && hostTold) {
        quor.endEdit(index);
    }
}

void UserInterface::setParameter(int index, float value) {
    if (index < 0 || index >= kNumParams) {
        return;
    }
    if (isUiThread()) {
        if (!isOpen()) {
            return;
        }
        // Changes queued earlier by other threads go first, so that the
        // window never goes back to an older value.
        applyQueuedChanges();
        const Change change = capture(index, value, true);
        if (change.changesReadout) {
            lastReadoutIndex.store(index, std::memory_order_relaxed);
        }
        apply(change);
        return;
    }
    const std::uint32_t generation = openGeneration.load(std::memory_order_acquire);
    if ((generation & 1u) == 0) {
        return;
    }
    Change change = capture(index, value, true);
    change.generation = generation;
    if (change.changesReadout) {
        lastReadoutIndex.store(index, std::memory_order_relaxed);
    }
    if (!queue.push(change)) {
        queueOverflowed.store(true, std::memory_order_release);
    }
}

UserInterface::Change UserInterface::capture(int index, float value, bool withReadout) const {
    Change change;
    change.index = index;
    change.value = value;
    const ParameterBinding& binding = kBindings[static_cast<std::size_t>(index)];
    switch (binding.control) {
    case ControlUpdate::passType:
    case ControlUpdate::slopeType:
        change.resonanceInUse = quor.isResonanceInUse();
        change.widthInUse = quor.isCentreWidthInUse();
        change.resonance = quor.getParameter(kFilterResonance);
        change.width = quor.getParameter(kFilterCentreWidth);
        break;
    case ControlUpdate::resonance:
        change.knobShowsIt = quor.isResonanceInUse();
        break;
    case ControlUpdate::centreWidth:
        change.knobShowsIt = quor.isCentreWidthInUse();
        break;
    default:
        break;
    }
    const bool readoutWanted =
        binding.readout == ReadoutUpdate::always ||
        (binding.readout == ReadoutUpdate::whenKnobSet && change.knobShowsIt);
    if (withReadout && readoutWanted) {
        change.changesReadout = true;
        change.readout = composeReadout(index);
    }
    return change;
}

UserInterface::ReadoutText UserInterface::composeReadout(int index) const {
    std::array<char, kParameterTextSize> value{};
    std::array<char, kParameterTextSize> label{};
    quor.getReadoutText(index, value.data());
    quor.getParameterLabel(index, label.data());
    ReadoutText text{};
    std::size_t length = 0;
    // Each part up to its terminator (or its buffer's end, should the
    // plug-in ever fail to write one), the whole cut to the read-out's size.
    auto append = [&text, &length](std::span<const char> part) {
        for (const char c : part) {
            if (c == '\0' || length + 1 >= text.size()) {
                return;
            }
            text[length++] = c;
        }
    };
    append(value);
    append(std::array<char, 1>{' '});
    append(label);
    text[length] = '\0';
    return text;
}

void UserInterface::apply(const Change& change) {
    const int index = change.index;
    const bool oscillatorShown = (index < kOsc2Waveform) == oscillator1Shown;
    switch (kBindings[static_cast<std::size_t>(index)].control) {
    case ControlUpdate::oscillatorWaveform:
        if (oscillatorShown) {
            setMenuEntry(kOscWaveformTag, change.value);
        }
        break;
    case ControlUpdate::oscillatorPan:
        if (oscillatorShown) {
            setControlValue(oscPanKnob, change.value);
        }
        break;
    case ControlUpdate::oscillatorAmp:
        if (oscillatorShown) {
            setControlValue(oscAmpKnob, change.value);
        }
        break;
    case ControlUpdate::slider:
    case ControlUpdate::knob:
        setControlValue(getControl(index), change.value);
        break;
    case ControlUpdate::light:
        setControlValue(getControl(index), change.value >= 0.5f ? 1.0f : 0.0f);
        break;
    case ControlUpdate::passType:
        setMenuEntry(index, change.value);
        applyPassType(change);
        break;
    case ControlUpdate::slopeType:
        setMenuEntry(index, change.value);
        applySlopeType(change);
        break;
    case ControlUpdate::resonance:
    case ControlUpdate::centreWidth:
        if (change.knobShowsIt) {
            setControlValue(resWidthKnob, change.value);
        }
        break;
    case ControlUpdate::menu:
        setMenuEntry(index, change.value);
        break;
    }
    if (change.changesReadout) {
        showReadout(change.readout);
    }
}

// The pass type moves the slot between width and one of the other two.
void UserInterface::applyPassType(const Change& change) {
    gui::CFrame* const frame = getFrame();
    const bool oldResonance = std::exchange(resonanceInUse, change.resonanceInUse);
    const bool oldWidth = std::exchange(widthInUse, change.widthInUse);
    if (widthInUse) {
        setControlValue(resWidthKnob, change.width);
        if (!oldWidth) {
            attach(widthLabel.get());
            frame->setDirty();
        }
    } else if (oldWidth) {
        setControlValue(resWidthKnob, change.resonance);
        detach(widthLabel.get());
        frame->setDirty();
    }
    const bool inactive = !resonanceInUse && !widthInUse;
    const bool wasInactive = !oldResonance && !oldWidth;
    if (inactive && !wasInactive) {
        attach(knobCover.get());
        attach(resLabelGreyed.get());
        frame->setDirty();
    } else if (!inactive && wasInactive) {
        detach(knobCover.get());
        detach(resLabelGreyed.get());
        frame->setDirty();
    }
    if (oldResonance && !resonanceInUse) {
        detach(resLabel.get());
        frame->setDirty();
    } else if (!oldResonance && resonanceInUse) {
        attach(resLabel.get());
        frame->setDirty();
    }
}

// The slope type moves the slot between resonance and inactive; in the width
// presentation it changes nothing here.
void UserInterface::applySlopeType(const Change& change) {
    gui::CFrame* const frame = getFrame();
    const bool oldResonance = std::exchange(resonanceInUse, change.resonanceInUse);
    if (oldResonance == resonanceInUse) {
        return;
    }
    setControlValue(resWidthKnob, change.resonance);
    if (oldResonance) {
        attach(knobCover.get());
        attach(resLabelGreyed.get());
        detach(resLabel.get());
    } else {
        detach(knobCover.get());
        detach(resLabelGreyed.get());
        attach(resLabel.get());
    }
    frame->setDirty();
}

void UserInterface::setControlValue(gui::CControl* control, float value) {
    if (control != nullptr) {
        control->setValue(value);
    }
}

void UserInterface::setMenuEntry(int tag, float value) {
    if (auto* const menu = static_cast<gui::COptionMenu*>(getControl(tag))) {
        menu->setCurrent(entryFor(value, menu->getNbEntries()));
    }
}

void UserInterface::showReadout(const ReadoutText& text) {
    if (readout != nullptr) {
        readout->setText(text.data());
        readout->setDirty();
    }
}

void UserInterface::updateReadout(int index) {
    if (index < 0 || index >= kNumParams || !isOpen()) {
        return;
    }
    showReadout(composeReadout(index));
}

void UserInterface::refreshOscillatorControls() {
    const int first = oscillator1Shown ? kOsc1Waveform : kOsc2Waveform;
    for (int index = first; index < first + 3; ++index) {
        setParameter(index, quor.getParameter(index));
    }
}

void UserInterface::idleWork() {
    applyQueuedChanges();
}

void UserInterface::applyQueuedChanges() {
    Change change;
    if (queueOverflowed.exchange(false, std::memory_order_acq_rel)) {
        // Some changes were lost: what is queued is outdated by the values
        // the plug-in holds now, which the refresh shows.
        for (std::size_t i = 0; i < kQueueCapacity && queue.pop(change); ++i) {
        }
        refreshAll();
        return;
    }
    const std::uint32_t generation = openGeneration.load(std::memory_order_relaxed);
    // At most one queue's worth per call, so a producer that never pauses
    // cannot keep the UI thread here.
    for (std::size_t i = 0; i < kQueueCapacity && queue.pop(change); ++i) {
        if (change.generation == generation) {
            apply(change);
        }
    }
}

// Every control to the plug-in's current value, in index order, so that the
// pass and slope types settle the slot's presentation before its knob is
// set; then the read-out to the last parameter that asked for it.
void UserInterface::refreshAll() {
    for (int index = 0; index < kNumParams; ++index) {
        apply(capture(index, quor.getParameter(index), false));
    }
    const int last = lastReadoutIndex.load(std::memory_order_relaxed);
    if (last >= 0) {
        const Change change = capture(last, quor.getParameter(last), true);
        if (change.changesReadout) {
            showReadout(change.readout);
        }
    }
}

void UserInterface::attach(gui::CView* view) {
    gui::CFrame* const frame = getFrame();
    if (view == nullptr || frame == nullptr || frame->isChild(view)) {
        return;
    }
    // The frame holds a reference of its own; ours stays for the next attach.
    view->remember();
    if (!frame->addView(view)) {
        view->forget();
    }
}

void UserInterface::detach(gui::CView* view) {
    if (gui::CFrame* const frame = getFrame()) {
        frame->removeView(view);
    }
}

} // namespace quor
