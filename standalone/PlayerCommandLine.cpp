/*
 * Turns the argument list into PlayerOptions and prints the manual. parse() walks the arguments
 * once from left to right: each option takes its values through Arguments, which refuses to
 * mistake the next option for a value. Text that can be judged without a JACK server, such as the
 * tempo, the client name and the preset, is checked here and ends in a UsageError. Whether a port
 * exists is left for later, when a client is open.
 */
#include "standalone/PlayerCommandLine.h"

#include "bank/FactoryBank.h"
#include "core/ProductInfo.h"
#include "host/UsageError.h"
#include "standalone/ExitCode.h"

#include <charconv>
#include <cmath>
#include <cstddef>

namespace quor {

namespace {

// The tempo error and the manual both spell these limits out in words, so a change here has to be
// made there too.
constexpr double kLowestTempo = 1.0;
constexpr double kHighestTempo = 1000.0;

// A lone "-" counts as a value. Anything longer that starts with a dash is an option, so "--tempo
// -5" is reported as a missing value rather than as a bad tempo.
bool isOption(std::string_view argument) {
    return argument.size() > 1 && argument.front() == '-';
}

// from_chars ignores the locale and skips no leading blanks, so "120.5" reads the same everywhere
// and " 120" is refused.
double tempoOf(const std::string& text) {
    double bpm = 0.0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, bpm);
    // stop must reach the end, which turns away "120bpm". from_chars also accepts "nan", which
    // would pass both range comparisons, as every comparison with it is false; isfinite catches
    // it.
    if (error != std::errc{} || stop != end || !std::isfinite(bpm) || bpm < kLowestTempo ||
        bpm > kHighestTempo) {
        throw UsageError("--tempo takes beats per minute from 1 to 1000, not '" + text + "'");
    }
    return bpm;
}

// Walks the arguments, handing out the values options take.
class Arguments {
public:
    // Keeps a reference, so the vector must outlive the walk.
    explicit Arguments(const std::vector<std::string>& all) : all(all) {}

    bool done() const { return next >= all.size(); }
    // Needs done() to be false, as the index is not checked. The reference points into the
    // caller's vector and stays valid as the walk moves on.
    const std::string& take() { return all[next++]; }
    const std::string& valueOf(const std::string& option) {
        if (done() || isOption(all[next])) {
            throw UsageError(option + " needs a value");
        }
        return take();
    }
    // Lets an option take an optional further value without throwing when there is none.
    bool valueFollows() const { return !done() && !isOption(all[next]); }

private:
    const std::vector<std::string>& all;
    std::size_t next = 0;
};

// JACK writes a full port name as "client:port", so a colon inside the client name would make it
// ambiguous.
void checkName(const std::string& name) {
    if (name.empty() || name.find(':') != std::string::npos) {
        throw UsageError("--name takes a JACK client name without ':', not '" + name + "'");
    }
}

} // namespace

// Options may come in any order. A repeated single-valued option keeps its last value, while
// --midi-from and --audio-to collect theirs. --help does not stop the walk, so "--help --bogus"
// still ends as a usage error.
PlayerOptions PlayerCommandLine::parse(const std::vector<std::string>& arguments) {
    PlayerOptions options;
    Arguments walk(arguments);
    while (!walk.done()) {
        const std::string& option = walk.take();
        if (option == "-h" || option == "--help") {
            options.help = true;
        } else if (option == "--version") {
            options.version = true;
        } else if (option == "--name") {
            options.clientName = walk.valueOf(option);
            checkName(options.clientName);
        } else if (option == "--server") {
            options.serverName = walk.valueOf(option);
        } else if (option == "--tempo") {
            options.tempo = tempoOf(walk.valueOf(option));
        } else if (option == "--no-gui") {
            options.gui = false;
        } else if (option == "--connect") {
            options.connect = true;
        } else if (option == "--midi-from") {
            options.midiFrom.push_back(walk.valueOf(option));
        } else if (option == "--audio-to") {
            options.audioTo.push_back(walk.valueOf(option));
            // "--audio-to a b" takes both names, while "--audio-to a --connect" takes one, because
            // the next argument is an option.
            if (walk.valueFollows()) {
                options.audioTo.push_back(walk.take());
            }
        } else if (option == "--preset") {
            const std::string name = walk.valueOf(option);
            // Later code looks the preset up again and uses the result unchecked, so this test
            // must stay ahead of storing the name.
            if (!FactoryBank::find(name)) {
                throw UsageError("no factory preset '" + name +
                                 "' (quor-render --list-presets lists them)");
            }
            options.preset = name;
        } else if (option == "--patch") {
            options.patch = walk.valueOf(option);
        } else if (option == "--state") {
            options.state = walk.valueOf(option);
        } else if (option == "--wait") {
            options.wait = true;
        } else {
            throw UsageError("unknown option '" + option + "' (see --help)");
        }
    }
    // Counted after the walk because repeats add up: "--audio-to a --audio-to b" is the same as
    // "--audio-to a b", and a third port is refused however it was given.
    if (options.audioTo.size() > 2) {
        throw UsageError("--audio-to takes one or two ports in all");
    }
    return options;
}

