#include "host/RenderApp.h"

#include "core/ParameterTable.h"

#include "host/AudioFileSink.h"
#include "host/CommandLine.h"
#include "host/HostError.h"
#include "host/MidiFile.h"
#include "host/OutputTarget.h"
#include "host/ParameterListing.h"
#include "host/PatchFile.h"
#include "host/PresetChoice.h"
#include "host/ProgressBar.h"
#include "host/SettingApplier.h"
#include "host/SongRenderer.h"
#include "host/SongSchedule.h"
#include "host/TextParsing.h"
#include "host/UsageError.h"
#include "host/VstPlugin.h"

#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <utility>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace quor {

namespace {

#ifdef _WIN32
constexpr const char* kDefaultPluginName = "Quor.dll";
#else
constexpr const char* kDefaultPluginName = "Quor.so";
#endif

int resolveParameter(VstPlugin& plugin, const std::string& name, const std::string& origin) {
    if (const auto index = plugin.findParameter(name)) {
        return *index;
    }
    std::string valid;
    for (const std::string& known : plugin.parameterNames()) {
        valid += (valid.empty() ? "" : ", ") + known;
    }
    throw UsageError("the plug-in has no parameter " + text::quoted(name) + " (" + origin +
                     "); valid names: " + valid + "; or an index from 0 to " +
                     std::to_string(plugin.numParameters() - 1));
}

// Quor's parameters are known to the instrument core this program shares with
// the plug-in, so it reads their names and values as a musician writes them.
bool isQuor(VstPlugin& plugin) {
    // All three must agree, because prepare then passes the core's own parameter indices to the
    // plug-in without looking up a name.
    return plugin.uniqueId() == vst::fourCharacters("Quor") && plugin.productString() == "Quor" &&
           plugin.numParameters() == kNumParams;
}

// Any other plug-in: normalised values, in order, so each name is looked up
// as the plug-in reports it after the settings before it.
void applyNormalised(VstPlugin& plugin, const std::vector<ParameterSetting>& settings) {
    for (const ParameterSetting& setting : settings) {
        if (!setting.isNormalised()) {
            throw UsageError(text::quoted(setting.text) + " for " +
                             text::quoted(setting.parameter) + " (" + setting.origin +
                             "): this plug-in takes normalised values only, from norm:0 to norm:1");
        }
        plugin.setParameter(resolveParameter(plugin, setting.parameter, setting.origin),
                            static_cast<float>(setting.number));
    }
}

// Rate, block size and the settings. Answers the warnings about the settings.
std::vector<std::string> prepare(VstPlugin& plugin, const RenderOptions& options,
                                 const std::vector<ParameterSetting>& settings) {
    plugin.setSampleRate(options.sampleRate);
    plugin.setBlockSize(options.blockSize);
    if (!isQuor(plugin)) {
        if (options.preset) {
            throw UsageError("--preset: the plug-in is not Quor, which alone has these presets");
        }
        applyNormalised(plugin, settings);
        return {};
    }
    if (options.preset) {
        PresetChoice::apply(plugin, *options.preset);
    }
    return SettingApplier::apply(settings, [&plugin](ParameterIndex index, float value) {
        plugin.setParameter(index, value);
    });
}

// Writing over an input would destroy it before, or while, it is read.
void refuseInputAsOutput(const OutputTarget& target, const RenderOptions& options) {
    if (target.isSameFileAs(options.song)) {
        throw UsageError("the output " + text::quotedPath(target.path().string()) +
                         " is the song " + text::quotedPath(options.song.string()));
    }
    target.refuseAnyOf(options.patches, "patch file");
}

// The automation's course, its values read as the settings read theirs.
AutomationCurve curveOf(VstPlugin& plugin, const AutomationRequest& request,
                        const std::vector<ParameterSetting>& settings,
                        std::vector<std::string>& warnings) {
    const std::string what = "parameter " + text::quoted(request.parameter) + " (--automate)";
    if (!isQuor(plugin)) {
        return AutomationCurve::parse(request.points, what);
    }
    return AutomationCurve::parse(request.points, what, [&](std::string_view value) {
        return SettingApplier::valueAfter(
            settings, SettingApplier::read(request.parameter, value, "--automate"), warnings);
    });
}

// All three numbers are passed whatever the format uses, as printf ignores extra arguments. The
// format may therefore hold at most three conversions, each for a double; text beyond 63
// characters is cut.
std::string formatted(const char* format, double a, double b = 0.0, double c = 0.0) {
    std::array<char, 64> text{};
    std::snprintf(text.data(), text.size(), format, a, b, c);
    return text.data();
}

// With no tail given, the render goes on after the last note-off until the
// sound has stayed below kQuietDecibels for kQuietSeconds, so releases and
// echoes end by themselves, or for kLongestAutoTail at most.
constexpr double kQuietDecibels = -90.0;
constexpr double kQuietSeconds = 0.2;
constexpr double kLongestAutoTail = 60.0;

// How long a render can be, before it runs.
struct RenderLength {
    std::int64_t songFrames = 0;
    // The end frame: the whole render with a fixed tail, the most it can be
    // with an automatic one.
    std::int64_t largestFrames = 0;
    bool automaticTail = false;
};

// Rounds to the nearest frame, so a product that lands just under a whole number loses nothing:
// 0.2 s at 44100 Hz is 8820 frames.
std::int64_t framesIn(double seconds, std::uint32_t sampleRate) {
    return static_cast<std::int64_t>(std::llround(seconds * sampleRate));
}

// For a last note-off at frame 441000 and 44100 Hz, --tail 2 gives an end at 529200. With no tail
// given, the limit of 60 s puts it at 3087000, and the render may stop sooner.
RenderLength lengthOf(const SongSchedule& schedule, const RenderOptions& options) {
    RenderLength length;
    length.songFrames = schedule.lastNoteOffFrame();
    length.automaticTail = !options.tailSeconds.has_value();
    length.largestFrames =
        length.songFrames +
        framesIn(options.tailSeconds.value_or(kLongestAutoTail), options.sampleRate);
    return length;
}

// Answers nothing for a fixed tail, so that silence cannot shorten a length the user asked for.
// Otherwise the watch is given the last note-off frame, so quiet passages within the song are not
// meant to end it.
std::optional<SilenceWatch> silentEndOf(const RenderLength& length, std::uint32_t sampleRate) {
    if (!length.automaticTail) {
        return std::nullopt;
    }
    return SilenceWatch(length.songFrames, framesIn(kQuietSeconds, sampleRate),
                        SilenceWatch::amplitudeOf(kQuietDecibels));
}

// Units are decimal: 1500000 bytes read "1.5 MB". Anything under a million bytes is given in kB,
// so 500 bytes read "0.5 kB".
std::string sizeText(std::uint64_t bytes) {
    const auto size = static_cast<double>(bytes);
    if (size < 1e6) {
        return formatted("%.1f kB", size / 1e3);
    }
    if (size < 1e9) {
        return formatted("%.1f MB", size / 1e6);
    }
    return size < 1e12 ? formatted("%.2f GB", size / 1e9) : formatted("%.2f TB", size / 1e12);
}

// A render that cannot fit fails before it starts rather than at the end.
void refuseWithoutRoom(const OutputTarget& target, std::uint64_t largestBytes, bool automaticTail) {
    const auto room = target.room();
    // An unknown amount of room lets the render go ahead, and an exact fit is accepted. With an
    // automatic tail the longest possible render is what counts, since its real length is not
    // known yet.
    if (room && *room < largestBytes) {
        throw HostError("no room for '" + target.path().string() + "': the render needs " +
                        (automaticTail ? "up to " : "") + sizeText(largestBytes) + ", only " +
                        sizeText(*room) + " is free there" +
                        (automaticTail ? " (a fixed --tail SECONDS needs less)" : ""));
    }
}

void announce(std::ostream& report, const RenderLength& length, const RenderOptions& options,
              int channels) {
    const double songSeconds = static_cast<double>(length.songFrames) / options.sampleRate;
    const double largestSeconds = static_cast<double>(length.largestFrames) / options.sampleRate;
    const auto bytes = [&](std::int64_t frames) {
        return sizeText(AudioFileSink::fileBytes(frames, channels, options.format));
    };
    report << "quor-render: rendering ";
    // With an automatic tail the size is a range, from a render that stops at the last note-off to
    // one that uses the whole limit. With a fixed tail largestFrames is the exact end, so one
    // figure is enough.
    if (length.automaticTail) {
        report << formatted("%.2f s", songSeconds) << " and the tail until the sound dies away "
               << formatted("(%.2f s at most)", largestSeconds) << " into '"
               << options.output.string() << "': " << bytes(length.songFrames) << " to "
               << bytes(length.largestFrames) << '\n';
    } else {
        report << formatted("%.2f s", largestSeconds) << " into '" << options.output.string()
               << "': " << bytes(length.largestFrames) << '\n';
    }
}

// h:mm:ss, as a song's length is read.
std::string clockText(double seconds) {
    const auto whole = static_cast<long long>(std::ceil(seconds));
    std::array<char, 48> text{};
    std::snprintf(text.data(), text.size(), "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60,
                  whole % 60);
    return text.data();
}

// A song hours long is most likely a broken file (a note never let go), and
// its audio would fill the disk: refused unless asked for.
void refuseOverlong(const RenderLength& length, const RenderOptions& options) {
    const double songSeconds = static_cast<double>(length.songFrames) / options.sampleRate;
    const double largestSeconds = static_cast<double>(length.largestFrames) / options.sampleRate;
    if (largestSeconds > options.maxLengthSeconds) {
        throw UsageError("the song " + text::quotedPath(options.song.string()) + " lasts " +
                         clockText(songSeconds) + " (h:mm:ss) to its last note-off, and the " +
                         "render up to " + clockText(largestSeconds) + ", longer than " +
                         clockText(options.maxLengthSeconds) +
                         ": if that is meant, raise the limit with --max-length SECONDS");
    }
}

std::string decibels(float peak) {
    // Silence is handled apart because the logarithm of zero is not finite. A peak of 0.5 reads
    // "-6.0 dBFS".
    return peak > 0.0f ? formatted("%.1f dBFS", 20.0 * std::log10(static_cast<double>(peak)))
                       : std::string("-inf dBFS");
}

// Quor's output level: a linear gain, so the setting that ends clipping
// follows from the peak. Offered only for a plug-in that has it, and when
// no automation moves it.
constexpr const char* kLevelParameter = "Main Amp";

// Empty if the plug-in has no such parameter or if a lane drives it, since no single value would
// then describe the whole render.
std::optional<int> steadyLevelParameter(VstPlugin& plugin,
                                        const std::vector<AutomationLane>& lanes) {
    const auto index = plugin.findParameter(kLevelParameter);
    for (const AutomationLane& lane : lanes) {
        if (index && lane.parameter == *index) {
            return std::nullopt;
        }
    }
    return index;
}

// Empty unless an integer format clipped: then how many samples, and by how
// much to lower the level. `level`: the steady level parameter's value.
std::string clippingWarning(const RenderStatistics& statistics, SampleFormat format,
                            std::optional<float> level) {
    if (statistics.clipped == 0 ||
        (format != SampleFormat::Pcm16 && format != SampleFormat::Pcm24)) {
        return {};
    }
    // Tenths of a dB, rounded up, so the advice is enough.
    const double over = std::ceil(200.0 * std::log10(static_cast<double>(statistics.peak))) / 10.0;
    std::string text = "warning: " + std::to_string(statistics.clipped) +
                       " samples clipped (peak " + decibels(statistics.peak) +
                       "): lower the level by at least " + formatted("%.1f dB", over);
    if (level) {
        const double lowered =
            std::floor(static_cast<double>(*level) * std::pow(10.0, -over / 20.0) * 1000.0) /
            1000.0;
        text += std::string(" (--param '") + kLevelParameter +
                "=norm:" + formatted("%.3f", lowered) + "')";
    }
    return text + ", or write --format float, which keeps every sample";
}

std::string speed(double audioSeconds, double wallSeconds) {
    // A clock that saw no time pass would mean dividing by zero. Ten seconds of audio made in two
    // read "5.0x real time".
    return wallSeconds > 0.0 ? formatted("%.1fx real time", audioSeconds / wallSeconds)
                             : std::string("too fast to time");
}

} // namespace

