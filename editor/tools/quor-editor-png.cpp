// quor-editor-png: draws the instrument's editor panel into a PNG file,
// without a display. It builds the instrument core, applies the patches'
// settings and then the --param ones, as quor-render does, opens the panel
// offscreen, optionally clicks into it, and writes its picture by way of a
// temporary file beside the target, which an input never is.

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/MouseEvents.h"
#include "gui/PngWriter.h"
#include "gui/UiScale.h"
#include "host/HostError.h"
#include "host/InterruptCleanup.h"
#include "host/OutputTarget.h"
#include "host/PatchFile.h"
#include "host/SettingApplier.h"
#include "host/TemporaryFile.h"
#include "host/TextParsing.h"
#include "host/UsageError.h"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using quor::HostError;

constexpr const char* kUsage =
    "usage: quor-editor-png [options] --output FILE.png\n"
    "  --patch FILE         applies a file of 'name = value' lines (# comments);\n"
    "                       repeatable; the patches first, in the order given\n"
    "  --param NAME=VALUE   sets a parameter, by identifier, name (any case) or\n"
    "                       index, to a value as the display shows it (800 Hz,\n"
    "                       Saw, -6 dB) or normalised (norm:0.25); repeatable;\n"
    "                       after the patches; the filter's pass and slope\n"
    "                       types land first\n"
    "  --click X,Y          a left click at X,Y in the window after the settings;\n"
    "                       repeatable (179,56 flips the oscillator switch, 590,10\n"
    "                       opens the about screen; at a scale, its positions\n"
    "                       are in the larger window's pixels)\n"
    "  --scale 1|1.5|2      the display scale to draw at, with the art drawn for\n"
    "                       it: 600 x 375, 900 x 563 or 1200 x 750 (default 1)\n"
    "  --output FILE.png    where the picture goes\n"
    "  --help               shows this text\n";

// Patches and parameters go into separate lists, so the order between a --patch and a --param on
// the command line is lost; run() hands over both lists, and the order within each stays as given.
struct Options {
    std::vector<std::filesystem::path> patches;
    std::vector<quor::ParameterSetting> parameters;
    std::vector<quor::gui::CPoint> clicks;
    std::filesystem::path output;
    quor::gui::UiScale scale = quor::gui::UiScale::x1;
    bool help = false;
};

using quor::UsageError;

// The text is cut at its first '=', so a value may hold further ones. The name is trimmed here
// while the value goes on with its spaces: "Cutoff = 800 Hz" gives "Cutoff" and " 800 Hz".
quor::ParameterSetting parseParam(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError("--param needs NAME=VALUE, found " + quor::text::quoted(text));
    }
    const std::string name(quor::text::trim(text.substr(0, equals)));
    // Reached by "=5" as well as by " =5", since the name is already trimmed.
    if (name.empty()) {
        throw UsageError("--param needs a name before '='");
    }
    return quor::SettingApplier::read(name, text.substr(equals + 1), "--param");
}

// Both parts must be whole decimal integers that fit an int. "179,56" gives {179, 56}, while "179,
// 56" is refused because from_chars skips no spaces.
quor::gui::CPoint parseClick(std::string_view text) {
    const std::size_t comma = text.find(',');
    int x = 0;
    int y = 0;
    const auto readInt = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        // from_chars stops quietly at the first character that is no digit, so the end pointer has
        // to be checked too: in "1,2,3" the second part is "2,3", which reads as 2 and leaves ",3"
        // over.
        return result.ec == std::errc{} && result.ptr == part.data() + part.size();
    };
    // The test for a missing comma must come first: npos + 1 wraps to 0, and the second substr
    // would then read the whole text as Y.
    if (comma == std::string_view::npos || !readInt(text.substr(0, comma), x) ||
        !readInt(text.substr(comma + 1), y)) {
        throw UsageError("--click needs X,Y, found " + quor::text::quoted(text));
    }
    return {x, y};
}

// Only the sizes the art is drawn at: any other would have to be resampled.
quor::gui::UiScale parseScale(std::string_view text) {
    struct Named {
        std::string_view text;
        quor::gui::UiScale scale;
    };
    // The match is on the exact text, not on the number, so "1.0" or "2.0" is refused.
    static constexpr std::array<Named, 3> kNames{{{"1", quor::gui::UiScale::x1},
                                                  {"1.5", quor::gui::UiScale::x1_5},
                                                  {"2", quor::gui::UiScale::x2}}};
    for (const Named& named : kNames) {
        if (text == named.text) {
            return named.scale;
        }
    }
    throw UsageError("--scale is 1, 1.5 or 2 (the sizes the art is drawn at), found " +
                     quor::text::quoted(text));
}

