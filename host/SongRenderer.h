#pragma once

#include "host/AutomationCurve.h"
#include "host/SilenceWatch.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace quor {

class AudioSink;
class SongSchedule;
class VstPlugin;

// A parameter index and the course it follows during the render.
struct AutomationLane {
    int parameter = 0;
    AutomationCurve curve;
};

struct RenderStatistics {
    // Frames rendered: the end frame, or where the sound died away.
    std::int64_t frames = 0;
    // Largest absolute sample of any channel (not-a-number samples left out).
    float peak = 0.0f;
    // Samples beyond full scale (magnitude above 1), which an integer
    // format cannot hold.
    std::int64_t clipped = 0;
    // Wall time spent inside the plug-in's processReplacing alone.
    double processSeconds = 0.0;
};

// Plays a schedule through a plug-in. The plug-in acts on an event list at
// the start of the next block whatever its deltaFrames say, so the renderer
// ends a block wherever a message, a tempo change or (while a parameter is
// automated) a 64-frame boundary falls: every message then starts a block and
// takes effect on its exact frame.
class SongRenderer {
public:
    using Progress = std::function<void(std::int64_t done, std::int64_t total)>;

    // The plug-in must have its sample rate and block size set already.
    // `silentEnd`: end the render early, on the frame where the sound has
    // died away; `endFrame` still bounds it.
    SongRenderer(VstPlugin& plugin, const SongSchedule& schedule, std::vector<AutomationLane> lanes,
                 std::int64_t endFrame, std::optional<SilenceWatch> silentEnd = std::nullopt);

    // Switches processing on, renders frames 0 to endFrame − 1 (or to the
    // silent end) into `sink` (none: render only), and switches processing
    // off again. Offline, the
    // calling thread is the plug-in's audio thread for the whole render.
    // [the thread that set the plug-in up]
    RenderStatistics render(AudioSink* sink, const Progress& progress = {});

    // Automated parameters take a new value at least this often.
    static constexpr std::int64_t kAutomationGrid = 64;

private:
    void applyAutomation(std::int64_t frame);

    VstPlugin& plugin;
    const SongSchedule& schedule;
    std::vector<AutomationLane> lanes;
    std::vector<float> lastApplied;
    std::int64_t endFrame;
    std::optional<SilenceWatch> silentEnd;
    std::int64_t automationEndFrame = -1;
};

} // namespace quor
