/*
 * Holds the constant name and unit texts of the parameters and proves at compile time that each
 * fits the host's text size. The main table is read by position, so its rows must follow the order
 * of ParameterIndex, while the notch rows carry their index with them.
 */
#include "plugin/ParameterTable.h"

#include "plugin/HostText.h"

#include <string_view>

namespace quor {

// A row too many does not compile, and a missing one leaves null pointers that the static_assert
// below cannot evaluate; two swapped rows would go unnoticed. The header's extern declaration
// gives this constexpr array external linkage.
constexpr std::array<ParameterText, kNumParams> parameterTable{{
    {"Osc 1 Waveform", "Waveform"},
    {"Osc 1 Pan", "%"},
    {"Osc 1 Amp", "dB"},
    {"Osc 2 Waveform", "Waveform"},
    {"Osc 2 Pan", "%"},
    {"Osc 2 Amp", "dB"},
    {"Osc Attack", "ms"},
    {"Osc Decay", "ms"},
    {"Osc Sustain", "%"},
    {"Osc Release", "ms"},
    {"Filter EG On", "State"},
    {"Filter Attack", "ms"},
    {"Filter Decay", "ms"},
    {"Filter Sustain", "%"},
    {"Filter Release", "ms"},
    {"Filter On", "State"},
    {"Filter Pass Type", "Type"},
    {"Filter Slope Type", "dB"},
    {"Filter Cutoff", "Hz"},
    {"Filter Resonance", "%"},
    {"Filter Centre Width", "Hz"},
    {"Delay On", "State"},
    {"Delay Time", "Bars"},
    {"Delay Fb Mode", "Mode"},
    {"Delay Feedback", "%"},
    {"Delay Fb Damp", "Hz"},
    {"Delay Mix", "%"},
    {"Main Amp", "dB"},
}};

constexpr std::array<ParameterVariant, 2> notchParameterTable{{
    {kFilterSlopeType, {"Ladder Size", "Stages"}},
    {kFilterCentreWidth, {"Filter Pole Radius", "R"}},
}};

namespace {

constexpr bool fitsHostText(const ParameterText& text) {
    // Strictly less, because copyText keeps at most kParameterTextSize - 1 characters ahead of the
    // terminator.
    return std::string_view(text.name).size() < kParameterTextSize &&
           std::string_view(text.label).size() < kParameterTextSize;
}

constexpr bool allFitHostText() {
    for (const ParameterText& text : parameterTable) {
        if (!fitsHostText(text)) {
            return false;
        }
    }
    for (const ParameterVariant& variant : notchParameterTable) {
        if (!fitsHostText(variant.text)) {
            return false;
        }
    }
    return true;
}

// Names are written whole; a longer one would be cut at the text bound.
static_assert(allFitHostText());

} // namespace

} // namespace quor
