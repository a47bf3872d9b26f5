/*
 * Builds the panel's views from the layout tables and keeps them in step with the model in both
 * directions. A user's gesture enters through the listener calls, where a control's tag is turned
 * into a parameter index and handed to the model. A change from the instrument is first captured
 * as a Change, which reads the model but no view, and then applied, which moves the views on the
 * UI thread; posted changes wait between the two steps in the hand-off. The flags for the chosen
 * oscillator and the shared knob's use decide what several controls stand for. The calls must run
 * open(), closing(), release of the frame, closed().
 */
#include "editor/EditorPanel.h"

#include "common/Saturate.h"
#include "gui/CFont.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

namespace quor {

namespace {

using gui::CBitmap;
using gui::CRect;
using gui::SharedPointer;
using layout::ControlKind;
using layout::ControlPlacement;
using layout::ControlUpdate;
using layout::ReadoutUpdate;

// Entry trunc(value × (n − 1)) of an n-entry menu. The instrument selects the
// last entry for a value above 1, so the menu does too, rather than keeping
// an entry the list does not have.
int entryFor(float value, int entries) {
    // An empty menu gives 0 here instead of wrapping round to a huge unsigned number, so the
    // result is entry 0.
    const unsigned last = static_cast<unsigned>(std::max(entries - 1, 0));
    // With 5 entries, last is 4: a value of 0.7 gives 2.8 and so entry 2, 1.0 gives entry 4, and
    // 1.3 gives 5.2, cut to 5 and then limited to 4. The product is formed in single precision and
    // widened only afterwards, which the round trip in valueChanged counts on.
    const unsigned entry =
        saturatingTruncate<unsigned>(static_cast<double>(value * static_cast<float>(last)));
    return static_cast<int>(std::min(entry, last));
}

// Hands a fresh view's only reference over to the frame.
template <typename View> View* addToFrame(gui::CFrame& frame, SharedPointer<View> view) {
    // Taken before release(), which leaves the shared pointer empty.
    View* const added = view.get();
    // If the frame refuses the view, the shared pointer still owns it and destroys it on return;
    // the caller gets null and must cope with a missing control.
    if (!frame.addView(added)) {
        return nullptr;
    }
    // Gives up the reference without dropping it, since it now belongs to the frame. Letting the
    // shared pointer run out normally would take away the frame's own reference.
    static_cast<void>(view.release());
    return added;
}

SharedPointer<CBitmap> loadBackground(gui::UiScale scale) {
    return gui::makeShared<CBitmap>(resources::bitmapIdAt(resources::kBackgroundBitmap, scale));
}

// A tag in this range can be the parameter index itself, which is how the make functions know
// whether to read a starting value from the model.
bool isParameterTag(int tag) {
    return tag >= 0 && tag < kNumParams;
}

// Inclusive of the last tag, matching the size of the controls and gestureParameter arrays: a tag
// that passes can be used as a subscript into either.
bool isControlTag(int tag) {
    return tag >= 0 && tag <= layout::kResWidthTag;
}

} // namespace

EditorPanel::EditorPanel(EditorModel& model, gui::UiScale scale)
    : model(model), scale(scale), background(loadBackground(scale)) {
    // Zero is a valid parameter index, so the array's default zeros would look like open gestures;
    // -1 marks a control without one.
    gestureParameter.fill(-1);
}

// Ignored while open, because the existing views were placed and given artwork at the old scale.
void EditorPanel::setScale(gui::UiScale newScale) {
    if (isOpen() || newScale == scale) {
        return;
    }
    scale = newScale;
    background = loadBackground(scale);
}

SharedPointer<gui::CFrame> EditorPanel::open() {
    // Open before anything is read from the model: a change made from now
    // on, on any thread, reaches the new frame.
    handOff.open();
    // With -1, refreshAll leaves the read-out alone until some change has asked for it.
    lastReadoutIndex.store(-1, std::memory_order_relaxed);

    auto newFrame = gui::makeShared<gui::CFrame>(CRect(0, 0, width(), height()));
    newFrame->setBackground(background.get());
    // From here isOpen() is true, which refreshOscillatorControls below needs: showChange does
    // nothing without a frame.
    frame = newFrame.get();
    // Must come before the controls are built, as they fetch their pictures through bitmap().
    loadBitmaps();
    for (const ControlPlacement& row : layout::kControls) {
        buildControl(row, *frame);
    }
    // The waveform, pan and amp controls get their values here, once all the controls exist, since
    // their parameters depend on the chosen oscillator.
    refreshOscillatorControls();

    // The overlays are only created at this point; showInitialPresentation then attaches those
    // that suit the filter settings.
    knobCover = makeOverlay(layout::kKnobCover);
    resLabel = makeOverlay(layout::kResLabel);
    resLabelGreyed = makeOverlay(layout::kResLabelGreyed);
    widthLabel = makeOverlay(layout::kWidthLabel);
    showInitialPresentation();
    makeAboutScreen(*frame);
    // The views hold the pictures they show; the rest go.
    for (auto& picture : bitmaps) {
        // After this bitmap() returns null, so anything that needs control artwork has to be built
        // within open().
        picture.reset();
    }
    return newFrame;
}

// The frame pointer stays set, so isOpen() remains true until closed() and controls can still be
// looked up while the window is taken down.
void EditorPanel::closing() {
    handOff.close();
}

// Touches no view through the raw pointers, because the frame that held them is already gone. The
// oscillator choice is kept, so the next open() shows the same one.
void EditorPanel::closed() {
    forgetViews();
    handOff.discard();
}

void EditorPanel::loadBitmaps() {
    for (int i = 0; i < layout::kControlBitmapCount; ++i) {
        // Entry i holds the picture with id kFirstControlBitmap + i at the current scale; bitmap()
        // does the reverse subtraction.
        bitmaps[static_cast<std::size_t>(i)] =
            gui::makeShared<CBitmap>(resources::bitmapIdAt(layout::kFirstControlBitmap + i, scale));
    }
    for (const int id : layout::kKeyedBitmaps) {
        bitmap(id)->setTransparentColor(layout::kKeyColour);
    }
}

CRect EditorPanel::placeAtScale(const CRect& place) const {
    return gui::scaledPlace(place, scale);
}

// There is no range check: the id must be one of the kControlBitmapCount ids starting at
// kFirstControlBitmap.
CBitmap* EditorPanel::bitmap(int id) const {
    return bitmaps[static_cast<std::size_t>(id - layout::kFirstControlBitmap)].get();
}

void EditorPanel::buildControl(const ControlPlacement& row, gui::CFrame& into) {
    gui::CControl* made = nullptr;
    switch (row.kind) {
    case ControlKind::smallKnob:
        made = makeKnob(row, bitmap(resources::kSmallKnobBitmap), into);
        break;
    case ControlKind::largeKnob:
        made = makeKnob(row, bitmap(resources::kLargeKnobBitmap), into);
        break;
    case ControlKind::readout:
        // The read-out has its own pointer and leaves early, so it never enters the table of
        // controls by tag.
        readout = makeReadout(row, into);
        return;
    case ControlKind::slider:
        made = makeSlider(row, into);
        break;
    case ControlKind::oscSwitch:
        made = makeButton(row, bitmap(resources::kSwitchBitmap), into);
        if (made != nullptr) {
            // The switch has no parameter to read, so it is set from the panel's own flag, which
            // outlasts a close. Zero means oscillator 1, in line with the test against 0.5 in
            // valueChanged.
            made->setValue(oscillator1Shown ? 0.0f : 1.0f);
        }
        break;
    case ControlKind::light:
        made = makeButton(row, bitmap(resources::kLightBitmap), into);
        break;
    case ControlKind::menu:
        made = makeMenu(row, into);
        break;
    }
    // If the frame refused the control, null is stored, and getControl reports it as absent.
    if (isControlTag(row.tag)) {
        controls[static_cast<std::size_t>(row.tag)] = made;
    }
}

gui::CAnimKnob* EditorPanel::makeKnob(const ControlPlacement& row, CBitmap* strip,
                                      gui::CFrame& into) {
    const CRect place = placeAtScale(layout::placeOf(row));
    // The scaled place's height also serves as the height of one frame in the strip, so the
    // artwork for each scale must have frames exactly as tall as the knob's place.
    auto knob = gui::makeShared<gui::CAnimKnob>(place, this, row.tag, layout::kKnobFrames,
                                                place.height(), strip, gui::CPoint{});
    knob->setScale(scale);
    knob->setTransparency(true);
    // The shared knobs are not set here: refreshOscillatorControls and showInitialPresentation
    // give them their values once their meaning is known.
    if (isParameterTag(row.tag)) {
        knob->setValue(model.value(row.tag));
    }
    return addToFrame(into, std::move(knob));
}

gui::CVerticalSlider* EditorPanel::makeSlider(const ControlPlacement& row, gui::CFrame& into) {
    CBitmap* const handle = bitmap(resources::kSliderHandleBitmap);
    CBitmap* const track = bitmap(resources::kSliderTrackBitmap);
    const CRect place = placeAtScale(layout::placeOf(row));
    // The travel is measured at the handle's top edge, so it ends one handle height above the
    // bottom. A place from 100 to 200 with a handle 20 high lets the top edge move from 100 to
    // 180.
    const int lowest = place.bottom - gui::scaled(layout::kSliderHandleHeight, scale);
    auto slider = gui::makeShared<gui::CVerticalSlider>(place, this, row.tag, place.top, lowest,
                                                        handle, track, gui::CPoint{}, gui::kBottom);
    slider->setTransparency(true);
    slider->setDrawTransparentHandle(true);
    if (isParameterTag(row.tag)) {
        slider->setValue(model.value(row.tag));
    }
    return addToFrame(into, std::move(slider));
}

gui::COnOffButton* EditorPanel::makeButton(const ControlPlacement& row, CBitmap* picture,
                                           gui::CFrame& into) {
    auto button = gui::makeShared<gui::COnOffButton>(placeAtScale(layout::placeOf(row)), this,
                                                     row.tag, picture);
    button->setTransparency(true);
    if (isParameterTag(row.tag)) {
        button->setValue(model.value(row.tag));
    }
    return addToFrame(into, std::move(button));
}

gui::COptionMenu* EditorPanel::makeMenu(const ControlPlacement& row, gui::CFrame& into) {
    // The first menu makes the scheme and the others share it. forgetViews drops it, so the next
    // open() makes one with the font and scale of that time.
    if (!menuScheme) {
        menuScheme = gui::makeShared<gui::COptionMenuScheme>();
        menuScheme->setColors(layout::kPopupBackground, layout::kPopupSelection, layout::kPopupText,
                              layout::kPopupHiliteText, layout::kPopupDisabledText);
        menuScheme->setFont(gui::normalFontAt(scale));
        menuScheme->setScale(scale);
    }
    auto menu = gui::makeShared<gui::COptionMenu>(placeAtScale(layout::placeOf(row)), this, row.tag,
                                                  bitmap(resources::kMenuFieldBitmap));
    menu->setFont(gui::normalFontAt(scale));
    menu->setFontColor(layout::kMenuTextColour);
    menu->setScheme(menuScheme.get());
    menu->setTransparency(false);
    // A negative slot means the tag has no list of names, and the menu stays empty.
    if (const int slot = layout::menuSlotOf(row.tag); slot >= 0) {
        for (const char* name : layout::kMenus[static_cast<std::size_t>(slot)].names) {
            menu->addEntry(name);
        }
    }
    // Has to follow the filling of the menu, because entryFor works from the number of entries.
    if (isParameterTag(row.tag)) {
        menu->setCurrent(entryFor(model.value(row.tag), menu->getNbEntries()));
    }
    return addToFrame(into, std::move(menu));
}

gui::CTextLabel* EditorPanel::makeReadout(const ControlPlacement& row, gui::CFrame& into) {
    auto label = gui::makeShared<gui::CTextLabel>(placeAtScale(layout::placeOf(row)), "");
    label->setFont(gui::normalFontAt(scale));
    label->setHoriAlign(gui::kCenterText);
    label->setFontColor(layout::kReadoutColour);
    label->setTransparency(true);
    return addToFrame(into, std::move(label));
}

void EditorPanel::makeAboutScreen(gui::CFrame& into) {
    // Two places are involved: the hot spot that is clicked and the area where the picture
    // appears.
    auto splash = gui::makeShared<gui::CSplashScreen>(
        placeAtScale(layout::kAboutHotSpot), this, layout::kAboutTag,
        bitmap(resources::kAboutBitmap), placeAtScale(layout::kAboutPlace), gui::CPoint{});
    splash->setTransparency(true);
    aboutScreen = addToFrame(into, std::move(splash));
}

// The view is not added to the frame. The returned pointer holds its only reference until attach()
// takes another for the frame.
SharedPointer<gui::CView> EditorPanel::makeOverlay(const layout::Overlay& overlay) const {
    auto view = gui::makeShared<gui::CView>(placeAtScale(overlay.place));
    view->setBackground(bitmap(overlay.bitmap));
    view->setTransparency(overlay.transparent);
    return view;
}

// Sets the flags and attaches the matching overlays together; applyPassType and applySlopeType
// later compare against these flags to decide what to attach or detach, so the two must agree.
// Width is tested first and wins over resonance. With neither in use the knob is covered and its
// value is left alone.
void EditorPanel::showInitialPresentation() {
    resonanceInUse = model.isResonanceInUse();
    widthInUse = model.isCentreWidthInUse();
    gui::CControl* const knob = getControl(layout::kResWidthTag);
    if (widthInUse) {
        setControlValue(knob, model.value(kFilterCentreWidth));
        attach(widthLabel.get());
    } else if (resonanceInUse) {
        setControlValue(knob, model.value(kFilterResonance));
        attach(resLabel.get());
    } else {
        attach(knobCover.get());
        attach(resLabelGreyed.get());
    }
}

// The raw pointers belong to views the frame held, so they are only cleared; the overlays have
// references of our own, which are dropped here.
void EditorPanel::forgetViews() {
    frame = nullptr;
    controls.fill(nullptr);
    aboutScreen = nullptr;
    readout = nullptr;
    knobCover.reset();
    resLabel.reset();
    resLabelGreyed.reset();
    widthLabel.reset();
    menuScheme.reset();
}

gui::CControl* EditorPanel::getControl(int tag) const {
    if (tag == layout::kAboutTag) {
        return aboutScreen;
    }
    return isControlTag(tag) ? controls[static_cast<std::size_t>(tag)] : nullptr;
}

// Depends on the oscillator and filter flags, so the answer for one tag can change between two
// calls. The shared knob gives -1 when neither resonance nor width is in use, and then no gesture
// is opened.
int EditorPanel::parameterOf(int tag) const {
    switch (tag) {
    case layout::kOscWaveformTag:
        return oscillator1Shown ? kOsc1Waveform : kOsc2Waveform;
    case layout::kOscPanTag:
        return oscillator1Shown ? kOsc1Pan : kOsc2Pan;
    case layout::kOscAmpTag:
        return oscillator1Shown ? kOsc1Amp : kOsc2Amp;
    case layout::kResWidthTag:
        if (widthInUse) {
            return kFilterCentreWidth;
        }
        return resonanceInUse ? kFilterResonance : -1;
    default:
        break;
    }
    // The oscillator parameters lie below kOscAttack and are reached only through the three shared
    // tags above, as resonance and width are through the shared knob. Those indices therefore give
    // -1 when used as tags.
    const bool bound = tag >= kOscAttack && tag < kNumParams && tag != kFilterResonance &&
                       tag != kFilterCentreWidth;
    return bound ? tag : -1;
}

void EditorPanel::valueChanged(gui::CDrawContext* /*context*/, gui::CControl* control) {
    if (control == nullptr) {
        return;
    }
    const int tag = control->getTag();
    // The value kNumParams passes isControlTag but is one past the last parameter, so it must not
    // reach performEdit.
    if (!isControlTag(tag) || tag == kNumParams) {
        return;
    }
    const float value = control->getValue();
    switch (tag) {
    case layout::kOscSwitchTag:
        // Nothing goes to the model: the switch only chooses what three
        // controls stand for.
        oscillator1Shown = value < 0.5f;
        refreshOscillatorControls();
        return;
    case layout::kOscPanTag:
    case layout::kOscAmpTag:
        model.performEdit(parameterOf(tag), value);
        return;
    case layout::kResWidthTag:
        // Asks the model rather than the panel's flags, which can lag behind a filter change that
        // is posted but not yet applied.
        if (model.isCentreWidthInUse()) {
            model.performEdit(kFilterCentreWidth, value);
        } else if (model.isResonanceInUse()) {
            model.performEdit(kFilterResonance, value);
        } else {
            // With neither parameter in use the movement is undone and the model hears nothing.
            control->setValue(0.0f);
        }
        return;
    default:
        break;
    }
    if (const int slot = layout::menuSlotOf(tag); slot >= 0) {
        // The entry index k becomes k / (n − 1); for every entry of these
        // lists that converts back to k exactly in single precision.
        const auto entries =
            static_cast<float>(layout::kMenus[static_cast<std::size_t>(slot)].names.size());
        // In a list of 5, entry 3 is sent as 3 / 4 = 0.75, and entryFor turns 0.75 × 4 back into
        // 3. A list needs at least two names, or the divisor would be zero. For the waveform menu,
        // parameterOf picks the chosen oscillator's parameter.
        model.performEdit(parameterOf(tag), value / (entries - 1.0f));
        return;
    }
    // For the tags that get this far, the tag is the parameter index.
    model.performEdit(tag, value);
    control->setDirty();
}

void EditorPanel::controlBeginEdit(gui::CControl* control) {
    if (control == nullptr || !isControlTag(control->getTag())) {
        return;
    }
    const int tag = control->getTag();
    const int index = parameterOf(tag);
    if (index < 0) {
        return;
    }
    // Remembered even when the model is no longer told, so that controlEndEdit always finds the
    // slot in step with the gesture.
    gestureParameter[static_cast<std::size_t>(tag)] = index;
    if (modelTold) {
        model.beginEdit(index);
    }
}

void EditorPanel::controlEndEdit(gui::CControl* control) {
    if (control == nullptr || !isControlTag(control->getTag())) {
        return;
    }
    // The parameter the gesture began on: the host must see the bracket
    // closed on the index it was opened on, even if the knob changed
    // meaning meanwhile.
    const int index =
        std::exchange(gestureParameter[static_cast<std::size_t>(control->getTag())], -1);
    // An index of -1 means that no gesture was open, either because the control stood for no
    // parameter or because the end came twice; the exchange has already emptied the slot.
    if (index >= 0 && modelTold) {
        model.endEdit(index);
    }
}

void EditorPanel::showChange(int index, float value) {
    if (!isParameterTag(index) || !isOpen()) {
        return;
    }
    // Changes posted earlier by other threads go first, so that the panel
    // never goes back to an older value.
    applyPosted();
    // Captured after the posted changes are shown, but before any view is moved for this one.
    const Change change = capture(index, value, true);
    if (change.changesReadout) {
        lastReadoutIndex.store(index, std::memory_order_relaxed);
    }
    apply(change);
}

void EditorPanel::postChange(int index, float value) {
    if (!isParameterTag(index)) {
        return;
    }
    // There is no isOpen() test, because the frame pointer belongs to the UI thread; the
    // hand-off's own open and closed state governs instead. The read-out index is stored here and
    // not when the change is shown, so refreshAll can still find it if the change itself did not
    // fit in the queue.
    handOff.post([&] {
        const Change change = capture(index, value, true);
        if (change.changesReadout) {
            lastReadoutIndex.store(index, std::memory_order_relaxed);
        }
        return change;
    });
}

void EditorPanel::applyPosted() {
    if (!isOpen()) {
        return;
    }
    // The first callback shows one queued change; the second replaces them with a full refresh
    // after an overflow.
    handOff.drain([this](const Change& change) { apply(change); }, [this] { refreshAll(); });
}

// Runs on whichever thread made the change, so it may read the model and the constant tables but
// not the views or the panel's presentation flags.
EditorPanel::Change EditorPanel::capture(int index, float value, bool withReadout) const {
    Change change;
    change.index = index;
    change.value = value;
    switch (layout::kControlUpdates[static_cast<std::size_t>(index)]) {
    case ControlUpdate::passType:
    case ControlUpdate::slopeType:
        // Both tests and both values travel with the change, so that apply() can switch the knob
        // without going back to a model that may have moved on.
        change.resonanceInUse = model.isResonanceInUse();
        change.widthInUse = model.isCentreWidthInUse();
        change.resonance = model.value(kFilterResonance);
        change.width = model.value(kFilterCentreWidth);
        break;
    case ControlUpdate::resonance:
        change.knobShowsIt = model.isResonanceInUse();
        break;
    case ControlUpdate::centreWidth:
        change.knobShowsIt = model.isCentreWidthInUse();
        break;
    default:
        break;
    }
    // Comes after the switch because whenKnobSet relies on knobShowsIt. A resonance change while
    // the filter does not use resonance leaves it false, and the read-out then keeps its text.
    const ReadoutUpdate wanted = layout::readoutUpdateOf(index);
    const bool readoutWanted = wanted == ReadoutUpdate::always ||
                               (wanted == ReadoutUpdate::whenKnobSet && change.knobShowsIt);
    if (withReadout && readoutWanted) {
        change.changesReadout = true;
        change.readout = composeReadout(index);
    }
    return change;
}

EditorPanel::ReadoutText EditorPanel::composeReadout(int index) const {
    const DisplayText value = model.readoutText(index);
    const std::string_view label = model.label(index);
    ReadoutText text{};
    std::size_t length = 0;
    // The whole cut to the read-out's size.
    auto append = [&text, &length](std::string_view part) {
        for (const char c : part) {
            // Stops at 31 characters, keeping the last of the 32 bytes for the terminator. A value
            // text of 30 characters still gets the space, and the label is then dropped entirely.
            if (c == '\0' || length + 1 >= text.size()) {
                return;
            }
            text[length++] = c;
        }
    };
    // A value text of "440" with the label "Hz" becomes "440 Hz".
    append(value.view());
    append(" ");
    append(label);
    text[length] = '\0';
    return text;
}

void EditorPanel::apply(const Change& change) {
    const int index = change.index;
    // Only meaningful for the oscillator cases below: indices under kOsc2Waveform belong to
    // oscillator 1. A pan change on oscillator 2 while oscillator 1 is shown moves nothing; the
    // value is read from the model when the user flips the switch.
    const bool oscillatorShown = (index < kOsc2Waveform) == oscillator1Shown;
    switch (layout::kControlUpdates[static_cast<std::size_t>(index)]) {
    case ControlUpdate::oscillatorWaveform:
        if (oscillatorShown) {
            setMenuEntry(layout::kOscWaveformTag, change.value);
        }
        break;
    case ControlUpdate::oscillatorPan:
        if (oscillatorShown) {
            setControlValue(getControl(layout::kOscPanTag), change.value);
        }
        break;
    case ControlUpdate::oscillatorAmp:
        if (oscillatorShown) {
            setControlValue(getControl(layout::kOscAmpTag), change.value);
        }
        break;
    case ControlUpdate::slider:
    case ControlUpdate::knob:
        setControlValue(getControl(index), change.value);
        break;
    case ControlUpdate::light:
        // The button is given only its two end values: 0.49 shows as off and 0.5 as on.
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
            setControlValue(getControl(layout::kResWidthTag), change.value);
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

// The pass type moves the shared knob between width and one of the other two.
void EditorPanel::applyPassType(const Change& change) {
    // Works on the difference between the old and new flags, so overlays are touched only on a
    // real switch. Going from width to resonance sets the knob to the resonance value, removes the
    // width label and adds the resonance label, while the cover stays off because neither state is
    // inactive.
    gui::CControl* const knob = getControl(layout::kResWidthTag);
    const bool oldResonance = std::exchange(resonanceInUse, change.resonanceInUse);
    const bool oldWidth = std::exchange(widthInUse, change.widthInUse);
    if (widthInUse) {
        // The value is refreshed on every pass type change that ends in width, but the label is
        // added only on entering it.
        setControlValue(knob, change.width);
        if (!oldWidth) {
            attach(widthLabel.get());
            frame->setDirty();
        }
    } else if (oldWidth) {
        setControlValue(knob, change.resonance);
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

// The slope type moves the shared knob between resonance and inactive; in the
// width presentation it changes nothing here.
void EditorPanel::applySlopeType(const Change& change) {
    // Only the resonance flag is updated and compared; a slope change that leaves it as it was
    // ends here without a redraw.
    const bool oldResonance = std::exchange(resonanceInUse, change.resonanceInUse);
    if (oldResonance == resonanceInUse) {
        return;
    }
    // Set in both directions, so the knob stands at the resonance value under the cover too.
    setControlValue(getControl(layout::kResWidthTag), change.resonance);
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

void EditorPanel::setControlValue(gui::CControl* control, float value) {
    if (control != nullptr) {
        control->setValue(value);
    }
}

void EditorPanel::setMenuEntry(int tag, float value) {
    // The cast is unchecked: callers must pass only tags whose control was built as a menu. A null
    // control, as while closed, is skipped.
    if (auto* const menu = static_cast<gui::COptionMenu*>(getControl(tag))) {
        menu->setCurrent(entryFor(value, menu->getNbEntries()));
    }
}

void EditorPanel::showReadout(const ReadoutText& text) {
    if (readout != nullptr) {
        readout->setText(text.data());
        readout->setDirty();
    }
}

void EditorPanel::updateReadout(int index) {
    if (!isParameterTag(index) || !isOpen()) {
        return;
    }
    // Leaves lastReadoutIndex alone, so a later full refresh may replace this text with that of
    // the last change that asked for the read-out.
    showReadout(composeReadout(index));
}

void EditorPanel::refreshOscillatorControls() {
    const int first = oscillator1Shown ? kOsc1Waveform : kOsc2Waveform;
    // Relies on waveform, pan and amp having consecutive indices for each oscillator. While the
    // panel is closed, showChange ignores all three.
    for (int index = first; index < first + 3; ++index) {
        showChange(index, model.value(index));
    }
}

// Every control to the model's current value, in index order, so that the
// pass and slope types settle the knob's presentation before its value is
// set; then the read-out to the last parameter that asked for it.
void EditorPanel::refreshAll() {
    for (int index = 0; index < kNumParams; ++index) {
        // Captured without the read-out, so that no texts are composed for parameters whose text
        // would be overwritten at once.
        apply(capture(index, model.value(index), false));
    }
    const int last = lastReadoutIndex.load(std::memory_order_relaxed);
    if (last >= 0) {
        // Decides afresh whether the read-out is wanted: if the last parameter was resonance and
        // the filter has since stopped using it, the current text may stay.
        const Change change = capture(last, model.value(last), true);
        if (change.changesReadout) {
            showReadout(change.readout);
        }
    }
}

void EditorPanel::attach(gui::CView* view) {
    // Being attached already is not an error; returning here keeps a repeated call from adding the
    // view and its reference twice.
    if (view == nullptr || frame == nullptr || frame->isChild(view)) {
        return;
    }
    // The frame holds a reference of its own; ours stays for the next attach.
    view->remember();
    if (!frame->addView(view)) {
        // The frame did not take the view, so the extra reference is given back and only ours
        // remains.
        view->forget();
    }
}

// Our shared pointer keeps the overlay alive after the frame lets go of it, ready to be attached
// again.
void EditorPanel::detach(gui::CView* view) {
    if (frame != nullptr) {
        frame->removeView(view);
    }
}

} // namespace quor
