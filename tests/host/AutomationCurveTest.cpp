/*
 * Parses curves from "seconds:value" lists and samples them between, on and beyond their points.
 * Malformed lists must end in a HostError.
 */
#include "host/AutomationCurve.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(AutomationCurveTest, RampsLinearlyAndHoldsAtTheEnds) {
    const AutomationCurve curve = AutomationCurve::parse("1:0.2, 3:1, 3:0, 5:0.5", "test");
    struct Case {
        double seconds;
        float value;
    };
    // At 1.5 s a quarter of the way from 1 s to 3 s has passed: 0.2 + 0.25 * 0.8 = 0.4. At 2.999 s
    // the ramp is still short of 1, and at 3 s the step has already happened.
    const Case cases[] = {
        {0.0, 0.2f},
        {1.0, 0.2f},
        {1.5, 0.4f},
        {2.0, 0.6f},
        {2.999, 0.9996f},
        // Two points at one time make a step: the later one holds from then on.
        {3.0, 0.0f},
        {4.0, 0.25f},
        {5.0, 0.5f},
        {100.0, 0.5f},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(curve.valueAt(c.seconds), c.value, 1e-6f) << "at " << c.seconds << " s";
    }
    EXPECT_DOUBLE_EQ(curve.endSeconds(), 5.0);
}

TEST(AutomationCurveTest, HitsEachPointExactly) {
    const AutomationCurve curve = AutomationCurve::parse("0:0,0.1:0.3,10:0.7", "test");
    // Compared exactly, so interpolation may leave no rounding error on a point.
    EXPECT_EQ(curve.valueAt(0.1), 0.3f);
    EXPECT_EQ(curve.valueAt(10.0), 0.7f);
    const AutomationCurve single = AutomationCurve::parse("2:0.25", "test");
    EXPECT_EQ(single.valueAt(0.0), 0.25f);
    EXPECT_EQ(single.valueAt(9.0), 0.25f);
}

TEST(AutomationCurveTest, RejectsBadPoints) {
    // Times may be equal, as in the step above, but may not decrease.
    const char* bad[] = {"",       "1",          "1:",     ":0.5",        "a:0.5",        "1:b",
                         "-1:0.5", "1:1.5",      "1:-0.1", "2:0.5,1:0.5", "1:0.5,,2:0.5", "nan:0.5",
                         "1:inf",  "1:0.5;2:0.6"};
    for (const char* text : bad) {
        EXPECT_THROW(AutomationCurve::parse(text, "test"), HostError) << "'" << text << "'";
    }
    EXPECT_THROW(AutomationCurve({}), HostError);
}

} // namespace
} // namespace quor
