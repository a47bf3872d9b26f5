#pragma once

#include "editor/BoundedQueue.h"
#include "gui/CAnimKnob.h"
#include "gui/CBitmap.h"
#include "gui/CControlListener.h"
#include "gui/COnOffButton.h"
#include "gui/COptionMenu.h"
#include "gui/COptionMenuScheme.h"
#include "gui/CSplashScreen.h"
#include "gui/CTextLabel.h"
#include "gui/CVerticalSlider.h"
#include "gui/CView.h"
#include "gui/SharedPointer.h"
#include "vst/AEffGUIEditor.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quor {

class Quor;

// The instrument's window: a 600 × 375 panel of bitmap controls bound to the
// 28 parameters. The user's changes go to the plug-in as automation; the
// plug-in's changes come back through setParameter and move the controls,
// switch the shared resonance / width knob between its three presentations
// and fill the read-out.
//
// Threads: everything that touches a view runs on the UI thread (see
// AEffGUIEditor). setParameter may also be called on any other thread (host
// automation, the audio thread): such a call works out on its own thread what
// the change will show, reading the plug-in as the change left it, and
// queues that without a lock or an allocation; the next idle applies the
// queue in order. Should the queue overflow, that idle instead brings every
// control to the plug-in's current values and the read-out to the last
// parameter that changed it, as if all the changes had arrived at once.
class UserInterface : public AEffGUIEditor, public gui::CControlListener {
public:
    // Tags of the controls that stand for no parameter of their own.
    static constexpr int kOscSwitchTag = 29;
    static constexpr int kOscWaveformTag = 30;
    static constexpr int kOscPanTag = 31;
    static constexpr int kOscAmpTag = 32;
    static constexpr int kResWidthTag = 33;
    static constexpr int kAboutTag = 113;
    // Changes from other threads waiting for the next idle.
    static constexpr std::size_t kQueueCapacity = 256;
    // The read-out's text: at most 31 characters.
    static constexpr std::size_t kReadoutSize = 32;

    // [UI thread]
    explicit UserInterface(Quor& effect);
    // [UI thread] Closes the window first if the host left it open.
    ~UserInterface() override;

    // [UI thread] Builds the window: every control at the plug-in's current
    // value, the slot's presentation from the filter settings, the about
    // screen on top. Always succeeds.
    bool open(void* parent) override;
    // [UI thread] Destroys the frame with every view in it and lets go of
    // the menu scheme and the overlays.
    void close() override;
    // [any thread] The plug-in applied a change: shows it (on the UI thread
    // now, from elsewhere at the next idle). Nothing while the window is
    // closed or for an index outside 0-27.
    void setParameter(int index, float value) override;

    // [UI thread] The user changed a control.
    void valueChanged(gui::CDrawContext* context, gui::CControl* control) override;
    // [UI thread] A user gesture on a control starts or ends; the host hears
    // of it with the parameter the control stands for.
    void controlBeginEdit(gui::CControl* control) override;
    void controlEndEdit(gui::CControl* control) override;

    // [UI thread] Shows the chosen oscillator's waveform, pan and amp, the
    // read-out ending on its amp.
    void refreshOscillatorControls();
    // [UI thread] The read-out shows the parameter's text and unit.
    void updateReadout(int index);

    // [UI thread] For tests and picture tools: the state the window shows.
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

protected:
    // [UI thread] Applies the changes other threads queued.
    void idleWork() override;

private:
    using ReadoutText = std::array<char, kReadoutSize>;

    // What one change does to the window, worked out on the thread that made
    // it, from the plug-in's state right after the change.
    struct Change {
        std::uint32_t generation = 0;
        std::int32_t index = -1;
        float value = 0.0f;
        // For 16 and 17: the plug-in's tests and the knob's two parameters.
        bool resonanceInUse = false;
        bool widthInUse = false;
        float resonance = 0.0f;
        float width = 0.0f;
        // For 19 and 20: whether the filter uses the parameter, so that the
        // knob shows it.
        bool knobShowsIt = false;
        bool changesReadout = false;
        ReadoutText readout{};
    };

