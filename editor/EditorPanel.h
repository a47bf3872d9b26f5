#pragma once

#include "editor/ChangeHandOff.h"
#include "editor/ControlLayout.h"
#include "editor/EditorModel.h"
#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CControlListener.h"
#include "gui/CFrame.h"
#include "gui/COnOffButton.h"
#include "gui/COptionMenu.h"
#include "gui/COptionMenuScheme.h"
#include "gui/CSplashScreen.h"
#include "gui/CTextLabel.h"
#include "gui/CVerticalSlider.h"
#include "gui/CView.h"
#include "gui/SharedPointer.h"
#include "gui/UiScale.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quor {

// The instrument's panel: a 600 × 375 frame of bitmap controls bound to the
// parameters of an EditorModel. The user's changes go to the model as edit
// gestures; changes from elsewhere come back through showChange or postChange
// and move the controls, switch the shared resonance / width knob between its
// three presentations and fill the read-out. It knows no plug-in format: each
// format's window shows the frame it builds and calls it from its UI thread.
//
// Threads: everything that touches a view runs on the UI thread. postChange
// may run on any thread (host automation, the audio thread): it works out on
// its own thread what the change will show, reading the model as the change
// left it, and hands that over without a lock or an allocation; the next
// applyPosted shows it. Should the hand-over overflow, that call instead
// brings every control to the model's current values and the read-out to the
// last parameter that changed it, as if all the changes had arrived at once.
class EditorPanel : public gui::CControlListener {
public:
    // Changes from other threads waiting for the next idle.
    static constexpr std::size_t kQueueCapacity = 256;
    // The read-out's text: at most 31 characters.
    static constexpr std::size_t kReadoutSize = 32;

    // [UI thread] The panel at one of the art's sizes; the layout is the 1×
    // one scaled.
    explicit EditorPanel(EditorModel& model, gui::UiScale scale = gui::UiScale::x1);
    EditorPanel(const EditorPanel&) = delete;
    EditorPanel& operator=(const EditorPanel&) = delete;

    // [UI thread] While closed: the next open() builds at that scale. The
    // size follows at once, so the caller can size its window first.
    void setScale(gui::UiScale scale);
    gui::UiScale getScale() const { return scale; }

    // [UI thread] The panel's size at its scale, valid before it opens.
    int width() const { return gui::scaled(layout::kPanelWidth, scale); }
    int height() const { return gui::scaled(layout::kPanelHeight, scale); }

    // [UI thread] Builds the frame: every control at the model's current
    // value, the shared knob's presentation from the filter settings, the
    // about screen on top. The caller shows it and keeps it until closing().
    gui::SharedPointer<gui::CFrame> open();
    // [UI thread] Before the caller lets go of the frame: changes posted from
    // now on are dropped. Ending a gesture on the way still reaches the model.
    void closing();
    // [UI thread] After the frame is gone: forgets its views and what was
    // posted for it.
    void closed();
    bool isOpen() const { return frame != nullptr; }
    // [UI thread] From now on, gestures no longer reach the model (its owner
    // is going away).
    void silence() { modelTold = false; }

    // [UI thread] The instrument applied a change: shows it now.
    void showChange(int index, float value);
    // [any thread] The same from another thread: shown at the next applyPosted.
    void postChange(int index, float value);
    // [UI thread] Shows what other threads posted; the window's idle calls it.
    void applyPosted();

    // [UI thread] CControlListener: the user changed a control, or a gesture
    // on one starts or ends.
    void valueChanged(gui::CDrawContext* context, gui::CControl* control) override;
    void controlBeginEdit(gui::CControl* control) override;
    void controlEndEdit(gui::CControl* control) override;

    // [UI thread] Shows the chosen oscillator's waveform, pan and amp, the
    // read-out ending on its amp.
    void refreshOscillatorControls();
    // [UI thread] The read-out shows the parameter's text and unit.
    void updateReadout(int index);

