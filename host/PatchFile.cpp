#include "host/PatchFile.h"

#include "host/HostError.h"
#include "host/TextParsing.h"

#include <fstream>
#include <sstream>

namespace quor {

std::vector<ParameterSetting> PatchFile::parse(std::string_view text, const std::string& source) {
    std::vector<ParameterSetting> settings;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        ++lineNumber;
        line = text::trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::string where = source + " line " + std::to_string(lineNumber);
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            throw HostError(where + ": expected 'name = value', found '" + std::string(line) + "'");
        }
        const std::string name(text::trim(line.substr(0, equals)));
        if (name.empty()) {
            throw HostError(where + ": no parameter name before '='");
        }
        const float value =
            text::parseNormalised(line.substr(equals + 1), "'" + name + "' (" + where + ")");
        settings.push_back(ParameterSetting{name, value, where});
    }
    return settings;
}

std::vector<ParameterSetting> PatchFile::load(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::error_code error;
    if (!stream || std::filesystem::is_directory(path, error)) {
        throw HostError("cannot read patch file '" + path.string() + "'");
    }
    std::ostringstream contents;
    contents << stream.rdbuf();
    return parse(contents.str(), "'" + path.string() + "'");
}

} // namespace quor
