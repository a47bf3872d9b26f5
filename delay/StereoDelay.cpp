#include "delay/StereoDelay.h"

#include "common/BlockSize.h"
#include "common/Saturate.h"
#include "common/Tempo.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <type_traits>

namespace quor {

namespace {

constexpr std::uint32_t kDefaultSampleRate = 44100;
constexpr float kDampingOffHz = 22000.0f;

// Beats per time index: a sixteenth note up to four bars of four beats.
constexpr std::array<double, StereoDelay::kNumTimes> kBeats = {0.25, 0.5, 0.75, 1.0,
                                                               2.0,  4.0, 8.0,  16.0};

} // namespace

StereoDelay::StereoDelay() {
    updateLengths();
    // A new line holds nothing, so its first write must not ramp from frame 0.
    resync = true;
    dampingFilter.setOn(false);
    dampingFilter.setPassType(kPassLow);
    dampingFilter.setSlopeType(0);
}

void StereoDelay::setOn(bool enable) {
    const bool wasOn = on;
    on = enable;
    if (wasOn && !enable) {
        clearRequests.increment();
    }
}

void StereoDelay::setTime(std::int32_t index) {
    timeIndex = std::clamp(index, 0, kNumTimes - 1);
}

void StereoDelay::setFeedbackMode(FeedbackMode mode) {
    feedbackMode = std::clamp(mode, kFeedbackNone, kFeedbackPingPong);
}

void StereoDelay::setFeedback(float amount) {
    if (std::isnan(amount)) {
        return;
    }
    feedback = amount < 0.0f ? 0.0f : std::min(amount, 1.0f);
}

void StereoDelay::setDamp(float hz) {
    damp = hz > 0.0f ? hz : 0.0f;
    // The test is on hz, not on the stored value: a NaN is stored as 0, which
    // would otherwise read as a valid cutoff and switch damping on.
    if (std::isnan(hz) || hz >= kDampingOffHz) {
        dampingFilter.setOn(false);
        return;
    }
    dampingFilter.setOn(true);
    dampingFilter.setCutoff(hz);
}

void StereoDelay::setMix(float amount) {
    if (std::isnan(amount)) {
        return;
    }
    mix = amount < -1.0f ? -1.0f : std::min(amount, 1.0f);
}

void StereoDelay::setTempo(float bpm) {
    // A growth below reads the ring, so an emptying asked for earlier comes first.
    applyPendingClear();
    const float oldTempo = tempo;
    if (!(bpm > 0.0f)) {
        bpm = kDefaultTempo;
    }
    tempo = bpm;
    tempoDropped = oldTempo > bpm;
    updateLengths();
}

void StereoDelay::setSampleRate(std::uint32_t rate) {
    sampleRate = rate == 0 ? kDefaultSampleRate : rate;
    updateLengths();
    std::fill_n(buffer.get(), bufferLength, StereoFrame{});
    // The frame last written is gone; the next write must not ramp from it.
    resync = true;
    dampingFilter.setSampleRate(sampleRate);
}

void StereoDelay::updateLengths() {
    const float samplesPerBeat =
        static_cast<float>(static_cast<double>(sampleRate) * 60.0 / static_cast<double>(tempo));
    // The + 1 is added in double so that a saturated count cannot wrap to 0.
    const std::uint32_t need = saturatingTruncate<std::uint32_t>(
        std::floor(static_cast<double>(samplesPerBeat * 16.0f) + 0.5) + 1.0);
    if (need > bufferLength) {
        const std::uint32_t headroom =
            saturatingTruncate<std::uint32_t>(static_cast<float>(need) * 0.01f);
        grow(std::uint64_t{need} + headroom);
    }
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        lengths[i] = saturatingTruncate<std::uint32_t>(
            std::floor(static_cast<double>(samplesPerBeat) * kBeats[i] + 0.5));
    }
}

void StereoDelay::grow(std::uint64_t frames) {
    const std::uint32_t oldLength = bufferLength;
    // Beyond the cap the need comes from an absurd tempo or rate; it fails like
    // an allocation would, and the lengths that no longer fit stay silent.
    if (frames <= oldLength || frames > kMaxBufferLength) {
        return;
    }
    const auto newLength = static_cast<std::uint32_t>(frames);
    // Reallocated in place where the allocator can: a line of megabytes keeps
    // its pages rather than being copied into fresh ones, which a tempo drop
    // would otherwise pay for with a page fault on every page, on the audio
    // thread. On failure the old line stays as it was.
    void* const grown = std::realloc(buffer.get(), std::size_t{newLength} * sizeof(StereoFrame));
    if (grown == nullptr) {
        return;
    }
    static_cast<void>(buffer.release());
    buffer.reset(static_cast<StereoFrame*>(grown));
    StereoFrame* const ring = buffer.get();

    // Unwrap: the frames before the write position belong after the old end,
    // so that the ring read from the write position on is unchanged and every
    // pending echo keeps its due time. The new zero frames then lie just
    // behind the write position.
    const std::uint32_t w = writeIndex;
    const std::uint32_t added = newLength - oldLength;
    const std::uint32_t carried = (oldLength > 0) ? std::min(w, added) : 0;
    std::copy_n(ring, carried, ring + oldLength);
    std::fill(ring + oldLength + carried, ring + newLength, StereoFrame{});
    if (oldLength > 0 && w > 0) {
        if (w > added) {
            std::copy(ring + added, ring + w, ring);
            std::fill(ring + (w - added), ring + w, StereoFrame{});
        } else {
            std::fill(ring, ring + w, StereoFrame{});
        }
        if (lastWriteIndex < w) {
            lastWriteIndex =
                static_cast<std::uint32_t>((std::uint64_t{lastWriteIndex} + oldLength) % newLength);
        }
    }
    bufferLength = newLength;
}

