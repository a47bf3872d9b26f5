/*
 * Turns the argument list into RenderOptions in one pass from left to right, then checks that what
 * the chosen mode needs was given. Each argument is either the song or an option; an option's
 * value comes from the text after '=' or from the next argument, by way of ArgumentStream. Small
 * helpers check and convert the values, and anything they refuse ends the parse with an exception.
 * Nothing is opened or rendered here.
 */
#include "host/CommandLine.h"

#include "host/HostError.h"
#include "host/SettingApplier.h"
#include "host/TextParsing.h"

#include <cmath>
#include <string_view>
#include <utility>

namespace quor {

namespace {

// Inclusive limits, held as doubles because numberIn() compares before any conversion to an
// integer. The rate, block and tail limits are also written out in the error messages and the
// first two in usage(), so a change here must be made there too.
constexpr double kLowestRate = 8000.0;
constexpr double kHighestRate = 384000.0;
constexpr double kLargestBlock = 8192.0;
constexpr double kLongestTail = 3600.0;
constexpr double kLongestRender = 1.0e12;

// A cursor over the arguments. It keeps a reference, so the vector must outlive it.
class ArgumentStream {
public:
    explicit ArgumentStream(const std::vector<std::string>& arguments) : arguments(arguments) {}

    bool done() const noexcept { return next >= arguments.size(); }
    // Does not check for the end; callers test done() first.
    const std::string& take() { return arguments[next++]; }
    // An inline value is preferred and is cleared as it is taken, which is how parse() can tell
    // that an option used it. An empty text after '=' still counts as a value. Otherwise the next
    // argument is consumed whatever it looks like, so "-o --quiet" names a file "--quiet".
    std::string valueFor(const std::string& option, std::optional<std::string>& inlineValue) {
        if (inlineValue) {
            return *std::exchange(inlineValue, std::nullopt);
        }
        if (done()) {
            throw HostError("option " + option + " needs a value");
        }
        return take();
    }

private:
    const std::vector<std::string>& arguments;
    std::size_t next = 0;
};

// Both ends of the range are allowed, and blanks around the number are ignored. `meaning`
// completes the message, so it should state the same range as `lowest` and `highest`.
double numberIn(const std::string& option, const std::string& text, double lowest, double highest,
                const char* meaning) {
    const auto value = text::parseNumber(text::trim(text));
    if (!value || *value < lowest || *value > highest) {
        throw HostError("bad value " + text::quoted(text) + " for " + option + ": expected " +
                        meaning);
    }
    return *value;
}

// Runs the range check first, then refuses fractions: 44100.5 is a valid rate by range but differs
// from its floor. Callers can then cast to an integer without losing anything.
double wholeNumberIn(const std::string& option, const std::string& text, double lowest,
                     double highest, const char* meaning) {
    const double value = numberIn(option, text, lowest, highest, meaning);
    if (value != std::floor(value)) {
        throw HostError("bad value " + text::quoted(text) + " for " + option + ": expected " +
                        meaning);
    }
    return value;
}

// "NAME=VALUE": the last '=' splits, since values never hold one.
std::pair<std::string, std::string> splitAssignment(const std::string& option,
                                                    const std::string& text) {
    // "Cutoff=800Hz" gives "Cutoff" and "800Hz". A missing '=' or a blank name is refused, while
    // an empty value is let through for whoever reads it.
    const std::size_t equals = text.rfind('=');
    if (equals == std::string::npos ||
        text::trim(std::string_view(text).substr(0, equals)).empty()) {
        throw HostError(
            "bad value " + text::quoted(text) + " for " + option +
            ": expected NAME_OR_INDEX=" + (option == "--automate" ? "T0:V0,T1:V1,..." : "VALUE"));
    }
    // The name is trimmed, but the value is returned exactly as written.
    return {std::string(text::trim(std::string_view(text).substr(0, equals))),
            text.substr(equals + 1)};
}

// Nothing for "auto": the tail lasts until the sound has died away.
std::optional<double> tailFrom(const std::string& option, const std::string& text) {
    // Matched exactly, so "Auto" goes on to be read as a number and is refused.
    if (text == "auto") {
        return std::nullopt;
    }
    return numberIn(option, text, 0.0, kLongestTail, "auto or seconds from 0 to 3600");
}

SampleFormat formatNamed(const std::string& text) {
    if (text == "float") {
        return SampleFormat::Float32;
    }
    if (text == "pcm16") {
        return SampleFormat::Pcm16;
    }
    if (text == "pcm24") {
        return SampleFormat::Pcm24;
    }
    if (text == "raw") {
        return SampleFormat::Raw;
    }
    throw HostError("bad value " + text::quoted(text) +
                    " for --format: expected float, pcm16, pcm24 or raw");
}

} // namespace

// Options may come in any order around the song. When a single-valued option is repeated the last
// one wins, while patches, parameters and automations add up in the order given.
RenderOptions CommandLine::parse(const std::vector<std::string>& arguments) {
    RenderOptions options;
    ArgumentStream stream(arguments);
    // Kept apart from the paths themselves, because an empty argument also counts as a song given.
    bool songGiven = false;
    bool outputGiven = false;
    bool optionsEnded = false;
    while (!stream.done()) {
        const std::string& argument = stream.take();
        // The test for an empty argument must come before argument[0] is read. A lone "-" is taken
        // as a song, and after "--" so is an argument that starts with a dash.
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (songGiven) {
                throw HostError("more than one MIDI file given (" +
                                text::quotedPath(options.song.string()) + " and " +
                                text::quotedPath(argument) + ")");
            }
            options.song = argument;
            songGiven = true;
            continue;
        }
        // Only the first "--" gets here; a second one is already treated as a song by the branch
        // above.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::string option = argument;
        std::optional<std::string> inlineValue;
        // Splits at the first '=', and only for long options. "--param=Cutoff=800Hz" becomes
        // "--param" with the value "Cutoff=800Hz", which splitAssignment() divides again, while
        // "-o=x.wav" stays whole and ends up as an unknown option.
        if (const std::size_t equals = argument.find('=');
            argument.rfind("--", 0) == 0 && equals != std::string::npos) {
            option = argument.substr(0, equals);
            inlineValue = argument.substr(equals + 1);
        }

        if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "--quiet" || option == "-q") {
            options.quiet = true;
        } else if (option == "--bench") {
            options.bench = true;
        } else if (option == "--list-params") {
            options.listParameters = true;
        } else if (option == "-o" || option == "--output") {
            options.output = stream.valueFor(option, inlineValue);
            outputGiven = true;
        } else if (option == "--plugin") {
            options.plugin = stream.valueFor(option, inlineValue);
        } else if (option == "--rate") {
            // The cast is exact, since the value has been checked to be whole and at most 384000.
            options.sampleRate = static_cast<std::uint32_t>(
                wholeNumberIn(option, stream.valueFor(option, inlineValue), kLowestRate,
                              kHighestRate, "a whole number of Hz from 8000 to 384000"));
        } else if (option == "--block") {
            options.blockSize = static_cast<int>(
                wholeNumberIn(option, stream.valueFor(option, inlineValue), 1.0, kLargestBlock,
                              "a whole number of frames from 1 to 8192"));
        } else if (option == "--tempo") {
            options.tempo = numberIn(option, stream.valueFor(option, inlineValue), 1.0, 1000.0,
                                     "beats per minute from 1 to 1000");
        } else if (option == "--tail") {
            // An empty result stands for "auto", so it replaces a number of seconds given earlier
            // on the line.
            options.tailSeconds = tailFrom(option, stream.valueFor(option, inlineValue));
        } else if (option == "--max-length") {
            options.maxLengthSeconds = numberIn(option, stream.valueFor(option, inlineValue), 1.0,
                                                kLongestRender, "a number of seconds from 1 on");
        } else if (option == "--format") {
            options.format = formatNamed(stream.valueFor(option, inlineValue));
        } else if (option == "--list-presets") {
            options.listPresets = true;
        } else if (option == "--preset") {
            options.preset = stream.valueFor(option, inlineValue);
        } else if (option == "--patch") {
            options.patches.emplace_back(stream.valueFor(option, inlineValue));
        } else if (option == "--param") {
            // The option name is passed as a literal for use by the reader; `name` and `value` are
            // still plain text at this point.
            const auto [name, value] =
                splitAssignment(option, stream.valueFor(option, inlineValue));
            options.parameters.push_back(SettingApplier::read(name, value, "--param"));
        } else if (option == "--automate") {
            // The reader given to the curve returns 0 for each value, which satisfies the curve's
            // 0 to 1 check, so only the form and order of the points are tested here. The text of
            // the points is stored beside the curve because the curve does not hold the real
            // values.
            const auto [name, points] =
                splitAssignment(option, stream.valueFor(option, inlineValue));
            // The values are read later, in the plug-in's terms; the times now.
            options.automations.push_back(
                AutomationRequest{name, points,
                                  AutomationCurve::parse(points, "parameter " + text::quoted(name),
                                                         [](std::string_view) { return 0.0f; })});
        } else {
            // Quotes the whole argument, including any '=' part, as the user typed it.
            throw HostError("unknown option " + text::quoted(argument) + " (see --help)");
        }
        // valueFor() clears the inline value, so one that is left belongs to a plain switch, as in
        // "--quiet=yes".
        if (inlineValue) {
            throw HostError("option " + option + " takes no value");
        }
    }
    // These modes need neither a song nor an output file. The return comes after the loop, so a
    // bad option is still reported even when --help is present.
    if (options.help || options.listParameters || options.listPresets) {
        return options;
    }
    if (!songGiven) {
        throw HostError("no MIDI file given (see --help)");
    }
    // A benchmark writes no audio and so needs no output file, but it still needs a song.
    if (!outputGiven && !options.bench) {
        throw HostError("no output file given: use -o OUT.wav (see --help)");
    }
    return options;
}

