/*
 * Defines every parameter: how its normalised value from 0 to 1 reaches the engine, is read back,
 * is shown as text and is parsed from typed text. Each row of the table points to a behaviour that
 * bundles these four functions, and rows of the same sort share one. Where the engine's quantity
 * cannot give back the exact host value, the setter also stores that value in the Instrument and
 * the getter returns it. The filter's pass type changes what the cutoff, slope, resonance and
 * width mean, so their functions ask the engine for it on each call. Compile-time checks guard the
 * table, and lookups by index, symbol, id, name or free key follow it.
 */
#include "core/ParameterTable.h"

#include "common/Saturate.h"
#include "core/EntryNames.h"
#include "core/ExpScale.h"
#include "core/HostValues.h"
#include "core/Instrument.h"
#include "core/ValueParsing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace quor {

namespace {

using parsing::Unit;

// These two numbers are the envelope indexes the engine's envelope calls take.
constexpr std::int32_t kAmpEnvelope = 0;
constexpr std::int32_t kFilterEnvelope = 1;

constexpr float kMaxEnvelopeMs = 10000.0f;
constexpr float kMinCutoff = 20.0f;
constexpr float kMaxFrequency = 22000.0f;
constexpr float kMinDamp = 100.0f;
constexpr float kMaxPoleRadius = 0.99f;
constexpr float kMinPoleRadius = 0.95f;
// The radius falls by this span as the width value goes from 0 to 1.
constexpr float kPoleRadiusSpan = kMaxPoleRadius - kMinPoleRadius;

// Each factor brings a typed number to the base unit, so "1.5 kHz" is 1500 and, in the list below,
// "2 s" is 2000 ms.
constexpr std::array<Unit, 2> kHertz{{{"khz", 1000.0}, {"hz", 1.0}}};
constexpr std::array<Unit, 2> kMilliseconds{{{"ms", 1.0}, {"s", 1000.0}}};
constexpr std::array<Unit, 1> kDecibels{{{"db", 1.0}}};
constexpr std::array<Unit, 1> kPercent{{{"%", 1.0}}};
constexpr std::array<Unit, 1> kRadius{{{"r", 1.0}}};

// ---- From normalised values to the engine ----

bool isOn(float value) {
    // Exactly one half counts as on. switchValue gives only 0 and 1, so a value read from a switch
    // selects the same state when it is set again.
    return value >= 0.5f;
}

// Relies on the table's order: oscillator 1's rows stand before kOsc2Waveform. Use it for
// oscillator rows only, because every later index also gives 1.
std::int32_t oscillatorOf(std::int32_t index) {
    return index < kOsc2Waveform ? 0 : 1;
}

// Lets the attack, decay, sustain and release behaviours serve both envelopes. It relies on the
// amplitude envelope's rows standing before kFilterEgOn and the filter envelope's after it.
std::int32_t envelopeOf(std::int32_t index) {
    return index < kFilterEgOn ? kAmpEnvelope : kFilterEnvelope;
}

// There is no range check here, so the index must be that of a real row.
std::span<const char* const> entriesOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].entries;
}

// The fraction of a millisecond is cut off, so many neighbouring values give the same time. The
// time alone therefore cannot tell which value was set, which is why the envelope setters also
// hold the value.
std::uint32_t envelopeTime(float value) {
    return saturatingTruncate<std::uint32_t>(expScale(value, 0.0f, kMaxEnvelopeMs));
}

// Cuts the fraction off where rounded goes to the nearest. A parser must use the same one as its
// display, or typing a shown number back could land on a neighbour.
std::uint32_t wholePart(float value) {
    return saturatingTruncate<std::uint32_t>(value);
}

// The half is added in double: in float, the number just below 0.5 plus 0.5 would come out as 1
// and be shown one too high.
std::uint32_t rounded(float value) {
    return saturatingTruncate<std::uint32_t>(static_cast<double>(value) + 0.5);
}

float switchValue(bool on) {
    return on ? 1.0f : 0.0f;
}

// The setter and the parser both go through this function, so a typed frequency is solved on the
// same curve that will be applied.
float cutoffFor(float value, bool highPass) {
    // The high-pass takes the mirrored curve, fine at the top of the range.
    return expScale(value, kMinCutoff, kMaxFrequency, highPass);
}

// The value is turned round before scaling, so a higher value damps more: 1 gives 100 Hz. What is
// shown thus falls as the value rises, and parseDamp solves a falling curve.
float dampFor(float value) {
    // Value 0 gives 22000 Hz, which switches the damping off.
    return expScale(1.0f - value, kMinDamp, kMaxFrequency);
}

// ---- Display texts ----

DisplayText entryText(std::span<const char* const> names, std::int32_t entry) {
    // An entry number outside the list, negative or too large, shows the placeholder name instead
    // of reading past the end.
    const bool known = entry >= 0 && static_cast<std::size_t>(entry) < names.size();
    return DisplayText{}.append(known ? names[static_cast<std::size_t>(entry)] : kNoEntryName);
}

DisplayText switchText(bool on) {
    return DisplayText{}.append(on ? "on" : "off");
}

DisplayText levelText(float amp) {
    // Written as a negated comparison so that NaN also lands here, along with zero, which has no
    // finite logarithm. An amplitude of 0.5 goes on to show -6.02.
    if (!(amp > 0.0f)) {
        return DisplayText{}.append("-oo");
    }
    const float decibels = static_cast<float>(20.0 * std::log10(static_cast<double>(amp)));
    return DisplayText{}.appendFixed(decibels, 2);
}

