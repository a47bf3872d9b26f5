#pragma once

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/CPixelBuffer.h"
#include "gui/UiScale.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace quor::hosttest {

// A picture's pixels row after row as 0xRRGGBB, the form a window's
// screenshot takes, so the two compare whole.
std::vector<std::uint32_t> rgbPixels(const gui::CPixelBuffer& picture);

// The panel open offscreen over a core of its own, as quor-editor-png draws
// it: the picture an editor window must show once it is given the same
// settings, clicks and host changes. Each step is left to the caller, since
// whether a click is shown before the next one lands is part of what a test
// reproduces. [UI thread] throughout.
class OffscreenPanel {
public:
    using Settings = std::vector<std::pair<ParameterIndex, float>>;

    // The core takes the settings before the panel opens at the scale.
    explicit OffscreenPanel(gui::UiScale scale = gui::UiScale::x1, const Settings& settings = {});
    ~OffscreenPanel();
    OffscreenPanel(const OffscreenPanel&) = delete;
    OffscreenPanel& operator=(const OffscreenPanel&) = delete;

    // A user's click, down and up at one place; its edit comes back posted.
    void click(gui::CPoint where);
    // A host's change, posted as a format posts it.
    void hostChange(ParameterIndex index, float value);
    // The editor's tick: what was posted applied, then the frame idled.
    void tick();
    // The frame's idle alone, as the first one after opening.
    void idle();

    std::vector<std::uint32_t> pixels() const;

private:
    Instrument instrument;
    InstrumentModel model{instrument};
    EditorPanel panel;
    gui::SharedPointer<gui::CFrame> frame;
};

} // namespace quor::hosttest
