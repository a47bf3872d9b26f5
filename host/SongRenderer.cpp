/*
 * Drives the plug-in through a song in blocks of varying length, cut so that each message and
 * tempo change falls on a block's first frame. Before each block the plug-in gets its automation
 * values, events and transport position, in that order; afterwards the output is measured, passed
 * to the sink and counted. The render stops at the end frame, or earlier where the silence watch
 * finds the sound has ended.
 */
#include "host/SongRenderer.h"

#include "host/AudioSink.h"
#include "host/SongSchedule.h"
#include "host/VstEventList.h"
#include "host/VstPlugin.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

namespace quor {

// NaN equals nothing, so each lane's first value is sent whatever it is.
SongRenderer::SongRenderer(VstPlugin& plugin, const SongSchedule& schedule,
                           std::vector<AutomationLane> lanes, std::int64_t endFrame,
                           std::optional<SilenceWatch> silentEnd)
    : plugin(plugin), schedule(schedule), lanes(std::move(lanes)),
      lastApplied(this->lanes.size(), std::numeric_limits<float>::quiet_NaN()),
      endFrame(std::max<std::int64_t>(endFrame, 0)), silentEnd(std::move(silentEnd)) {
    // The members are named through this because the parameters hide them: lanes has been moved
    // from, and endFrame is not yet clamped.
    for (const AutomationLane& lane : this->lanes) {
        // Curves may run past the render (or far past any int64); they are
        // cut at its end.
        const double last = std::ceil(lane.curve.endSeconds() * schedule.sampleRate());
        // Compared as doubles before the cast, since converting a double too large for int64 is
        // undefined. A curve ending at frame 0.4 is rounded up to 1, the first whole frame at
        // which it is complete.
        automationEndFrame = std::max(automationEndFrame, last < static_cast<double>(this->endFrame)
                                                              ? static_cast<std::int64_t>(last)
                                                              : this->endFrame);
    }
}

void SongRenderer::applyAutomation(std::int64_t frame) {
    const double seconds = static_cast<double>(frame) / schedule.sampleRate();
    for (std::size_t i = 0; i < lanes.size(); ++i) {
        const float value = lanes[i].curve.valueAt(seconds);
        // Sent only when it changes: a plug-in may do real work per call.
        if (!(value == lastApplied[i])) {
            plugin.setParameter(lanes[i].parameter, value);
            lastApplied[i] = value;
        }
    }
}

RenderStatistics SongRenderer::render(AudioSink* sink, const Progress& progress) {
    using Clock = std::chrono::steady_clock;
    // At least 1, or a block could be empty and the loop would never advance.
    const int blockSize = std::max(plugin.blockSize(), 1);
    const auto channelCount = static_cast<std::size_t>(plugin.numOutputs());
    const auto inputCount = static_cast<std::size_t>(std::max(plugin.numInputs(), 0));
    std::vector<std::vector<float>> outputStorage(channelCount,
                                                  std::vector<float>(blockSize, 0.0f));
    std::vector<std::vector<float>> inputStorage(inputCount, std::vector<float>(blockSize, 0.0f));
    std::vector<float*> outputs;
    std::vector<float*> inputs;
    for (auto& channel : outputStorage) {
        outputs.push_back(channel.data());
    }
    for (auto& channel : inputStorage) {
        inputs.push_back(channel.data());
    }
    // The same buffers as outputs, seen read-only by the silence watch and the sink. The storage
    // is never resized, so the pointers hold for the whole render.
    std::vector<const float*> written(outputs.begin(), outputs.end());
    // Room for the busiest frame is enough, because a block ends where the next message is due.
    VstEventList events(std::max<std::size_t>(schedule.busiestFrame(), 1));

    const auto& messages = schedule.messages();
    const auto& spans = schedule.tempoSpans();
    std::size_t nextMessage = 0;
    std::size_t nextSpan = 0;
    RenderStatistics statistics;
    Clock::duration processTime{};

    plugin.resume();
    std::int64_t frame = 0;
    while (frame < endFrame) {
        // Inclusive, so that the closing value of the curves is sent at automationEndFrame itself;
        // after that no lane is evaluated again.
        if (frame <= automationEndFrame) {
            applyAutomation(frame);
        }

        events.clear();
        while (nextMessage < messages.size() && messages[nextMessage].frame <= frame) {
            const ScheduledMessage& message = messages[nextMessage++];
            // Every message starts its block, so it is due at the block's first frame.
            events.addMidi(0, std::span(message.bytes.data(), message.size));
        }
        if (events.size() > 0) {
            plugin.processEvents(events);
        }

        while (nextSpan < spans.size() && spans[nextSpan].frame <= frame) {
            ++nextSpan;
        }
        // nextSpan is the first span still to come, so the one before it is in force. This needs a
        // span that starts at frame 0 or earlier.
        const TempoSpan& span = spans[nextSpan - 1];
        plugin.setTransport(static_cast<double>(frame), span.bpm, schedule.quartersAt(frame));

        std::int64_t blockEnd = std::min(frame + blockSize, endFrame);
        // All messages due by now have been taken, so the next one lies later and the block keeps
        // at least one frame.
        if (nextMessage < messages.size()) {
            blockEnd = std::min(blockEnd, messages[nextMessage].frame);
        }
        if (nextSpan < spans.size()) {
            blockEnd = std::min(blockEnd, spans[nextSpan].frame);
        }
        // Grid points count from frame 0, not from the last cut: with a grid of 64, a block
        // starting at 100 ends by 128.
        if (frame < automationEndFrame) {
            // The grid, and the frame where every curve has reached its last
            // value, so that value is sent too.
            blockEnd = std::min(
                {blockEnd, (frame / kAutomationGrid + 1) * kAutomationGrid, automationEndFrame});
        }
        const int frames = static_cast<int>(blockEnd - frame);

        // Cleared every block: a plug-in that adds into its outputs, or
        // writes into its inputs, must not hear the previous block.
        for (auto& channel : outputStorage) {
            std::fill_n(channel.begin(), frames, 0.0f);
        }
        for (auto& channel : inputStorage) {
            std::fill_n(channel.begin(), frames, 0.0f);
        }
        // Only the plug-in's processing is timed, not events, automation or the sink.
        const auto started = Clock::now();
        plugin.processReplacing(inputs.empty() ? nullptr : inputs.data(), outputs.data(), frames);
        processTime += Clock::now() - started;

        std::optional<int> end;
        if (silentEnd) {
            end = silentEnd->endIn(written, frame, frames);
        }
        // When the sound ends inside this block, the frames after that point are neither measured
        // nor written.
        const int kept = end.value_or(frames);
        for (const auto& channel : outputStorage) {
            for (int i = 0; i < kept; ++i) {
                const float size = std::fabs(channel[i]);
                // In this argument order a NaN sample leaves the peak as it was. Clipping is
                // counted per sample and channel, and exactly 1.0 does not count.
                statistics.peak = std::max(statistics.peak, size);
                statistics.clipped += size > 1.0f ? 1 : 0;
            }
        }
        if (sink != nullptr) {
            sink->write(written, kept);
        }
        frame += kept;
        if (progress) {
            // On an early end the total becomes the current frame, so progress still finishes as
            // complete.
            progress(frame, end ? frame : endFrame);
        }
        if (end) {
            break;
        }
    }
    plugin.suspend();
    // The frames actually kept, fewer than endFrame after an early end.
    statistics.frames = frame;
    statistics.processSeconds = std::chrono::duration<double>(processTime).count();
    return statistics;
}

} // namespace quor
