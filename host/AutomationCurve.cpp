/*
 * Reads automation points from text, checks them and interpolates between them. Both parse()
 * overloads end in the constructor, which enforces the rules for every curve however it was made.
 * valueAt() relies on those rules: at least one point, finite times, and times in ascending order.
 */
#include "host/AutomationCurve.h"

#include "host/TextParsing.h"
#include "host/UsageError.h"

#include <algorithm>
#include <cmath>

namespace quor {

AutomationCurve::AutomationCurve(std::vector<Point> points) : curve(std::move(points)) {
    if (curve.empty()) {
        throw UsageError("an automation needs at least one time:value point");
    }
    double previous = 0.0;
    for (const Point& point : curve) {
        if (!std::isfinite(point.seconds) || point.seconds < 0.0) {
            throw UsageError("automation time " + std::to_string(point.seconds) +
                             " is not a time in seconds from 0 on");
        }
        if (point.seconds < previous) {
            throw UsageError("automation times must not go backwards");
        }
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(point.value >= 0.0f && point.value <= 1.0f)) {
            throw UsageError("automation value outside 0 to 1");
        }
        previous = point.seconds;
    }
}

AutomationCurve AutomationCurve::parse(std::string_view text, const std::string& what) {
    return parse(text, what,
                 [&what](std::string_view value) { return text::parseNormalised(value, what); });
}

AutomationCurve AutomationCurve::parse(std::string_view text, const std::string& what,
                                       const ValueReader& readValue) {
    std::vector<Point> points;
    std::size_t start = 0;
    // `<=` lets an empty item after a trailing comma be seen: "0:1," fails on its second item, and
    // an empty text fails on its first.
    while (start <= text.size()) {
        const std::size_t comma = std::min(text.find(',', start), text.size());
        const std::string_view item = text::trim(text.substr(start, comma - start));
        const std::size_t colon = item.find(':');
        const std::string problem = "bad automation point " + text::quoted(item) + " for " + what;
        if (colon == std::string_view::npos) {
            throw UsageError(problem + ": expected SECONDS:VALUE");
        }
        const auto seconds = text::parseNumber(text::trim(item.substr(0, colon)));
        if (!seconds || *seconds < 0.0) {
            throw UsageError(problem + ": the time must be a number of seconds from 0 on");
        }
        // The constructor checks this as well, but here the message can quote the offending point.
        if (!points.empty() && *seconds < points.back().seconds) {
            throw UsageError(problem + ": times must not go backwards");
        }
        // Everything after the first colon goes to the reader untrimmed, so "0:70:30" passes on
        // "70:30".
        const float value = readValue(item.substr(colon + 1));
        points.push_back(Point{*seconds, value});
        start = comma + 1;
    }
    return AutomationCurve(std::move(points));
}

// For points 0:0 and 2:1, a time of 0.5 gives fraction 0.25 and value 0.25. Where several points
// share a time, upper_bound passes them all, so at that exact time the last one's value holds.
float AutomationCurve::valueAt(double seconds) const noexcept {
    // The first point after `seconds`; the segment ends there.
    const auto next =
        std::upper_bound(curve.begin(), curve.end(), seconds,
                         [](double t, const Point& point) { return t < point.seconds; });
    if (next == curve.begin()) {
        return curve.front().value;
    }
    if (next == curve.end()) {
        return curve.back().value;
    }
    const Point& from = *(next - 1);
    // next->seconds > seconds >= from.seconds, so the span is never zero.
    const double fraction = (seconds - from.seconds) / (next->seconds - from.seconds);
    // Computed in double and narrowed once at the end.
    const double value = from.value + (static_cast<double>(next->value) - from.value) * fraction;
    return static_cast<float>(value);
}

} // namespace quor