    // [UI thread] For tests and picture tools: the state the panel shows.
    gui::CFrame* getFrame() const { return frame; }
    bool isOscillator1Shown() const { return oscillator1Shown; }
    bool isResonanceShown() const { return resonanceInUse; }
    bool isWidthShown() const { return widthInUse; }
    // The control with that tag, or null (also while closed).
    gui::CControl* getControl(int tag) const;
    gui::CTextLabel* getReadout() const { return readout; }
    gui::CView* getKnobCover() const { return knobCover.get(); }
    gui::CView* getResLabel() const { return resLabel.get(); }
    gui::CView* getResLabelGreyed() const { return resLabelGreyed.get(); }
    gui::CView* getWidthLabel() const { return widthLabel.get(); }

private:
    using ReadoutText = std::array<char, kReadoutSize>;

    // What one change does to the panel, worked out on the thread that made
    // it, from the model's state right after the change.
    struct Change {
        std::int32_t index = -1;
        float value = 0.0f;
        // For the pass and slope types: the model's tests and the knob's two
        // parameters.
        bool resonanceInUse = false;
        bool widthInUse = false;
        float resonance = 0.0f;
        float width = 0.0f;
        // For resonance and width: whether the filter uses the parameter, so
        // that the knob shows it.
        bool knobShowsIt = false;
        bool changesReadout = false;
        ReadoutText readout{};
    };

    void buildControl(const layout::ControlPlacement& row, gui::CFrame& frame);
    gui::CAnimKnob* makeKnob(const layout::ControlPlacement& row, gui::CBitmap* strip,
                             gui::CFrame& frame);
    gui::CVerticalSlider* makeSlider(const layout::ControlPlacement& row, gui::CFrame& frame);
    gui::COnOffButton* makeButton(const layout::ControlPlacement& row, gui::CBitmap* bitmap,
                                  gui::CFrame& frame);
    gui::COptionMenu* makeMenu(const layout::ControlPlacement& row, gui::CFrame& frame);
    gui::CTextLabel* makeReadout(const layout::ControlPlacement& row, gui::CFrame& frame);
    void makeAboutScreen(gui::CFrame& frame);
    gui::SharedPointer<gui::CView> makeOverlay(const layout::Overlay& overlay) const;
    // A place of the 1× layout at the panel's scale.
    gui::CRect placeAtScale(const gui::CRect& place) const;
    gui::CBitmap* bitmap(int id) const;
    void loadBitmaps();

    void showInitialPresentation();
    Change capture(int index, float value, bool withReadout) const;
    ReadoutText composeReadout(int index) const;
    void apply(const Change& change);
    void applyPassType(const Change& change);
    void applySlopeType(const Change& change);
    void setControlValue(gui::CControl* control, float value);
    void setMenuEntry(int tag, float value);
    void showReadout(const ReadoutText& text);
    void refreshAll();
    void attach(gui::CView* view);
    void detach(gui::CView* view);
    void forgetViews();
    // The parameter the control with that tag stands for now, or -1.
    int parameterOf(int tag) const;

    EditorModel& model;
    gui::UiScale scale;
    gui::SharedPointer<gui::CBitmap> background;
    // The control artwork while open() builds the views.
    std::array<gui::SharedPointer<gui::CBitmap>, layout::kControlBitmapCount> bitmaps;
    gui::SharedPointer<gui::COptionMenuScheme> menuScheme;

    // The open frame's views; the frame holds them, we point.
    gui::CFrame* frame = nullptr;
    // Controls by tag (0-33), and the about screen.
    std::array<gui::CControl*, layout::kResWidthTag + 1> controls{};
    gui::CSplashScreen* aboutScreen = nullptr;
    gui::CTextLabel* readout = nullptr;
    // The overlays come and go with the presentation; ours keep them alive.
    gui::SharedPointer<gui::CView> knobCover;
    gui::SharedPointer<gui::CView> resLabel;
    gui::SharedPointer<gui::CView> resLabelGreyed;
    gui::SharedPointer<gui::CView> widthLabel;
    bool oscillator1Shown = true;
    bool resonanceInUse = false;
    bool widthInUse = false;

    // The parameter each control's open gesture told the model about, by tag,
    // so that the end names the same parameter as the begin.
    std::array<int, layout::kResWidthTag + 1> gestureParameter{};
    bool modelTold = true;

    ChangeHandOff<Change, kQueueCapacity> handOff;
    // The last parameter whose change asked for the read-out, on any thread.
    std::atomic<std::int32_t> lastReadoutIndex{-1};
};

} // namespace quor
