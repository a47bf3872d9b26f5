#pragma once

#include "gui/UiScale.h"

#include <optional>
#include <string_view>

namespace quor::gui {

// The art size for a window whose host says nothing of the display's scale
// (VST 2, the standalone player): the user's QUOR_UI_SCALE if it names one of
// the art's sizes, else the X server's Xft.dpi (what desktops set for their
// scale factor) over 96, else 1×. Where the platform tells a window's display
// (Windows: its DPI), that stands over the desktop's but not over the user's
// override. The readers of the two texts stand apart
// from X, so that they are tested without a display.
class DesktopScale {
public:
    static constexpr const char* kOverrideVariable = "QUOR_UI_SCALE";
    // The dots per inch of a 1× desktop.
    static constexpr double kBaseDpi = 96.0;

    // [any thread] "1", "1.5" or "2"; nothing for any other text.
    static std::optional<UiScale> parseOverride(std::string_view text);
    // [any thread] The last Xft.dpi in a resource manager string (lines of
    // "name:\tvalue"); nothing without one, or for a value that is not a
    // positive number.
    static std::optional<double> dpiOf(std::string_view resources);
    // [any thread] The override's scale if it names one, else the one for
    // the resources' dpi, else 1×. Either text may be null.
    static UiScale choose(const char* overrideText, const char* resources);
    // [any thread] The scale for a window whose display asks for `displayFactor`
    // (0 where the platform does not say, as on X11): the override's if it
    // names one, else the art size for the display's, else nothing, and the
    // desktop's stands.
    static std::optional<UiScale> chooseForWindow(const char* overrideText, double displayFactor);

    // [UI thread] The scale for this desktop now: the environment's override,
    // the default X display's resources (a connection of its own, opened and
    // closed here); 1× where neither says anything. On Windows the override
    // alone (the host gives the display's scale there).
    static UiScale ofDesktop();
    // [UI thread] chooseForWindow with the environment's override.
    static std::optional<UiScale> ofWindow(double displayFactor);
};

} // namespace quor::gui
