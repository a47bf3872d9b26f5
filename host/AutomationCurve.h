#pragma once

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
    // "T0:V0,T1:V1,...", as the command line takes it. Throws HostError.
    static AutomationCurve parse(std::string_view text, const std::string& what);

    float valueAt(double seconds) const noexcept;
    const std::vector<Point>& points() const noexcept { return curve; }
    double endSeconds() const noexcept { return curve.back().seconds; }

private:
    std::vector<Point> curve;
};

} // namespace quor
