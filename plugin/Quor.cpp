#include "plugin/Quor.h"

#include "common/DenormalGuard.h"
#include "common/Saturate.h"
#include "plugin/EditorFactory.h"
#include "plugin/EntryNames.h"
#include "plugin/ExpScale.h"
#include "plugin/FloatRounding.h"
#include "plugin/HostText.h"
#include "plugin/ParameterTable.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string_view>

namespace quor {

namespace {

constexpr std::int32_t kUniqueId = vst::fourCharacters("Quor");
constexpr std::string_view kVendorString = "Varnel";
constexpr std::string_view kProductString = "Quor";
constexpr std::int32_t kVendorVersion = 1000;
constexpr std::int32_t kNumOutputs = 2;

constexpr std::int32_t kAmpEnvelope = 0;
constexpr std::int32_t kFilterEnvelope = 1;

// The cutoff starts fully open; value 0 for the damping switches it off.
constexpr float kInitialCutoffValue = 1.0f;
constexpr float kInitialDampValue = 0.0f;

constexpr float kMaxEnvelopeMs = 10000.0f;
constexpr float kMinCutoff = 20.0f;
constexpr float kMaxFrequency = 22000.0f;
constexpr float kMinDamp = 100.0f;
constexpr float kMaxPoleRadius = 0.99f;
constexpr float kMinPoleRadius = 0.95f;
// Formed in single precision on purpose: 0.04000002, so that the radius runs
// exactly from 0.99 down to 0.95.
constexpr float kPoleRadiusSpan = kMaxPoleRadius - kMinPoleRadius;
static_assert(kPoleRadiusSpan == 0.04000002f);

bool isParameterIndex(std::int32_t index) {
    return index >= 0 && index < kNumParams;
}

bool isSwitch(std::int32_t index) {
    return index == kFilterEgOn || index == kFilterOn || index == kDelayOn;
}

bool isOn(float value) {
    return value >= 0.5f;
}

std::int32_t oscillatorOf(std::int32_t index) {
    return index < kOsc2Waveform ? 0 : 1;
}

std::int32_t envelopeOf(std::int32_t index) {
    return index < kFilterEgOn ? kAmpEnvelope : kFilterEnvelope;
}

// Entry trunc(v * (n - 1)) of an n-entry list. The components do not bound
// their list indices, so a value outside [0, 1] picks the first or last entry.
template <std::size_t N>
std::uint8_t selectEntry(float value, const std::array<const char*, N>& /*names*/) {
    const float clamped = std::clamp(value, 0.0f, 1.0f);
    return saturatingTruncate<std::uint8_t>(clamped * static_cast<float>(N - 1));
}

// The normalised value k / (n - 1) of entry k. For lists of 3 and 5 entries
// this is bit for bit the product with 0.5 or 0.25.
template <std::size_t N>
float entryValue(std::int32_t entry, const std::array<const char*, N>& /*names*/) {
    return static_cast<float>(entry) / static_cast<float>(N - 1);
}

std::uint32_t envelopeTime(float value) {
    return saturatingTruncate<std::uint32_t>(expScale(value, 0.0f, kMaxEnvelopeMs));
}

std::uint32_t wholePart(float value) {
    return saturatingTruncate<std::uint32_t>(value);
}

std::uint32_t rounded(float value) {
    return saturatingTruncate<std::uint32_t>(static_cast<double>(value) + 0.5);
}

const ParameterText* notchVariant(std::int32_t index) {
    for (const ParameterVariant& variant : notchParameterTable) {
        if (variant.index == index) {
            return &variant.text;
        }
    }
    return nullptr;
}

float switchValue(bool on) {
    return on ? 1.0f : 0.0f;
}

template <std::size_t N>
DisplayText entryText(const std::array<const char*, N>& names, std::int32_t entry) {
    return DisplayText{}.append(entryName(names, entry));
}

DisplayText switchText(bool on) {
    return DisplayText{}.append(on ? "on" : "off");
}

DisplayText levelText(float amp) {
    if (!(amp > 0.0f)) {
        return DisplayText{}.append("-oo");
    }
    const float decibels = static_cast<float>(20.0 * std::log10(static_cast<double>(amp)));
    return DisplayText{}.appendFixed(decibels, 2);
}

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
    const std::uint32_t dry = mix > 0.0f ? rounded((1.0f - mix) * 100.0f) : 100;
    const std::uint32_t wet = mix < 0.0f ? rounded((mix + 1.0f) * 100.0f) : 100;
    return DisplayText{}.appendUnsigned(dry).append(":").appendUnsigned(wet);
}

// Events follow the list header as a run of numEvents pointers; hosts
// allocate the list as long as it needs to be, beyond the two slots the
// declaration shows.
vst::VstEvent* const* eventSlots(const vst::VstEvents& events) {
    return reinterpret_cast<vst::VstEvent* const*>(reinterpret_cast<const unsigned char*>(&events) +
                                                   offsetof(vst::VstEvents, events));
}

std::uint8_t midiByte(char byte) {
    return static_cast<std::uint8_t>(byte);
}

} // namespace

