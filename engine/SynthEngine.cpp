#include "engine/SynthEngine.h"

#include "common/BlockSize.h"
#include "engine/WaveTables.h"

#include <algorithm>
#include <limits>

namespace quor {

namespace {

constexpr std::uint8_t kStatusKindMask = 0xF0;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kDataMask = 0x7F;

} // namespace

SynthEngine::SynthEngine() = default;

void SynthEngine::init() {
    WaveTables::build();
}

StereoFrame SynthEngine::render() {
    const bool sounding = ampEnvelope.isActive();
    const bool echoing = delay.isOn();
    // Nothing sounds and nothing echoes: a silent engine costs two tests and
    // its level, not the set-up of the whole chain.
    if (!sounding && !echoing) {
        const float gain = mainAmp;
        return {0.0f * gain, 0.0f * gain};
    }
    // A voice with neither filter nor delay runs without the registers and
    // stack the filter's and the delay's code would claim.
    if (!echoing && !filter.isOn()) {
        return renderBareVoice();
    }
    return renderChain();
}

void SynthEngine::renderBlock(float* left, float* right, std::int32_t frames) {
    for (std::int32_t done = 0; done < frames; done += kMaxBlock) {
        renderPiece(left + done, right + done, std::min(frames - done, kMaxBlock));
    }
}

// The stages of render() one after the other over the piece: the voice while
// the amplitude envelope lasts, silence after it, the delay, the main level.
void SynthEngine::renderPiece(float* left, float* right, std::int32_t frames) {
    const float gain = mainAmp;
    const std::int32_t voiced = ampEnvelope.isActive() ? renderVoice(left, right, frames) : 0;
    std::fill(left + voiced, left + frames, 0.0f);
    std::fill(right + voiced, right + frames, 0.0f);
    if (delay.isOn()) {
        delay.processBlock(left, right, frames);
    }
    for (std::int32_t i = 0; i < frames; ++i) {
        left[i] = left[i] * gain;
        right[i] = right[i] * gain;
    }
}

// Oscillators, filter and amplitude envelope for as many frames as the
// envelope sounds, the frame that ends it included; returns that count.
std::int32_t SynthEngine::renderVoice(float* left, float* right, std::int32_t frames) {
    float levels[kMaxBlock];
    const std::int32_t voiced = ampEnvelope.renderLevels(levels, frames);
    oscillators.renderBlock(left, right, voiced);
    if (filter.isOn()) {
        filterVoice(left, right, voiced);
    } else if (filterEnvelope.isActive()) {
        filterEnvelope.skip(voiced);
    }
    for (std::int32_t i = 0; i < voiced; ++i) {
        left[i] = left[i] * levels[i];
        right[i] = right[i] * levels[i];
    }
    return voiced;
}

// The filter over the voice: swept frame by frame while the filter envelope
// runs, at its last cutoff after that.
void SynthEngine::filterVoice(float* left, float* right, std::int32_t frames) {
    honourCutoffRestore();
    std::int32_t swept = 0;
    if (filterEnvelope.isOn()) {
        float cutoffs[kMaxBlock];
        swept = filterEnvelope.renderLevels(cutoffs, frames);
        sweepMemo.fill(cutoffs, cutoffs, swept);
        const float base = cutoff;
        for (std::int32_t i = 0; i < swept; ++i) {
            cutoffs[i] = cutoffs[i] * base;
        }
        filter.processSweep(left, right, swept, cutoffs, sweepMemo.design());
    } else if (filterEnvelope.isActive()) {
        filterEnvelope.skip(frames);
    }
    filter.processBlock(left + swept, right + swept, frames - swept);
}

// Flattened: every engine, filter and delay call below is inlined into this
// one per-sample function; only the mathematics library and the rare work
// (clearing, growing, new designs) stay calls.
[[gnu::flatten, gnu::noinline]] StereoFrame SynthEngine::renderChain() {
    StereoFrame frame;
    if (ampEnvelope.isActive()) {
        frame = envelopeStage(filterStage(oscillators.render()));
    }
    // The delay runs on every sample, so echoes outlive the note.
    frame = delayStage(frame);
    const float gain = mainAmp;
    return {frame.left * gain, frame.right * gain};
}

// The chain above with the filter and the delay both off.
[[gnu::flatten, gnu::noinline]] StereoFrame SynthEngine::renderBareVoice() {
    const StereoFrame frame = envelopeStage(oscillators.render());
    const float gain = mainAmp;
    return {frame.left * gain, frame.right * gain};
}

StereoFrame SynthEngine::envelopeStage(StereoFrame frame) {
    // Counted whether or not its level was taken: an envelope that nobody
    // looks at still moves on in time.
    if (filterEnvelope.isActive()) {
        filterEnvelope.advance();
    }
    frame = ampEnvelope.process(frame);
    ampEnvelope.advance();
    return frame;
}

StereoFrame SynthEngine::filterStage(StereoFrame frame) {
    if (!filter.isOn()) {
        return frame;
    }
    honourCutoffRestore();
    if (filterEnvelope.isOn() && filterEnvelope.isActive()) {
        const float level = filterEnvelope.process(1.0f);
        const float base = cutoff;
        filter.setCutoff(sweepMemo.curveAt(level) * base, sweepMemo.design());
    }
    return filter.process(frame);
}

StereoFrame SynthEngine::delayStage(StereoFrame frame) {
    return delay.isOn() ? delay.process(frame) : frame;
}

void SynthEngine::applyBaseCutoff() {
    filter.setCutoff(cutoff);
    cutoffRestoreRequests.increment();
}

void SynthEngine::honourCutoffRestore() {
    const std::uint32_t requests = cutoffRestoreRequests;
    if (requests == cutoffRestoresDone) {
        return;
    }
    cutoffRestoresDone = requests;
    // Only a lost race leaves the filter elsewhere; otherwise it already holds
    // the base cutoff and is not redesigned.
    const float base = cutoff;
    if (!filterEnvelope.isOn() && filter.getCutoff() != base) {
        filter.setCutoff(base);
    }
}

void SynthEngine::processMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
    const std::uint8_t kind = status & kStatusKindMask;
    if (kind != kNoteOff && kind != kNoteOn) {
        return;
    }
    const std::uint8_t key = data1 & kDataMask;
    const std::uint8_t velocity = data2 & kDataMask;
    if (kind == kNoteOn && velocity > 0) {
        lastNote = key;
        oscillators.setNote(key);
        oscillators.setVelocity(static_cast<float>(static_cast<double>(velocity) / 127.0));
        oscillators.resetPhases();
        ampEnvelope.trigger();
        filterEnvelope.trigger();
        return;
    }
    // Last-note priority: only the key that sounds can release the voice.
    if (key == lastNote) {
        ampEnvelope.release();
        filterEnvelope.release();
    }
}