// Joins three pieces: fixed text, the exit code table and the examples. The defaults quoted in the
// text, such as the name quor and the tempo 140, are copies of those in PlayerOptions and have to
// be kept in step by hand.
std::string PlayerCommandLine::manual() {
    std::string text = R"(Usage: quor [OPTION]...
Plays the Quor synthesiser without a plug-in host: a JACK client with one MIDI
input, midi_in, and two audio outputs, out_left and out_right, and the editor
in a window of its own. It plays at the JACK server's sample rate and period,
with each MIDI event at its own frame and no buffering beyond the period.

Options:
  --name NAME        the JACK client's name (default: quor); a second player
                     under a name in use is refused
  --server NAME      the JACK server to reach (default: $JACK_DEFAULT_SERVER,
                     else the default server); none is ever started
  --tempo BPM        the tempo the delay's synced times follow, 1 to 1000
                     (default: 140); a JACK transport that gives a tempo
                     (bar, beat, tick) takes over while it does
  --no-gui           run without the editor window
  --connect          connect the outputs to the first two system playback
                     ports and every hardware MIDI source to midi_in
  --midi-from PORT   connect PORT (a JACK MIDI output, "client:port") to
                     midi_in; may be given again
  --audio-to LEFT [RIGHT]
                     connect out_left to LEFT and out_right to RIGHT (to LEFT
                     too when only one is given)
  --preset NAME      play a factory preset (its name, any case, or its key),
                     over the saved state and under a --patch
  --patch FILE       play the sound a patch file sets, over the saved state:
                     lines of "name = value" such as "filter_cutoff = 800 Hz"
                     or "osc1_waveform = Saw", '#' starting a comment
  --state FILE       where the last sound is restored from on start and saved
                     to on quitting (default: $XDG_CONFIG_HOME/quor/state,
                     $XDG_CONFIG_HOME being ~/.config when unset, and
                     state-NAME there for a player with another --name)
  --wait             when the JACK server stops, wait for a new one and go on
                     playing on it instead of quitting
  -h, --help         print this manual and exit
  --version          print the version and exit

Quitting: close the window, or press Ctrl+C, or send SIGTERM. The sound is then
saved to the state file, written beside it under a temporary name first and
renamed, so an interrupted save never leaves half a file.

Faults are reported in one line on standard error, and the exit code says
which:
)";
    // Built from the table, so a new row shows up here by itself. The row for noServer starts with
    // "  3  no JACK server is running".
    for (const ExitCodeInfo& row : kExitCodes) {
        text += "  " + std::to_string(toInt(row.code)) + "  " + std::string(row.meaning) + "\n";
    }
    text += R"(
Examples:
  quor --connect
      play from every MIDI keyboard, out of the first two playback ports
  quor --no-gui --midi-from a2j:keyboard --audio-to system:playback_1
      headless, from one keyboard, both channels into one port
  quor --patch bass.patch --name bass
      a second player beside the first, at another sound, with its own state
)";
    return text;
}

} // namespace quor
