#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"
#include "common/StereoPair.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace quor {

// Pass types and slope types are plain numbers: the filter is driven from
// normalised host values and must behave defined for any of them.
using PassType = std::int32_t;
using SlopeType = std::int32_t;
inline constexpr PassType kPassLow = 0;
inline constexpr PassType kPassHigh = 1;
inline constexpr PassType kPassBand = 2;
inline constexpr PassType kPassNotch = 3;

// Stereo multimode filter: one-pole low/high-pass cascades with resonance
// feedback, band-pass and notch sections; 1, 2 or 4 sections by slope type.
// Designs run in double precision when a setting changes; processing runs in
// single precision.
//
// Threads: the setters may run on any thread while process() runs on the
// audio thread. Settings and coefficients are relaxed atomics; memory that
// only processing touches is cleared by processing itself when a setter asks
// for it, so the audio thread never races a clear and never waits.
class Filter {
public:
    static constexpr PassType kNoPoleDesign = -1;

    // A design kept to be replayed: an angle's bits with std::cos of that
    // angle, and the one-pole design a low- or high-pass made from it. It
    // starts as the cosine of angle 0 with no pole design, so it only ever
    // holds what the library and the design gave for exactly its key, and a
    // design at a remembered angle reuses those very bits.
    struct DesignMemo {
        std::uint64_t radiansBits = 0;
        double cosine = std::cos(0.0);
        bool hasCosine = true;             // a design filled in without the cosine has none
        PassType poleType = kNoPoleDesign; // kPassLow, kPassHigh or none
        bool poleFinite = false;
        float a0 = 0.0f;
        float b1 = 0.0f;
    };

    Filter();
    Filter(const Filter&) = delete;
    Filter& operator=(const Filter&) = delete;

    void setOn(bool enable);                // [any thread]
    bool isOn() const { return on; }        // [any thread]
    void setSampleRate(std::uint32_t rate); // [any thread] redesigns, clears nothing
    void setPassType(PassType type);        // [any thread]
    void setSlopeType(SlopeType type);      // [any thread]
    void setCutoff(float hz);               // [any thread]
    // [audio thread] Exactly setCutoff(hz); a design at the angle memo holds
    // is taken from memo, any other angle refills memo. Inline below.
    void setCutoff(float hz, DesignMemo& memo);
    void setResonance(float amount);  // [any thread]
    void setCentreWidth(float hz);    // [any thread]
    void setPoleRadius(float radius); // [any thread]

    bool hasResonance() const;              // [any thread]
    StereoFrame process(StereoFrame frame); // [audio thread] inline below
    // [audio thread] process() on each of `frames` frames (at most
    // kMaxBlock) in place, with the settings read once.
    void processBlock(float* left, float* right, std::int32_t frames);
    // [audio thread] As setCutoff(hz[i], memo) and then process() on each
    // frame i in turn, for at most kMaxBlock frames.
    void processSweep(float* left, float* right, std::int32_t frames, const float* hz,
                      DesignMemo& memo);

    // Getters: [any thread]; each reads one relaxed setting.
    PassType getPassType() const { return passType; }
    SlopeType getSlopeType() const { return slopeType; }
    float getCutoff() const { return cutoff; }
    float getResonance() const { return resonance; }
    float getCentreWidth() const { return centreWidth; }
    float getPoleRadius() const { return poleRadius; }
    float getBandLow() const { return bandLow; }
    float getBandHigh() const { return bandHigh; }
    std::uint32_t getSampleRate() const { return sampleRate; }

    // Design results, read by tests and by nothing on the audio path.
    float getA0() const { return a0; }
    float getB1() const { return b1; }
    float getFeedbackGain() const { return feedbackGain; }
    double getNotchNorm() const { return notchNorm; }

private:
    struct BandEdges {
        float low;
        float high;
    };

    using Pair = StereoPair;
    using PairBits = StereoPairBits;

    struct BandCoefficients {
        float upper;
        float denominator;
        float lower;
    };

    struct NotchCoefficients {
        float twoCos;
        float radius;
        float radiusSquared;
        float norm;
        // Only radius 0 at cutoff 0 gives a zero normaliser; those sections
        // then run unnormalised.
        bool normalise;
    };

    // Written out rather than derived so every design multiplies by the same
    // double.
    static constexpr double kTwoPi = 6.283185307179586;

    static float frequencyOrZero(float hz);
    static Pair loadPair(const float* memory);
    static void storePair(float* memory, Pair pair);
    static bool bothFinite(Pair pair);
    template <int Poles>
    Pair cascadePoles(Pair x, Pair previous, float gain, float feedback, float k);
    template <int Sections> Pair cascadeBand(Pair x, const BandCoefficients& c);
    template <int Sections> Pair cascadeNotch(Pair x, const NotchCoefficients& c);
    BandCoefficients bandCoefficients() const;
    NotchCoefficients notchCoefficients() const;
    template <typename Step>
    void runBlock(float* left, float* right, std::int32_t frames, Step step);
    template <typename Run> static void withSections(int sections, Run run);
    void designSweep(PassType type, const float* hz, std::int32_t frames, DesignMemo& memo,
                     float* gains, float* feedbacks);

