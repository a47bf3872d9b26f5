/*
 * Builds the description of each control port from the parameter table and converts values between
 * port and normalised scale. portForm makes the choice the rest follows: the two conversions
 * branch on it, and controlPortInfo takes the port's range and labels from it. Defaults pass
 * through toPortValue, so they are on the same scale as the range and scale points.
 */
#include "lv2/Lv2Ports.h"

#include "common/Saturate.h"
#include "core/EntryNames.h"

#include <algorithm>
#include <cstddef>

namespace quor::lv2 {

namespace {

constexpr std::string_view kCoefficient = "http://lv2plug.in/ns/extensions/units#coef";

const Parameter& rowOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

// For list rows only: an empty list would wrap size() - 1 round, and a single entry would make
// toNormalised divide by zero. Three entries give 2.
float lastEntry(ParameterIndex index) {
    return static_cast<float>(rowOf(index).entries.size() - 1);
}

// Parameters whose normalised value is the engine's linear quantity itself,
// 1 being unity: the levels, the sustain levels, the resonance and the
// feedback amount.
bool isCoefficient(ParameterIndex index) {
    switch (index) {
    case kOsc1Amp:
    case kOsc2Amp:
    case kOscSustain:
    case kFilterSustain:
    case kFilterResonance:
    case kDelayFeedback:
    case kMainAmp:
        return true;
    default:
        return false;
    }
}

// The views point at string literals, so a ControlPortInfo can hold them for as long as it likes.
std::string_view commentOf(ParameterIndex index) {
    switch (index) {
    case kFilterSlopeType:
        return "Under the notch pass type the three entries are ladder sizes (1, 2 or 4 "
               "sections) instead of slopes.";
    case kFilterCutoff:
        return "0 to 1 along an exponential curve from 20 Hz to 22 kHz; the high-pass takes the "
               "curve mirrored, fine at the top.";
    case kFilterResonance:
        return "Used by the low- and high-pass at 12 and 24 dB only.";
    case kFilterCentreWidth:
        return "Band-pass: the band's width, 0 to 1 along an exponential curve up to 22 kHz. "
               "Notch: the pole radius, 0.99 at 0 down to 0.95 at 1. Unused by the other pass "
               "types.";
    case kOsc1Pan:
    case kOsc2Pan:
        return "0 is left, 0.5 centre, 1 right.";
    case kDelayMix:
        return "0 is dry only, 0.5 both at full level, 1 delayed only.";
    case kDelayFbDamp:
        return "0 is off; from there 0 to 1 along an exponential curve from 22 kHz down to "
               "100 Hz.";
    default:
        return {};
    }
}

} // namespace

PortForm portForm(ParameterIndex index) noexcept {
    // There is no default case, so a compiler can warn when a new kind is not handled here.
    switch (rowOf(index).kind) {
    case ParameterKind::list:
        return PortForm::entry;
    case ParameterKind::toggle:
        return PortForm::toggle;
    case ParameterKind::continuous:
        break;
    }
    return PortForm::normalised;
}

ControlPortInfo controlPortInfo(ParameterIndex index) {
    const Parameter& row = rowOf(index);
    // The fields are filled by position and must follow the order of ControlPortInfo. The range 0
    // to 1 suits toggles and normalised ports; entry ports get their maximum below.
    ControlPortInfo info{index,
                         row.symbol,
                         row.text.name,
                         portForm(index),
                         0.0f,
                         1.0f,
                         toPortValue(index, row.defaultValue),
                         isCoefficient(index) ? kCoefficient : std::string_view{},
                         {},
                         commentOf(index)};
    if (info.form == PortForm::entry) {
        info.maximum = lastEntry(index);
        for (std::size_t k = 0; k < row.entries.size(); ++k) {
            std::string label = row.entries[k];
            // Under the notch the slope's entries name ladder sizes; a host
            // lists one set of labels, so each names both.
            if (index == kFilterSlopeType) {
                // ladderSizeNames is indexed with the slope's entry number, so it needs a name for
                // every slope entry, in the same order.
                label.append(" / ").append(ladderSizeNames[k]);
            }
            info.scalePoints.push_back({std::move(label), static_cast<float>(k)});
        }
    }
    return info;
}

float toNormalised(ParameterIndex index, float portValue) noexcept {
    // In a list of three, entry 1 becomes 1 / 2 = 0.5 and entry 2 becomes 1.
    if (portForm(index) == PortForm::entry) {
        // The core's own k / (n - 1), in single precision.
        return portValue / lastEntry(index);
    }
    return portValue;
}

// For lists this loses detail: with three entries, 0.7 gives 0.7 * 2 = 1.4, truncated to entry 1,
// which toNormalised turns into 0.5. Normalised ports pass through unchanged and unclamped.
float toPortValue(ParameterIndex index, float normalised) noexcept {
    switch (portForm(index)) {
    case PortForm::entry: {
        // The entry the list selects: trunc(v * (n - 1)), ends included.
        const float clamped = std::clamp(normalised, 0.0f, 1.0f);
        const float entry = static_cast<float>(
            saturatingTruncate<std::uint32_t>(clamped * lastEntry(index)));
        return std::min(entry, lastEntry(index));
    }
    case PortForm::toggle:
        // A NaN fails the comparison and so gives 0.
        return normalised >= 0.5f ? 1.0f : 0.0f;
    case PortForm::normalised:
        break;
    }
    return normalised;
}

} // namespace quor::lv2
