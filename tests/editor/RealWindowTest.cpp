// The editor in a real X11 window, as a host shows it: the host library loads
// the built plug-in by its path, opens the editor inside a top-level window
// of its own through effEditOpen, idles it through effEditIdle, and a user's
// mouse (xdotool, through the X server) turns the cutoff knob, chooses Band,
// flips the oscillator switch and opens and closes the about screen. The
// window's pixels on the server must equal the offscreen picture of the
// panel drawn from the instrument core put into the same state. At the
// desktop's scale of 2 the drag and the menu work at the larger places. What
// every format's editor window does (the scaled size, the offscreen picture,
// a click reaching the host, a host's change shown at the next tick) is
// tests/conformance/EditorWindowTest.cpp. Run under Xvfb (see
// CMakeLists.txt).

#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "gui/COptionMenuPopup.h"
#include "gui/CPoint.h"
#include "gui/CRect.h"
#include "gui/UiScale.h"
#include "host/HostListener.h"
#include "host/VstPlugin.h"
#include "tests/hosts/OffscreenPanel.h"
#include "tests/hosts/X11TestWindow.h"
#include "vst/VstAbi.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quor::test {
namespace {

constexpr std::int32_t kParameters = kNumParams;

struct EditCall {
    std::int32_t opcode;
    std::int32_t index;
    float value;
};

// The edit messages the plug-in sends its host, on the UI thread here.
class EditRecorder : public HostListener {
public:
    void parameterAutomated(int index, float value) override {
        recorded.push_back({vst::audioMasterAutomate, index, value});
    }
    void editBegun(int index) override {
        recorded.push_back({vst::audioMasterBeginEdit, index, 0});
    }
    void editEnded(int index) override { recorded.push_back({vst::audioMasterEndEdit, index, 0}); }