// The engine's pan runs from 1 at the left to -1 at the right, and the left share is written
// first: a pan of 0.5 shows 75:25.
DisplayText panText(float pan) {
    return DisplayText{}
        .appendUnsigned(rounded((1.0f + pan) * 50.0f))
        .append(":")
        .appendUnsigned(rounded((1.0f - pan) * 50.0f));
}

DisplayText percentText(float amount) {
    return DisplayText{}.appendFixed(amount * 100.0f, 2);
}

DisplayText millisecondsText(std::uint32_t ms) {
    return DisplayText{}.appendUnsigned(ms);
}

// Dry level : delayed level, each 100 until the mix leans away from it.
DisplayText mixText(float mix) {
    // Only one side can drop below 100: a mix of 0.5 gives 50:100, a mix of -0.5 gives 100:50, and
    // 0 leaves both at 100.
    const std::uint32_t dry = mix > 0.0f ? rounded((1.0f - mix) * 100.0f) : 100;
    const std::uint32_t wet = mix < 0.0f ? rounded((mix + 1.0f) * 100.0f) : 100;
    return DisplayText{}.appendUnsigned(dry).append(":").appendUnsigned(wet);
}

// ---- Typed texts back to values ----

ParsedText unitInterval(double value) {
    // The second member reports that the number lay outside 0 to 1 and was clamped. The third,
    // reshaped, starts false; the pan and mix parsers set it when the display will not repeat the
    // typed pair.
    return {static_cast<float>(std::clamp(value, 0.0, 1.0)), value < 0.0 || value > 1.0, false};
}

ParsedText exactly(float value) {
    return {value, false, false};
}

// The value whose rising shown quantity is target; clamped when the target lies
// beyond what the ends show.
template <typename Shown> ParsedText solvedRising(double target, Shown shown) {
    // shown must be the same calculation the display uses, rounding included. Its results at 0 and
    // 1 are the ends of the reachable range, and a target beyond either is flagged.
    return {parsing::solveRising(target, shown), target < shown(0.0f) || target > shown(1.0f),
            false};
}

// The ends swap roles here: shown(0) is the largest quantity and shown(1) the smallest. For the
// damping, 50 Hz lies below the 100 Hz at value 1 and is flagged.
template <typename Shown> ParsedText solvedFalling(double target, Shown shown) {
    return {parsing::solveFalling(target, shown), target > shown(0.0f) || target < shown(1.0f),
            false};
}

std::optional<ParsedText> parseEntry(ParameterIndex index, std::string_view text,
                                     std::span<const char* const> names, std::string_view unit) {
    const std::optional<std::int32_t> entry = parsing::entryIndex(text, names, unit);
    if (!entry) {
        return std::nullopt;
    }
    // The value is spaced by the parameter's own list, not by names. The slope parser passes
    // another list as names, which works because both hold three entries.
    return exactly(entryValue(*entry, entriesOf(index).size()));
}

std::optional<ParsedText> parseListed(const Instrument& instrument, ParameterIndex index,
                                      std::string_view text) {
    // The parameter's current label is passed as the unit that may follow the entry's name.
    return parseEntry(index, text, entriesOf(index), instrument.label(index));
}

// Names are tried first, where entry 1 is "on". After that only the plain numbers 0 and 1 are
// accepted; 0.5 is refused rather than rounded to a state.
std::optional<ParsedText> parseSwitch(const Instrument&, ParameterIndex, std::string_view text) {
    if (const auto entry = parsing::entryIndex(text, switchNames)) {
        return exactly(switchValue(*entry == 1));
    }
    const std::optional<double> number = parsing::number(text);
    if (number && (*number == 0.0 || *number == 1.0)) {
        return exactly(static_cast<float>(*number));
    }
    return std::nullopt;
}

std::optional<ParsedText> parseLevel(const Instrument&, ParameterIndex, std::string_view text) {
    const std::string_view bare = parsing::trim(text);
    // Silence has no finite decibel number, so its spellings are matched before any number is
    // read. "-oo" is what levelText writes for it.
    for (const std::string_view silence : {"-oo", "-inf", "-oo dB", "-inf dB"}) {
        if (parsing::equalsIgnoringCase(bare, silence)) {
            return exactly(0.0f);
        }
    }
    const std::optional<double> decibels = parsing::number(text, kDecibels);
    if (!decibels) {
        return std::nullopt;
    }
    // -6 dB gives about 0.501. Anything above 0 dB, such as 3 dB with 1.41, is clamped to 1 and
    // flagged.
    return unitInterval(std::pow(10.0, *decibels / 20.0));
}

std::optional<ParsedText> parsePercent(const Instrument&, ParameterIndex, std::string_view text) {
    const std::optional<double> percent = parsing::number(text, kPercent);
    if (!percent) {
        return std::nullopt;
    }
    // "50" and "50 %" both give 0.5, while 150 is clamped to 1 and flagged.
    return unitInterval(*percent / 100.0);
}

// Two levels out of 100 either side of a colon, as the pan and mix show them.
struct LevelPair {
    double first;
    double second;
};