// Only builds the text; printing it is left to the caller. The ranges and defaults are typed in by
// hand, so they must be kept in step with the limits above and with the defaults in RenderOptions.
std::string CommandLine::usage() {
    return "usage: quor-render SONG.mid -o OUT.wav [options]\n"
           "       quor-render --list-params [--plugin PATH] [--patch FILE] [--param ...]\n"
           "Renders a Standard MIDI File through a VST 2.4 instrument into an audio file.\n"
           "\n"
           "  -o, --output FILE        the audio file to write (WAV)\n"
           "  --plugin PATH            the plug-in (default: Quor beside this program)\n"
           "  --rate HZ                sample rate, 8000 to 384000 (default 44100)\n"
           "  --block N                largest block in frames, 1 to 8192 (default 256)\n"
           "  --tempo BPM              play at this constant tempo instead of the file's\n"
           "  --param NAME_OR_INDEX=VALUE\n"
           "                           set a parameter, by name, identifier or index, to\n"
           "                           a value as the display shows it (Quor: 800Hz, Saw,\n"
           "                           -6dB, 3/16, on, 70:30) or normalised (norm:0.25);\n"
           "                           repeatable; the filter's pass and slope types land\n"
           "                           first\n"
           "  --preset NAME            a factory preset by name, any case; applied before\n"
           "                           --patch and --param\n"
           "  --patch FILE             'name = value' lines, '#' comments; applied first\n"
           "  --automate NAME_OR_INDEX=T0:V0,T1:V1,...\n"
           "                           ramp a parameter through (seconds, value) points,\n"
           "                           each value written as for --param\n"
           "  --tail auto|SECONDS      rendered after the last note-off; auto (the default)\n"
           "                           ends once the sound has stayed below -90 dBFS for\n"
           "                           200 ms, at most 60 s on\n"
           "  --max-length SECONDS     refuse a render longer than this (default 3600)\n"
           "  --format float|pcm16|pcm24|raw\n"
           "                           sample format (default float); raw is no WAV but\n"
           "                           the bare samples: interleaved little-endian float32\n"
           "  --quiet                  print nothing but errors and warnings; every message\n"
           "                           goes to standard error\n"
           "  --bench                  write no audio; report the speed of the plug-in alone\n"
           "  --list-params            render nothing; print the plug-in's identity and each\n"
           "                           parameter's name, label and display text, as set and\n"
           "                           at 0, 0.25, 0.5, 0.75 and 1 (each from the same state)\n"
           "  --list-presets           render nothing; print the factory presets' names,\n"
           "                           categories and descriptions\n"
           "  -h, --help               this text\n"
           "Exit status: 0 done, 1 failure, 2 usage error.\n";
}

} // namespace quor
