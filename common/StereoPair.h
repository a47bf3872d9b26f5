#pragma once

#include "common/StereoFrame.h"

#include <bit>
#include <cstdint>

namespace quor {

// Left and right in the two lanes of one vector. Each lane-wise operation is
// the very IEEE operation scalar code performs on that channel, so both
// channels run at once with every output bit unchanged.
using StereoPair = float __attribute__((vector_size(8)));
using StereoPairBits = std::int32_t __attribute__((vector_size(8)));

inline StereoPair toPair(StereoFrame frame) {
    return std::bit_cast<StereoPair>(frame);
}
inline StereoFrame toFrame(StereoPair pair) {
    return std::bit_cast<StereoFrame>(pair);
}

} // namespace quor