// Both sides must be numbers that are not negative, and their sum must be above zero, because
// parsePan divides by it. There is no upper limit here; the callers deal with levels above 100.
std::optional<LevelPair> levelPair(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) {
        return std::nullopt;
    }
    const auto first = parsing::number(text.substr(0, colon));
    const auto second = parsing::number(text.substr(colon + 1));
    if (!first || !second || *first < 0.0 || *second < 0.0 || *first + *second <= 0.0) {
        return std::nullopt;
    }
    return LevelPair{*first, *second};
}

std::optional<ParsedText> parsePan(const Instrument&, ParameterIndex, std::string_view text) {
    const std::optional<LevelPair> pair = levelPair(text);
    if (!pair) {
        return std::nullopt;
    }
    // The value is the right side's share, so 75:25 gives 0.25. Only the ratio counts: 30:30 is
    // the centre as well, but is marked reshaped because the display will say 50:50.
    ParsedText parsed = unitInterval(pair->second / (pair->first + pair->second));
    // The display's two sides always add up to 100.
    parsed.reshaped = pair->first + pair->second != 100.0;
    return parsed;
}

std::optional<ParsedText> parseMix(const Instrument&, ParameterIndex, std::string_view text) {
    const std::optional<LevelPair> pair = levelPair(text);
    if (!pair) {
        return std::nullopt;
    }
    // The side below 100 is the one the mix leans away from; the display
    // keeps the other at 100.
    ParsedText parsed = exactly(0.5f);
    // 100:50 gives 50 / 200 = 0.25, which the setter turns into a mix of -0.5. When both sides are
    // below 100 the second one decides: 50:50 also becomes 0.25, shows as 100:50 and is marked
    // reshaped.
    if (pair->second < 100.0) {
        parsed = unitInterval(pair->second / 200.0);
        parsed.reshaped = pair->first != 100.0;
    } else if (pair->first < 100.0) {
        // The mirrored case: 50:100 gives 1 - 50 / 200 = 0.75, a mix of 0.5.
        parsed = unitInterval(1.0 - pair->first / 200.0);
        parsed.reshaped = pair->second != 100.0;
    } else {
        // Neither side is below 100, so the mix stays in the middle. Only an exact 100:100 will be
        // shown as it was typed.
        parsed.reshaped = pair->first != 100.0 || pair->second != 100.0;
    }
    return parsed;
}

std::optional<ParsedText> parseEnvelopeTime(const Instrument&, ParameterIndex,
                                            std::string_view text) {
    const std::optional<double> ms = parsing::number(text, kMilliseconds);
    if (!ms) {
        return std::nullopt;
    }
    // Solving through envelopeTime itself includes its cut to whole milliseconds, so the value
    // found is judged by the time the display will show. 20 s is beyond the 10000 ms at value 1
    // and is flagged.
    return solvedRising(*ms, [](float v) { return static_cast<double>(envelopeTime(v)); });
}

std::optional<ParsedText> parseCutoff(const Instrument& instrument, ParameterIndex,
                                      std::string_view text) {
    const std::optional<double> hz = parsing::number(text, kHertz);
    if (!hz) {
        return std::nullopt;
    }
    // The same frequency belongs to different values under the high-pass and the other types, so
    // the text is read for the mode in force now.
    const bool highPass = instrument.getEngine().getFilterPassType() == kPassHigh;
    return solvedRising(
        *hz, [highPass](float v) { return static_cast<double>(rounded(cutoffFor(v, highPass))); });
}

// The text is read by what the knob means in the current mode: a width in hertz for the band-pass,
// a radius for the notch.
std::optional<ParsedText> parseCentreWidth(const Instrument& instrument, ParameterIndex,
                                           std::string_view text) {
    switch (instrument.getEngine().getFilterPassType()) {
    case kPassBand: {
        // The display adds the band's edges in brackets; the width leads.
        const std::optional<double> hz = parsing::number(text.substr(0, text.find('(')), kHertz);
        if (!hz) {
            return std::nullopt;
        }
        // Uses the whole part, as the width's display does, not the rounding that the cutoff uses.
        return solvedRising(*hz, [](float v) {
            return static_cast<double>(wholePart(expScale(v, 0.0f, kMaxFrequency)));
        });
    }
    case kPassNotch: {
        const std::optional<double> radius = parsing::number(text, kRadius);
        if (!radius) {
            return std::nullopt;
        }
        // The radius is a straight line in the value, so it is solved directly: 0.97 gives 0.02 /
        // 0.04 = 0.5. A radius of 0.9 would give 2.25 and is clamped to 1.
        return unitInterval((static_cast<double>(kMaxPoleRadius) - *radius) /
                            static_cast<double>(kPoleRadiusSpan));
    }
    default:
        // The other pass types do not use the width and show a dash, so no text can be turned into
        // a value.
        return std::nullopt;
    }
}

std::optional<ParsedText> parseSlope(const Instrument&, ParameterIndex index,
                                     std::string_view text) {
    // Either list names the same three entries; the notch's names are
    // accepted in every mode, as a user may type them before switching.
    if (const auto value = parseEntry(index, text, slopeTypeNames, "dB")) {
        return value;
    }
    // The slope names come first, so a text that both lists accept is read as a slope, even under
    // the notch.
    return parseEntry(index, text, ladderSizeNames, "");
}

