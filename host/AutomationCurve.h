#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// A parameter's course over time: (seconds, normalised value) points joined
// by straight lines, held flat before the first point and after the last.
class AutomationCurve {
public:
    struct Point {
        double seconds = 0.0;
        float value = 0.0f;
    };

    // Points in time order (equal times make a step). Throws HostError for
    // no points, times that go backwards, negative or non-finite times, or
    // values outside 0 to 1.
    explicit AutomationCurve(std::vector<Point> points);
    // What a point's value text stands for, normalised.
    using ValueReader = std::function<float(std::string_view text)>;

    // "T0:V0,T1:V1,...", as the command line takes it; each value normalised
    // ("0.25" or "norm:0.25"), or read by `readValue`. Times split at the
    // first colon, so a value may hold one ("0:70:30"). Throws UsageError.
    static AutomationCurve parse(std::string_view text, const std::string& what);
    static AutomationCurve parse(std::string_view text, const std::string& what,
                                 const ValueReader& readValue);

    float valueAt(double seconds) const noexcept;
    const std::vector<Point>& points() const noexcept { return curve; }
    double endSeconds() const noexcept { return curve.back().seconds; }

private:
    std::vector<Point> curve;
};

} // namespace quor
