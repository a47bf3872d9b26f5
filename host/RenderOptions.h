#pragma once

#include "host/AutomationCurve.h"
#include "host/ParameterSetting.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace quor {

// Float32, Pcm16 and Pcm24 are WAV files; Raw is headerless little-endian
// 32-bit float (RawAudioWriter).
enum class SampleFormat { Float32, Pcm16, Pcm24, Raw };

// A parameter to ramp, by name or index, and its course: `points` as
// written, read once the plug-in and the settings are known; `curve` has the
// points' times, and their values when normalised.
struct AutomationRequest {
    std::string parameter;
    std::string points;
    AutomationCurve curve;
};

// Everything the command line asks of one render.
struct RenderOptions {
    std::filesystem::path song;
    std::filesystem::path output;
    std::optional<std::filesystem::path> plugin;
    std::uint32_t sampleRate = 44100;
    int blockSize = 256;
    std::optional<double> tempo;
    // A factory preset by name, applied before the patches and parameters.
    std::optional<std::string> preset;
    std::vector<std::filesystem::path> patches;
    std::vector<ParameterSetting> parameters;
    std::vector<AutomationRequest> automations;
    // Rendered after the last note-off; none: until the sound has died away.
    std::optional<double> tailSeconds;
    // The longest render carried out, in seconds: a song far longer is most
    // likely a broken file, and its audio would fill the disk.
    double maxLengthSeconds = 3600.0;
    SampleFormat format = SampleFormat::Float32;
    bool quiet = false;
    bool bench = false;
    bool help = false;
    // Print the plug-in's identity and parameter texts instead of rendering.
    bool listParameters = false;
    // Print the factory bank instead of rendering.
    bool listPresets = false;
};

} // namespace quor