std::optional<ParsedText> parseDamp(const Instrument&, ParameterIndex, std::string_view text) {
    // "off" is what the display writes when damping is off, and value 0 is the setting that turns
    // it off.
    if (parsing::equalsIgnoringCase(parsing::trim(text), "off")) {
        return exactly(0.0f);
    }
    const std::optional<double> hz = parsing::number(text, kHertz);
    if (!hz) {
        return std::nullopt;
    }
    return solvedFalling(*hz, [](float v) { return static_cast<double>(rounded(dampFor(v))); });
}

// ---- The behaviours ----

constexpr ParameterBehaviour kWaveform{
    [](Instrument& q, ParameterIndex i, float v) {
        // Every behaviour lists its functions in this order: apply a value, read it back, show it,
        // parse a text. The index passed in lets one behaviour serve several rows, here the
        // waveforms of both oscillators.
        q.getEngine().setOscillatorWaveform(oscillatorOf(i), selectEntry(v, waveformNames.size()));
    },
    [](const Instrument& q, ParameterIndex i) {
        return entryValue(q.getEngine().getOscillatorWaveform(oscillatorOf(i)),
                          waveformNames.size());
    },
    [](const Instrument& q, ParameterIndex i) {
        return entryText(waveformNames, q.getEngine().getOscillatorWaveform(oscillatorOf(i)));
    },
    parseListed};

// The host counts from left to right, the engine the other way: value 0.25 sets a pan of 0.5, and
// the getter's (1 - 0.5) * 0.5 returns 0.25.
constexpr ParameterBehaviour kPan{
    [](Instrument& q, ParameterIndex i, float v) {
        q.getEngine().setOscillatorPan(oscillatorOf(i), 1.0f - (v + v));
    },
    [](const Instrument& q, ParameterIndex i) {
        return (1.0f - q.getEngine().getOscillatorPan(oscillatorOf(i))) * 0.5f;
    },
    [](const Instrument& q, ParameterIndex i) {
        return panText(q.getEngine().getOscillatorPan(oscillatorOf(i)));
    },
    parsePan};

// The value is the linear amplitude itself; decibels exist only in the text.
constexpr ParameterBehaviour kOscillatorLevel{
    [](Instrument& q, ParameterIndex i, float v) {
        q.getEngine().setOscillatorAmp(oscillatorOf(i), v);
    },
    [](const Instrument& q, ParameterIndex i) {
        return q.getEngine().getOscillatorAmp(oscillatorOf(i));
    },
    [](const Instrument& q, ParameterIndex i) {
        return levelText(q.getEngine().getOscillatorAmp(oscillatorOf(i)));
    },
    parseLevel};

constexpr ParameterBehaviour kAttack{
    [](Instrument& q, ParameterIndex i, float v) {
        q.getEngine().setEnvelopeAttack(envelopeOf(i), envelopeTime(v));
        // The engine has only whole milliseconds, so the host's exact value is kept beside it and
        // returned by the getter. Code that sets the time in the engine without this call leaves
        // the old value to be read and saved.
        q.hold(i, v);
    },
    [](const Instrument& q, ParameterIndex i) { return q.held(i); },
    [](const Instrument& q, ParameterIndex i) {
        return millisecondsText(q.getEngine().getEnvelopeAttack(envelopeOf(i)));
    },
    parseEnvelopeTime};

// Works as the attack does: the value is held, while the text comes from the engine's own time.
constexpr ParameterBehaviour kDecay{
    [](Instrument& q, ParameterIndex i, float v) {
        q.getEngine().setEnvelopeDecay(envelopeOf(i), envelopeTime(v));
        q.hold(i, v);
    },
    [](const Instrument& q, ParameterIndex i) { return q.held(i); },
    [](const Instrument& q, ParameterIndex i) {
        return millisecondsText(q.getEngine().getEnvelopeDecay(envelopeOf(i)));
    },
    parseEnvelopeTime};

// The engine keeps the level on the same scale as the value, so nothing needs to be held.
constexpr ParameterBehaviour kSustain{[](Instrument& q, ParameterIndex i, float v) {
                                          q.getEngine().setEnvelopeSustain(envelopeOf(i), v);
                                      },
                                      [](const Instrument& q, ParameterIndex i) {
                                          return q.getEngine().getEnvelopeSustain(envelopeOf(i));
                                      },
                                      [](const Instrument& q, ParameterIndex i) {
                                          return percentText(
                                              q.getEngine().getEnvelopeSustain(envelopeOf(i)));
                                      },
                                      parsePercent};

constexpr ParameterBehaviour kRelease{
    [](Instrument& q, ParameterIndex i, float v) {
        // One value sets both the engine's time and, in the next step, the held value; the two
        // must change together.
        q.getEngine().setEnvelopeRelease(envelopeOf(i), envelopeTime(v));
        q.hold(i, v);
    },
    [](const Instrument& q, ParameterIndex i) { return q.held(i); },
    [](const Instrument& q, ParameterIndex i) {
        return millisecondsText(q.getEngine().getEnvelopeRelease(envelopeOf(i)));
    },
    parseEnvelopeTime};

// Only the filter envelope has a switch row, so its index is fixed and the parameter's index is
// not used.
constexpr ParameterBehaviour kFilterEnvelopeSwitch{
    [](Instrument& q, ParameterIndex, float v) {
        q.getEngine().setEnvelopeOn(kFilterEnvelope, isOn(v));
    },
    [](const Instrument& q, ParameterIndex) {
        return switchValue(q.getEngine().isEnvelopeOn(kFilterEnvelope));
    },
    [](const Instrument& q, ParameterIndex) {
        return switchText(q.getEngine().isEnvelopeOn(kFilterEnvelope));
    },
    parseSwitch};