void SynthEngine::setSampleRate(std::uint32_t rate) {
    oscillators.setSampleRate(rate);
    ampEnvelope.setSampleRate(rate);
    filterEnvelope.setSampleRate(rate);
    delay.setSampleRate(rate);
    filter.setSampleRate(rate);
}

void SynthEngine::setTempo(float bpm) {
    delay.setTempo(bpm);
}

void SynthEngine::setOscillatorWaveform(std::int32_t index, std::uint8_t waveform) {
    if (Oscillator* oscillator = oscillators.at(index)) {
        oscillator->setWaveform(waveform);
    }
}

void SynthEngine::setOscillatorPan(std::int32_t index, float pan) {
    if (Oscillator* oscillator = oscillators.at(index)) {
        oscillator->setPan(pan);
    }
}

void SynthEngine::setOscillatorAmp(std::int32_t index, float amp) {
    if (Oscillator* oscillator = oscillators.at(index)) {
        oscillator->setAmp(amp);
    }
}

void SynthEngine::setEnvelopeAttack(std::int32_t index, std::uint32_t ms) {
    if (Envelope* envelope = envelopeAt(index)) {
        envelope->setAttack(ms);
    }
}

void SynthEngine::setEnvelopeDecay(std::int32_t index, std::uint32_t ms) {
    if (Envelope* envelope = envelopeAt(index)) {
        envelope->setDecay(ms);
    }
}

void SynthEngine::setEnvelopeSustain(std::int32_t index, float level) {
    if (Envelope* envelope = envelopeAt(index)) {
        envelope->setSustain(level);
    }
}

void SynthEngine::setEnvelopeRelease(std::int32_t index, std::uint32_t ms) {
    if (Envelope* envelope = envelopeAt(index)) {
        envelope->setRelease(ms);
    }
}

