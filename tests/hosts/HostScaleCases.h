#pragma once

#include "gui/UiScale.h"

#include <array>
#include <limits>

namespace quor::hosttest {

// What each format's host may ask for, and what the editor makes of it: the
// largest art size at or below the factor, never more than the host made
// room for; nonsense (0, not a number) gets 1×. The sizes are the panel's
// 600 × 375 at each art size, halves rounded up.
struct HostScaleCase {
    double factor;
    gui::UiScale art;
    int width;
    int height;
    // A factor a host could mean: a positive number.
    bool sensible;
};

inline constexpr std::array<HostScaleCase, 8> kHostScaleCases{{
    {1.0, gui::UiScale::x1, 600, 375, true},
    {1.25, gui::UiScale::x1, 600, 375, true},
    {1.5, gui::UiScale::x1_5, 900, 563, true},
    {1.75, gui::UiScale::x1_5, 900, 563, true},
    {2.0, gui::UiScale::x2, 1200, 750, true},
    {3.0, gui::UiScale::x2, 1200, 750, true},
    {0.0, gui::UiScale::x1, 600, 375, false},
    {std::numeric_limits<double>::quiet_NaN(), gui::UiScale::x1, 600, 375, false},
}};

} // namespace quor::hosttest
