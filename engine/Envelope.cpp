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

// The samples a stage can still give from `position` on, up to `frames`.
std::int32_t runLength(std::uint32_t position, std::uint32_t length, std::int32_t frames) {
    return static_cast<std::int32_t>(
        std::min<std::uint32_t>(length - position, static_cast<std::uint32_t>(frames)));
}

void countMany(std::uint32_t& position, std::int32_t frames) {
    const auto steps = static_cast<std::uint32_t>(frames);
    position = steps > std::numeric_limits<std::uint32_t>::max() - position
                   ? std::numeric_limits<std::uint32_t>::max()
                   : position + steps;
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
    // A session at another rate must hear the times the player set, not the
    // lengths they had at the rate before; the positions counted so far stay.
    attackLength = toSamples(attackMs);
    decayLength = toSamples(decayMs);
    releaseLength = toSamples(releaseMs);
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

std::int32_t Envelope::renderLevels(float* levels, std::int32_t frames) {
    std::int32_t done = 0;
    while (done < frames && active) {
        const std::int32_t run = renderRun(levels + done, frames - done);
        if (run > 0) {
            done += run;
            continue;
        }
        // A stage boundary: the one-sample path moves through it.
        levels[done++] = level();
        advance();
    }
    return done;
}

// Samples inside one stage, where level() changes no stage and advance()
// counts one step each: the same divisions, in a loop the compiler can
// vectorise. Returns 0 where the next sample crosses a boundary.
std::int32_t Envelope::renderRun(float* levels, std::int32_t frames) {
    switch (stage) {
    case EnvelopeStage::Attack: {
        const std::uint32_t length = attackLength;
        if (attackPos >= length) {
            return 0;
        }
        const std::int32_t run = runLength(attackPos, length, frames);
        for (std::int32_t i = 0; i < run; ++i) {
            levels[i] = ratio(attackPos + static_cast<std::uint32_t>(i), length);
        }
        attackPos += static_cast<std::uint32_t>(run);
        return run;
    }
    case EnvelopeStage::Decay: {
        const std::uint32_t length = decayLength;
        if (decayPos >= length) {
            return 0;
        }
        const std::int32_t run = runLength(decayPos, length, frames);
        const float fall = 1.0f - sustain;
        for (std::int32_t i = 0; i < run; ++i) {
            levels[i] = 1.0f - fall * ratio(decayPos + static_cast<std::uint32_t>(i), length);
        }
        decayPos += static_cast<std::uint32_t>(run);
        return run;
    }
    case EnvelopeStage::Sustain:
        std::fill_n(levels, frames, static_cast<float>(sustain));
        return frames;
    case EnvelopeStage::Release: {
        const std::uint32_t length = releaseLength;
        if (releasePos >= length) {
            return 0;
        }
        const std::int32_t run = runLength(releasePos, length, frames);
        const float from = sustain;
        for (std::int32_t i = 0; i < run; ++i) {
            levels[i] = (1.0f - ratio(releasePos + static_cast<std::uint32_t>(i), length)) * from;
        }
        releasePos += static_cast<std::uint32_t>(run);
        return run;
    }
    }
    return 0;
}

void Envelope::skip(std::int32_t frames) {
    switch (stage) {
    case EnvelopeStage::Attack:
        countMany(attackPos, frames);
        break;
    case EnvelopeStage::Decay:
        countMany(decayPos, frames);
        break;
    case EnvelopeStage::Release:
        countMany(releasePos, frames);
        break;
    case EnvelopeStage::Sustain:
        break;
    }
}

} // namespace quor
