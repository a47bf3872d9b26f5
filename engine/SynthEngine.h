#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"
#include "delay/StereoDelay.h"
#include "engine/Envelope.h"
#include "engine/OscillatorPair.h"
#include "engine/SweepMemo.h"
#include "filter/Filter.h"

#include <array>
#include <cstdint>

namespace quor {

// The sound engine: one monophonic voice (two oscillators, an amplitude and a
// filter envelope), the main filter, the stereo delay and the main level. It
// renders a block at a time, or one frame per call; a block gives exactly the
// frames that as many single calls give. It knows nothing of hosts or editors.
//
// Threads: renderBlock(), render() and processMidi() run on the audio thread,
// one after the other. Every setter may run on any thread while the audio
// thread renders; a block reads each setting once, so a change is heard from
// the next block (a single frame: from the next frame). setTempo() runs on
// the audio thread between blocks; setSampleRate() while processing is off.
class SynthEngine {
public:
    // The highest main level accepted (+60 dB); see Oscillator::kMaxAmp.
    static constexpr float kMaxMainAmp = 1000.0f;

    SynthEngine();
    SynthEngine(const SynthEngine&) = delete;
    SynthEngine& operator=(const SynthEngine&) = delete;

    void init();          // builds the process-wide wave tables once
    StereoFrame render(); // [audio thread]
    // [audio thread] `frames` frames into left and right, both non-null.
    void renderBlock(float* left, float* right, std::int32_t frames);
    void processMidi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2); // [audio thread]
    void setSampleRate(std::uint32_t rate); // [processing off]
    void setTempo(float bpm);               // [audio thread] between blocks

    // Voice settings; an index other than 0 or 1 is ignored. [any thread]
    void setOscillatorWaveform(std::int32_t index, std::uint8_t waveform);
    void setOscillatorPan(std::int32_t index, float pan);
    void setOscillatorAmp(std::int32_t index, float amp);
    void setEnvelopeAttack(std::int32_t index, std::uint32_t ms);
    void setEnvelopeDecay(std::int32_t index, std::uint32_t ms);
    void setEnvelopeSustain(std::int32_t index, float level);
    void setEnvelopeRelease(std::int32_t index, std::uint32_t ms);
    void setEnvelopeOn(std::int32_t index, bool enable); // only index 1, the filter envelope
    void setMainAmp(float gain);                         // 0..kMaxMainAmp, NaN is 0

    // Filter and delay settings. [any thread]
    void setCutoff(float hz); // NaN and negatives are 0, +inf the largest float
    void setFilterOn(bool enable);
    void setFilterPassType(std::uint8_t type);
    void setFilterSlopeType(std::uint8_t type);
    void setFilterResonance(float amount);
    void setFilterCentreWidth(float hz);
    void setFilterPoleRadius(float radius);
    void setDelayOn(bool enable);
    void setDelayTime(std::uint8_t index);
    void setDelayFeedbackMode(std::uint8_t mode);
    void setDelayFeedback(float amount);
    void setDelayDamp(float hz);
    void setDelayMix(float amount);

    // Reads for the parameter read-back and display; an indexed read with an
    // index other than 0 or 1 answers 0. [any thread]
    std::int32_t getOscillatorWaveform(std::int32_t index) const;
    float getOscillatorPan(std::int32_t index) const;
    float getOscillatorAmp(std::int32_t index) const;
    std::uint32_t getEnvelopeAttack(std::int32_t index) const;
    std::uint32_t getEnvelopeDecay(std::int32_t index) const;
    float getEnvelopeSustain(std::int32_t index) const;
    std::uint32_t getEnvelopeRelease(std::int32_t index) const;
    bool isEnvelopeOn(std::int32_t index) const;
    float getMainAmp() const { return mainAmp; }

    float getCutoff() const { return cutoff; }
    float getDisplayedCutoff() const;
    bool isFilterOn() const { return filter.isOn(); }
    PassType getFilterPassType() const { return filter.getPassType(); }
    SlopeType getFilterSlopeType() const { return filter.getSlopeType(); }
    float getFilterResonance() const { return filter.getResonance(); }
    float getFilterCentreWidth() const { return filter.getCentreWidth(); }
    float getFilterPoleRadius() const { return filter.getPoleRadius(); }
    float getFilterBandLow() const { return filter.getBandLow(); }
    float getFilterBandHigh() const { return filter.getBandHigh(); }
    bool isResonanceInUse() const { return filter.hasResonance(); }
    bool isCentreWidthInUse() const;
    bool isDelayOn() const { return delay.isOn(); }
    bool isDelayDampingOn() const { return delay.isDampingOn(); }
    std::int32_t getDelayTime() const { return delay.getTime(); }
    FeedbackMode getDelayFeedbackMode() const { return delay.getFeedbackMode(); }
    float getDelayFeedback() const { return delay.getFeedback(); }
    float getDelayDamp() const { return delay.getDamp(); }
    float getDelayMix() const { return delay.getMix(); }

    // The components, for tests and benchmarks that look inside.
    const OscillatorPair& getOscillators() const { return oscillators; }
    const Envelope& getAmpEnvelope() const { return ampEnvelope; }
    const Envelope& getFilterEnvelope() const { return filterEnvelope; }
    const Filter& getFilter() const { return filter; }
    const StereoDelay& getDelay() const { return delay; }

private:
    void renderPiece(float* left, float* right, std::int32_t frames);
    std::int32_t renderVoice(float* left, float* right, std::int32_t frames);
    void filterVoice(float* left, float* right, std::int32_t frames);
    StereoFrame renderChain();
    StereoFrame renderBareVoice();
    StereoFrame envelopeStage(StereoFrame frame);
    StereoFrame filterStage(StereoFrame frame);
    StereoFrame delayStage(StereoFrame frame);
    void applyBaseCutoff();
    void honourCutoffRestore();
    Envelope* envelopeAt(std::int32_t index);
    const Envelope* envelopeAt(std::int32_t index) const;

    OscillatorPair oscillators;
    Envelope ampEnvelope;
    Envelope filterEnvelope;
    StereoDelay delay;
    Filter filter;
    std::uint8_t lastNote = 0;
    Relaxed<float> cutoff{0.0f};
    Relaxed<float> mainAmp{1.0f};
    std::array<Envelope*, 2> envelopes{&ampEnvelope, &filterEnvelope};

    // A setter that hands the filter back its base cutoff may race the audio
    // thread's last modulated write. It bumps this request; the audio thread
    // puts the base cutoff back before the filter next runs if that write won.
    Relaxed<std::uint32_t> cutoffRestoreRequests{0};
    std::uint32_t cutoffRestoresDone = 0;

    // The sweep's last power and filter design. [audio thread]
    SweepMemo sweepMemo;
};

} // namespace quor
