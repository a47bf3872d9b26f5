#pragma once

#include "core/ParameterTable.h"
#include "host/ParameterSetting.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// A factory preset as its patch file gives it: a patch in the quor-render
// format whose opening comments name it,
//
//   # name: Acid Bass
//   # category: Bass
//   # description: Resonant 24 dB saw with a snappy filter decay
//
// followed by its settings. The settings are read by the same reader
// quor-render uses, so a preset means exactly what the file means there.
class PresetFile {
public:
    std::string name;
    std::string category;
    std::string description;
    std::vector<ParameterSetting> settings;

    // Throws HostError naming the source for a missing or repeated header
    // field, or as PatchFile::parse.
    static PresetFile parse(std::string_view text, const std::string& source);
    static PresetFile load(const std::filesystem::path& path);
    // Every *.patch file under a folder, ordered by path, so the bank's order
    // is the folders' and the files' names. Throws as load(), for two
    // presets of one name (names are compared without case), or for a
    // preset outside the folder named after its category in lower case.
    static std::vector<PresetFile> loadBank(const std::filesystem::path& folder);

    // Every parameter's normalised value once the settings are applied to an
    // instrument at its defaults, as a host reads them back afterwards.
    std::array<float, kNumParams> values() const;
    // The name in lower case with runs of other characters as one '-'.
    std::string key() const;
};

} // namespace quor
