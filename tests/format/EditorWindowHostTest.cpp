// The panel in a real X11 child window as every format embeds it, changing
// scale: a host's scale while closed builds the next open at that size and
// tells nobody; while open, the panel is rebuilt in the same window (the id
// a host embedded stays good), which takes the new size and shows the new
// frame whole, and the format hears the size once; a scale asked for from
// inside the window's own input is built by the end of the tick. Run under
// Xvfb with a screen that holds the 2× panel (see CMakeLists.txt).

#include "format/EditorWindowHost.h"

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/UiScale.h"
#include "tests/hosts/OffscreenPanel.h"
#include "tests/hosts/X11TestWindow.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace quor::test {
namespace {

using gui::UiScale;
using Size = std::pair<int, int>;

// The instrument's model, with a hook on the user's edits.
class HookedModel final : public InstrumentModel {
public:
    using InstrumentModel::InstrumentModel;
    void performEdit(std::int32_t index, float value) override {
        InstrumentModel::performEdit(index, value);
        if (onEdit) {
            onEdit();
        }
    }
    std::function<void()> onEdit;
};

class EditorWindowHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.ok()) << "no X display: run under xvfb-run";
        model.attach(&panel);
    }

    void TearDown() override { host.close(); }

    void* parentHandle() const { return parent.handle(); }

    void tick(int rounds) {
        hosttest::tickUntil([this] { host.tick(); }, [] { return false; }, rounds);
    }

    std::vector<unsigned long> children() { return parent.children(); }
    Size childSize() { return parent.childSize(); }

    // Pixels of the child window that differ from the open frame's picture.
    int pixelsUnlikeTheFrame() {
        Display* const display = parent.connection();
        XSync(display, False);
        const gui::CPixelBuffer& picture = panel.getFrame()->getPixelBuffer();
        const auto child = reinterpret_cast<std::uintptr_t>(host.nativeHandle());
        XImage* image = XGetImage(display, static_cast<Window>(child), 0, 0,
                                  static_cast<unsigned>(picture.getWidth()),
                                  static_cast<unsigned>(picture.getHeight()), AllPlanes, ZPixmap);
        if (image == nullptr) {
            return -1;
        }
        const std::vector<std::uint32_t> drawn = hosttest::rgbPixels(picture);
        int differing = 0;
        for (int y = 0; y < picture.getHeight(); ++y) {
            for (int x = 0; x < picture.getWidth(); ++x) {
                const unsigned long shown = XGetPixel(image, x, y) & 0xFFFFFFu;
                differing += shown != drawn[static_cast<std::size_t>(y * picture.getWidth() + x)];
            }
        }
        XDestroyImage(image);
        return differing;
    }

    hosttest::X11TestWindow parent{1300, 800};
    Instrument instrument;
    HookedModel model{instrument};
    EditorPanel panel{model};
    std::vector<Size> told;
    EditorWindowHost host{panel,
                          [this](int width, int height) { told.emplace_back(width, height); }};
};

TEST_F(EditorWindowHostTest, AScaleWhileClosedSizesTheNextOpenAndTellsNobody) {
    EXPECT_FALSE(host.isScaleFromHost());
    host.setScale(UiScale::x2);
    EXPECT_TRUE(host.isScaleFromHost());
    EXPECT_EQ(host.scale(), UiScale::x2);
    EXPECT_EQ(Size(host.width(), host.height()), Size(1200, 750));
    ASSERT_TRUE(host.open(parentHandle()));
    EXPECT_EQ(childSize(), Size(1200, 750));
    EXPECT_EQ(panel.getFrame()->getFrameBounds(), gui::CRect(0, 0, 1200, 750));
    EXPECT_TRUE(told.empty());
}

// Each change of scale, in turn, while open: the size the format hears, the
// window's size and id, and the picture it shows.
TEST_F(EditorWindowHostTest, AScaleWhileOpenRebuildsInTheSameWindow) {
    ASSERT_TRUE(host.open(parentHandle()));
    tick(3);
    void* const embedded = host.nativeHandle();
    ASSERT_NE(embedded, nullptr);
    struct Case {
        UiScale scale;
        Size size;
    };
    const Case cases[] = {{UiScale::x2, {1200, 750}},
                          {UiScale::x1_5, {900, 563}},
                          {UiScale::x1, {600, 375}},
                          {UiScale::x2, {1200, 750}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(gui::factorOf(c.scale));
        told.clear();
        host.setScale(c.scale);
        EXPECT_EQ(told, std::vector<Size>{c.size});
        EXPECT_TRUE(panel.isOpen());
        EXPECT_EQ(host.nativeHandle(), embedded);
        EXPECT_EQ(childSize(), c.size);
        tick(3);
        EXPECT_EQ(pixelsUnlikeTheFrame(), 0);
    }
    // The scale it has already: nothing to tell.
    told.clear();
    host.setScale(UiScale::x2);
    EXPECT_TRUE(told.empty());
    host.close();
    EXPECT_TRUE(children().empty());
    EXPECT_FALSE(panel.isOpen());
}

// The user's click makes the model ask for another scale while the frame
// that took the click is still handling it: the click still reaches the
// model, the new panel is up by the end of that tick, and it takes the mouse
// at its own scale.
TEST_F(EditorWindowHostTest, AScaleAskedForInsideATickWaitsForItsEnd) {
    ASSERT_TRUE(host.open(parentHandle()));
    tick(3);
    model.onEdit = [this] { host.setScale(UiScale::x2); };
    const gui::CRect light = layout::placeOf(kDelayOn);
    const float before = instrument.getParameter(kDelayOn);
    ASSERT_TRUE(parent.click(light.left + light.width() / 2, light.top + light.height() / 2));
    for (int round = 0; round < 200 && told.empty(); ++round) {
        tick(1);
    }
    EXPECT_NE(instrument.getParameter(kDelayOn), before);
    EXPECT_EQ(told, std::vector<Size>{Size(1200, 750)});
    EXPECT_EQ(childSize(), Size(1200, 750));
    model.onEdit = nullptr;

    // The new frame takes the mouse at the light's place at 2×.
    const gui::CRect light2 = gui::scaledPlace(light, UiScale::x2);
    const float after = instrument.getParameter(kDelayOn);
    ASSERT_TRUE(parent.click(light2.left + light2.width() / 2, light2.top + light2.height() / 2));
    for (int round = 0; round < 200 && instrument.getParameter(kDelayOn) == after; ++round) {
        tick(1);
    }
    EXPECT_NE(instrument.getParameter(kDelayOn), after);
}

} // namespace
} // namespace quor::test
