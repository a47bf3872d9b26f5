/*
 * Passes notes, tempo and audio to the engine, and sends parameter calls through the row that
 * parameterTable holds for the index. The row's behaviour gets this instrument and applies, reads,
 * shows or parses the value on it. The filter's pass type is the state to watch: it selects the
 * names and labels and decides which setting the centre-width knob writes and reads.
 */
#include "core/Instrument.h"

#include "common/BlockSize.h"
#include "common/DenormalGuard.h"
#include "common/Saturate.h"
#include "core/ExpScale.h"
#include "core/FloatRounding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quor {

namespace {

// The cutoff starts fully open; value 0 for the damping switches it off.
constexpr float kInitialCutoffValue = 1.0f;
constexpr float kInitialDampValue = 0.0f;

constexpr float kMaxFrequency = 22000.0f;
constexpr float kMaxPoleRadius = 0.99f;
constexpr float kMinPoleRadius = 0.95f;
// Formed in single precision on purpose: 0.04000002, so that the radius runs
// exactly from 0.99 down to 0.95.
constexpr float kPoleRadiusSpan = kMaxPoleRadius - kMinPoleRadius;
static_assert(kPoleRadiusSpan == 0.04000002f);

bool isParameterIndex(std::int32_t index) {
    return index >= 0 && index < kNumParams;
}

// Does no range check: callers test isParameterIndex first, as a negative index would turn into a
// huge one in the cast.
const Parameter& rowOf(std::int32_t index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

ParameterIndex asIndex(std::int32_t index) {
    return static_cast<ParameterIndex>(index);
}

} // namespace

Instrument::Instrument() {
    engine.init();
    engine.setFilterSlopeType(0);
    // Through the mapping, so that the held value and the engine agree.
    setParameter(kFilterCutoff, kInitialCutoffValue);
    engine.setFilterOn(true);
    setParameter(kDelayFbDamp, kInitialDampValue);
}

void Instrument::setSampleRate(double rate) {
    // Adding 0.5 before truncating rounds to the nearest whole rate, so 44099.6 becomes 44100. A
    // NaN stays NaN through the sum and saturates to 0.
    engine.setSampleRate(saturatingTruncate<std::uint32_t>(rate + 0.5));
}

void Instrument::setTempo(double bpm) {
    // The held tempo starts at kDefaultTempo, so a host whose first report is 140 returns here and
    // the engine is not told.
    if (bpm == static_cast<double>(tempo)) {
        return;
    }
    // A finite tempo beyond the float range becomes infinity here instead of an undefined cast.
    tempo = roundToFloat(bpm);
    engine.setTempo(tempo);
}

void Instrument::processMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    engine.processMidi(status, data1, data2);
}

void Instrument::render(float* left, float* right, std::int32_t frames) {
    const DenormalGuard guard;
    // A channel the host leaves out, or one buffer given for both, is served
    // from scratch: the engine renders both channels in stages, each reading
    // back what the last wrote. One shared buffer ends up with the right
    // channel, as when each frame was stored left, then right.
    float spareLeft[kMaxBlock];
    float spareRight[kMaxBlock];
    // False for a null left and for one buffer given twice. In the second case left goes to
    // scratch, so the engine's stages never overwrite one channel with the other.
    const bool ownLeft = left != nullptr && left != right;
    for (std::int32_t done = 0; done < frames; done += kMaxBlock) {
        // 600 frames run as pieces of 256, 256 and 88. Host buffers advance by done, while the
        // scratch buffers are reused from their start for each piece.
        const std::int32_t count = std::min(frames - done, kMaxBlock);
        engine.renderBlock(ownLeft ? left + done : spareLeft,
                           right != nullptr ? right + done : spareRight, count);
    }
}

std::optional<float> Instrument::setParameter(std::int32_t index, float value) {
    if (!isParameterIndex(index)) {
        return std::nullopt;
    }
    if (std::isnan(value)) {
        if (rowOf(index).kind != ParameterKind::toggle) {
            return std::nullopt;
        }
        value = 0.0f;
    }
    // Only NaN is filtered above: infinities and values outside 0 to 1 reach the behaviour
    // unchanged. The value returned is the one handed over, which need not equal what getParameter
    // then reads.
    rowOf(index).behaviour->apply(*this, asIndex(index), value);
    return value;
}

float Instrument::getParameter(std::int32_t index) const {
    if (!isParameterIndex(index)) {
        return 0.0f;
    }
    return rowOf(index).behaviour->read(*this, asIndex(index));
}