void StereoDelay::fillGap(std::uint32_t from, std::uint32_t to) {
    const std::uint32_t length = bufferLength;
    if (from >= length || to >= length || from == to || from + 1 == to) {
        return;
    }
    const std::uint32_t span = from < to ? to - from : length + to - from;
    const StereoFrame start = buffer[from];
    const StereoFrame end = buffer[to];
    const float spanFrames = static_cast<float>(span);
    const float stepLeft = (end.left - start.left) / spanFrames;
    const float stepRight = (end.right - start.right) / spanFrames;
    std::uint32_t index = from;
    for (std::uint32_t k = 1; k < span; ++k) {
        index = index + 1 == length ? 0 : index + 1;
        const float steps = static_cast<float>(k);
        buffer[index] = {start.left + steps * stepLeft, start.right + steps * stepRight};
    }
}

void StereoDelay::processBlock(float* left, float* right, std::int32_t frames) {
    applyPendingClear();
    const Settings now = settings();
    std::int32_t done = 0;
    // The frame after a resize or an emptying has its own bookkeeping.
    while (done < frames && (resync || tempoDropped)) {
        const StereoFrame frame = step({left[done], right[done]}, now);
        left[done] = frame.left;
        right[done] = frame.right;
        ++done;
    }
    const std::int32_t rest = frames - done;
    if (now.length > 0 && now.gap < now.length && now.gap >= static_cast<std::uint32_t>(rest)) {
        echoBlock(left + done, right + done, rest, now);
        return;
    }
    for (std::int32_t i = done; i < frames; ++i) {
        const StereoFrame frame = step({left[i], right[i]}, now);
        left[i] = frame.left;
        right[i] = frame.right;
    }
}

// step() over a block whose echoes were all written before it: with the gap
// at least the block long, no frame read here is written here, so every echo
// is read first, the feedback damped as one block, and the writes and the
// clearing of read frames then made in step()'s order.
void StereoDelay::echoBlock(float* left, float* right, std::int32_t frames, const Settings& now) {
    StereoFrame* const ring = buffer.get();
    const std::uint32_t length = now.length;
    float wetLeft[kMaxBlock];
    float wetRight[kMaxBlock];
    float backLeft[kMaxBlock];
    float backRight[kMaxBlock];
    // The mode is fixed for the block; each loop below is feedbackFrame() for
    // one of them.
    const auto readEchoes = [&](auto mode) {
        std::uint32_t w = writeIndex;
        for (std::int32_t i = 0; i < frames; ++i) {
            const StereoFrame wet = ring[w];
            wetLeft[i] = wet.left;
            wetRight[i] = wet.right;
            const Pair written = feedbackFrame(decltype(mode)::value, now.feedback,
                                               Pair{left[i], right[i]}, Pair{wet.left, wet.right});
            backLeft[i] = written[0];
            backRight[i] = written[1];
            w = w + 1 == length ? 0 : w + 1;
        }
    };
    switch (now.mode) {
    case kFeedbackCross:
        readEchoes(std::integral_constant<FeedbackMode, kFeedbackCross>{});
        break;
    case kFeedbackPingPong:
        readEchoes(std::integral_constant<FeedbackMode, kFeedbackPingPong>{});
        break;
    default:
        readEchoes(std::integral_constant<FeedbackMode, kFeedbackNone>{});
        break;
    }
    if (now.damping) {
        dampingFilter.processBlock(backLeft, backRight, frames);
    }
    std::uint32_t w = writeIndex;
    std::uint32_t target = 0;
    for (std::int32_t i = 0; i < frames; ++i) {
        const std::uint32_t ahead = length - w;
        target = now.gap < ahead ? w + now.gap : now.gap - ahead;
        ring[target] = {backLeft[i], backRight[i]};
        ring[w] = StereoFrame{};
        w = w + 1 == length ? 0 : w + 1;
    }
    if (frames > 0) {
        lastWriteIndex = target;
        writeIndex = w;
    }
    mixBlock(left, right, wetLeft, wetRight, frames, now.mix);
}

void StereoDelay::mixBlock(float* left, float* right, const float* wetLeft, const float* wetRight,
                           std::int32_t frames, float m) {
    // As in step(): each side is scaled only where the mix leans away from it.
    if (m < 0.0f) {
        const float wetGain = 1.0f + m;
        for (std::int32_t i = 0; i < frames; ++i) {
            left[i] = left[i] + wetLeft[i] * wetGain;
            right[i] = right[i] + wetRight[i] * wetGain;
        }
    } else if (m > 0.0f) {
        const float dryGain = 1.0f - m;
        for (std::int32_t i = 0; i < frames; ++i) {
            left[i] = left[i] * dryGain + wetLeft[i];
            right[i] = right[i] * dryGain + wetRight[i];
        }
    } else {
        for (std::int32_t i = 0; i < frames; ++i) {
            left[i] = left[i] + wetLeft[i];
            right[i] = right[i] + wetRight[i];
        }
    }
}

[[gnu::cold]] void StereoDelay::clear() {
    std::fill_n(buffer.get(), bufferLength, StereoFrame{});
    writeIndex = 0;
    // An emptied line has no last written frame to ramp from.
    resync = true;
}

[[gnu::cold]] void StereoDelay::bridgeGap(std::uint32_t w, std::uint32_t gap,
                                          std::uint32_t target) {
    const std::uint32_t length = bufferLength;
    const std::uint64_t last = lastWriteIndex;
    const std::uint64_t lastUnwrapped = last < w ? last + length : last;
    if (std::uint64_t{w} + gap > lastUnwrapped + 1) {
        fillGap(lastWriteIndex, target);
    }
}

} // namespace quor
