// quor-preset-bank: turns the factory bank's patch files into what each
// consumer needs at build time.
//   quor-preset-bank PRESETS_DIR table FILE     the compiled-in table (C++)
//   quor-preset-bank PRESETS_DIR manual FILE    the manual's table (Markdown)
//   quor-preset-bank PRESETS_DIR lv2 BUNDLE     presets/*.ttl in the bundle,
//                                               listed at the end of its manifest.ttl
//   quor-preset-bank PRESETS_DIR vst3 FOLDER    CATEGORY/NAME.vstpreset files
// A file whose contents would not change is left untouched, so nothing that
// depends on it rebuilds.

#include "bank/BankWriter.h"

#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace {

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    if (std::filesystem::exists(path) && readFile(path) == text) {
        return;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out.flush()) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

void writeLv2(const quor::BankWriter& writer, const std::filesystem::path& bundle) {
    std::filesystem::create_directories(bundle / "presets");
    for (const quor::PresetFile& preset : writer.presets()) {
        writeFile(bundle / quor::BankWriter::lv2PresetPath(preset), writer.lv2Preset(preset));
    }
    std::ofstream manifest(bundle / "manifest.ttl", std::ios::binary | std::ios::app);
    manifest << writer.lv2Manifest();
    if (!manifest.flush()) {
        throw std::runtime_error("cannot append to " + (bundle / "manifest.ttl").string());
    }
}

void writeVst3(const quor::BankWriter& writer, const std::filesystem::path& folder) {
    for (const quor::PresetFile& preset : writer.presets()) {
        const std::filesystem::path path = folder / quor::BankWriter::vstPresetPath(preset);
        std::filesystem::create_directories(path.parent_path());
        writeFile(path, quor::BankWriter::vstPreset(preset));
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: quor-preset-bank PRESETS_DIR table|manual|lv2|vst3 OUTPUT\n";
        return 2;
    }
    try {
        const quor::BankWriter writer(quor::PresetFile::loadBank(argv[1]));
        const std::string what = argv[2];
        if (what == "table") {
            writeFile(argv[3], writer.compiledTable());
        } else if (what == "manual") {
            writeFile(argv[3], writer.manualTable());
        } else if (what == "lv2") {
            writeLv2(writer, argv[3]);
        } else if (what == "vst3") {
            writeVst3(writer, argv[3]);
        } else {
            std::cerr << "quor-preset-bank: unknown output '" << what << "'\n";
            return 2;
        }
    } catch (const std::exception& error) {
        std::cerr << "quor-preset-bank: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
