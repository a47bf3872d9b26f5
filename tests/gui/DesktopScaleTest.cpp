// Where a window with no word from its host takes its scale: the user's
// override, else the X server's Xft.dpi, read from the texts alone.

#include "gui/DesktopScale.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace quor::gui {
namespace {

struct Case {
    const char* overrideText;
    const char* resources;
    UiScale expected;
};

TEST(DesktopScaleTest, TakesTheOverrideThenXftDpiThenOne) {
    const std::vector<Case> cases{
        // Nothing said.
        {nullptr, nullptr, UiScale::x1},
        {nullptr, "", UiScale::x1},
        {nullptr, "Xcursor.size:\t24\n", UiScale::x1},
        // The server's dpi over 96, down to the art size at or below it.
        {nullptr, "Xft.dpi:\t96\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t120\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t143\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t144\n", UiScale::x1_5},
        {nullptr, "Xft.dpi:\t168\n", UiScale::x1_5},
        {nullptr, "Xft.dpi:\t191.9\n", UiScale::x1_5},
        {nullptr, "Xft.dpi:\t192\n", UiScale::x2},
        {nullptr, "Xft.dpi:\t288\n", UiScale::x2},
        {nullptr, "Xft.dpi:\t72\n", UiScale::x1},
        // Among other resources, spaced as xrdb or a desktop writes them, the
        // last line standing.
        {nullptr, "Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", UiScale::x2},
        {nullptr, "Xft.dpi : 144", UiScale::x1_5},
        {nullptr, "Xft.dpi:\t192\r\n", UiScale::x2},
        {nullptr, "Xft.dpi:\t96\nXft.dpi:\t192\n", UiScale::x2},
        {nullptr, "Xft.dpi:\t192\nXft.dpi:\tlarge\n", UiScale::x2},
        // Not the dpi, or not a number: ignored.
        {nullptr, "Xft.dpiX:\t192\n", UiScale::x1},
        {nullptr, "*dpi:\t192\n", UiScale::x1},
        {nullptr, "!Xft.dpi:\t192\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t192dpi\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t-192\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t0\n", UiScale::x1},
        {nullptr, "Xft.dpi:\tnan\n", UiScale::x1},
        {nullptr, "Xft.dpi:\tinf\n", UiScale::x1},
        {nullptr, "Xft.dpi:\t1e999\n", UiScale::x1},
        {nullptr, "Xft.dpi", UiScale::x1},
        // The override names an art size and stands over the server.
        {"1", "Xft.dpi:\t192\n", UiScale::x1},
        {"1.5", nullptr, UiScale::x1_5},
        {"2", "Xft.dpi:\t96\n", UiScale::x2},
        // Anything else is ignored, as if unset.
        {"", "Xft.dpi:\t192\n", UiScale::x2},
        {"3", nullptr, UiScale::x1},
        {"1.25", "Xft.dpi:\t144\n", UiScale::x1_5},
        {"2.0", nullptr, UiScale::x1},
        {" 2", nullptr, UiScale::x1},
        {"two", "Xft.dpi:\t192\n", UiScale::x2},
        {"-1", nullptr, UiScale::x1},
        {"200%", nullptr, UiScale::x1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DesktopScale::choose(c.overrideText, c.resources), c.expected)
            << "override " << (c.overrideText ? c.overrideText : "(unset)") << ", resources "
            << (c.resources ? c.resources : "(none)");
    }
}

TEST(DesktopScaleTest, ReadsTheDpiItself) {
    EXPECT_EQ(DesktopScale::dpiOf("Xft.dpi:\t120\n"), std::optional<double>(120.0));
    EXPECT_EQ(DesktopScale::dpiOf("Xft.dpi:\t 97.5 "), std::optional<double>(97.5));
    EXPECT_EQ(DesktopScale::dpiOf("Xft.rgba:\trgb\n"), std::nullopt);
}

// A text the length of a whole resource database, every line a near miss:
// nothing read past its end, nothing taken.
TEST(DesktopScaleTest, ReadsALongDatabaseWithoutAnEnd) {
    std::string resources;
    for (int i = 0; i < 10000; ++i) {
        resources += "Xft.dp:\t192\nXft.dpi";
    }
    EXPECT_EQ(DesktopScale::dpiOf(resources), std::nullopt);
    resources += ":192";
    EXPECT_EQ(DesktopScale::dpiOf(resources), std::optional<double>(192.0));
}

// A window whose platform tells its display's scale (Windows: the parent's
// DPI over 96) takes it unless the user named a size; where the platform says
// nothing (0, as on X11) the window has no scale of its own and the desktop's
// stands.
TEST(DesktopScaleTest, AWindowTakesTheOverrideThenItsDisplayThenNothing) {
    struct WindowCase {
        const char* overrideText;
        double displayFactor;
        std::optional<UiScale> expected;
    };
    const std::vector<WindowCase> cases{
        {nullptr, 0.0, std::nullopt},
        {"", 0.0, std::nullopt},
        {"3", 0.0, std::nullopt},
        {nullptr, -1.0, std::nullopt},
        {nullptr, std::numeric_limits<double>::quiet_NaN(), std::nullopt},
        {nullptr, 1.0, UiScale::x1},
        {nullptr, 1.25, UiScale::x1},
        {nullptr, 1.5, UiScale::x1_5},
        {nullptr, 1.75, UiScale::x1_5},
        {nullptr, 2.0, UiScale::x2},
        {nullptr, 3.0, UiScale::x2},
        {nullptr, 0.5, UiScale::x1},
        {"two", 2.0, UiScale::x2},
        {"2.0", 1.5, UiScale::x1_5},
        // The user's word stands over the display's, and holds where the
        // display says nothing.
        {"1", 2.0, UiScale::x1},
        {"1.5", 1.0, UiScale::x1_5},
        {"2", 1.0, UiScale::x2},
        {"2", 0.0, UiScale::x2},
    };
    for (const WindowCase& c : cases) {
        EXPECT_EQ(DesktopScale::chooseForWindow(c.overrideText, c.displayFactor), c.expected)
            << "override " << (c.overrideText ? c.overrideText : "(unset)") << ", display "
            << c.displayFactor;
    }
}

TEST(DesktopScaleTest, AWindowReadsTheOverrideFromTheEnvironment) {
    const char* saved = std::getenv(DesktopScale::kOverrideVariable);
    const std::optional<std::string> before =
        saved ? std::optional<std::string>(saved) : std::nullopt;
    ::setenv(DesktopScale::kOverrideVariable, "1.5", 1);
    EXPECT_EQ(DesktopScale::ofWindow(2.0), UiScale::x1_5);
    ::unsetenv(DesktopScale::kOverrideVariable);
    EXPECT_EQ(DesktopScale::ofWindow(2.0), UiScale::x2);
    EXPECT_EQ(DesktopScale::ofWindow(0.0), std::nullopt);
    if (before) {
        ::setenv(DesktopScale::kOverrideVariable, before->c_str(), 1);
    }
}

} // namespace
} // namespace quor::gui
