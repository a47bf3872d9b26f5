#include "filter/Filter.h"

#include "common/BlockSize.h"
#include "filter/PoleDesign.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <limits>
#include <type_traits>

namespace quor {

namespace {

constexpr std::uint32_t kDefaultSampleRate = 44100;
constexpr double kMaxBandEdge = 22000.0;
constexpr double kMaxPoleRadius = 0.99;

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

double cosineOf(double radians, Filter::DesignMemo* memo) {
    if (memo == nullptr) {
        return std::cos(radians);
    }
    const auto bits = std::bit_cast<std::uint64_t>(radians);
    if (memo->radiansBits != bits) {
        memo->radiansBits = bits;
        memo->poleType = Filter::kNoPoleDesign;
        memo->hasCosine = false;
    }
    if (!memo->hasCosine) {
        memo->cosine = std::cos(radians);
        memo->hasCosine = true;
    }
    return memo->cosine;
}

void rememberPole(Filter::DesignMemo& memo, PassType type, const PoleDesign& design) {
    memo.poleType = type;
    memo.poleFinite = design.finite;
    memo.a0 = design.a0;
    memo.b1 = design.b1;
}

PoleDesign poleDesign(PassType type, double radians, Filter::DesignMemo* memo) {
    const bool isHighPass = type == kPassHigh;
    if (memo == nullptr) {
        return PoleDesign::at(isHighPass, radians);
    }
    if (memo->radiansBits == std::bit_cast<std::uint64_t>(radians) && memo->poleType == type) {
        return {memo->a0, memo->b1, memo->poleFinite};
    }
    const PoleDesign design = PoleDesign::fromCosine(isHighPass, cosineOf(radians, memo));
    rememberPole(*memo, type, design);
    return design;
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
    sampleRate = rate == 0 ? kDefaultSampleRate : rate;
    // The cutoff is a frequency, not an angle: at a new rate the filter must
    // sound where its setting says, as one made at that rate does. Memories
    // stay, as for any new cutoff.
    setCutoff(cutoff);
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
    const double radians = static_cast<double>(stored) * kTwoPi / static_cast<double>(rate);
    cutoff = stored;
    omega = radians;
    redesign(passType, radians, stored, rate, nullptr);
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
    redesign(passType, omega, cutoff, sampleRate, nullptr);
}

void Filter::redesign(PassType type, double radians, float centre, std::uint32_t rate,
                      DesignMemo* memo) {
    switch (type) {
    case kPassLow:
        designLow(radians, memo);
        break;
    case kPassHigh:
        designHigh(radians, memo);
        break;
    case kPassBand:
        designBand(centre, centreWidth, rate);
        break;
    case kPassNotch:
        designNotch(radians, poleRadius, memo);
        break;
    default:
        break;
    }
}

// Every design keeps the coefficients it had when a new one would not be
// finite once narrowed to the floats that processing reads.

void Filter::designLow(double radians, DesignMemo* memo) {
    const PoleDesign design = poleDesign(kPassLow, radians, memo);
    if (!design.finite) {
        return;
    }
    a0 = design.a0;
    b1 = design.b1;
}

void Filter::designHigh(double radians, DesignMemo* memo) {
    const PoleDesign design = poleDesign(kPassHigh, radians, memo);
    if (!design.finite) {
        return;
    }
    b1 = design.b1;
    a0 = design.a0;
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
    bandUpper = static_cast<float>(upper);
    bandLower = static_cast<float>(lower);
    bandDenominator = static_cast<float>(denominator);
}

void Filter::designNotch(double radians, float radius, DesignMemo* memo) {
    const double c = cosineOf(radians, memo);
    const double twoCos = c + c;
    const double r = radius;
    const double norm = (2.0 - twoCos) - (r * r - twoCos * r);
    if (!allFinite(static_cast<float>(twoCos), static_cast<float>(norm))) {
        return;
    }
    notchTwoCos = static_cast<float>(twoCos);
    notchNorm = norm;
}

void Filter::requestSectionClear() {
    // The coefficients are shared settings and are zeroed here; the memories
    // belong to processing, which clears them before it next reads them.
    a0 = 0.0f;
    b1 = 0.0f;
    sectionClearRequests.increment();
}

[[gnu::cold]] void Filter::clearSectionMemory() {
    std::fill(std::begin(stageMemory), std::end(stageMemory), 0.0f);
    for (auto& section : notchInputMemory) {
        std::fill(std::begin(section), std::end(section), 0.0f);
    }
    for (auto& section : notchOutputMemory) {
        std::fill(std::begin(section), std::end(section), 0.0f);
    }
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

[[gnu::cold]] StereoFrame Filter::keepFinite(StereoFrame frame) {
    // A non-finite sample (from a non-finite input, or an overflow under
    // absurd settings) would stay in the memories for ever; that channel starts
    // again from silence instead.
    if (!std::isfinite(frame.left)) {
        clearChannel(0);
        frame.left = 0.0f;
    }
    if (!std::isfinite(frame.right)) {
        clearChannel(1);
        frame.right = 0.0f;
    }
    return frame;
}

// --- Block processing --------------------------------------------------------
// The per-sample steps above, with every setting read once per block. The
// arithmetic on each frame is the very same, so a block gives the bits that
// frame-by-frame processing gives.

template <typename Run> void Filter::withSections(int sections, Run run) {
    switch (sections) {
    case 1:
        run(std::integral_constant<int, 1>{});
        break;
    case 2:
        run(std::integral_constant<int, 2>{});
        break;
    default:
        run(std::integral_constant<int, 4>{});
        break;
    }
}

template <typename Step>
void Filter::runBlock(float* left, float* right, std::int32_t frames, Step step) {
    Pair previous = toPair(output);
    for (std::int32_t i = 0; i < frames; ++i) {
        const Pair y = step(Pair{left[i], right[i]}, previous, i);
        previous = bothFinite(y) ? y : toPair(keepFinite(toFrame(y)));
        left[i] = previous[0];
        right[i] = previous[1];
    }
    output = toFrame(previous);
}

void Filter::processBlock(float* left, float* right, std::int32_t frames) {
    applyPendingClears();
    const int sections = sectionCount(slopeType);
    switch (passType.load()) {
    case kPassLow:
    case kPassHigh: {
        const float gain = a0;
        const float feedback = b1;
        const float k = feedbackGain;
        withSections(sections, [&](auto poles) {
            runBlock(left, right, frames, [&](Pair x, Pair previous, std::int32_t) {
                return cascadePoles<decltype(poles)::value>(x, previous, gain, feedback, k);
            });
        });
        break;
    }
    case kPassBand: {
        const BandCoefficients c = bandCoefficients();
        withSections(sections, [&](auto count) {
            runBlock(left, right, frames, [&](Pair x, Pair, std::int32_t) {
                return cascadeBand<decltype(count)::value>(x, c);
            });
        });
        break;
    }
    case kPassNotch: {
        const NotchCoefficients c = notchCoefficients();
        withSections(sections, [&](auto count) {
            runBlock(left, right, frames, [&](Pair x, Pair, std::int32_t) {
                return cascadeNotch<decltype(count)::value>(x, c);
            });
        });
        break;
    }
    default:
        runBlock(left, right, frames, [](Pair, Pair, std::int32_t) { return Pair{}; });
        break;
    }
}

void Filter::processSweep(float* left, float* right, std::int32_t frames, const float* hz,
                          DesignMemo& memo) {
    const PassType type = passType;
    if (type != kPassLow && type != kPassHigh) {
        // Band and notch designs follow every sample in full; they are not
        // what a sweep usually drives.
        for (std::int32_t i = 0; i < frames; ++i) {
            setCutoff(hz[i], memo);
            const StereoFrame frame = process({left[i], right[i]});
            left[i] = frame.left;
            right[i] = frame.right;
        }
        return;
    }
    float gains[kMaxBlock];
    float feedbacks[kMaxBlock];
    designSweep(type, hz, frames, memo, gains, feedbacks);
    applyPendingClears();
    const float k = feedbackGain;
    withSections(sectionCount(slopeType), [&](auto poles) {
        runBlock(left, right, frames, [&](Pair x, Pair previous, std::int32_t i) {
            return cascadePoles<decltype(poles)::value>(x, previous, gains[i], feedbacks[i], k);
        });
    });
}

// The coefficients setCutoff(hz[i], memo) leaves for frame i; a design that
// would not be finite keeps the frame before's, as there.
void Filter::designSweep(PassType type, const float* hz, std::int32_t frames, DesignMemo& memo,
                         float* gains, float* feedbacks) {
    const std::uint32_t rate = sampleRate;
    float gain = a0;
    float feedback = b1;
    bool designed = false;
    float stored = 0.0f;
    double radians = 0.0;
    double angles[kMaxBlock];
    for (std::int32_t i = 0; i < frames; ++i) {
        stored = frequencyOrZero(hz[i]);
        radians = static_cast<double>(stored) * kTwoPi / static_cast<double>(rate);
        angles[i] = radians;
    }
    if (frames <= 0) {
        return;
    }
    PoleDesign designs[kMaxBlock];
    const auto heldBits = std::bit_cast<std::uint64_t>(angles[0]);
    const bool held = std::all_of(angles, angles + frames, [heldBits](double angle) {
        return std::bit_cast<std::uint64_t>(angle) == heldBits;
    });
    if (held) {
        // A held cutoff (the sustain) designs once, or not at all if the
        // memo has it.
        std::fill_n(designs, frames, poleDesign(type, angles[0], &memo));
    } else {
        PoleDesign::fill(type == kPassHigh, angles, designs, frames);
        memo.radiansBits = std::bit_cast<std::uint64_t>(radians);
        memo.hasCosine = false;
        rememberPole(memo, type, designs[frames - 1]);
    }
    for (std::int32_t i = 0; i < frames; ++i) {
        if (designs[i].finite) {
            gain = designs[i].a0;
            feedback = designs[i].b1;
            designed = true;
        }
        gains[i] = gain;
        feedbacks[i] = feedback;
    }
    cutoff = stored;
    omega = radians;
    if (designed) {
        a0 = gain;
        b1 = feedback;
    }
}

} // namespace quor
