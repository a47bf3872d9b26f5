/*
 * Reads factory presets from patch files and derives values and keys from them. loadBank() finds
 * and sorts the files and calls load() for each, which hands the whole text to parse(); parse()
 * goes over it twice, once for the header comments and once through PatchFile for the settings.
 * The folder and duplicate-name checks sit in loadBank() alone, so a preset read by load() has not
 * had them. values() and key() compute from the stored fields at every call.
 */
#include "bank/PresetFile.h"

#include "format/InstrumentSession.h"
#include "host/HostError.h"
#include "host/PatchFile.h"
#include "host/SettingApplier.h"
#include "host/TextParsing.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>

namespace quor {

namespace {

// Ties a label to the member that stores it. readHeaderLine() and the check in parse() share the
// table, so a new row makes a field both readable and mandatory.
struct HeaderField {
    std::string_view label;
    std::string PresetFile::*member;
};

constexpr std::array<HeaderField, 3> kHeaderFields{{
    {"name", &PresetFile::name},
    {"category", &PresetFile::category},
    {"description", &PresetFile::description},
}};

std::string lowerCase(std::string_view text) {
    std::string lower;
    std::transform(text.begin(), text.end(), std::back_inserter(lower),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// "# label: value" on a comment line; any other comment is prose.
void readHeaderLine(std::string_view line, PresetFile& preset, const std::string& source) {
    line = text::trim(line);
    if (!line.starts_with('#')) {
        return;
    }
    line = text::trim(line.substr(1));
    // The first colon splits the line: '# description: Lead: bright' gives the value 'Lead:
    // bright'.
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
        return;
    }
    const std::string_view label = text::trim(line.substr(0, colon));
    for (const HeaderField& field : kHeaderFields) {
        if (label == field.label) {
            std::string& value = preset.*field.member;
            // Empty counts as not given: after a bare '# name:' a later name line is still
            // accepted, and without one parse() throws.
            if (!value.empty()) {
                throw HostError(source + ": '" + std::string(label) + "' is given twice");
            }
            value = text::trim(line.substr(colon + 1));
        }
    }
}

} // namespace

PresetFile PresetFile::parse(std::string_view text, const std::string& source) {
    PresetFile preset;
    std::istringstream lines{std::string(text)};
    for (std::string line; std::getline(lines, line);) {
        readHeaderLine(line, preset, source);
    }
    for (const HeaderField& field : kHeaderFields) {
        if ((preset.*field.member).empty()) {
            throw HostError(source + ": no '# " + std::string(field.label) + ": ...' line");
        }
    }
    preset.settings = PatchFile::parse(text, source);
    return preset;
}

PresetFile PresetFile::load(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw HostError("cannot read preset '" + path.string() + "'");
    }
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return parse(text, "'" + path.string() + "'");
}

std::vector<PresetFile> PresetFile::loadBank(const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".patch") {
            paths.push_back(entry.path());
        }
    }
    // Directory iteration has no specified order; sorting makes the bank come out the same on each
    // build.
    std::sort(paths.begin(), paths.end());
    std::vector<PresetFile> bank;
    std::set<std::string> keys;
    for (const auto& path : paths) {
        bank.push_back(load(path));
        // The folder is the category: the bank's order keeps a category's
        // presets together, and the build names each category's picture so.
        if (path.parent_path().filename().string() != lowerCase(bank.back().category)) {
            throw HostError(path.string() + ": a preset of the category '" + bank.back().category +
                            "' belongs in the folder '" + lowerCase(bank.back().category) + "'");
        }
        if (!keys.insert(lowerCase(bank.back().name)).second) {
            throw HostError("two presets are named '" + bank.back().name + "'");
        }
    }
    return bank;
}

std::array<float, kNumParams> PresetFile::values() const {
    // A fresh session supplies the value of every parameter the settings leave out. Values are
    // read back after the last setting, so the result is what the session holds, not the numbers
    // passed in.
    InstrumentSession session;
    SettingApplier::apply(settings, [&session](ParameterIndex index, float value) {
        session.setParameter(index, value);
    });
    std::array<float, kNumParams> result{};
    for (std::size_t i = 0; i < result.size(); ++i) {
        result[i] = session.value(static_cast<ParameterIndex>(i));
    }
    return result;
}

std::string PresetFile::key() const {
    std::string key;
    // For 'Bass #1 (Dub)' the space adds '-', '#' adds nothing after it, and the closing bracket
    // leaves a last '-' that the loop below removes: 'bass-1-dub'.
    for (const unsigned char c : name) {
        if (std::isalnum(c)) {
            key += static_cast<char>(std::tolower(c));
        } else if (!key.empty() && key.back() != '-') {
            key += '-';
        }
    }
    while (!key.empty() && key.back() == '-') {
        key.pop_back();
    }
    return key;
}

} // namespace quor