// How each parameter reaches the engine, reads back and is shown: one row per
// index, in the host's order. The two oscillators share their rows; the index
// a row is called with tells them apart.
const std::array<Quor::Binding, kNumParams> Quor::bindings = [] {
    std::array<Binding, kNumParams> rows{{
        // Osc 1 Waveform
        {[](Quor& q, std::int32_t i, float v) {
             q.engine.setOscillatorWaveform(oscillatorOf(i), selectEntry(v, waveformNames));
         },
         [](const Quor& q, std::int32_t i) {
             return entryValue(q.engine.getOscillatorWaveform(oscillatorOf(i)), waveformNames);
         },
         [](const Quor& q, std::int32_t i) {
             return entryText(waveformNames, q.engine.getOscillatorWaveform(oscillatorOf(i)));
         }},
        // Osc 1 Pan
        {[](Quor& q, std::int32_t i, float v) {
             q.engine.setOscillatorPan(oscillatorOf(i), 1.0f - (v + v));
         },
         [](const Quor& q, std::int32_t i) {
             return (1.0f - q.engine.getOscillatorPan(oscillatorOf(i))) * 0.5f;
         },
         [](const Quor& q, std::int32_t i) {
             return panText(q.engine.getOscillatorPan(oscillatorOf(i)));
         }},
        // Osc 1 Amp
        {[](Quor& q, std::int32_t i, float v) { q.engine.setOscillatorAmp(oscillatorOf(i), v); },
         [](const Quor& q, std::int32_t i) { return q.engine.getOscillatorAmp(oscillatorOf(i)); },
         [](const Quor& q, std::int32_t i) {
             return levelText(q.engine.getOscillatorAmp(oscillatorOf(i)));
         }},
        // Osc 2 Waveform, Pan, Amp: copied from the rows above.
        {},
        {},
        {},
        // Osc Attack
        {[](Quor& q, std::int32_t i, float v) {
             q.engine.setEnvelopeAttack(envelopeOf(i), envelopeTime(v));
             q.held(i) = v;
         },
         [](const Quor& q, std::int32_t i) { return q.held(i); },
         [](const Quor& q, std::int32_t i) {
             return millisecondsText(q.engine.getEnvelopeAttack(envelopeOf(i)));
         }},
        // Osc Decay
        {[](Quor& q, std::int32_t i, float v) {
             q.engine.setEnvelopeDecay(envelopeOf(i), envelopeTime(v));
             q.held(i) = v;
         },
         [](const Quor& q, std::int32_t i) { return q.held(i); },
         [](const Quor& q, std::int32_t i) {
             return millisecondsText(q.engine.getEnvelopeDecay(envelopeOf(i)));
         }},
        // Osc Sustain
        {[](Quor& q, std::int32_t i, float v) { q.engine.setEnvelopeSustain(envelopeOf(i), v); },
         [](const Quor& q, std::int32_t i) { return q.engine.getEnvelopeSustain(envelopeOf(i)); },
         [](const Quor& q, std::int32_t i) {
             return percentText(q.engine.getEnvelopeSustain(envelopeOf(i)));
         }},
        // Osc Release
        {[](Quor& q, std::int32_t i, float v) {
             q.engine.setEnvelopeRelease(envelopeOf(i), envelopeTime(v));
             q.held(i) = v;
         },
         [](const Quor& q, std::int32_t i) { return q.held(i); },
         [](const Quor& q, std::int32_t i) {
             return millisecondsText(q.engine.getEnvelopeRelease(envelopeOf(i)));
         }},
        // Filter EG On
        {[](Quor& q, std::int32_t, float v) { q.engine.setEnvelopeOn(kFilterEnvelope, isOn(v)); },
         [](const Quor& q, std::int32_t) {
             return switchValue(q.engine.isEnvelopeOn(kFilterEnvelope));
         },
         [](const Quor& q, std::int32_t) {
             return switchText(q.engine.isEnvelopeOn(kFilterEnvelope));
         }},
        // Filter Attack, Decay, Sustain, Release: copied from the Osc rows.
        {},
        {},
        {},
        {},
        // Filter On
        {[](Quor& q, std::int32_t, float v) { q.engine.setFilterOn(isOn(v)); },
         [](const Quor& q, std::int32_t) { return switchValue(q.engine.isFilterOn()); },
         [](const Quor& q, std::int32_t) { return switchText(q.engine.isFilterOn()); }},
        // Filter Pass Type
        {[](Quor& q, std::int32_t, float v) {
             q.engine.setFilterPassType(selectEntry(v, passTypeNames));
         },
         [](const Quor& q, std::int32_t) {
             return entryValue(q.engine.getFilterPassType(), passTypeNames);
         },
         [](const Quor& q, std::int32_t) {
             return entryText(passTypeNames, q.engine.getFilterPassType());
         }},
        // Filter Slope Type: under the notch, the same entries name ladder sizes.
        {[](Quor& q, std::int32_t, float v) {
             q.engine.setFilterSlopeType(selectEntry(v, slopeTypeNames));
         },
         [](const Quor& q, std::int32_t) {
             return entryValue(q.engine.getFilterSlopeType(), slopeTypeNames);
         },
         [](const Quor& q, std::int32_t) {
             const SlopeType slope = q.engine.getFilterSlopeType();
             return q.engine.getFilterPassType() == kPassNotch ? entryText(ladderSizeNames, slope)
                                                               : entryText(slopeTypeNames, slope);
         }},
        // Filter Cutoff: the high-pass takes the mirrored curve, fine at the top
        // of the range.
        {[](Quor& q, std::int32_t, float v) {
             const bool highPass = q.engine.getFilterPassType() == kPassHigh;
             q.engine.setCutoff(expScale(v, kMinCutoff, kMaxFrequency, highPass));
             q.held(kFilterCutoff) = v;
         },
         [](const Quor& q, std::int32_t) { return q.held(kFilterCutoff); },
         [](const Quor& q, std::int32_t) {
             return DisplayText{}.appendUnsigned(rounded(q.engine.getDisplayedCutoff()));
         }},
        // Filter Resonance: ignored while unused; the filter keeps its last
        // resonance for when it is used again, and an unused setting shows a dash
        // rather than a stale value.
        {[](Quor& q, std::int32_t, float v) {
             if (q.isResonanceInUse()) {
                 q.engine.setFilterResonance(v);
             }
         },
         [](const Quor& q, std::int32_t) {
             return q.isResonanceInUse() ? q.engine.getFilterResonance() : 0.0f;
         },
         [](const Quor& q, std::int32_t) {
             return q.isResonanceInUse() ? percentText(q.engine.getFilterResonance())
                                         : DisplayText{}.append("-");
         }},
        // Filter Centre Width
        {[](Quor& q, std::int32_t, float v) { q.applyCentreWidth(v); },
         [](const Quor& q, std::int32_t) { return q.readCentreWidth(); },
         [](const Quor& q, std::int32_t) { return q.centreWidthText(); }},
        // Delay On
        {[](Quor& q, std::int32_t, float v) { q.engine.setDelayOn(isOn(v)); },
         [](const Quor& q, std::int32_t) { return switchValue(q.engine.isDelayOn()); },
         [](const Quor& q, std::int32_t) { return switchText(q.engine.isDelayOn()); }},
        // Delay Time
        {[](Quor& q, std::int32_t, float v) {
             q.engine.setDelayTime(selectEntry(v, delayTimeNames));
         },
         [](const Quor& q, std::int32_t) {
             return entryValue(q.engine.getDelayTime(), delayTimeNames);
         },
         [](const Quor& q, std::int32_t) {
             return entryText(delayTimeNames, q.engine.getDelayTime());
         }},
        // Delay Fb Mode
        {[](Quor& q, std::int32_t, float v) {
             q.engine.setDelayFeedbackMode(selectEntry(v, feedbackModeNames));
         },
         [](const Quor& q, std::int32_t) {
             return entryValue(q.engine.getDelayFeedbackMode(), feedbackModeNames);
         },
         [](const Quor& q, std::int32_t) {
             return entryText(feedbackModeNames, q.engine.getDelayFeedbackMode());
         }},
        // Delay Feedback
        {[](Quor& q, std::int32_t, float v) { q.engine.setDelayFeedback(v); },
         [](const Quor& q, std::int32_t) { return q.engine.getDelayFeedback(); },
         [](const Quor& q, std::int32_t) { return percentText(q.engine.getDelayFeedback()); }},
        // Delay Fb Damp: value 0 gives 22000 Hz, which switches the damping off.
        {[](Quor& q, std::int32_t, float v) {
             q.engine.setDelayDamp(expScale(1.0f - v, kMinDamp, kMaxFrequency));
             q.held(kDelayFbDamp) = v;
         },
         [](const Quor& q, std::int32_t) { return q.held(kDelayFbDamp); },
         [](const Quor& q, std::int32_t) {
             return q.engine.isDelayDampingOn()
                        ? DisplayText{}.appendUnsigned(rounded(q.engine.getDelayDamp()))
                        : DisplayText{}.append("off");
         }},
        // Delay Mix
        {[](Quor& q, std::int32_t, float v) { q.engine.setDelayMix((v + v) - 1.0f); },
         [](const Quor& q, std::int32_t) { return (q.engine.getDelayMix() + 1.0f) * 0.5f; },
         [](const Quor& q, std::int32_t) { return mixText(q.engine.getDelayMix()); }},
        // Main Amp
        {[](Quor& q, std::int32_t, float v) { q.engine.setMainAmp(v); },
         [](const Quor& q, std::int32_t) { return q.engine.getMainAmp(); },
         [](const Quor& q, std::int32_t) { return levelText(q.engine.getMainAmp()); }},
    }};
    std::copy_n(rows.begin() + kOsc1Waveform, kOsc2Waveform - kOsc1Waveform,
                rows.begin() + kOsc2Waveform);
    std::copy_n(rows.begin() + kOscAttack, kFilterEgOn - kOscAttack, rows.begin() + kFilterAttack);
    return rows;
}();