    static bool hasResonanceFor(PassType type, SlopeType slope);
    static int sectionCount(SlopeType slope);
    static BandEdges bandEdgesFor(float centre, float width);

    void updateFeedbackGain();
    void updateCoefficients();
    void redesign(PassType type, double radians, float centre, std::uint32_t rate,
                  DesignMemo* memo);
    void designLow(double radians, DesignMemo* memo);
    void designHigh(double radians, DesignMemo* memo);
    void designBand(float centre, float width, std::uint32_t rate);
    void designNotch(double radians, float radius, DesignMemo* memo);
    void requestSectionClear();
    void applyPendingClears();
    void clearSectionMemory();
    void clearChannel(int channel);
    StereoFrame keepFinite(StereoFrame frame);

    Relaxed<bool> on{false};
    Relaxed<std::uint32_t> sampleRate{44100};
    // The last output, which the one-pole and resonance feedback read back.
    StereoFrame output;
    Relaxed<PassType> passType{kPassLow};
    Relaxed<SlopeType> slopeType{1};
    Relaxed<float> cutoff{0.0f};
    Relaxed<float> resonance{0.0f};
    Relaxed<float> feedbackGain{0.0f};
    Relaxed<float> centreWidth{0.0f};
    Relaxed<float> poleRadius{0.99f};
    Relaxed<float> bandLow{0.0f};
    Relaxed<float> bandHigh{0.0f};
    Relaxed<float> a0{0.0f};
    Relaxed<float> b1{0.0f};
    Relaxed<double> omega{0.0};
    // Band and notch coefficients are stored already narrowed to the floats
    // processing multiplies by; the narrowing is the same whenever it happens.
    Relaxed<float> bandUpper{0.0f};
    Relaxed<float> bandLower{0.0f};
    Relaxed<float> bandDenominator{1.0f};
    Relaxed<float> notchTwoCos{0.0f};
    Relaxed<double> notchNorm{1.0};

    // Memories of the sections, touched only by processing. Every layout pairs
    // the channels, left then right, so one vector operation serves both:
    // poles use pair i for section i; band sections keep s1 in pair 2i and s2
    // in pair 2i + 1; notch sections keep x[n-1], x[n-2] (and y alike) as
    // pairs 0 and 1 of their row.
    float stageMemory[16] = {};
    float notchInputMemory[4][4] = {};
    float notchOutputMemory[4][4] = {};

    // Clear requests: bumped by setters, honoured by process() before it reads
    // the memories they cover.
    Relaxed<std::uint32_t> sectionClearRequests{0};
    Relaxed<std::uint32_t> frameClearRequests{0};
    std::uint32_t sectionClearsDone = 0;
    std::uint32_t frameClearsDone = 0;
};

// --- Per-sample processing --------------------------------------------------
// Defined here so that the engine's and the delay's per-sample functions can
// inline it; whatever is rare (clearing, recovering from a non-finite sample,
// a design not met before) stays out of line in Filter.cpp.

// A frequency setting: nothing below 0 and no NaN. An infinite frequency is
// taken as the largest finite one, so omega stays finite and every design has
// a cosine to work with.
inline float Filter::frequencyOrZero(float hz) {
    if (!(hz > 0.0f)) {
        return 0.0f;
    }
    return std::min(hz, std::numeric_limits<float>::max());
}

inline Filter::Pair Filter::loadPair(const float* memory) {
    Pair pair;
    std::memcpy(&pair, memory, sizeof pair);
    return pair;
}

inline void Filter::storePair(float* memory, Pair pair) {
    std::memcpy(memory, &pair, sizeof pair);
}

// Both lanes at once: a float is finite unless its exponent bits are all set.
inline bool Filter::bothFinite(Pair pair) {
    constexpr std::int32_t kExponent = 0x7F800000;
    const PairBits exponents = std::bit_cast<PairBits>(pair) & kExponent;
    return std::bit_cast<std::uint64_t>(exponents == kExponent) == 0;
}

inline void Filter::setCutoff(float hz, DesignMemo& memo) {
    // Runs on every sample while the filter envelope sweeps: each setting is
    // read once and handed on, rather than stored and read back.
    const float stored = frequencyOrZero(hz);
    const std::uint32_t rate = sampleRate;
    const double radians = static_cast<double>(stored) * kTwoPi / static_cast<double>(rate);
    cutoff = stored;
    omega = radians;
    const PassType type = passType;
    if ((type == kPassLow || type == kPassHigh) && memo.poleType == type &&
        memo.radiansBits == std::bit_cast<std::uint64_t>(radians)) {
        // The stores in the order designLow and designHigh make them.
        if (memo.poleFinite && type == kPassLow) {
            a0 = memo.a0;
            b1 = memo.b1;
        } else if (memo.poleFinite) {
            b1 = memo.b1;
            a0 = memo.a0;
        }
        return;
    }
    redesign(type, radians, stored, rate, &memo);
}

