// quor-editor-png: draws the instrument's editor panel into a PNG file,
// without a display. It builds the instrument core, applies parameter
// settings in the order given, opens the panel offscreen, optionally clicks
// into it, and writes its picture.

#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "editor/EditorPanel.h"
#include "editor/InstrumentModel.h"
#include "gui/CFrame.h"
#include "gui/MouseEvents.h"
#include "gui/PngWriter.h"
#include "host/HostError.h"
#include "host/PatchFile.h"
#include "host/SettingApplier.h"
#include "host/TextParsing.h"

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

// Goes to stdout with exit code 0 for --help, and to stderr after the message when a UsageError
// ends the program.
constexpr const char* kUsage =
    "usage: quor-editor-png [options] --output FILE.png\n"
    "  --param NAME=VALUE   sets a parameter, by identifier, name (any case) or\n"
    "                       index, to a value as the display shows it (800 Hz,\n"
    "                       Saw, -6 dB) or a normalised number from 0 to 1;\n"
    "                       repeatable; the filter's pass and slope types first\n"
    "  --patch FILE         applies a file of 'name = value' lines (# comments);\n"
    "                       repeatable, in order with --param\n"
    "  --click X,Y          a left click at X,Y in the window after the settings;\n"
    "                       repeatable (179,56 flips the oscillator switch, 590,10\n"
    "                       opens the about screen)\n"
    "  --output FILE.png    where the 600 x 375 picture goes\n"
    "  --help               shows this text\n";

// The settings from --param and --patch share one list, which keeps their order on the command
// line.
struct Options {
    std::vector<quor::ParameterSetting> settings;
    std::vector<quor::gui::CPoint> clicks;
    std::filesystem::path output;
    bool help = false;
};

// Marks a mistake in the command line itself, so that main can answer it with the usage text and
// exit code 2.
class UsageError : public HostError {
public:
    using HostError::HostError;
};

// Splits at the first '=', so "a=b=c" gives the name "a" and the value text "b=c". Only the name
// is trimmed here.
quor::ParameterSetting parseParam(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError("--param needs NAME=VALUE, found '" + std::string(text) + "'");
    }
    const std::string name(quor::text::trim(text.substr(0, equals)));
    if (name.empty()) {
        throw UsageError("--param needs a name before '='");
    }
    // Rethrown as a UsageError, so that an unreadable setting on the command line also brings up
    // the usage text. A plain HostError from loading a patch file is not converted and ends with
    // exit code 1.
    try {
        return quor::SettingApplier::read(name, text.substr(equals + 1), "--param");
    } catch (const HostError& error) {
        throw UsageError(error.what());
    }
}

// Both halves must be whole integers down to their last character: "179,56" gives {179, 56}, while
// "179, 56" fails on the space and "1,2,3" on the second comma. A number too large for int fails
// too.
quor::gui::CPoint parseClick(std::string_view text) {
    const std::size_t comma = text.find(',');
    int x = 0;
    int y = 0;
    const auto readInt = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return result.ec == std::errc{} && result.ptr == part.data() + part.size();
    };
    // The test for a missing comma comes first, because npos + 1 would wrap to 0 and read the
    // whole text as y.
    if (comma == std::string_view::npos || !readInt(text.substr(0, comma), x) ||
        !readInt(text.substr(comma + 1), y)) {
        throw UsageError("--click needs X,Y, found '" + std::string(text) + "'");
    }
    return {x, y};
}

Options parseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Returns before the check for --output, so help needs no other option. Options before it
        // have already been parsed and may have thrown; those after it are ignored.
        if (option == "--help" || option == "-h") {
            options.help = true;
            return options;
        }
        if (i + 1 >= argc) {
            throw UsageError("missing value after " + std::string(option));
        }
        // Taken as the value whatever it looks like, even when it starts with dashes.
        const std::string_view value = argv[++i];
        if (option == "--param") {
            options.settings.push_back(parseParam(value));
        } else if (option == "--patch") {
            for (auto& setting : quor::PatchFile::load(value)) {
                options.settings.push_back(std::move(setting));
            }
        } else if (option == "--click") {
            options.clicks.push_back(parseClick(value));
        } else if (option == "--output") {
            // When repeated, the last one wins.
            options.output = value;
        } else {
            throw UsageError("unknown option " + std::string(option));
        }
    }
    if (options.output.empty()) {
        throw UsageError("no --output file");
    }
    return options;
}

// Warnings go to stderr and do not stop the run.
void apply(quor::Instrument& instrument, const std::vector<quor::ParameterSetting>& settings) {
    const auto warnings = quor::SettingApplier::apply(
        settings, [&instrument](quor::ParameterIndex index, float value) {
            instrument.setParameter(index, value);
        });
    for (const std::string& warning : warnings) {
        std::cerr << "quor-editor-png: warning: " << warning << "\n";
    }
}

void run(const Options& options) {
    quor::Instrument instrument;
    // Comes before the panel opens, since open() builds each control at the model's current value.
    apply(instrument, options.settings);
    quor::InstrumentModel model(instrument);
    quor::EditorPanel panel(model);
    // Lets an edit made by a click come back to the panel through showChange; without it the
    // instrument would change but the panel would not be told.
    model.attach(&panel);
    // Held until run() ends, because the panel keeps only plain pointers to the frame and its
    // controls.
    const quor::gui::SharedPointer<quor::gui::CFrame> frame = panel.open();
    frame->idle();
    for (const quor::gui::CPoint& where : options.clicks) {
        // Each click is completed and its changes shown before the next, so later clicks meet the
        // panel as earlier ones left it.
        frame->onMouseDown(where, quor::gui::kLButton);
        frame->onMouseUp(where, quor::gui::kLButton);
        panel.applyPosted();
        frame->idle();
    }
    // Fetched while the panel is still open, before closing() begins the teardown.
    const quor::gui::CPixelBuffer picture = frame->getPixelBuffer();
    panel.closing();
    if (!quor::gui::writePng(options.output.string(), picture)) {
        // Copied at once, because building the message below may change errno.
        const int error = errno;
        throw HostError("cannot write '" + options.output.string() + "'" +
                        (error != 0 ? std::string(": ") + std::strerror(error) : std::string()));
    }
}

} // namespace

// Handlers are tried in order, so the one for UsageError must stay ahead of the general one.
int main(int argc, char** argv) {
    try {
        const Options options = parseOptions(argc, argv);
        if (options.help) {
            std::cout << kUsage;
            return 0;
        }
        run(options);
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "quor-editor-png: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quor-editor-png: " << error.what() << "\n";
        return 1;
    }
}
