#include "engine/Envelope.h"

#include "common/Saturate.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor {

namespace {

constexpr std::uint32_t kFallbackRate = 44100;

// A position stops at the top instead of wrapping: an envelope whose level is
// never taken counts for ever, and a wrapped release would sound again.
void count(std::uint32_t& position) {
    if (position != std::numeric_limits<std::uint32_t>::max()) {
        ++position;
    }
}

float ratio(std::uint32_t position, std::uint32_t length) {
    return static_cast<float>(position) / static_cast<float>(length);
}

} // namespace

std::uint32_t Envelope::toSamples(std::uint32_t ms) const {
    // Single precision throughout, truncated once at the end: 7 ms at
    // 44100 Hz is 308 samples, and 350 ms is 15435.
    const float seconds = static_cast<float>(ms) / 1000.0f;
    return saturatingTruncate<std::uint32_t>(seconds * static_cast<float>(sampleRate.load()));
}

void Envelope::setAttack(std::uint32_t ms) {
    const std::uint32_t time = std::min(ms, kMaxTimeMs);
    attackMs = time;
    attackLength = toSamples(time);
}

void Envelope::setDecay(std::uint32_t ms) {
    const std::uint32_t time = std::min(ms, kMaxTimeMs);
    decayMs = time;
    decayLength = toSamples(time);
}

void Envelope::setRelease(std::uint32_t ms) {
    const std::uint32_t time = std::min(ms, kMaxTimeMs);
    releaseMs = time;
    releaseLength = toSamples(time);
}

void Envelope::setSustain(float level) {
    if (std::isnan(level)) {
        return;
    }
    sustain = level < 0.0f ? 0.0f : std::min(level, 1.0f);
}

void Envelope::setSampleRate(std::uint32_t rate) {
    sampleRate = rate == 0 ? kFallbackRate : rate;
}

void Envelope::trigger() {
    attackPos = 0;
    decayPos = 0;
    releasePos = 0;
    stage = EnvelopeStage::Attack;
    active = true;
}

void Envelope::release() {
    stage = EnvelopeStage::Release;
}

float Envelope::level() {
    // The cases fall through on purpose: a stage that has run out hands over
    // to the next one within the same call, so zero-length stages take no
    // sample of their own.
    switch (stage) {
    case EnvelopeStage::Attack: {
        const std::uint32_t length = attackLength;
        if (attackPos < length) {
            return ratio(attackPos, length);
        }
        stage = EnvelopeStage::Decay;
        [[fallthrough]];
    }
    case EnvelopeStage::Decay: {
        const std::uint32_t length = decayLength;
        if (decayPos < length) {
            return 1.0f - (1.0f - sustain) * ratio(decayPos, length);
        }
        stage = EnvelopeStage::Sustain;
        [[fallthrough]];
    }
    case EnvelopeStage::Sustain:
        return sustain;
    case EnvelopeStage::Release: {
        const std::uint32_t length = releaseLength;
        if (releasePos < length) {
            // Always from the sustain level, wherever the note-off caught it.
            return (1.0f - ratio(releasePos, length)) * sustain;
        }
        active = false;
        return 0.0f;
    }
    }
    return 0.0f;
}

void Envelope::advance() {
    switch (stage) {
    case EnvelopeStage::Attack:
        count(attackPos);
        break;
    case EnvelopeStage::Decay:
        count(decayPos);
        break;
    case EnvelopeStage::Release:
        count(releasePos);
        break;
    case EnvelopeStage::Sustain:
        break;
    }
}

StereoFrame Envelope::process(StereoFrame frame) {
    const float gain = level();
    return {frame.left * gain, frame.right * gain};
}

float Envelope::process(float value) {
    return level() * value;
}

} // namespace quor
