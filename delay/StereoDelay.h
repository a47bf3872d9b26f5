#pragma once

#include "common/Relaxed.h"
#include "common/StereoFrame.h"
#include "common/StereoPair.h"
#include "common/Tempo.h"
#include "filter/Filter.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace quor {

using FeedbackMode = std::int32_t;
inline constexpr FeedbackMode kFeedbackNone = 0;
inline constexpr FeedbackMode kFeedbackCross = 1;
inline constexpr FeedbackMode kFeedbackPingPong = 2;

// Tempo-synchronised stereo delay: a ring of stereo frames sized for sixteen
// beats at the current tempo and rate plus 1 % headroom. It only ever grows; a
// tempo drop grows it on the audio thread, keeps every pending echo on time
// and bridges the gap in front of the write position with a straight line.
//
// Threads: on, time, mode, feedback, damping and mix may be set from any
// thread while process() runs. setTempo() runs on the audio thread before a
// block. setSampleRate() reallocates and must come while processing is off,
// as the plug-in interface guarantees.
class StereoDelay {
public:
    static constexpr int kNumTimes = 8;
    // The longest line we allocate: sixteen beats at 20 BPM and 192 kHz plus
    // the 1 % headroom. A longer need is treated like a failed allocation.
    static constexpr std::uint32_t kMaxBufferLength = 9308161;

    StereoDelay();
    StereoDelay(const StereoDelay&) = delete;
    StereoDelay& operator=(const StereoDelay&) = delete;

    void setOn(bool enable); // [any thread]
    bool isOn() const { return on; }
    void setTime(std::int32_t index);        // [any thread] kept inside 0..7
    void setFeedbackMode(FeedbackMode mode); // [any thread] kept inside 0..2
    void setFeedback(float amount);          // [any thread]
    void setDamp(float hz);                  // [any thread]
    void setMix(float amount);               // [any thread]
    void setTempo(float bpm);                // [audio thread] between blocks
    void setSampleRate(std::uint32_t rate);  // [processing off]
    StereoFrame process(StereoFrame frame);  // [audio thread] inline below
    // [audio thread] process() on each of `frames` frames in place, with the
    // settings read once.
    void processBlock(float* left, float* right, std::int32_t frames);

    std::int32_t getTime() const { return timeIndex; }
    FeedbackMode getFeedbackMode() const { return feedbackMode; }
    float getFeedback() const { return feedback; }
    float getDamp() const { return damp; }
    float getMix() const { return mix; }
    bool isDampingOn() const { return dampingFilter.isOn(); }

    // For tests and diagnostics; read on the audio thread or while it is idle.
    std::uint32_t getBufferLength() const { return bufferLength; }
    std::uint32_t getLength(int index) const { return lengths[static_cast<std::size_t>(index)]; }
    // A pending emptying counts as done: switching off empties the line at once
    // as far as anyone can observe.
    std::uint32_t getWriteIndex() const {
        return clearRequests.load() != clearsDone ? 0 : writeIndex;
    }
    float getTempo() const { return tempo; }

private:
    using Pair = StereoPair;

    // What one frame's processing reads of the settings.
    struct Settings {
        std::uint32_t length;
        std::uint32_t gap;
        FeedbackMode mode;
        float feedback;
        bool damping;
        float mix;
    };
    Settings settings() const;
    StereoFrame step(StereoFrame frame, const Settings& now);
    void echoBlock(float* left, float* right, std::int32_t frames, const Settings& now);
    static void mixBlock(float* left, float* right, const float* wetLeft, const float* wetRight,
                         std::int32_t frames, float mix);

    static Pair feedbackFrame(FeedbackMode mode, float fb, Pair in, Pair echo);

    void updateLengths();
    void grow(std::uint64_t frames);
    void fillGap(std::uint32_t from, std::uint32_t to);
    void clear();
    void applyPendingClear();
    void bridgeGap(std::uint32_t w, std::uint32_t gap, std::uint32_t target);