Quor::Quor(vst::HostCallback host) : AudioEffectX(host, 0, kNumParams) {
    isSynth();
    setNumInputs(0);
    setNumOutputs(kNumOutputs);
    canProcessReplacing();
    setUniqueID(kUniqueId);
    engine.init();
    engine.setFilterSlopeType(0);
    // Through the mapping, so that the stored value and the engine agree; no
    // editor exists yet to be told.
    Quor::setParameter(kFilterCutoff, kInitialCutoffValue);
    engine.setFilterOn(true);
    Quor::setParameter(kDelayFbDamp, kInitialDampValue);
    setEditor(createEditor(*this));
    resume();
}

// The engine (and its delay line) goes first; the base then deletes the editor.
Quor::~Quor() = default;

void Quor::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    // Rounded to whole Hz in double precision; a rate that is not a number,
    // negative or absurdly high saturates (0 reaches the engine as 44100).
    intSampleRate = saturatingTruncate<std::uint32_t>(static_cast<double>(rate) + 0.5);
    engine.setSampleRate(intSampleRate);
}

void Quor::processReplacing(float** /*inputs*/, float** outputs, std::int32_t frames) {
    const DenormalGuard guard;
    handOverTempo();
    // A missing buffer is skipped, but the engine still renders the whole
    // block so that notes and echoes stay in time with the host.
    float* const left = outputs != nullptr ? outputs[0] : nullptr;
    float* const right = outputs != nullptr ? outputs[1] : nullptr;
    for (std::int32_t i = 0; i < frames; ++i) {
        const StereoFrame frame = engine.render();
        if (left != nullptr) {
            left[i] = frame.left;
        }
        if (right != nullptr) {
            right[i] = frame.right;
        }
    }
}

