#include "filter/Filter.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace quor {

namespace {

// Written out rather than derived so every design multiplies by the same double.
constexpr double kTwoPi = 6.283185307179586;
constexpr std::uint32_t kDefaultSampleRate = 44100;
constexpr double kMaxBandEdge = 22000.0;
constexpr double kMaxPoleRadius = 0.99;

// Sections in cascade for slope types 0, 1 and 2.
constexpr std::array<int, 3> kSectionsBySlope{1, 2, 4};

// A frequency setting: nothing below 0 and no NaN. An infinite frequency is
// taken as the largest finite one, so omega stays finite and every design has
// a cosine to work with.
float frequencyOrZero(float hz) {
    if (!(hz > 0.0f)) {
        return 0.0f;
    }
    return std::min(hz, std::numeric_limits<float>::max());
}

// The clamp runs in double on purpose: the edges come out of float arithmetic
// and are narrowed again only after the comparison. A NaN edge comes only from
// a width so large against the cutoff that both terms of the lower edge
// overflow; the lower edge then tends to 0, so NaN is taken as 0.
float clampBandEdge(float edge) {
    const double wide = edge;
    if (!(wide > 0.0)) {
        return 0.0f;
    }
    return static_cast<float>(std::min(wide, kMaxBandEdge));
}

template <typename... Values> bool allFinite(Values... values) {
    return (std::isfinite(values) && ...);
}

} // namespace

Filter::Filter() {
    // Nothing runs yet, so the sections are cleared here rather than requested.
    clearSectionMemory();
    a0 = 0.0f;
    b1 = 0.0f;
}

void Filter::setOn(bool enable) {
    const bool wasOn = on;
    on = enable;
    if (wasOn && !enable) {
        frameClearRequests.increment();
    }
}

void Filter::setSampleRate(std::uint32_t rate) {
    // Deliberately no new omega: the one-pole and notch designs keep the old
    // rate until the next setCutoff.
    sampleRate = rate == 0 ? kDefaultSampleRate : rate;
}

void Filter::setPassType(PassType type) {
    passType = type;
    requestSectionClear();
    updateFeedbackGain();
    updateCoefficients();
}

void Filter::setSlopeType(SlopeType type) {
    // Clears even when the slope type is unchanged.
    slopeType = type;
    requestSectionClear();
    updateFeedbackGain();
    updateCoefficients();
}

void Filter::setCutoff(float hz) {
    const float stored = frequencyOrZero(hz);
    const std::uint32_t rate = sampleRate;
    cutoff = stored;
    omega = static_cast<double>(stored) * kTwoPi / static_cast<double>(rate);
    updateCoefficients();
}

void Filter::setResonance(float amount) {
    // A NaN would survive both comparisons of the clamp; keep what we had.
    if (std::isnan(amount)) {
        return;
    }
    resonance = amount < 0.0f ? 0.0f : std::min(amount, 1.0f);
    updateFeedbackGain();
}

void Filter::setCentreWidth(float hz) {
    centreWidth = frequencyOrZero(hz);
    updateCoefficients();
}

void Filter::setPoleRadius(float radius) {
    if (std::isnan(radius)) {
        return;
    }
    // The limit is compared in double and narrowed afterwards, which stores
    // 0.99000001 rather than the float nearest below 0.99.
    poleRadius = radius < 0.0f
                     ? 0.0f
                     : static_cast<float>(std::min(kMaxPoleRadius, static_cast<double>(radius)));
    updateCoefficients();
}

bool Filter::hasResonance() const {
    return hasResonanceFor(passType, slopeType);
}

bool Filter::hasResonanceFor(PassType type, SlopeType slope) {
    return (type == kPassLow || type == kPassHigh) && (slope == 1 || slope == 2);
}

int Filter::sectionCount(SlopeType slope) {
    if (slope < 0 || slope >= static_cast<SlopeType>(kSectionsBySlope.size())) {
        return kSectionsBySlope[0];
    }
    return kSectionsBySlope[static_cast<std::size_t>(slope)];
}

void Filter::updateFeedbackGain() {
    const float amount = resonance;
    const PassType type = passType;
    const SlopeType slope = slopeType;
    float k = amount;
    if (hasResonanceFor(type, slope)) {
        if (slope == 2) {
            k = 3.0f * k;
        }
        if (type == kPassHigh) {
            k = -k;
        }
    }
    feedbackGain = k;
}