    Relaxed<bool> on{false};
    std::uint32_t sampleRate = 44100;
    // Held from malloc, so that growing can reallocate in place.
    struct FreeFrames {
        void operator()(StereoFrame* frames) const { std::free(frames); }
    };
    std::unique_ptr<StereoFrame[], FreeFrames> buffer;
    Relaxed<std::int32_t> timeIndex{2};
    Relaxed<FeedbackMode> feedbackMode{kFeedbackNone};
    Relaxed<float> feedback{0.5f};
    Relaxed<float> damp{0.0f};
    Relaxed<float> mix{0.0f};
    float tempo = kDefaultTempo;
    bool tempoDropped = false;
    bool resync = false;
    std::uint32_t writeIndex = 0;
    std::uint32_t lastWriteIndex = 0;
    std::uint32_t bufferLength = 0;
    std::array<std::uint32_t, kNumTimes> lengths{};
    Filter dampingFilter;

    // Switching off asks the audio thread to empty the line before it next
    // reads it, so a setter never writes the ring processing is reading.
    Relaxed<std::uint32_t> clearRequests{0};
    std::uint32_t clearsDone = 0;
};

// --- Per-sample processing --------------------------------------------------
// Defined here so that the engine's per-sample function can inline it; the
// rare work (emptying the line, bridging a gap after a tempo drop) stays out
// of line in StereoDelay.cpp.

// Mode 2 routes the input and the echo across, mode 1 only the input.
inline StereoDelay::Pair StereoDelay::feedbackFrame(FeedbackMode mode, float fb, Pair in,
                                                    Pair echo) {
    switch (mode) {
    case kFeedbackCross:
        return fb * (__builtin_shufflevector(in, in, 1, 0) + echo);
    case kFeedbackPingPong: {
        const Pair sum = in + echo;
        return fb * __builtin_shufflevector(sum, sum, 1, 0);
    }
    default:
        return fb * (in + echo);
    }
}

inline void StereoDelay::applyPendingClear() {
    const std::uint32_t requested = clearRequests;
    if (requested != clearsDone) {
        clearsDone = requested;
        clear();
    }
}

inline StereoDelay::Settings StereoDelay::settings() const {
    return {bufferLength,         lengths[static_cast<std::size_t>(timeIndex.load())],
            feedbackMode,         feedback,
            dampingFilter.isOn(), mix};
}

inline StereoFrame StereoDelay::process(StereoFrame frame) {
    applyPendingClear();
    return step(frame, settings());
}

inline StereoFrame StereoDelay::step(StereoFrame frame, const Settings& now) {
    Pair wet{};
    const std::uint32_t length = now.length;
    if (length > 0) {
        const std::uint32_t w = writeIndex;
        const std::uint32_t gap = now.gap;
        StereoFrame* const ring = buffer.get();
        if (gap < length) {
            wet = toPair(ring[w]);
            // (w + gap) mod length, without a division: both terms are below
            // the length, so at most one length comes off.
            const std::uint32_t ahead = length - w;
            const std::uint32_t target = gap < ahead ? w + gap : gap - ahead;
            if (resync) {
                resync = false;
                lastWriteIndex = target;
            }
            StereoFrame written =
                toFrame(feedbackFrame(now.mode, now.feedback, toPair(frame), wet));
            if (now.damping) {
                written = dampingFilter.process(written);
            }
            ring[target] = written;
            if (tempoDropped) {
                tempoDropped = false;
                bridgeGap(w, gap, target);
            }
            lastWriteIndex = target;
        } else {
            tempoDropped = false;
            resync = true;
        }
        ring[w] = StereoFrame{};
        writeIndex = w + 1 == length ? 0 : w + 1;
    }
    // Each side is scaled only where the mix leans away from it, so mix 0 sums
    // both unscaled.
    Pair dry = toPair(frame);
    const float m = now.mix;
    if (m < 0.0f) {
        wet *= 1.0f + m;
    } else if (m > 0.0f) {
        dry *= 1.0f - m;
    }
    return toFrame(dry + wet);
}

} // namespace quor