void Quor::handOverTempo() {
    const vst::VstTimeInfo* const info = getTimeInfo(vst::kVstTempoValid);
    if (info == nullptr || (info->flags & vst::kVstTempoValid) == 0) {
        return;
    }
    // Compared in double: a host tempo that no float holds exactly therefore
    // reaches the engine in every block, and a NaN never compares equal.
    const double hostTempo = info->tempo;
    if (hostTempo == static_cast<double>(tempo)) {
        return;
    }
    tempo = roundToFloat(hostTempo);
    engine.setTempo(tempo);
}

std::int32_t Quor::processEvents(vst::VstEvents* events) {
    if (events == nullptr) {
        return 1;
    }
    // Every event of the list takes effect before the next block's first
    // frame; the offsets within the block are not used.
    vst::VstEvent* const* const slots = eventSlots(*events);
    const std::int32_t count = events->numEvents;
    for (std::int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* const event = slots[i];
        if (event == nullptr || event->type != vst::kVstMidiType) {
            continue;
        }
        const auto* const midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        engine.processMidi(midiByte(midi->midiData[0]), midiByte(midi->midiData[1]),
                           midiByte(midi->midiData[2]));
    }
    return 1;
}

void Quor::setParameter(std::int32_t index, float value) {
    if (std::isnan(value)) {
        if (!isSwitch(index)) {
            return;
        }
        // A switch reads a value that is not a number as off; the editor is
        // told the off value rather than the NaN.
        value = 0.0f;
    }
    applyParameter(index, value);
    if (editor != nullptr && isPassedToEditor(index)) {
        editor->setParameter(index, value);
    }
}