void SynthEngine::setEnvelopeOn(std::int32_t index, bool enable) {
    // The amplitude envelope has no switch: it always gates the voice.
    if (index != 1) {
        return;
    }
    filterEnvelope.setOn(enable);
    if (!enable) {
        applyBaseCutoff();
    }
}

void SynthEngine::setMainAmp(float gain) {
    mainAmp = gain > 0.0f ? std::min(gain, kMaxMainAmp) : 0.0f;
}

void SynthEngine::setCutoff(float hz) {
    // +inf would turn the sweep's level 0 into 0 * inf, a NaN cutoff.
    cutoff = hz > 0.0f ? std::min(hz, std::numeric_limits<float>::max()) : 0.0f;
    if (!filterEnvelope.isOn()) {
        applyBaseCutoff();
    }
}

void SynthEngine::setFilterOn(bool enable) {
    filter.setOn(enable);
}
void SynthEngine::setFilterPassType(std::uint8_t type) {
    filter.setPassType(type);
}
void SynthEngine::setFilterSlopeType(std::uint8_t type) {
    filter.setSlopeType(type);
}
void SynthEngine::setFilterResonance(float amount) {
    filter.setResonance(amount);
}
void SynthEngine::setFilterCentreWidth(float hz) {
    filter.setCentreWidth(hz);
}
void SynthEngine::setFilterPoleRadius(float radius) {
    filter.setPoleRadius(radius);
}
void SynthEngine::setDelayOn(bool enable) {
    delay.setOn(enable);
}
void SynthEngine::setDelayTime(std::uint8_t index) {
    delay.setTime(index);
}
void SynthEngine::setDelayFeedbackMode(std::uint8_t mode) {
    delay.setFeedbackMode(mode);
}
void SynthEngine::setDelayFeedback(float amount) {
    delay.setFeedback(amount);
}
void SynthEngine::setDelayDamp(float hz) {
    delay.setDamp(hz);
}
void SynthEngine::setDelayMix(float amount) {
    delay.setMix(amount);
}

std::int32_t SynthEngine::getOscillatorWaveform(std::int32_t index) const {
    const Oscillator* oscillator = oscillators.at(index);
    return oscillator ? oscillator->getWaveform() : 0;
}

float SynthEngine::getOscillatorPan(std::int32_t index) const {
    const Oscillator* oscillator = oscillators.at(index);
    return oscillator ? oscillator->getPan() : 0.0f;
}

float SynthEngine::getOscillatorAmp(std::int32_t index) const {
    const Oscillator* oscillator = oscillators.at(index);
    return oscillator ? oscillator->getAmp() : 0.0f;
}

std::uint32_t SynthEngine::getEnvelopeAttack(std::int32_t index) const {
    const Envelope* envelope = envelopeAt(index);
    return envelope ? envelope->getAttack() : 0;
}

std::uint32_t SynthEngine::getEnvelopeDecay(std::int32_t index) const {
    const Envelope* envelope = envelopeAt(index);
    return envelope ? envelope->getDecay() : 0;
}

float SynthEngine::getEnvelopeSustain(std::int32_t index) const {
    const Envelope* envelope = envelopeAt(index);
    return envelope ? envelope->getSustain() : 0.0f;
}

std::uint32_t SynthEngine::getEnvelopeRelease(std::int32_t index) const {
    const Envelope* envelope = envelopeAt(index);
    return envelope ? envelope->getRelease() : 0;
}

bool SynthEngine::isEnvelopeOn(std::int32_t index) const {
    const Envelope* envelope = envelopeAt(index);
    return envelope ? envelope->isOn() : false;
}

float SynthEngine::getDisplayedCutoff() const {
    // While the envelope sweeps, the filter's own cutoff changes every sample;
    // the player set the base.
    return filterEnvelope.isOn() ? cutoff.load() : filter.getCutoff();
}

bool SynthEngine::isCentreWidthInUse() const {
    const PassType type = filter.getPassType();
    return type == kPassBand || type == kPassNotch;
}

Envelope* SynthEngine::envelopeAt(std::int32_t index) {
    const auto slot = static_cast<std::uint32_t>(index);
    return slot < envelopes.size() ? envelopes[slot] : nullptr;
}

const Envelope* SynthEngine::envelopeAt(std::int32_t index) const {
    const auto slot = static_cast<std::uint32_t>(index);
    return slot < envelopes.size() ? envelopes[slot] : nullptr;
}

} // namespace quor
