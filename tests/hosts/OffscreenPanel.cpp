/*
 * Drives an editor panel and its instrument without a window. Clicks go straight to the frame,
 * while a host change is set in the instrument and then posted to the panel. Posted changes wait
 * for tick(), so a caller ticks before it compares pixels().
 */
#include "tests/hosts/OffscreenPanel.h"

#include "gui/MouseEvents.h"

namespace quor::hosttest {

std::vector<std::uint32_t> rgbPixels(const gui::CPixelBuffer& picture) {
    std::vector<std::uint32_t> pixels;
    pixels.reserve(picture.data().size());
    for (int y = 0; y < picture.getHeight(); ++y) {
        for (int x = 0; x < picture.getWidth(); ++x) {
            // The mask drops the top byte: 0xFF102030 becomes 0x102030.
            pixels.push_back(picture.pixel(x, y) & 0xFFFFFFu);
        }
    }
    return pixels;
}

OffscreenPanel::OffscreenPanel(gui::UiScale scale, const Settings& settings) : panel(model, scale) {
    for (const auto& [index, value] : settings) {
        instrument.setParameter(index, value);
    }
    model.attach(&panel);
    frame = panel.open();
}

OffscreenPanel::~OffscreenPanel() {
    panel.closing();
}

void OffscreenPanel::click(gui::CPoint where) {
    frame->onMouseDown(where, gui::kLButton);
    frame->onMouseUp(where, gui::kLButton);
}

void OffscreenPanel::hostChange(ParameterIndex index, float value) {
    instrument.setParameter(index, value);
    // Posts the value read back from the instrument, not the argument, so the panel follows what
    // the core holds.
    panel.postChange(index, instrument.getParameter(index));
}

void OffscreenPanel::tick() {
    panel.applyPosted();
    frame->idle();
}

void OffscreenPanel::idle() {
    frame->idle();
}

std::vector<std::uint32_t> OffscreenPanel::pixels() const {
    return rgbPixels(frame->getPixelBuffer());
}

} // namespace quor::hosttest