    // Builders: create the control with this editor as its listener, give it
    // the parameter's value (tags below 28) and add it to the frame.
    gui::CAnimKnob* makeKnob(int tag, int x, int y, gui::CBitmap* bitmap, gui::CFrame& frame,
                             bool transparent);
    gui::CVerticalSlider* makeSlider(int tag, int x, int y, gui::CBitmap* handle,
                                     gui::CBitmap* track, gui::CFrame& frame, bool transparent);
    gui::COnOffButton* makeLed(int tag, int x, int y, gui::CBitmap* bitmap, gui::CFrame& frame,
                               bool transparent);
    gui::COnOffButton* makeSwitch(int tag, int x, int y, gui::CBitmap* bitmap, gui::CFrame& frame,
                                  bool transparent);
    gui::COptionMenu* makeMenu(int tag, int x, int y, gui::CBitmap* bitmap, gui::CFrame& frame,
                               bool transparent);
    // A plain picture, not attached.
    static gui::SharedPointer<gui::CView> makeImageView(int x, int y, gui::CBitmap* bitmap,
                                                        bool transparent);

    void showInitialPresentation();
    Change capture(int index, float value, bool withReadout) const;
    ReadoutText composeReadout(int index) const;
    void apply(const Change& change);
    void applyPassType(const Change& change);
    void applySlopeType(const Change& change);
    void setControlValue(gui::CControl* knob, float value);
    void setMenuEntry(int tag, float value);
    void showReadout(const ReadoutText& text);
    void applyQueuedChanges();
    void refreshAll();
    void attach(gui::CView* view);
    void detach(gui::CView* view);
    void forgetViews();
    // The parameter the control with that tag stands for now, or -1.
    int parameterOf(int tag) const;
    bool isOpen() const { return getFrame() != nullptr; }

    // 2-16: as the window's layout lists them.
    Quor& quor;
    gui::SharedPointer<gui::CBitmap> background;
    gui::CSplashScreen* aboutScreen = nullptr;
    gui::SharedPointer<gui::CView> resLabel;
    gui::SharedPointer<gui::CView> resLabelGreyed;
    gui::SharedPointer<gui::CView> widthLabel;
    gui::CAnimKnob* oscPanKnob = nullptr;
    gui::CAnimKnob* oscAmpKnob = nullptr;
    gui::CAnimKnob* cutoffKnob = nullptr;
    gui::CAnimKnob* resWidthKnob = nullptr;
    gui::SharedPointer<gui::CView> knobCover;
    gui::CAnimKnob* feedbackKnob = nullptr;
    gui::CAnimKnob* dampKnob = nullptr;
    gui::CAnimKnob* mixKnob = nullptr;
    gui::CAnimKnob* mainAmpKnob = nullptr;
    // Amplitude envelope A D S R (6-9), filter envelope A D S R (11-14).
    std::array<gui::CVerticalSlider*, 8> sliders{};
    // Filter envelope on (10), filter on (15), delay on (21).
    std::array<gui::COnOffButton*, 3> lights{};
    // Oscillator waveform (30), pass type (16), slope type (17), delay time
    // (22), feedback mode (23).
    std::array<gui::COptionMenu*, 5> menus{};
    gui::SharedPointer<gui::COptionMenuScheme> menuScheme;
    gui::COnOffButton* oscSwitch = nullptr;
    gui::CTextLabel* readout = nullptr;
    bool oscillator1Shown = true;
    bool resonanceInUse = false;
    bool widthInUse = false;

    // The parameter each control's open gesture told the host about, by tag,
    // so that the end names the same parameter as the begin.
    std::array<int, kResWidthTag + 1> gestureParameter{};
    // Cleared by the destructor: the plug-in is half gone by then and must
    // not be called back.
    bool hostTold = true;

    // Hand-over from other threads. `openGeneration` is odd while the window
    // is open and counts opens and closes, so that a change queued for an
    // earlier window is dropped.
    BoundedQueue<Change, kQueueCapacity> queue;
    std::atomic<std::uint32_t> openGeneration{0};
    std::atomic<bool> queueOverflowed{false};
    // The last parameter whose change asked for the read-out, on any thread.
    std::atomic<std::int32_t> lastReadoutIndex{-1};
};

} // namespace quor