std::string_view Instrument::name(std::int32_t index) const {
    if (!isParameterIndex(index)) {
        return "";
    }
    const Parameter& row = rowOf(index);
    // Every row carries a second set of texts for the notch, so changing the pass type can rename
    // a parameter whose own value did not move.
    return engine.getFilterPassType() == kPassNotch ? row.notchText.name : row.text.name;
}

std::string_view Instrument::label(std::int32_t index) const {
    if (!isParameterIndex(index)) {
        return "";
    }
    // Damping switched off has no frequency to carry a unit.
    if (index == kDelayFbDamp && !engine.isDelayDampingOn()) {
        return "";
    }
    const Parameter& row = rowOf(index);
    return engine.getFilterPassType() == kPassNotch ? row.notchText.label : row.text.label;
}

DisplayText Instrument::displayText(std::int32_t index) const {
    if (!isParameterIndex(index)) {
        return {};
    }
    return rowOf(index).behaviour->show(*this, asIndex(index));
}

DisplayText Instrument::readoutText(std::int32_t index) const {
    if (index == kFilterCentreWidth && engine.getFilterPassType() == kPassBand) {
        // The width is cut to whole units, not rounded: 1234.9 reads "1234".
        return DisplayText{}.appendUnsigned(
            saturatingTruncate<std::uint32_t>(engine.getFilterCentreWidth()));
    }
    return displayText(index);
}

std::optional<float> Instrument::parseText(std::int32_t index, std::string_view text) const {
    const std::optional<ParsedText> parsed = parseTextFully(index, text);
    return parsed ? std::optional(parsed->value) : std::nullopt;
}

std::optional<ParsedText> Instrument::parseTextFully(std::int32_t index,
                                                     std::string_view text) const {
    if (!isParameterIndex(index)) {
        return std::nullopt;
    }
    return rowOf(index).behaviour->parse(*this, asIndex(index), text);
}

// Only the two parameters sharing a knob depend on the filter; any other valid index counts as in
// use, and an unknown one does not.
bool Instrument::isInUse(std::int32_t index) const {
    switch (index) {
    case kFilterResonance:
        return isResonanceInUse();
    case kFilterCentreWidth:
        return isCentreWidthInUse();
    default:
        return isParameterIndex(index);
    }
}

// Writes each value straight to its own setting rather than through applyCentreWidth, which would
// reach only the one the current pass type uses. A NaN leaves that setting as it was.
void Instrument::restoreKept(float resonance, float centreWidth, float poleRadius) {
    if (!std::isnan(resonance)) {
        engine.setFilterResonance(resonance);
    }
    if (!std::isnan(centreWidth)) {
        applyBandWidth(centreWidth);
    }
    if (!std::isnan(poleRadius)) {
        applyPoleRadius(poleRadius);
    }
}

float Instrument::held(std::int32_t index) const {
    return isParameterIndex(index) ? heldValues[static_cast<std::size_t>(index)].load() : 0.0f;
}

void Instrument::hold(std::int32_t index, float value) {
    if (isParameterIndex(index)) {
        heldValues[static_cast<std::size_t>(index)] = value;
    }
}

// With a low or high pass the value is dropped and both kept values stay. The pass type must
// therefore be set before a centre width meant for it.
void Instrument::applyCentreWidth(float value) {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        applyBandWidth(value);
        break;
    case kPassNotch:
        applyPoleRadius(value);
        break;
    default:
        break;
    }
}

void Instrument::applyBandWidth(float value) {
    // The exponential curve gives low widths most of the travel: 0.5 gives about 147, and 1 gives
    // 22000. The knob value itself is held below, so reading back needs no inverse of the curve.
    engine.setFilterCentreWidth(expScale(value, 0.0f, kMaxFrequency));
    hold(kFilterCentreWidth, value);
}

void Instrument::applyPoleRadius(float value) {
    // Runs downwards: 0 gives a radius of 0.99, 0.5 about 0.97 and 1 gives 0.95. A smaller radius
    // makes a wider notch, so turning the knob up widens it.
    engine.setFilterPoleRadius((1.0f - value) * kPoleRadiusSpan + kMinPoleRadius);
    poleRadiusValue = value;
}

// Mirrors applyCentreWidth, so the knob shows the value last set for the current mode; modes
// without a centre width read 0 although both values are still kept.
float Instrument::readCentreWidth() const {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        return held(kFilterCentreWidth);
    case kPassNotch:
        return poleRadiusValue;
    default:
        return 0.0f;
    }
}

} // namespace quor