void Filter::updateCoefficients() {
    switch (passType.load()) {
    case kPassLow:
        designLow(omega);
        break;
    case kPassHigh:
        designHigh(omega);
        break;
    case kPassBand:
        designBand(cutoff, centreWidth, sampleRate);
        break;
    case kPassNotch:
        designNotch(omega, poleRadius);
        break;
    default:
        break;
    }
}

// Every design keeps the coefficients it had when a new one would not be
// finite once narrowed to the floats that processing reads.

void Filter::designLow(double radians) {
    const double c = std::cos(radians);
    const double twoMinusC = 2.0 - c;
    const double p = twoMinusC - std::sqrt(twoMinusC * twoMinusC - 1.0);
    const float gain = static_cast<float>(1.0 - p);
    const float feedback = static_cast<float>(-p);
    if (!allFinite(gain, feedback)) {
        return;
    }
    a0 = gain;
    b1 = feedback;
}

void Filter::designHigh(double radians) {
    const double c = 2.0 + std::cos(radians);
    const double p = c - std::sqrt(c * c - 1.0);
    const float feedback = static_cast<float>(p);
    const float gain = static_cast<float>(p - 1.0);
    if (!allFinite(gain, feedback)) {
        return;
    }
    b1 = feedback;
    a0 = gain;
}

Filter::BandEdges Filter::bandEdgesFor(float centre, float width) {
    // Width 0 and cutoff 0 give their edges unclamped.
    if (!(width > 0.0f)) {
        return {centre, centre};
    }
    if (!(centre > 0.0f)) {
        return {0.0f, width};
    }
    const float q = centre / width;
    const double qWide = q;
    const float g = static_cast<float>(std::sqrt(1.0 / (4.0 * (qWide * qWide)) + 1.0));
    const float h = 1.0f / (q + q);
    const float high = (h + g) * centre;
    const float low = (g - h) * centre;
    return {clampBandEdge(low), clampBandEdge(high)};
}

void Filter::designBand(float centre, float width, std::uint32_t rate) {
    const BandEdges edges = bandEdgesFor(centre, width);
    bandLow = edges.low;
    bandHigh = edges.high;
    const double rateWide = rate;
    const double upper = static_cast<double>(edges.high) * kTwoPi / rateWide * 0.5;
    const double lower = static_cast<double>(edges.low) * kTwoPi / rateWide * 0.5;
    const double denominator = ((upper + upper) + 1.0) + lower * upper;
    if (!allFinite(static_cast<float>(upper), static_cast<float>(denominator),
                   static_cast<float>(lower))) {
        return;
    }
    bandUpper = upper;
    bandLower = lower;
    bandDenominator = denominator;
}

void Filter::designNotch(double radians, float radius) {
    const double c = std::cos(radians);
    const double twoCos = c + c;
    const double r = radius;
    const double norm = (2.0 - twoCos) - (r * r - twoCos * r);
    if (!allFinite(static_cast<float>(twoCos), static_cast<float>(norm))) {
        return;
    }
    notchTwoCos = twoCos;
    notchNorm = norm;
}

void Filter::requestSectionClear() {
    // The coefficients are shared settings and are zeroed here; the memories
    // belong to processing, which clears them before it next reads them.
    a0 = 0.0f;
    b1 = 0.0f;
    sectionClearRequests.increment();
}

void Filter::applyPendingClears() {
    const std::uint32_t sectionRequests = sectionClearRequests;
    if (sectionRequests != sectionClearsDone) {
        clearSectionMemory();
        sectionClearsDone = sectionRequests;
    }
    const std::uint32_t frameRequests = frameClearRequests;
    if (frameRequests != frameClearsDone) {
        clearFrames();
        frameClearsDone = frameRequests;
    }
}

void Filter::clearSectionMemory() {
    std::fill(std::begin(stageMemory), std::end(stageMemory), 0.0f);
    for (auto& section : notchInputMemory) {
        std::fill(std::begin(section), std::end(section), 0.0f);
    }
    for (auto& section : notchOutputMemory) {
        std::fill(std::begin(section), std::end(section), 0.0f);
    }
}

void Filter::clearFrames() {
    input = StereoFrame{};
    output = StereoFrame{};
    previousOutput = StereoFrame{};
}

