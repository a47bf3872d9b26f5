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
    Quor::setParameter(kFilterCutoff, filterCutoffValue);
    engine.setFilterOn(true);
    Quor::setParameter(kDelayFbDamp, delayFbDampValue);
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
    switch (index) {
    case kOsc1Waveform:
    case kOsc2Waveform:
        engine.setOscillatorWaveform(oscillatorOf(index), selectEntry(v, waveformNames));
        break;
    case kOsc1Pan:
    case kOsc2Pan:
        engine.setOscillatorPan(oscillatorOf(index), 1.0f - (v + v));
        break;
    case kOsc1Amp:
    case kOsc2Amp:
        engine.setOscillatorAmp(oscillatorOf(index), v);
        break;
    case kOscAttack:
        engine.setEnvelopeAttack(kAmpEnvelope, envelopeTime(v));
        oscAttackValue = v;
        break;
    case kOscDecay:
        engine.setEnvelopeDecay(kAmpEnvelope, envelopeTime(v));
        oscDecayValue = v;
        break;
    case kOscSustain:
        engine.setEnvelopeSustain(kAmpEnvelope, v);
        break;
    case kOscRelease:
        engine.setEnvelopeRelease(kAmpEnvelope, envelopeTime(v));
        oscReleaseValue = v;
        break;
    case kFilterEgOn:
        engine.setEnvelopeOn(kFilterEnvelope, isOn(v));
        break;
    case kFilterAttack:
        engine.setEnvelopeAttack(kFilterEnvelope, envelopeTime(v));
        filterAttackValue = v;
        break;
    case kFilterDecay:
        engine.setEnvelopeDecay(kFilterEnvelope, envelopeTime(v));
        filterDecayValue = v;
        break;
    case kFilterSustain:
        engine.setEnvelopeSustain(kFilterEnvelope, v);
        break;
    case kFilterRelease:
        engine.setEnvelopeRelease(kFilterEnvelope, envelopeTime(v));
        filterReleaseValue = v;
        break;
    case kFilterOn:
        engine.setFilterOn(isOn(v));
        break;
    case kFilterPassType:
        engine.setFilterPassType(selectEntry(v, passTypeNames));
        break;
    case kFilterSlopeType:
        engine.setFilterSlopeType(selectEntry(v, slopeTypeNames));
        break;
    case kFilterCutoff:
        // The high-pass takes the mirrored curve, fine at the top of the range.
        engine.setCutoff(
            expScale(v, kMinCutoff, kMaxFrequency, engine.getFilterPassType() == kPassHigh));
        filterCutoffValue = v;
        break;
    case kFilterResonance:
        // Ignored while unused; the filter keeps its last resonance for when
        // it is used again.
        if (isResonanceInUse()) {
            engine.setFilterResonance(v);
        }
        break;
    case kFilterCentreWidth:
        applyCentreWidth(v);
        break;
    case kDelayOn:
        engine.setDelayOn(isOn(v));
        break;
    case kDelayTime:
        engine.setDelayTime(selectEntry(v, delayTimeNames));
        break;
    case kDelayFbMode:
        engine.setDelayFeedbackMode(selectEntry(v, feedbackModeNames));
        break;
    case kDelayFeedback:
        engine.setDelayFeedback(v);
        break;
    case kDelayFbDamp:
        // Value 0 gives 22000 Hz, which switches the damping off.
        engine.setDelayDamp(expScale(1.0f - v, kMinDamp, kMaxFrequency));
        delayFbDampValue = v;
        break;
    case kDelayMix:
        engine.setDelayMix((v + v) - 1.0f);
        break;
    case kMainAmp:
        engine.setMainAmp(v);
        break;
    default:
        break;
    }
}

