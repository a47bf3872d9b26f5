#include "core/ExpScale.h"

#include "core/FloatRounding.h"

#include <cmath>

namespace quor {

float expScale(float value, float min, float max, bool mirrored) {
    // The span is formed in single precision and only its logarithm in
    // double: the curves' last bits depend on that order.
    const float span = max - min + 1.0f;
    const double logSpan = std::log10(static_cast<double>(span));
    if (!mirrored) {
        const double power = std::pow(10.0, static_cast<double>(value) * logSpan);
        return roundToFloat(power + static_cast<double>(min) - 1.0);
    }
    if (value == 0.0f) {
        return min;
    }
    if (value == 1.0f) {
        return max;
    }
    const float rest = 1.0f - value;
    const double power = std::pow(10.0, static_cast<double>(rest) * logSpan);
    return roundToFloat(static_cast<double>(max) - power + 1.0);
}

} // namespace quor