void Quor::applyParameter(std::int32_t index, float v) {
    if (isParameterIndex(index)) {
        bindings[static_cast<std::size_t>(index)].apply(*this, index, v);
    }
}

// One knob, two meanings: the band's width, or the notch's pole radius. Each
// keeps its own last value so that switching pass types brings it back.
void Quor::applyCentreWidth(float v) {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        engine.setFilterCentreWidth(expScale(v, 0.0f, kMaxFrequency));
        held(kFilterCentreWidth) = v;
        break;
    case kPassNotch:
        engine.setFilterPoleRadius((1.0f - v) * kPoleRadiusSpan + kMinPoleRadius);
        filterPoleRadiusValue = v;
        break;
    default:
        break;
    }
}

// A change the filter's current mode dropped is not shown either.
bool Quor::isPassedToEditor(std::int32_t index) const {
    switch (index) {
    case kFilterResonance:
        return isResonanceInUse();
    case kFilterCentreWidth:
        return isCentreWidthInUse();
    default:
        return true;
    }
}

float Quor::readCentreWidth() const {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        return held(kFilterCentreWidth);
    case kPassNotch:
        return filterPoleRadiusValue;
    default:
        return 0.0f;
    }
}

DisplayText Quor::centreWidthText() const {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        return DisplayText{}
            .appendUnsigned(wholePart(engine.getFilterCentreWidth()))
            .append(" (")
            .appendUnsigned(wholePart(engine.getFilterBandLow()))
            .append("-")
            .appendUnsigned(wholePart(engine.getFilterBandHigh()))
            .append(")");
    case kPassNotch:
        return DisplayText{}.appendFixed(engine.getFilterPoleRadius(), 4);
    default:
        return DisplayText{}.append("-");
    }
}

float Quor::getParameter(std::int32_t index) const {
    if (!isParameterIndex(index)) {
        return 0.0f;
    }
    return bindings[static_cast<std::size_t>(index)].read(*this, index);
}

void Quor::getParameterName(std::int32_t index, char* text) const {
    if (!isParameterIndex(index)) {
        return;
    }
    std::string_view name = parameterTable[static_cast<std::size_t>(index)].name;
    if (engine.getFilterPassType() == kPassNotch) {
        if (const ParameterText* const variant = notchVariant(index)) {
            name = variant->name;
        }
    }
    copyText(text, name, kParameterTextSize);
}

void Quor::getParameterLabel(std::int32_t index, char* text) const {
    if (!isParameterIndex(index)) {
        return;
    }
    std::string_view label = parameterTable[static_cast<std::size_t>(index)].label;
    if (engine.getFilterPassType() == kPassNotch) {
        if (const ParameterText* const variant = notchVariant(index)) {
            label = variant->label;
        }
    }
    if (index == kDelayFbDamp && !engine.isDelayDampingOn()) {
        label = "";
    }
    copyText(text, label, kParameterTextSize);
}

void Quor::getParameterDisplay(std::int32_t index, char* text) const {
    if (!isParameterIndex(index) || text == nullptr) {
        return;
    }
    makeDisplayText(index).copyTo(text);
}

void Quor::getReadoutText(std::int32_t index, char* text) const {
    if (index == kFilterCentreWidth && engine.getFilterPassType() == kPassBand) {
        DisplayText{}.appendUnsigned(wholePart(engine.getFilterCentreWidth())).copyTo(text);
        return;
    }
    getParameterDisplay(index, text);
}

DisplayText Quor::makeDisplayText(std::int32_t index) const {
    return bindings[static_cast<std::size_t>(index)].show(*this, index);
}

bool Quor::getVendorString(char* text) const {
    if (text == nullptr) {
        return false;
    }
    copyText(text, kVendorString, kHostStringSize);
    return true;
}

bool Quor::getProductString(char* text) const {
    if (text == nullptr) {
        return false;
    }
    copyText(text, kProductString, kHostStringSize);
    return true;
}

std::int32_t Quor::getVendorVersion() const {
    return kVendorVersion;
}

bool Quor::isResonanceInUse() const {
    return engine.isResonanceInUse();
}

bool Quor::isCentreWidthInUse() const {
    return engine.isCentreWidthInUse();
}

} // namespace quor
