/*
 * Settles which art size the panel is drawn at. ofDesktop and ofWindow fetch the inputs
 * (environment, X display, a given factor), while choose and chooseForWindow decide from those
 * alone. A resource string passes through dpiOf, which splits it into lines, then valueOfLine and
 * positiveNumber. A step that finds nothing returns an empty optional, which lets the next source
 * have its turn. No state is kept between calls.
 */
#include "gui/DesktopScale.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#ifndef _WIN32
#include <X11/Xlib.h>
#endif

namespace quor::gui {

namespace {

constexpr std::string_view kDpiResource = "Xft.dpi";

// The result is a view into the caller's text, so it lives no longer than that text. All-blank
// input returns early because substr would throw at npos.
constexpr std::string_view trimmed(std::string_view text) {
    constexpr std::string_view kBlanks = " \t\r";
    const std::size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The value of a "name: value" line of the resource, if the line is one.
std::optional<std::string_view> valueOfLine(std::string_view line, std::string_view name) {
    line = trimmed(line);
    if (line.substr(0, name.size()) != name) {
        return std::nullopt;
    }
    // The colon must follow the name, blanks aside, so a longer name such as "Xft.dpix" is no
    // match. "Xft.dpi:\t144" leaves ":\t144" here and yields "144".
    const std::string_view rest = trimmed(line.substr(name.size()));
    if (rest.empty() || rest.front() != ':') {
        return std::nullopt;
    }
    return trimmed(rest.substr(1));
}

std::optional<double> positiveNumber(std::string_view text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number, so "96dpi" is refused; from_chars also accepts "inf" and
    // "nan", hence the finite test.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) ||
        !(value > 0.0)) {
        return std::nullopt;
    }
    return value;
}

#ifndef _WIN32
struct DisplayCloser {
    // unique_ptr calls this for a non-null display only, so a failed open closes nothing.
    void operator()(Display* display) const { XCloseDisplay(display); }
};
#endif

} // namespace

std::optional<UiScale> DesktopScale::parseOverride(std::string_view text) {
    struct Named {
        std::string_view text;
        UiScale scale;
    };
    static constexpr Named kNames[]{{"1", UiScale::x1}, {"1.5", UiScale::x1_5}, {"2", UiScale::x2}};
    for (const Named& named : kNames) {
        if (text == named.text) {
            return named.scale;
        }
    }
    return std::nullopt;
}

std::optional<double> DesktopScale::dpiOf(std::string_view resources) {
    std::optional<double> dpi;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Without the npos case, end + 1 would wrap to 0 and the loop would never finish.
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        // A later line stands over an earlier one, as in the server's
        // database; one that cannot be read leaves the earlier one standing.
        if (const auto value = valueOfLine(line, kDpiResource)) {
            if (const auto number = positiveNumber(*value)) {
                dpi = number;
            }
        }
    }
    return dpi;
}

UiScale DesktopScale::choose(const char* overrideText, const char* resources) {
    if (overrideText != nullptr) {
        if (const auto scale = parseOverride(overrideText)) {
            return *scale;
        }
    }
    if (resources != nullptr) {
        if (const auto dpi = dpiOf(resources)) {
            // A dpi of 144 gives 1.5 and so x1_5; 120 gives 1.25, which falls back to x1.
            return uiScaleFor(*dpi / kBaseDpi);
        }
    }
    return UiScale::x1;
}

std::optional<UiScale> DesktopScale::chooseForWindow(const char* overrideText,
                                                     double displayFactor) {
    if (overrideText != nullptr) {
        if (const auto scale = parseOverride(overrideText)) {
            return scale;
        }
    }
    // NaN fails this test as 0 does, and both give nothing.
    if (displayFactor > 0.0) {
        return uiScaleFor(displayFactor);
    }
    return std::nullopt;
}

UiScale DesktopScale::ofDesktop() {
    const char* overrideText = std::getenv(kOverrideVariable);
    if (overrideText != nullptr && parseOverride(overrideText)) {
        // No display is asked when the user has said.
        return choose(overrideText, nullptr);
    }
#ifndef _WIN32
    // The server's RESOURCE_MANAGER as the connection read it on opening.
    const std::unique_ptr<Display, DisplayCloser> display(XOpenDisplay(nullptr));
    // The string belongs to the display and may be null, which choose accepts; the scale is worked
    // out before the display closes.
    if (display) {
        return choose(nullptr, XResourceManagerString(display.get()));
    }
#endif
    return UiScale::x1;
}

std::optional<UiScale> DesktopScale::ofWindow(double displayFactor) {
    return chooseForWindow(std::getenv(kOverrideVariable), displayFactor);
}

} // namespace quor::gui