RenderApp::RenderApp(std::ostream& out, std::ostream& err, bool progressOnErrorStream)
    : out(out), err(err), progressAllowed(progressOnErrorStream) {}

std::filesystem::path RenderApp::defaultPluginPath() {
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD length =
        GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // The call answers how many characters it wrote, so this drops the unused zeros that would
    // otherwise become part of the path.
    buffer.resize(length);
    return std::filesystem::path(buffer).parent_path() / kDefaultPluginName;
#else
    std::error_code error;
    // The link names the running program, so the plug-in is looked for beside it and not in the
    // folder the user started from. If the link cannot be read, the current folder is used.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / kDefaultPluginName;
#endif
}

std::ostream& RenderApp::reportStream() const {
    // Standard output may carry the audio, and is buffered in pipes and logs;
    // every message goes to the error stream, a line at a time.
    return err;
}

bool RenderApp::errorStreamIsTerminal() {
#ifdef _WIN32
    return _isatty(_fileno(stderr)) != 0;
#else
    return isatty(STDERR_FILENO) != 0;
#endif
}

int RenderApp::run(const std::vector<std::string>& arguments) {
    RenderOptions options;
    try {
        options = CommandLine::parse(arguments);
    } catch (const HostError& error) {
        err << "quor-render: " << text::printable(error.what()) << std::endl;
        return kUsageFailure;
    }
    if (options.help) {
        out << CommandLine::usage();
        return 0;
    }
    try {
        return carryOut(options);
    } catch (const UsageError& error) {
        err << "quor-render: " << text::printable(error.what()) << std::endl;
        return kUsageFailure;
    } catch (const std::exception& error) {
        err << "quor-render: " << text::printable(error.what()) << std::endl;
        return kFailure;
    } catch (...) {
        // A plug-in may throw what is no std::exception through its entry points.
        err << "quor-render: failed for a reason the plug-in did not name\n";
        return kFailure;
    }
}

