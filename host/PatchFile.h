#pragma once

#include "host/ParameterSetting.h"

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

// A patch: lines of "name = value" (the value as ParameterSetting reads it,
// the name as the plug-in reports it or an index), blank lines, and comments
// from '#' to the end of a line. The settings are applied in file order. A UTF-8 byte-order
// mark in front of the text is skipped.
class PatchFile {
public:
    // Throws UsageError naming the line of the first bad one.
    static std::vector<ParameterSetting> parse(std::string_view text, const std::string& source);
    // Throws HostError with the system's reason ("No such file or directory")
    // if the file cannot be read, or as parse().
    static std::vector<ParameterSetting> load(const std::filesystem::path& path);
    // Every setting a tool is given, in the order they count: each patch's
    // in file order, the patches in the order given, then `parameters`
    // (--param), so a --param wins over a patch. Throws as load().
    static std::vector<ParameterSetting>
    settingsOf(const std::vector<std::filesystem::path>& patches,
               const std::vector<ParameterSetting>& parameters);
};

} // namespace quor