// One knob, two meanings: the band's width, or the notch's pole radius. Each
// keeps its own last value so that switching pass types brings it back.
void Quor::applyCentreWidth(float v) {
    switch (engine.getFilterPassType()) {
    case kPassBand:
        engine.setFilterCentreWidth(expScale(v, 0.0f, kMaxFrequency));
        filterCentreWidthValue = v;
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

float Quor::getParameter(std::int32_t index) const {
    switch (index) {
    case kOsc1Waveform:
    case kOsc2Waveform:
        return entryValue(engine.getOscillatorWaveform(oscillatorOf(index)), waveformNames);
    case kOsc1Pan:
    case kOsc2Pan:
        return (1.0f - engine.getOscillatorPan(oscillatorOf(index))) * 0.5f;
    case kOsc1Amp:
    case kOsc2Amp:
        return engine.getOscillatorAmp(oscillatorOf(index));
    case kOscAttack:
        return oscAttackValue;
    case kOscDecay:
        return oscDecayValue;
    case kOscSustain:
        return engine.getEnvelopeSustain(kAmpEnvelope);
    case kOscRelease:
        return oscReleaseValue;
    case kFilterEgOn:
        return engine.isEnvelopeOn(kFilterEnvelope) ? 1.0f : 0.0f;
    case kFilterAttack:
        return filterAttackValue;
    case kFilterDecay:
        return filterDecayValue;
    case kFilterSustain:
        return engine.getEnvelopeSustain(kFilterEnvelope);
    case kFilterRelease:
        return filterReleaseValue;
    case kFilterOn:
        return engine.isFilterOn() ? 1.0f : 0.0f;
    case kFilterPassType:
        return entryValue(engine.getFilterPassType(), passTypeNames);
    case kFilterSlopeType:
        return entryValue(engine.getFilterSlopeType(), slopeTypeNames);
    case kFilterCutoff:
        return filterCutoffValue;
    case kFilterResonance:
        return isResonanceInUse() ? engine.getFilterResonance() : 0.0f;
    case kFilterCentreWidth:
        switch (engine.getFilterPassType()) {
        case kPassBand:
            return filterCentreWidthValue;
        case kPassNotch:
            return filterPoleRadiusValue;
        default:
            return 0.0f;
        }
    case kDelayOn:
        return engine.isDelayOn() ? 1.0f : 0.0f;
    case kDelayTime:
        return entryValue(engine.getDelayTime(), delayTimeNames);
    case kDelayFbMode:
        return entryValue(engine.getDelayFeedbackMode(), feedbackModeNames);
    case kDelayFeedback:
        return engine.getDelayFeedback();
    case kDelayFbDamp:
        return delayFbDampValue;
    case kDelayMix:
        return (engine.getDelayMix() + 1.0f) * 0.5f;
    case kMainAmp:
        return engine.getMainAmp();
    default:
        return 0.0f;
    }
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
    switch (index) {
    case kOsc1Waveform:
    case kOsc2Waveform:
        return DisplayText{}.append(
            entryName(waveformNames, engine.getOscillatorWaveform(oscillatorOf(index))));
    case kOsc1Pan:
    case kOsc2Pan:
        return panText(engine.getOscillatorPan(oscillatorOf(index)));
    case kOsc1Amp:
    case kOsc2Amp:
        return levelText(engine.getOscillatorAmp(oscillatorOf(index)));
    case kOscAttack:
        return millisecondsText(engine.getEnvelopeAttack(kAmpEnvelope));
    case kOscDecay:
        return millisecondsText(engine.getEnvelopeDecay(kAmpEnvelope));
    case kOscSustain:
        return percentText(engine.getEnvelopeSustain(kAmpEnvelope));
    case kOscRelease:
        return millisecondsText(engine.getEnvelopeRelease(kAmpEnvelope));
    case kFilterEgOn:
        return switchText(engine.isEnvelopeOn(kFilterEnvelope));
    case kFilterAttack:
        return millisecondsText(engine.getEnvelopeAttack(kFilterEnvelope));
    case kFilterDecay:
        return millisecondsText(engine.getEnvelopeDecay(kFilterEnvelope));
    case kFilterSustain:
        return percentText(engine.getEnvelopeSustain(kFilterEnvelope));
    case kFilterRelease:
        return millisecondsText(engine.getEnvelopeRelease(kFilterEnvelope));
    case kFilterOn:
        return switchText(engine.isFilterOn());
    case kFilterPassType:
        return DisplayText{}.append(entryName(passTypeNames, engine.getFilterPassType()));
    case kFilterSlopeType:
        return DisplayText{}.append(engine.getFilterPassType() == kPassNotch
                                        ? entryName(ladderSizeNames, engine.getFilterSlopeType())
                                        : entryName(slopeTypeNames, engine.getFilterSlopeType()));
    case kFilterCutoff:
        return DisplayText{}.appendUnsigned(rounded(engine.getDisplayedCutoff()));
    case kFilterResonance:
        // An unused setting shows a dash rather than a stale value.
        return isResonanceInUse() ? percentText(engine.getFilterResonance())
                                  : DisplayText{}.append("-");
    case kFilterCentreWidth:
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
    case kDelayOn:
        return switchText(engine.isDelayOn());
    case kDelayTime:
        return DisplayText{}.append(entryName(delayTimeNames, engine.getDelayTime()));
    case kDelayFbMode:
        return DisplayText{}.append(entryName(feedbackModeNames, engine.getDelayFeedbackMode()));
    case kDelayFeedback:
        return percentText(engine.getDelayFeedback());
    case kDelayFbDamp:
        return engine.isDelayDampingOn()
                   ? DisplayText{}.appendUnsigned(rounded(engine.getDelayDamp()))
                   : DisplayText{}.append("off");
    case kDelayMix:
        return mixText(engine.getDelayMix());
    case kMainAmp:
        return levelText(engine.getMainAmp());
    default:
        return DisplayText{};
    }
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