inline void Filter::applyPendingClears() {
    const std::uint32_t sectionRequests = sectionClearRequests;
    if (sectionRequests != sectionClearsDone) {
        clearSectionMemory();
        sectionClearsDone = sectionRequests;
    }
    const std::uint32_t frameRequests = frameClearRequests;
    if (frameRequests != frameClearsDone) {
        output = StereoFrame{};
        frameClearsDone = frameRequests;
    }
}

inline int Filter::sectionCount(SlopeType slope) {
    // Sections in cascade for slope types 0, 1 and 2; any other acts as 0.
    switch (slope) {
    case 1:
        return 2;
    case 2:
        return 4;
    default:
        return 1;
    }
}

// Poles in cascade. One pole runs on the previous output alone; more poles
// take resonance feedback from the previous output, one sample late, with the
// input gain k + 1 that keeps the low-pass at unity for a constant input.
template <int Poles>
inline Filter::Pair Filter::cascadePoles(Pair x, Pair previous, float gain, float feedback,
                                         float k) {
    if constexpr (Poles == 1) {
        return (-feedback) * previous + gain * x;
    } else {
        Pair u = x * (k + 1.0f) - k * previous;
        for (int i = 0; i < Poles; ++i) {
            float* const m = stageMemory + 2 * i;
            const Pair next = (-feedback) * loadPair(m) + gain * u;
            storePair(m, next);
            u = next;
        }
        return u;
    }
}

inline Filter::BandCoefficients Filter::bandCoefficients() const {
    return {bandUpper, bandDenominator, bandLower};
}

inline Filter::NotchCoefficients Filter::notchCoefficients() const {
    const float radius = poleRadius;
    const double norm = notchNorm;
    return {notchTwoCos, radius,
            static_cast<float>(static_cast<double>(radius) * static_cast<double>(radius)),
            static_cast<float>(norm), norm != 0.0};
}

template <int Sections> inline Filter::Pair Filter::cascadeBand(Pair x, const BandCoefficients& c) {
    const float upper = c.upper;
    const float denominator = c.denominator;
    const float lower = c.lower;
    for (int i = 0; i < Sections; ++i) {
        float* const s1 = stageMemory + 4 * i;
        float* const s2 = s1 + 2;
        const Pair state1 = loadPair(s1);
        const Pair state2 = loadPair(s2);
        const Pair v = (((x - state2) * upper + state1) / denominator) * 2.0f;
        storePair(s1, v - state1);
        storePair(s2, v * lower + state2);
        x = v;
    }
    return x;
}

template <int Sections>
inline Filter::Pair Filter::cascadeNotch(Pair x, const NotchCoefficients& c) {
    for (int i = 0; i < Sections; ++i) {
        float* const in = notchInputMemory[i];
        float* const out = notchOutputMemory[i];
        const Pair x1 = loadPair(in);
        const Pair x2 = loadPair(in + 2);
        const Pair y1 = loadPair(out);
        const Pair y2 = loadPair(out + 2);
        const Pair feedback = ((-c.radius) * y1) * c.twoCos + c.radiusSquared * y2;
        Pair y = ((x - x1 * c.twoCos) + x2) - feedback;
        if (c.normalise) {
            y = y / c.norm;
        }
        storePair(in + 2, x1);
        storePair(in, x);
        storePair(out + 2, y1);
        storePair(out, y);
        x = y;
    }
    return x;
}

inline StereoFrame Filter::process(StereoFrame frame) {
    applyPendingClears();
    const Pair x = toPair(frame);
    Pair y{};
    const int sections = sectionCount(slopeType);
    switch (passType.load()) {
    case kPassLow:
    case kPassHigh: {
        const Pair previous = toPair(output);
        const float gain = a0;
        const float feedback = b1;
        const float k = feedbackGain;
        switch (sections) {
        case 1:
            y = cascadePoles<1>(x, previous, gain, feedback, k);
            break;
        case 2:
            y = cascadePoles<2>(x, previous, gain, feedback, k);
            break;
        default:
            y = cascadePoles<4>(x, previous, gain, feedback, k);
            break;
        }
        break;
    }
    case kPassBand:
        switch (sections) {
        case 1:
            y = cascadeBand<1>(x, bandCoefficients());
            break;
        case 2:
            y = cascadeBand<2>(x, bandCoefficients());
            break;
        default:
            y = cascadeBand<4>(x, bandCoefficients());
            break;
        }
        break;
    case kPassNotch:
        switch (sections) {
        case 1:
            y = cascadeNotch<1>(x, notchCoefficients());
            break;
        case 2:
            y = cascadeNotch<2>(x, notchCoefficients());
            break;
        default:
            y = cascadeNotch<4>(x, notchCoefficients());
            break;
        }
        break;
    default:
        break;
    }
    const StereoFrame result = bothFinite(y) ? toFrame(y) : keepFinite(toFrame(y));
    output = result;
    return result;
}

} // namespace quor
