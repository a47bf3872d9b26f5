#pragma once

#include <cmath>
#include <limits>
#include <type_traits>

namespace quor {

// Float-to-unsigned conversion that is defined for every input: the whole part
// toward zero, with NaN and anything below 0 giving 0 and anything above the
// type's range giving its maximum. A plain cast is undefined behaviour there.
template <typename U> constexpr U saturatingTruncate(double x) noexcept {
    static_assert(std::is_unsigned_v<U>);
    constexpr double top = static_cast<double>(std::numeric_limits<U>::max());
    if (!(x > 0.0)) {
        return 0;
    }
    if (x >= top) {
        return std::numeric_limits<U>::max();
    }
    return static_cast<U>(x);
}

} // namespace quor
