// The editor in a real X11 window, written once and run against each format
// at 1× and 2×: the formats embed one panel, so each, at the scale its host
// gives its own way, opens at the scaled size inside the host's window, shows
// there the very picture the panel draws offscreen (as quor-editor-png
// draws it), hands a user's click on a control to the host as an edit of
// that parameter, and shows a value the host sets at its next tick, not
// before. Run under Xvfb on a screen that holds the 2× panel (see
// CMakeLists.txt).
#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "gui/CPoint.h"
#include "gui/CRect.h"
#include "gui/UiScale.h"
#include "tests/conformance/FormatDriver.h"
#include "tests/hosts/HostScaleCases.h"
#include "tests/hosts/OffscreenPanel.h"
#include "tests/hosts/X11TestWindow.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace quor::hosttest {
// A case as its factor, in the names and messages of the cases.
void PrintTo(const HostScaleCase& scale, std::ostream* out) {
    *out << "x" << scale.factor;
}
} // namespace quor::hosttest

namespace quor::conformance {
namespace {

using Settings = std::vector<std::pair<ParameterIndex, float>>;
using Size = std::pair<int, int>;

// The panel drawn offscreen at a scale from a core at its defaults, given
// these clicks, then these changes from the host (0xRRGGBB).
std::vector<std::uint32_t> offscreenPicture(gui::UiScale scale,
                                            const std::vector<gui::CPoint>& clicks,
                                            const Settings& hostChanges = {}) {
    hosttest::OffscreenPanel panel(scale);
    panel.idle();
    for (const gui::CPoint& where : clicks) {
        panel.click(where);
        panel.tick();
    }
    for (const auto& [index, value] : hostChanges) {
        panel.hostChange(index, value);
    }
    panel.tick();
    return panel.pixels();
}

gui::CPoint middleOf(ParameterIndex index, gui::UiScale scale) {
    const gui::CRect place = gui::scaledPlace(layout::placeOf(index), scale);
    return {place.left + place.width() / 2, place.top + place.height() / 2};
}

using hosttest::HostScaleCase;

// The hosts' whole factors from the shared table: 1× and 2×, each its own art.
std::vector<HostScaleCase> wholeScales() {
    std::vector<HostScaleCase> whole;
    for (const HostScaleCase& c : hosttest::kHostScaleCases) {
        if (c.factor == 1.0 || c.factor == 2.0) {
            whole.push_back(c);
        }
    }
    return whole;
}

std::string nameOf(const HostScaleCase& scale) {
    return "x" + std::to_string(static_cast<int>(scale.factor));
}

class Conformance : public ::testing::TestWithParam<std::tuple<std::string, HostScaleCase>> {
protected:
    void TearDown() override {
        if (driver) {
            driver->closeEditor();
        }
    }

    // A block as the host's audio thread runs between its UI's rounds: it
    // carries the host's changes in, and, in a format that sends the
    // editor's edits with the audio, those out.
    void round() {
        driver->tickEditor();
        driver->process(64, {}, 120.0);
    }
    bool shows(hosttest::X11TestWindow& window, const std::vector<std::uint32_t>& picture) {
        return hosttest::tickUntil([&] { round(); },
                                   [&] { return window.screenshot() == picture; });
    }

    std::unique_ptr<FormatDriver> driver;
};

TEST_P(Conformance, EditorWindowShowsThePanelAndAClickReachesTheHost) {
    const auto& [format, scale] = GetParam();
    const Size size{scale.width, scale.height};
    hosttest::X11TestWindow window(size.first, size.second);
    ASSERT_TRUE(window.ok()) << "no X display: run under xvfb-run";
    driver = makeDriver(format);
    ASSERT_TRUE(driver->start(44100.0));

    // Opened at the defaults: an LV2 host tells a new UI every port's value,
    // and the read-out follows the last one that differs.
    ASSERT_TRUE(driver->openEditor(window.id(), scale.factor));
    EXPECT_EQ(driver->editorSize(), size);
    EXPECT_EQ(window.childSize(), size);
    EXPECT_TRUE(shows(window, offscreenPicture(scale.art, {})))
        << "the window is not the offscreen picture";

    // The delay's light, where the user sees it at this scale.
    const gui::CPoint light = middleOf(kDelayOn, scale.art);
    ASSERT_TRUE(window.click(light.x, light.y));
    EXPECT_TRUE(
        hosttest::tickUntil([&] { round(); }, [&] { return driver->lastEdit(kDelayOn) == 1.0f; }))
        << "the host received no edit of the delay's switch";
    EXPECT_EQ(driver->value(kDelayOn), 1.0f);
    const std::vector<std::uint32_t> clicked = offscreenPicture(scale.art, {light});
    EXPECT_TRUE(shows(window, clicked))
        << "the window after the click is not the offscreen picture";

    // The host sets a saw, band-pass (the shared knob becomes the width)
    // and a low cutoff, in the order of the parameters (an LV2 host tells
    // its UI of its ports in their order); the window shows it once the
    // editor has ticked.
    const Settings changes = {
        {kOsc1Waveform, 0.75f}, {kFilterPassType, 2.0f / 3.0f}, {kFilterCutoff, 0.3f}};
    for (const auto& [index, value] : changes) {
        driver->set(index, value);
    }
    driver->process(64, {}, 120.0);
    EXPECT_TRUE(window.screenshot() == clicked) << "the window changed before the editor ticked";
    EXPECT_TRUE(shows(window, offscreenPicture(scale.art, {light}, changes)))
        << "the host's change did not show as the offscreen picture";

    driver->closeEditor();
    driver.reset();
    EXPECT_TRUE(window.children().empty());
}

INSTANTIATE_TEST_SUITE_P(, Conformance,
                         ::testing::Combine(::testing::ValuesIn(formatNames()),
                                            ::testing::ValuesIn(wholeScales())),
                         [](const auto& info) {
                             return std::get<0>(info.param) + "_" + nameOf(std::get<1>(info.param));
                         });

} // namespace
} // namespace quor::conformance
