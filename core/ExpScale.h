#pragma once

namespace quor {

// The exponential curve shared by envelope times, cutoff, centre width and
// damping: 10^(value * log10(max - min + 1)) + min - 1, running from min at
// value 0 to max at value 1. Mirrored, the curve is turned end over end
// (min + max - plain(1 - value)), so that its fine resolution lies at the top
// of the range; its end points are then exactly min and max.
float expScale(float value, float min, float max, bool mirrored = false);

} // namespace quor