constexpr ParameterBehaviour kFilterSwitch{
    [](Instrument& q, ParameterIndex, float v) { q.getEngine().setFilterOn(isOn(v)); },
    [](const Instrument& q, ParameterIndex) { return switchValue(q.getEngine().isFilterOn()); },
    [](const Instrument& q, ParameterIndex) { return switchText(q.getEngine().isFilterOn()); },
    parseSwitch};

// Other rows depend on this one: the cutoff's curve, the names of the slope entries, and what the
// width means. When several parameters are applied together it has to go before them, which
// restoreOrder sees to.
constexpr ParameterBehaviour kPassType{
    [](Instrument& q, ParameterIndex, float v) {
        q.getEngine().setFilterPassType(selectEntry(v, passTypeNames.size()));
    },
    [](const Instrument& q, ParameterIndex) {
        return entryValue(q.getEngine().getFilterPassType(), passTypeNames.size());
    },
    [](const Instrument& q, ParameterIndex) {
        return entryText(passTypeNames, q.getEngine().getFilterPassType());
    },
    parseListed};

// Under the notch, the same entries name ladder sizes.
constexpr ParameterBehaviour kSlopeType{
    [](Instrument& q, ParameterIndex, float v) {
        q.getEngine().setFilterSlopeType(selectEntry(v, slopeTypeNames.size()));
    },
    [](const Instrument& q, ParameterIndex) {
        return entryValue(q.getEngine().getFilterSlopeType(), slopeTypeNames.size());
    },
    [](const Instrument& q, ParameterIndex) {
        const SlopeType slope = q.getEngine().getFilterSlopeType();
        // Only the names differ under the notch; the entry number and the normalised value stay
        // the same.
        return q.getEngine().getFilterPassType() == kPassNotch ? entryText(ladderSizeNames, slope)
                                                               : entryText(slopeTypeNames, slope);
    },
    parseSlope};

constexpr ParameterBehaviour kCutoff{
    [](Instrument& q, ParameterIndex i, float v) {
        // The curve is chosen at the moment of setting. With the pass type set afterwards, the
        // same value would already have been turned into a frequency on the wrong curve.
        const bool highPass = q.getEngine().getFilterPassType() == kPassHigh;
        q.getEngine().setCutoff(cutoffFor(v, highPass));
        // Held because the frequency alone does not say which of the two curves it came from.
        q.hold(i, v);
    },
    [](const Instrument& q, ParameterIndex i) { return q.held(i); },
    [](const Instrument& q, ParameterIndex) {
        // Rounded to the nearest hertz, the same rounding parseCutoff solves against.
        return DisplayText{}.appendUnsigned(rounded(q.getEngine().getDisplayedCutoff()));
    },
    parseCutoff};

// Ignored while unused; the filter keeps its last resonance for when it is
// used again, and an unused setting shows a dash rather than a stale value.
constexpr ParameterBehaviour kResonance{
    [](Instrument& q, ParameterIndex, float v) {
        if (q.isResonanceInUse()) {
            q.getEngine().setFilterResonance(v);
        }
    },
    [](const Instrument& q, ParameterIndex) {
        // While unused it reads as 0, which is not the kept resonance. A save must therefore ask
        // the instrument for the kept value instead of using this getter.
        return q.isResonanceInUse() ? q.getEngine().getFilterResonance() : 0.0f;
    },
    [](const Instrument& q, ParameterIndex) {
        return q.isResonanceInUse() ? percentText(q.getEngine().getFilterResonance())
                                    : DisplayText{}.append("-");
    },
    parsePercent};

// Setting and reading are left to the Instrument, because the one value stands for a band width or
// a pole radius depending on the mode.
constexpr ParameterBehaviour kCentreWidth{
    [](Instrument& q, ParameterIndex, float v) { q.applyCentreWidth(v); },
    [](const Instrument& q, ParameterIndex) { return q.readCentreWidth(); },
    [](const Instrument& q, ParameterIndex) {
        const SynthEngine& engine = q.getEngine();
        switch (engine.getFilterPassType()) {
        case kPassBand:
            // The width leads and the band's edges follow in brackets; parseCentreWidth cuts the
            // text at the bracket, so a change to this form needs one there.
            return DisplayText{}
                .appendUnsigned(wholePart(engine.getFilterCentreWidth()))
                .append(" (")
                .appendUnsigned(wholePart(engine.getFilterBandLow()))
                .append("-")
                .appendUnsigned(wholePart(engine.getFilterBandHigh()))
                .append(")");
        case kPassNotch:
            // Four decimals, as the whole range is only 0.04 wide and two would show just five
            // different radii.
            return DisplayText{}.appendFixed(engine.getFilterPoleRadius(), 4);
        default:
            return DisplayText{}.append("-");
        }
    },
    parseCentreWidth};

constexpr ParameterBehaviour kDelaySwitch{
    [](Instrument& q, ParameterIndex, float v) { q.getEngine().setDelayOn(isOn(v)); },
    [](const Instrument& q, ParameterIndex) { return switchValue(q.getEngine().isDelayOn()); },
    [](const Instrument& q, ParameterIndex) { return switchText(q.getEngine().isDelayOn()); },
    parseSwitch};