// Reads the arguments in pairs of option and value. --patch, --param and --click add to their
// lists, while a repeated --scale or --output replaces the one before.
Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Returns before the check for --output, so help works without one. Arguments before it
        // have been parsed by then and may already have thrown; those after it are not looked at.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        // Each option other than help takes a value, so this is checked once, before the option's
        // name is looked at.
        if (i + 1 >= argc) {
            throw UsageError("missing value after " + std::string(option));
        }
        // Steps i over the value, so a value that looks like an option is still taken as a value:
        // "--output --help" names a file.
        const std::string_view value = argv[++i];
        if (option == "--param") {
            options.parameters.push_back(parseParam(value));
        } else if (option == "--patch") {
            options.patches.emplace_back(value);
        } else if (option == "--click") {
            options.clicks.push_back(parseClick(value));
        } else if (option == "--scale") {
            options.scale = parseScale(value);
        } else if (option == "--output") {
            options.output = value;
        } else {
            throw UsageError("unknown option " + quor::text::quoted(option));
        }
    }
    // An empty value, as in --output "", counts as no output too.
    if (options.output.empty()) {
        throw UsageError("no --output file");
    }
    return options;
}

void applySettings(quor::Instrument& instrument,
                   const std::vector<quor::ParameterSetting>& settings) {
    // The settings go straight to the instrument and not through InstrumentModel, as no panel
    // exists yet to hear of them. Warnings do not stop the run; they go to the error stream and
    // the picture is still drawn.
    const auto warnings = quor::SettingApplier::apply(
        settings, [&instrument](quor::ParameterIndex index, float value) {
            instrument.setParameter(index, value);
        });
    for (const std::string& warning : warnings) {
        std::cerr << "quor-editor-png: warning: " << quor::text::printable(warning) << "\n";
    }
}

// The picture goes to a temporary file beside the target and takes its place
// only when whole, so a failure leaves the old file as it was; a device or a
// pipe is written straight into.
void write(const quor::OutputTarget& target, const quor::gui::CPixelBuffer& picture) {
    // Stays empty when the target is not replaced whole, and then both the path written to and the
    // final move follow from that.
    std::optional<quor::TemporaryFile> temporary;
    if (target.replacedWhole()) {
        temporary.emplace(target.filePath());
        temporary->create();
    }
    const std::filesystem::path written = temporary ? temporary->path() : target.filePath();
    // Library calls do not set errno back to zero when they succeed, so a value left by earlier
    // work would otherwise be reported as the reason for this failure.
    errno = 0;
    if (!quor::gui::writePng(written.string(), picture)) {
        // Copied at once, because building the message below allocates and calls other functions
        // that may change errno. The message names the target the user gave, not the temporary
        // file.
        const int error = errno;
        throw HostError("cannot write " + quor::text::quoted(target.path().string()) +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
    // Reached only after writePng reported success, since a failure has thrown above.
    if (temporary) {
        temporary->moveIntoPlace();
    }
}

void run(const Options& options) {
    // Checked before anything is drawn: writing over a patch would destroy it.
    const quor::OutputTarget target = quor::OutputTarget::inspect(options.output);
    target.refuseAnyOf(options.patches, "patch file");
    // Instrument, model and panel are declared in the order they depend on each other. Locals are
    // destroyed in reverse, so the instrument outlives the model that refers to it, and the model
    // outlives the panel.
    quor::Instrument instrument;
    applySettings(instrument, quor::PatchFile::settingsOf(options.patches, options.parameters));
    quor::InstrumentModel model(instrument);
    quor::EditorPanel panel(model, options.scale);
    // Without this a click would still change the instrument, but performEdit would find no panel
    // to show the change on.
    model.attach(&panel);
    const quor::gui::SharedPointer<quor::gui::CFrame> frame = panel.open();
    frame->idle();
    // The clicks run in order on the same frame, so each one finds what the last one left: at
    // scale 1, giving 179,56 twice flips the oscillator switch there and back.
    for (const quor::gui::CPoint& where : options.clicks) {
        frame->onMouseDown(where, quor::gui::kLButton);
        frame->onMouseUp(where, quor::gui::kLButton);
        // No host sends idle calls here, so the loop does this work itself after each click,
        // before the next click or the picture.
        panel.applyPosted();
        frame->idle();
    }
    const quor::gui::CPixelBuffer picture = frame->getPixelBuffer();
    // The panel is told while the frame still exists, the same order as in UserInterface::close().
    // The picture is a buffer of its own by now and no longer needs either.
    panel.closing();
    write(target, picture);
}

} // namespace

// Exit status is 0 for a picture written or help shown, 2 for a wrong command line and 1 for other
// failures. Handlers are tried in order, so the one for UsageError stands before the general one.
int main(int argc, char** argv) {
    quor::InterruptCleanup::announceAs("quor-editor-png");
    try {
        const Options options = parseOptions(argc, argv);
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        run(options);
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "quor-editor-png: " << quor::text::printable(error.what()) << "\n"
                  << "(see --help)\n";
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quor-editor-png: " << quor::text::printable(error.what()) << "\n";
        return 1;
    }
}