void Filter::clearChannel(int channel) {
    // Both layouts of stageMemory and both notch memories interleave the
    // channels, so a channel owns every entry of its parity.
    for (std::size_t i = static_cast<std::size_t>(channel); i < std::size(stageMemory); i += 2) {
        stageMemory[i] = 0.0f;
    }
    for (std::size_t section = 0; section < std::size(notchInputMemory); ++section) {
        for (std::size_t i = static_cast<std::size_t>(channel); i < 4; i += 2) {
            notchInputMemory[section][i] = 0.0f;
            notchOutputMemory[section][i] = 0.0f;
        }
    }
}

float Filter::keepFinite(int channel, float value) {
    // A non-finite sample (from a non-finite input, or an overflow under
    // absurd settings) would stay in the memories for ever; that channel starts
    // again from silence instead.
    if (std::isfinite(value)) {
        return value;
    }
    clearChannel(channel);
    return 0.0f;
}

StereoFrame Filter::process(StereoFrame frame) {
    applyPendingClears();
    previousOutput = output;
    input = frame;
    output = StereoFrame{};
    const int sections = sectionCount(slopeType);
    switch (passType.load()) {
    case kPassLow:
    case kPassHigh: {
        const PoleCoefficients c{a0, b1, feedbackGain};
        output.left = processPoles(0, sections, input.left, previousOutput.left, c);
        output.right = processPoles(1, sections, input.right, previousOutput.right, c);
        break;
    }
    case kPassBand: {
        const BandCoefficients c{static_cast<float>(bandUpper.load()),
                                 static_cast<float>(bandDenominator.load()),
                                 static_cast<float>(bandLower.load())};
        output.left = processBand(0, sections, input.left, c);
        output.right = processBand(1, sections, input.right, c);
        break;
    }
    case kPassNotch: {
        const float radius = poleRadius;
        const double norm = notchNorm;
        const NotchCoefficients c{
            static_cast<float>(notchTwoCos.load()), radius,
            static_cast<float>(static_cast<double>(radius) * static_cast<double>(radius)),
            static_cast<float>(norm), norm != 0.0};
        output.left = processNotch(0, sections, input.left, c);
        output.right = processNotch(1, sections, input.right, c);
        break;
    }
    default:
        break;
    }
    output.left = keepFinite(0, output.left);
    output.right = keepFinite(1, output.right);
    return output;
}

float Filter::processPoles(int channel, int poles, float x, float previous,
                           const PoleCoefficients& c) {
    if (poles == 1) {
        return (-c.b1) * previous + c.a0 * x;
    }
    // The feedback takes the previous output, one sample late; the input gain
    // k + 1 keeps the low-pass at unity for a constant input.
    const float k = c.feedbackGain;
    float u = x * (k + 1.0f) - k * previous;
    for (int i = 0; i < poles; ++i) {
        float& m = stageMemory[2 * i + channel];
        m = (-c.b1) * m + c.a0 * u;
        u = m;
    }
    return u;
}

float Filter::processBand(int channel, int sections, float x, const BandCoefficients& c) {
    for (int i = 0; i < sections; ++i) {
        float& s1 = stageMemory[4 * i + channel];
        float& s2 = stageMemory[4 * i + 2 + channel];
        const float v = (((x - s2) * c.upper + s1) / c.denominator) * 2.0f;
        s1 = v - s1;
        s2 = v * c.lower + s2;
        x = v;
    }
    return x;
}

float Filter::processNotch(int channel, int sections, float x, const NotchCoefficients& c) {
    for (int i = 0; i < sections; ++i) {
        float* in = notchInputMemory[i];
        float* out = notchOutputMemory[i];
        const float x1 = in[channel];
        const float x2 = in[2 + channel];
        const float y1 = out[channel];
        const float y2 = out[2 + channel];
        const float feedback = ((-c.radius) * y1) * c.twoCos + c.radiusSquared * y2;
        float y = ((x - x1 * c.twoCos) + x2) - feedback;
        // Only radius 0 at cutoff 0 gives a zero normaliser; that section then
        // runs unnormalised.
        if (c.normalise) {
            y = y / c.norm;
        }
        in[2 + channel] = x1;
        in[channel] = x;
        out[2 + channel] = y1;
        out[channel] = y;
        x = y;
    }
    return x;
}

} // namespace quor
