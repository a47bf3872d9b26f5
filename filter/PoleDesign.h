#pragma once

#include <cstdint>

namespace quor {

// A one-pole low- or high-pass design: the two coefficients processing
// multiplies by, narrowed to float, and whether both are finite (a design
// that is not is never used).
//
// The design takes the cosine of the angle from the library, in double
// precision. fill() gives exactly the same designs for a run of angles,
// faster: it takes the cosine from a polynomial whose error is bounded, and
// keeps a design only where every cosine within that bound of it (the
// library's among them) leads to the same two floats; anywhere else it asks
// the library.
//
// Threads: pure functions; any thread.
struct PoleDesign {
    float a0 = 0.0f;
    float b1 = 0.0f;
    bool finite = false;

    // isHighPass chooses the high-pass design, otherwise the low-pass.
    static PoleDesign fromCosine(bool isHighPass, double cosine);
    static PoleDesign at(bool isHighPass, double radians);
    // at(isHighPass, radians[i]) into designs[i] for `count` angles.
    static void fill(bool isHighPass, const double* radians, PoleDesign* designs,
                     std::int32_t count);

    // For tests: the polynomial's cosine for an angle from 0 to pi, and how
    // far the library's cosine and it may lie apart, with room to spare.
    struct Cosine {
        double value;
        double bound;
    };
    static Cosine approximateCosine(double radians);
};

} // namespace quor