// The value stands for a position in the list: selectEntry turns it into an entry number and
// entryValue turns that number back, both with the same list size.
constexpr ParameterBehaviour kDelayTimeList{
    [](Instrument& q, ParameterIndex, float v) {
        q.getEngine().setDelayTime(selectEntry(v, delayTimeNames.size()));
    },
    [](const Instrument& q, ParameterIndex) {
        return entryValue(q.getEngine().getDelayTime(), delayTimeNames.size());
    },
    [](const Instrument& q, ParameterIndex) {
        return entryText(delayTimeNames, q.getEngine().getDelayTime());
    },
    parseListed};

constexpr ParameterBehaviour kFeedbackModeList{
    [](Instrument& q, ParameterIndex, float v) {
        q.getEngine().setDelayFeedbackMode(selectEntry(v, feedbackModeNames.size()));
    },
    [](const Instrument& q, ParameterIndex) {
        return entryValue(q.getEngine().getDelayFeedbackMode(), feedbackModeNames.size());
    },
    [](const Instrument& q, ParameterIndex) {
        return entryText(feedbackModeNames, q.getEngine().getDelayFeedbackMode());
    },
    parseListed};

constexpr ParameterBehaviour kFeedback{
    [](Instrument& q, ParameterIndex, float v) { q.getEngine().setDelayFeedback(v); },
    [](const Instrument& q, ParameterIndex) { return q.getEngine().getDelayFeedback(); },
    [](const Instrument& q, ParameterIndex) {
        return percentText(q.getEngine().getDelayFeedback());
    },
    parsePercent};

// The frequency is set and the host's value held, as for the cutoff, so reading it back does not
// have to undo the exponential curve.
constexpr ParameterBehaviour kDamp{[](Instrument& q, ParameterIndex i, float v) {
                                       q.getEngine().setDelayDamp(dampFor(v));
                                       q.hold(i, v);
                                   },
                                   [](const Instrument& q, ParameterIndex i) { return q.held(i); },
                                   [](const Instrument& q, ParameterIndex) {
                                       const SynthEngine& engine = q.getEngine();
                                       // The engine's own state decides between a number and
                                       // "off", so the top frequency is not shown as if it were
                                       // damping.
                                       return engine.isDelayDampingOn()
                                                  ? DisplayText{}.appendUnsigned(
                                                        rounded(engine.getDelayDamp()))
                                                  : DisplayText{}.append("off");
                                   },
                                   parseDamp};

constexpr ParameterBehaviour kMix{
    [](Instrument& q, ParameterIndex, float v) { q.getEngine().setDelayMix((v + v) - 1.0f); },
    [](const Instrument& q, ParameterIndex) { return (q.getEngine().getDelayMix() + 1.0f) * 0.5f; },
    [](const Instrument& q, ParameterIndex) { return mixText(q.getEngine().getDelayMix()); },
    parseMix};

constexpr ParameterBehaviour kMainLevel{
    [](Instrument& q, ParameterIndex, float v) { q.getEngine().setMainAmp(v); },
    [](const Instrument& q, ParameterIndex) { return q.getEngine().getMainAmp(); },
    [](const Instrument& q, ParameterIndex) { return levelText(q.getEngine().getMainAmp()); },
    parseLevel};

constexpr std::span<const char* const> kNoEntries{};

using enum ParameterKind;
using enum ParameterCurve;
using enum ParameterUnit;

// For parameters that mean the same in every mode: the text fills both the normal and the notch
// slot, so readers of either need no special case. The row keeps the behaviour's address, so a
// behaviour must be a constant that lives as long as the table.
constexpr Parameter row(const char* symbol, std::uint32_t id, ParameterText text,
                        ParameterKind kind, std::span<const char* const> entries,
                        float defaultValue, ParameterCurve curve, ParameterUnit unit,
                        const ParameterBehaviour& behaviour, const char* comment = "") {
    return {symbol, id,   text,    text,  kind,  entries,   defaultValue,
            curve,  unit, comment, false, false, &behaviour};
}

// A parameter whose meaning follows the filter's mode; usedInSomeModes for
// the two that share the editor's knob.
constexpr Parameter modeRow(const char* symbol, std::uint32_t id, ParameterText text,
                            ParameterText notchText, ParameterKind kind,
                            std::span<const char* const> entries, float defaultValue,
                            ParameterCurve curve, ParameterUnit unit, bool usedInSomeModes,
                            const ParameterBehaviour& behaviour, const char* comment = "") {
    // The first flag marks the meaning as following the filter's mode, and the second says that
    // some modes do not use the parameter at all. Only the resonance and the width set the second.
    return {symbol, id,      text, notchText,       kind,      entries, defaultValue, curve,
            unit,   comment, true, usedInSomeModes, &behaviour};
}

} // namespace