int RenderApp::carryOut(const RenderOptions& options) {
    // Everything that can be checked before the plug-in runs is, so a
    // mistake costs no render and no file.
    if (options.listPresets) {
        PresetChoice::list(out);
        return 0;
    }
    if (options.preset) {
        PresetChoice::check(*options.preset);
    }
    std::optional<OutputTarget> target;
    if (!options.bench && !options.listParameters) {
        target = OutputTarget::inspect(options.output);
        refuseInputAsOutput(*target, options);
    }
    const std::vector<ParameterSetting> settings =
        PatchFile::settingsOf(options.patches, options.parameters);
    const std::filesystem::path pluginPath = options.plugin.value_or(defaultPluginPath());
    if (options.listParameters) {
        bool warned = false;
        ParameterListing::write(out, [&]() {
            auto instance = std::make_unique<VstPlugin>(pluginPath);
            const auto warnings = prepare(*instance, options, settings);
            if (!std::exchange(warned, true)) {
                warn(warnings);
            }
            return instance;
        });
        return 0;
    }
    const MidiFile song = MidiFile::load(options.song);
    const SongSchedule schedule(song, options.sampleRate, options.tempo);

    VstPlugin plugin(pluginPath);
    std::vector<std::string> warnings = prepare(plugin, options, settings);
    std::vector<AutomationLane> lanes;
    for (const AutomationRequest& request : options.automations) {
        lanes.push_back(AutomationLane{resolveParameter(plugin, request.parameter, "--automate"),
                                       curveOf(plugin, request, settings, warnings)});
    }
    warn(warnings);

    const RenderLength length = lengthOf(schedule, options);
    refuseOverlong(length, options);
    std::unique_ptr<AudioFileSink> writer;
    if (target) {
        const int channels = plugin.numOutputs();
        refuseWithoutRoom(*target,
                          AudioFileSink::fileBytes(length.largestFrames, channels, options.format),
                          length.automaticTail);
        writer = AudioFileSink::open(*target, channels, options.sampleRate, options.format,
                                     length.largestFrames);
        if (!options.quiet) {
            announce(reportStream(), length, options, channels);
        }
    }
    const std::optional<int> level = steadyLevelParameter(plugin, lanes);
    ProgressBar bar(err, progressAllowed && !options.quiet, options.sampleRate);
    SongRenderer renderer(plugin, schedule, std::move(lanes), length.largestFrames,
                          silentEndOf(length, options.sampleRate));
    const auto started = std::chrono::steady_clock::now();
    const RenderStatistics statistics = renderer.render(
        writer.get(), [&bar](std::int64_t done, std::int64_t total) { bar.update(done, total); });
    bar.finish();
    if (writer) {
        writer->commit();
        // Printed even when quiet: the file is not what was played.
        const std::string warning =
            clippingWarning(statistics, options.format,
                            level ? std::optional(plugin.getParameter(*level)) : std::nullopt);
        if (!warning.empty()) {
            err << "quor-render: " << warning << std::endl;
        }
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report(options, target, statistics, wallSeconds);
    return 0;
}

void RenderApp::warn(const std::vector<std::string>& warnings) {
    for (const std::string& warning : warnings) {
        err << "quor-render: warning: " << text::printable(warning) << std::endl;
    }
}

void RenderApp::report(const RenderOptions& options, const std::optional<OutputTarget>& target,
                       const RenderStatistics& statistics, double wallSeconds) {
    const double audioSeconds = static_cast<double>(statistics.frames) / options.sampleRate;
    if (options.bench) {
        out << "quor-render: processReplacing ran at "
            << speed(audioSeconds, statistics.processSeconds) << " ("
            << formatted("%.2f s of audio in %.3f s", audioSeconds, statistics.processSeconds)
            << ", peak " << decibels(statistics.peak) << ")\n";
    } else if (!options.quiet && target) {
        reportStream() << "quor-render: rendered " << formatted("%.2f s", audioSeconds) << " to '"
                       << options.output.string() << "', peak " << decibels(statistics.peak) << ", "
                       << speed(audioSeconds, wallSeconds) << std::endl;
    }
}

} // namespace quor
