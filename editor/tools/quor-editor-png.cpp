// quor-editor-png: draws the instrument's window into a PNG file, without a
// display. It loads the plug-in as a host does (dlopen, VSTPluginMain),
// applies parameter settings in the order given, opens the editor with no
// parent window, so that it stays offscreen, idles it once, optionally clicks
// into it, and writes the window's picture.
//
// The picture is read through the plug-in's own editor object: this program
// comes from the same build as the plug-in beside it, so the two agree on the
// classes' layout, and it calls only virtual functions and inline accessors
// on them.

#include "gui/CFrame.h"
#include "gui/MouseEvents.h"
#include "gui/PngWriter.h"
#include "host/HostError.h"
#include "host/PatchFile.h"
#include "host/TextParsing.h"
#include "host/VstPlugin.h"
#include "vst/AEffGUIEditor.h"
#include "vst/AudioEffect.h"

#include <charconv>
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
    "  --plugin PATH        the plug-in (default: Quor.so beside this program)\n"
    "  --param NAME=VALUE   sets a parameter, by name (any case) or index, to a\n"
    "                       normalised value from 0 to 1; repeatable\n"
    "  --patch FILE         applies a file of 'name = value' lines (# comments);\n"
    "                       repeatable, in order with --param\n"
    "  --click X,Y          a left click at X,Y in the window after the settings;\n"
    "                       repeatable (179,56 flips the oscillator switch, 590,10\n"
    "                       opens the about screen)\n"
    "  --output FILE.png    where the 600 x 375 picture goes\n";

struct Options {
    std::filesystem::path plugin;
    std::vector<quor::ParameterSetting> settings;
    std::vector<quor::gui::CPoint> clicks;
    std::filesystem::path output;
};

class UsageError : public HostError {
public:
    using HostError::HostError;
};

std::filesystem::path defaultPluginPath() {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return (error ? std::filesystem::path(".") : self.parent_path()) / "Quor.so";
}

quor::ParameterSetting parseParam(std::string_view text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos) {
        throw UsageError("--param needs NAME=VALUE, found '" + std::string(text) + "'");
    }
    const std::string name(quor::text::trim(text.substr(0, equals)));
    if (name.empty()) {
        throw UsageError("--param needs a name before '='");
    }
    try {
        return {name, quor::text::parseNormalised(text.substr(equals + 1), "'" + name + "'"),
                "--param"};
    } catch (const HostError& error) {
        throw UsageError(error.what());
    }
}

quor::gui::CPoint parseClick(std::string_view text) {
    const std::size_t comma = text.find(',');
    int x = 0;
    int y = 0;
    const auto readInt = [](std::string_view part, int& value) {
        const auto result = std::from_chars(part.data(), part.data() + part.size(), value);
        return result.ec == std::errc{} && result.ptr == part.data() + part.size();
    };
    if (comma == std::string_view::npos || !readInt(text.substr(0, comma), x) ||
        !readInt(text.substr(comma + 1), y)) {
        throw UsageError("--click needs X,Y, found '" + std::string(text) + "'");
    }
    return {x, y};
}

Options parseOptions(int argc, char** argv) {
    Options options;
    options.plugin = defaultPluginPath();
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            throw UsageError("missing value after " + std::string(option));
        }
        const std::string_view value = argv[++i];
        if (option == "--plugin") {
            options.plugin = value;
        } else if (option == "--param") {
            options.settings.push_back(parseParam(value));
        } else if (option == "--patch") {
            for (auto& setting : quor::PatchFile::load(value)) {
                options.settings.push_back(std::move(setting));
            }
        } else if (option == "--click") {
            options.clicks.push_back(parseClick(value));
        } else if (option == "--output") {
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

// The open editor's frame, or null for a plug-in that is not this instrument
// or whose window did not open.
quor::gui::CFrame* editorFrame(vst::AEffect& effect) {
    if (effect.magic != vst::kEffectMagic || effect.uniqueID != vst::fourCharacters("Quor") ||
        effect.object == nullptr) {
        return nullptr;
    }
    auto* const instrument = static_cast<quor::AudioEffect*>(effect.object);
    auto* const editor = static_cast<quor::AEffGUIEditor*>(instrument->getEditor());
    return editor != nullptr ? editor->getFrame() : nullptr;
}

void run(const Options& options) {
    quor::VstPlugin plugin(options.plugin);
    for (const quor::ParameterSetting& setting : options.settings) {
        const std::optional<int> index = plugin.findParameter(setting.parameter);
        if (!index) {
            throw HostError(setting.origin + ": the plug-in has no parameter '" +
                            setting.parameter + "'");
        }
        plugin.setParameter(*index, setting.value);
    }
    if (plugin.dispatch(vst::effEditOpen, 0, 0, nullptr) != 1) {
        throw HostError("the plug-in's editor did not open");
    }
    plugin.dispatch(vst::effEditIdle);
    quor::gui::CFrame* const frame = editorFrame(plugin.descriptor());
    if (frame == nullptr) {
        plugin.dispatch(vst::effEditClose);
        throw HostError("'" + options.plugin.string() + "' is not this build's Quor");
    }
    for (const quor::gui::CPoint& where : options.clicks) {
        frame->onMouseDown(where, quor::gui::kLButton);
        frame->onMouseUp(where, quor::gui::kLButton);
        plugin.dispatch(vst::effEditIdle);
    }
    const quor::gui::CPixelBuffer picture = frame->getPixelBuffer();
    plugin.dispatch(vst::effEditClose);
    if (!quor::gui::writePng(options.output.string(), picture)) {
        throw HostError("cannot write '" + options.output.string() + "'");
    }
}

} // namespace

int main(int argc, char** argv) {
    try {
        run(parseOptions(argc, argv));
        return 0;
    } catch (const UsageError& error) {
        std::cerr << "quor-editor-png: " << error.what() << "\n" << kUsage;
        return 2;
    } catch (const std::exception& error) {
        std::cerr << "quor-editor-png: " << error.what() << "\n";
        return 1;
    }
}