// One row per parameter, in the hosts' order. Ids leave room for new
// parameters beside their section: 1xx oscillator 1, 2xx oscillator 2, 3xx
// amplitude envelope, 4xx filter envelope, 5xx filter, 6xx delay, 7xx output.
// A row's comment, under it, says what the value means where the name does
// not; hosts that show descriptions show it.
// clang-format off
constexpr std::array<Parameter, kNumParams> parameterTable{{
//      symbol                id   name                   label        kind        entries            default      curve        unit         behaviour
    row("osc1_wave",          101, {"Osc 1 Waveform",     "Waveform"}, list,       waveformNames,     0.0f,        linear,      none,        kWaveform),
    row("osc1_pan",           102, {"Osc 1 Pan",          "%"},        continuous, kNoEntries,        0.5f,        linear,      none,        kPan,
        "0 is left, 0.5 centre, 1 right."),
    row("osc1_amp",           103, {"Osc 1 Amp",          "dB"},       continuous, kNoEntries,        1.0f,        linear,      coefficient, kOscillatorLevel),
    row("osc2_wave",          201, {"Osc 2 Waveform",     "Waveform"}, list,       waveformNames,     0.0f,        linear,      none,        kWaveform),
    row("osc2_pan",           202, {"Osc 2 Pan",          "%"},        continuous, kNoEntries,        0.5f,        linear,      none,        kPan,
        "0 is left, 0.5 centre, 1 right."),
    row("osc2_amp",           203, {"Osc 2 Amp",          "dB"},       continuous, kNoEntries,        1.0f,        linear,      coefficient, kOscillatorLevel),
    row("amp_attack",         301, {"Osc Attack",         "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kAttack),
    row("amp_decay",          302, {"Osc Decay",          "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kDecay),
    row("amp_sustain",        303, {"Osc Sustain",        "%"},        continuous, kNoEntries,        1.0f,        linear,      coefficient, kSustain),
    row("amp_release",        304, {"Osc Release",        "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kRelease),
    row("filter_env_on",      401, {"Filter EG On",       "State"},    toggle,     switchNames,       0.0f,        linear,      none,        kFilterEnvelopeSwitch),
    row("filter_env_attack",  402, {"Filter Attack",      "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kAttack),
    row("filter_env_decay",   403, {"Filter Decay",       "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kDecay),
    row("filter_env_sustain", 404, {"Filter Sustain",     "%"},        continuous, kNoEntries,        1.0f,        linear,      coefficient, kSustain),
    row("filter_env_release", 405, {"Filter Release",     "ms"},       continuous, kNoEntries,        0.0f,        exponential, none,        kRelease),
    row("filter_on",          501, {"Filter On",          "State"},    toggle,     switchNames,       1.0f,        linear,      none,        kFilterSwitch),
    row("filter_pass",        502, {"Filter Pass Type",   "Type"},     list,       passTypeNames,     0.0f,        linear,      none,        kPassType),
    // Their meaning follows the filter's mode: the notch renames two; the
    // high-pass mirrors the cutoff's curve; the last two share a knob.
    modeRow("filter_slope",   503, {"Filter Slope Type",  "dB"}, {"Ladder Size", "Stages"},       list,       slopeTypeNames, 0.0f, linear,      none,        false, kSlopeType,
        "Under the notch pass type the three entries are ladder sizes (1, 2 or 4 sections) instead of slopes."),
    modeRow("filter_cutoff",  504, {"Filter Cutoff",      "Hz"}, {"Filter Cutoff", "Hz"},         continuous, kNoEntries,     1.0f, exponential, none,        false, kCutoff,
        "0 to 1 along an exponential curve from 20 Hz to 22 kHz; the high-pass takes the curve mirrored, fine at the top."),
    modeRow("filter_resonance", 505, {"Filter Resonance", "%"},  {"Filter Resonance", "%"},       continuous, kNoEntries,     0.0f, linear,      coefficient, true,  kResonance,
        "Used by the low- and high-pass at 12 and 24 dB only."),
    modeRow("filter_width",   506, {"Filter Centre Width", "Hz"}, {"Filter Pole Radius", "R"},    continuous, kNoEntries,     0.0f, exponential, none,        true,  kCentreWidth,
        "Band-pass: the band's width, 0 to 1 along an exponential curve up to 22 kHz. "
        "Notch: the pole radius, 0.99 at 0 down to 0.95 at 1. Unused by the other pass types."),
    row("delay_on",           601, {"Delay On",           "State"},    toggle,     switchNames,       0.0f,        linear,      none,        kDelaySwitch),
    row("delay_time",         602, {"Delay Time",         "Bars"},     list,       delayTimeNames,    2.0f / 7.0f, linear,      none,        kDelayTimeList),
    row("delay_fb_mode",      603, {"Delay Fb Mode",      "Mode"},     list,       feedbackModeNames, 0.0f,        linear,      none,        kFeedbackModeList),
    row("delay_feedback",     604, {"Delay Feedback",     "%"},        continuous, kNoEntries,        0.5f,        linear,      coefficient, kFeedback),
    row("delay_damp",         605, {"Delay Fb Damp",      "Hz"},       continuous, kNoEntries,        0.0f,        exponential, none,        kDamp,
        "0 is off; from there 0 to 1 along an exponential curve from 22 kHz down to 100 Hz."),
    row("delay_mix",          606, {"Delay Mix",          "%"},        continuous, kNoEntries,        0.5f,        linear,      none,        kMix,
        "0 is dry only, 0.5 both at full level, 1 delayed only."),
    row("main_amp",           701, {"Main Amp",           "dB"},       continuous, kNoEntries,        1.0f,        linear,      coefficient, kMainLevel),
}};
// clang-format on

namespace {

// Strictly smaller, which leaves room for the terminating zero in a buffer of that size.
constexpr bool fitsHostText(const ParameterText& text) {
    return std::string_view(text.name).size() < kParameterTextSize &&
           std::string_view(text.label).size() < kParameterTextSize;
}

// The set has no '=' and no line break, which the saved state relies on: it splits each line at
// the first '='.
constexpr bool isSymbolCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// LV2 port symbols: a letter or underscore first, then letters, digits and
// underscores; we keep to lower case.
constexpr bool isSymbol(std::string_view symbol) {
    // The empty test must come first, as the next one reads the first character.
    return !symbol.empty() && !(symbol[0] >= '0' && symbol[0] <= '9') &&
           std::all_of(symbol.begin(), symbol.end(), isSymbolCharacter);
}

// A value is the engine's quantity itself only along a straight line.
constexpr bool unitFits(const Parameter& row) {
    // A row with a unit must be continuous and linear. The exponential rows therefore carry none,
    // although their labels say ms or Hz.
    return row.unit == ParameterUnit::none ||
           (row.kind == ParameterKind::continuous && row.curve == ParameterCurve::linear);
}

// A row left out is all zero: its null behaviour fails it before its null
// texts are read.
constexpr bool rowIsSound(const Parameter& row) {
    return row.behaviour != nullptr && fitsHostText(row.text) && fitsHostText(row.notchText) &&
           isSymbol(row.symbol) && !(row.kind == ParameterKind::list && row.entries.empty()) &&
           row.comment != nullptr && unitFits(row);
}

constexpr bool tableIsSound() {
    // Rows are checked one by one before the pairs, because the loops below read the symbols and
    // need them not to be null.
    if (!std::all_of(parameterTable.begin(), parameterTable.end(), rowIsSound)) {
        return false;
    }
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        // Starting after i compares each pair once and never a row with itself.
        for (std::size_t j = i + 1; j < parameterTable.size(); ++j) {
            const Parameter& a = parameterTable[i];
            const Parameter& b = parameterTable[j];
            if (a.id == b.id || std::string_view(a.symbol) == b.symbol) {
                return false;
            }
        }
    }
    return true;
}

// Names are written whole, symbols and ids are unique and well-formed, every
// list has its entries, and a unit is claimed only where the value is one.
static_assert(tableIsSound());

// The two mode settings go first and the rest follow in table order. Skipping those two in the
// loop keeps each index in the list exactly once, so it fills the array completely. A new
// parameter whose setter depends on another belongs after that one.
constexpr std::array<ParameterIndex, kNumParams> makeRestoreOrder() {
    std::array<ParameterIndex, kNumParams> order{};
    std::size_t next = 0;
    order[next++] = kFilterPassType;
    order[next++] = kFilterSlopeType;
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        if (index != kFilterPassType && index != kFilterSlopeType) {
            order[next++] = static_cast<ParameterIndex>(index);
        }
    }
    return order;
}

constexpr std::array<ParameterIndex, kNumParams> kRestoreOrder = makeRestoreOrder();

} // namespace

// An index outside the table gives null, so callers holding an index from a host must test the
// result. The row itself lives as long as the program.
const Parameter* findParameter(std::int32_t index) noexcept {
    if (index < 0 || index >= kNumParams) {
        return nullptr;
    }
    return &parameterTable[static_cast<std::size_t>(index)];
}

// The match is exact, including case and spaces, as the saved state's keys need. An unknown symbol
// gives no index, which loading treats as a line to skip.
std::optional<ParameterIndex> parameterBySymbol(std::string_view symbol) noexcept {
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        if (symbol == parameterTable[i].symbol) {
            return static_cast<ParameterIndex>(i);
        }
    }
    return std::nullopt;
}

// Ids are not positions: 101 is the row at index 0.
std::optional<ParameterIndex> parameterById(std::uint32_t id) noexcept {
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        if (id == parameterTable[i].id) {
            return static_cast<ParameterIndex>(i);
        }
    }
    return std::nullopt;
}

std::optional<ParameterIndex> parameterByName(std::string_view name) noexcept {
    const std::string_view trimmed = parsing::trim(name);
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        const Parameter& row = parameterTable[i];
        // Both names count in every mode, so "Ladder Size" and "Filter Slope Type" find the same
        // row whatever the filter is doing.
        if (parsing::equalsIgnoringCase(trimmed, row.text.name) ||
            parsing::equalsIgnoringCase(trimmed, row.notchText.name)) {
            return static_cast<ParameterIndex>(i);
        }
    }
    return std::nullopt;
}

// Tries the symbol, then a number, then the name. A number is a position in the table, not an id,
// and one that does not fit ends the search without trying the names.
std::optional<ParameterIndex> parameterByKey(std::string_view key) noexcept {
    const std::string_view trimmed = parsing::trim(key);
    if (const auto bySymbol = parameterBySymbol(trimmed)) {
        return bySymbol;
    }
    const std::optional<double> number = parsing::number(trimmed);
    if (number) {
        // The range test also protects the cast below, since converting a double that does not fit
        // the integer type is undefined. 2.5 is refused rather than cut to 2.
        const bool isIndex = *number >= 0.0 && *number < static_cast<double>(kNumParams) &&
                             std::floor(*number) == *number;
        return isIndex ? std::optional(static_cast<ParameterIndex>(*number)) : std::nullopt;
    }
    return parameterByName(trimmed);
}

const std::array<ParameterIndex, kNumParams>& restoreOrder() noexcept {
    return kRestoreOrder;
}

} // namespace quor