    std::vector<EditCall> recorded;
};

class RealWindow : public ::testing::Test {
protected:
    void SetUp() override {
        width = gui::scaled(layout::kPanelWidth, scale);
        height = gui::scaled(layout::kPanelHeight, scale);
        plugin = std::make_unique<VstPlugin>(QUOR_MODULE_PATH, &edits);

        vst::ERect* rect = nullptr;
        ASSERT_EQ(plugin->dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
        ASSERT_EQ(rect->right - rect->left, width);
        ASSERT_EQ(rect->bottom - rect->top, height);
        window = std::make_unique<hosttest::X11TestWindow>(width, height);
        ASSERT_TRUE(window->ok()) << "no X display: run under xvfb-run";
        ASSERT_EQ(plugin->dispatch(vst::effEditOpen, 0, 0, window->handle()), 1);
        idleUntil([] { return false; }, 5);
    }

    void TearDown() override {
        if (plugin != nullptr) {
            plugin->dispatch(vst::effEditClose);
            plugin.reset();
        }
        window.reset();
    }

    // Idles the editor, as a host's timer does, until `done` holds or the
    // rounds run out; answers `done`.
    bool idleUntil(const std::function<bool()>& done, int rounds = 200) {
        return hosttest::tickUntil([this] { plugin->dispatch(vst::effEditIdle); }, done, rounds);
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_TRUE(hosttest::X11TestWindow::xdotool(arguments)) << arguments;
    }

    float parameter(std::int32_t index) { return plugin->getParameter(index); }

    // The window's pixels as the server holds them (0xRRGGBB).
    std::vector<std::uint32_t> screenshot() {
        idleUntil([] { return false; }, 5);
        return window->screenshot();
    }

    // The panel drawn offscreen from an instrument core with the same
    // parameter values, given the same clicks. The flip of the oscillator
    // switch leaves both read-outs on oscillator 2's amp.
    std::vector<std::uint32_t> offscreenReference(const std::vector<gui::CPoint>& clicks) {
        hosttest::OffscreenPanel::Settings settings;
        for (std::int32_t i = 0; i < kParameters; ++i) {
            settings.emplace_back(static_cast<ParameterIndex>(i), parameter(i));
        }
        hosttest::OffscreenPanel twin(scale, settings);
        for (const gui::CPoint& where : clicks) {
            twin.click(where);
        }
        twin.tick();
        return twin.pixels();
    }

    // The scale the editor is expected to open at, and its size there.
    gui::UiScale scale = gui::UiScale::x1;
    int width = 0;
    int height = 0;
    std::unique_ptr<hosttest::X11TestWindow> window;
    EditRecorder edits;
    std::unique_ptr<VstPlugin> plugin;
    std::vector<EditCall>& recorded = edits.recorded;
};

TEST_F(RealWindow, TheMouseDrivesTheEditorAndTheScreenShowsWhatTheOffscreenPictureShows) {
    // The cutoff knob, 40 pixels down: a fifth of a turn.
    recorded.clear();
    xdotool("mousemove 160 276 mousedown 1 mousemove 160 290 mousemove 160 316 mouseup 1");
    ASSERT_TRUE(idleUntil(
        [&] { return !recorded.empty() && recorded.back().opcode == vst::audioMasterEndEdit; }));
    EXPECT_FLOAT_EQ(parameter(kFilterCutoff), 0.8f);
    ASSERT_GE(recorded.size(), 3u);
    EXPECT_EQ(recorded.front().opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(recorded.front().index, kFilterCutoff);
    EXPECT_EQ(recorded[recorded.size() - 2].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(recorded[recorded.size() - 2].index, kFilterCutoff);
    EXPECT_EQ(recorded[recorded.size() - 2].value, parameter(kFilterCutoff));
    EXPECT_EQ(recorded.back().index, kFilterCutoff);

    // Band from the pass menu: its list opens below the field.
    recorded.clear();
    xdotool("mousemove 87 272 click 1");
    ASSERT_TRUE(idleUntil([&] { return !recorded.empty(); }));
    xdotool("mousemove 60 321 click 1");
    ASSERT_TRUE(idleUntil([&] { return recorded.size() >= 3; }));
    EXPECT_EQ(parameter(kFilterPassType), 2.0f / 3.0f);
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_EQ(recorded[0].opcode, vst::audioMasterBeginEdit);
    EXPECT_EQ(recorded[1].opcode, vst::audioMasterAutomate);
    EXPECT_EQ(recorded[1].index, kFilterPassType);
    EXPECT_EQ(recorded[1].value, 2.0f / 3.0f);
    EXPECT_EQ(recorded[2].opcode, vst::audioMasterEndEdit);

    // The oscillator switch tells the host nothing.
    recorded.clear();
    std::vector<float> before;
    for (std::int32_t i = 0; i < kParameters; ++i) {
        before.push_back(parameter(i));
    }
    xdotool("mousemove 179 56 click 1");
    idleUntil([] { return false; }, 10);

    // The about screen, shown and compared, then closed again.
    xdotool("mousemove 590 10 click 1");
    idleUntil([] { return false; }, 10);
    const std::vector<gui::CPoint> clicks{{179, 56}, {590, 10}};
    EXPECT_TRUE(screenshot() == offscreenReference(clicks)) << "with the about screen";
    xdotool("mousemove 300 200 click 1");
    idleUntil([] { return false; }, 10);
    EXPECT_TRUE(recorded.empty());
    for (std::int32_t i = 0; i < kParameters; ++i) {
        EXPECT_EQ(parameter(i), before[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_TRUE(screenshot() == offscreenReference({{179, 56}}));
}

// A VST 2 host says nothing of the display's scale: QUOR_UI_SCALE=2 (as
// Xft.dpi 192 would) opens the editor at 1200 × 750, where the mouse works at
// the larger places as it does at 1×.
class RealWindowAtTwice : public RealWindow {
protected:
    void SetUp() override {
        ::setenv("QUOR_UI_SCALE", "2", 1);
        scale = gui::UiScale::x2;
        RealWindow::SetUp();
    }
    void TearDown() override {
        RealWindow::TearDown();
        ::unsetenv("QUOR_UI_SCALE");
    }
};

TEST_F(RealWindowAtTwice, TheMouseWorksAtTheLargerPlaces) {
    // The cutoff knob (144, 259 at 1×), 80 pixels down from its centre at
    // 2×: the fifth of a turn that 40 pixels are at 1×.
    const gui::CRect knob = gui::scaledPlace(layout::placeOf(kFilterCutoff), scale);
    const int x = (knob.left + knob.right) / 2;
    const int y = (knob.top + knob.bottom) / 2;
    recorded.clear();
    xdotool("mousemove " + std::to_string(x) + " " + std::to_string(y) + " mousedown 1 mousemove " +
            std::to_string(x) + " " + std::to_string(y + 30) + " mousemove " + std::to_string(x) +
            " " + std::to_string(y + 80) + " mouseup 1");
    ASSERT_TRUE(idleUntil(
        [&] { return !recorded.empty() && recorded.back().opcode == vst::audioMasterEndEdit; }));
    EXPECT_FLOAT_EQ(parameter(kFilterCutoff), 0.8f);
    EXPECT_EQ(recorded.front().index, kFilterCutoff);

    // Band from the pass menu: the list's rows are twice as tall.
    const gui::CRect field = gui::scaledPlace(layout::placeOf(kFilterPassType), scale);
    recorded.clear();
    xdotool("mousemove " + std::to_string((field.left + field.right) / 2) + " " +
            std::to_string((field.top + field.bottom) / 2) + " click 1");
    ASSERT_TRUE(idleUntil([&] { return !recorded.empty(); }));
    const int rowHeight = gui::COptionMenuPopup::rowHeight(scale);
    const int band = field.bottom + gui::COptionMenuPopup::border(scale) + 2 * rowHeight;
    xdotool("mousemove " + std::to_string(field.left + 20) + " " +
            std::to_string(band + rowHeight / 2) + " click 1");
    ASSERT_TRUE(idleUntil([&] { return recorded.size() >= 3; }));
    EXPECT_EQ(parameter(kFilterPassType), 2.0f / 3.0f);

    // The oscillator switch, then the screen against the panel drawn
    // offscreen at 2×.
    const gui::CRect oscSwitch = gui::scaledPlace(layout::placeOf(layout::kOscSwitchTag), scale);
    const gui::CPoint flip{(oscSwitch.left + oscSwitch.right) / 2,
                           (oscSwitch.top + oscSwitch.bottom) / 2};
    xdotool("mousemove " + std::to_string(flip.x) + " " + std::to_string(flip.y) + " click 1");
    idleUntil([] { return false; }, 10);
    EXPECT_TRUE(screenshot() == offscreenReference({flip}));
}

} // namespace
} // namespace quor::test
