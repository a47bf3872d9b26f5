#pragma once

#include "editor/ControlLayout.h"
#include "editor/EditorModel.h"
#include "editor/EditorPanel.h"
#include "vst/AEffGUIEditor.h"

#include <cstddef>
#include <optional>

namespace quor {

class AudioEffectX;

// The instrument's VST 2 window: the editor panel in the kit's frame, shown
// in a child of the host's window and driven by the host's idle calls. The
// panel talks to the instrument through the model only. VST 2 hosts say
// nothing of the display's scale, so the window takes the desktop's
// (gui::DesktopScale), read when the host first asks for its size or opens
// it, and again after each close. Where the platform tells the display of
// the host's window (Windows: its DPI), that stands over the desktop's, but
// not over the user's QUOR_UI_SCALE: at open, and at each idle while open,
// where a new one (the window moved to another monitor) rebuilds the panel
// at its size in the same window. Either way the rect follows, and the host
// is asked to give the window the new size (audioMasterSizeWindow).
//
// Threads: everything that touches a view runs on the UI thread (see
// AEffGUIEditor). setParameter may also be called on any other thread (host
// automation, the audio thread); the panel hands such a change over to the
// next idle.
class UserInterface : public AEffGUIEditor {
public:
    static constexpr int kOscSwitchTag = layout::kOscSwitchTag;
    static constexpr int kOscWaveformTag = layout::kOscWaveformTag;
    static constexpr int kOscPanTag = layout::kOscPanTag;
    static constexpr int kOscAmpTag = layout::kOscAmpTag;
    static constexpr int kResWidthTag = layout::kResWidthTag;
    static constexpr int kAboutTag = layout::kAboutTag;
    static constexpr std::size_t kQueueCapacity = EditorPanel::kQueueCapacity;

    // [UI thread] The model must outlive the window.
    UserInterface(AudioEffectX* effect, EditorModel& model);
    // [UI thread] Closes the window first if the host left it open.
    ~UserInterface() override;

    // [UI thread] While closed, first takes the desktop's scale; the size
    // then stays as answered until the window has opened and closed.
    bool getRect(vst::ERect** rect) override;
    // [UI thread] Builds the panel, at the scale of the parent's display
    // where the platform tells one, and shows it. Always succeeds.
    bool open(void* parent) override;
    // [UI thread] Destroys the frame with every view in it.
    void close() override;
    // [any thread] The plug-in applied a change: shows it (on the UI thread
    // now, from elsewhere at the next idle). Nothing while the window is
    // closed or for an index outside the parameter table.
    void setParameter(int index, float value) override;

    EditorPanel& getPanel() { return panel; }
    const EditorPanel& getPanel() const { return panel; }

    // [UI thread] For tests and picture tools: what the panel shows.
    void refreshOscillatorControls() { panel.refreshOscillatorControls(); }
    void updateReadout(int index) { panel.updateReadout(index); }
    bool isOscillator1Shown() const { return panel.isOscillator1Shown(); }
    bool isResonanceShown() const { return panel.isResonanceShown(); }
    bool isWidthShown() const { return panel.isWidthShown(); }
    gui::CControl* getControl(int tag) const { return panel.getControl(tag); }
    gui::CTextLabel* getReadout() const { return panel.getReadout(); }
    gui::CView* getKnobCover() const { return panel.getKnobCover(); }
    gui::CView* getResLabel() const { return panel.getResLabel(); }
    gui::CView* getResLabelGreyed() const { return panel.getResLabelGreyed(); }
    gui::CView* getWidthLabel() const { return panel.getWidthLabel(); }

protected:
    // [UI thread] Shows the changes other threads handed over, then follows
    // the window's display.
    void idleWork() override;

private:
    void followDesktopScale();
    // The panel's scale where the display says (0 where it does not), the
    // factor kept for the next size answered while closed.
    std::optional<gui::UiScale> scaleOfDisplay(double displayFactor);
    void followDisplay();
    void takePanelSize();
    void tellHostSize();

    AudioEffectX* effect;
    EditorPanel panel;
    // Whether the scale was read for the next open.
    bool scaleRead = false;
    // The factor the last window's display asked for; 0 where none said.
    double lastDisplayFactor = 0.0;
};

} // namespace quor
