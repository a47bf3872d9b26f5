#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"

#include <cstdint>

namespace quor {

enum class EnvelopeStage : std::int32_t { Attack = 0, Decay = 1, Sustain = 2, Release = 3 };

// Linear ADSR counting whole samples. Stage changes happen only when the level
// is taken, never when a sample is counted. Times and sustain may be set from
// any thread; trigger, release, level and advance belong to the audio thread.
class Envelope {
public:
    static constexpr std::uint32_t kMaxTimeMs = 10000;

    Envelope() = default;
    Envelope(const Envelope&) = delete;
    Envelope& operator=(const Envelope&) = delete;

    void setAttack(std::uint32_t ms);        // [any thread]
    void setDecay(std::uint32_t ms);         // [any thread]
    void setRelease(std::uint32_t ms);       // [any thread]
    void setSustain(float level);            // [any thread]
    void setSampleRate(std::uint32_t rate);  // [any thread] lengths follow
    void setOn(bool enable) { on = enable; } // [any thread]
    bool isOn() const { return on; }

    std::uint32_t getAttack() const { return attackMs; }
    std::uint32_t getDecay() const { return decayMs; }
    std::uint32_t getRelease() const { return releaseMs; }
    float getSustain() const { return sustain; }
    std::uint32_t getAttackLength() const { return attackLength; }
    std::uint32_t getDecayLength() const { return decayLength; }
    std::uint32_t getReleaseLength() const { return releaseLength; }

    void trigger(); // [audio thread]
    void release(); // [audio thread]
    bool isActive() const { return active; }
    EnvelopeStage getStage() const { return stage; }
    float level();                          // [audio thread]
    void advance();                         // [audio thread]
    StereoFrame process(StereoFrame frame); // [audio thread]
    float process(float value);             // [audio thread]

    // [audio thread] The block forms. renderLevels takes the level and counts
    // a sample, as level() then advance(), for up to `frames` samples while
    // the envelope is active; the sample that ends it is included. It returns
    // how many levels it wrote. skip counts `frames` samples without taking
    // the level, as advance() repeated.
    std::int32_t renderLevels(float* levels, std::int32_t frames);
    void skip(std::int32_t frames);

private:
    std::uint32_t toSamples(std::uint32_t ms) const;
    std::int32_t renderRun(float* levels, std::int32_t frames);

    Relaxed<bool> on{false};
    Relaxed<std::uint32_t> sampleRate{44100};
    Relaxed<std::uint32_t> attackMs{0};
    Relaxed<std::uint32_t> decayMs{0};
    Relaxed<float> sustain{1.0f};
    Relaxed<std::uint32_t> releaseMs{0};
    bool active = false;
    EnvelopeStage stage = EnvelopeStage::Attack;
    Relaxed<std::uint32_t> attackLength{0};
    Relaxed<std::uint32_t> decayLength{0};
    Relaxed<std::uint32_t> releaseLength{0};
    std::uint32_t attackPos = 0;
    std::uint32_t decayPos = 0;
    std::uint32_t releasePos = 0;
};

} // namespace quor
