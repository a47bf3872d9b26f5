/*
 * Turns patch text into a list of settings that keeps the order of the lines. load() reads the
 * file whole and hands it to parse(), which cuts it into lines, strips comments and splits name
 * from value, leaving the value to SettingApplier::read(). settingsOf() joins several patches and
 * the direct parameters into one list. The first error ends the work with an exception, so no
 * partial list is returned.
 */
#include "host/PatchFile.h"
#include "host/SettingApplier.h"

#include "host/HostError.h"
#include "host/TextParsing.h"
#include "host/UsageError.h"

#include <array>
#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

namespace quor {

namespace {

// Editors on Windows save UTF-8 with this mark in front; it is no part of
// the first name.
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// unique_ptr calls this for a non-null pointer only, so a failed open closes nothing, while an
// exception during reading still closes the file.
struct FileCloser {
    void operator()(std::FILE* file) const noexcept { std::fclose(file); }
};

std::string systemReason(int error) {
    return std::generic_category().message(error);
}

// The whole file, or HostError with the system's reason. A C stream sets
// errno wherever it fails, which an ifstream does not promise; a folder opens
// on Linux and fails at the first read, which reports it too.
std::string readWhole(const std::filesystem::path& path) {
    // Cleared so that a reason left by some earlier call is not reported as this one's.
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(
#ifdef _WIN32
        _wfopen(path.c_str(), L"rb")
#else
        std::fopen(path.c_str(), "rb")
#endif
    );
    if (!file) {
        throw HostError("cannot read patch file " + text::quotedPath(path.string()) + ": " +
                        systemReason(errno));
    }
    std::string contents;
    std::array<char, 4096> buffer{};
    std::size_t count = 0;
    while ((count = std::fread(buffer.data(), 1, buffer.size(), file.get())) > 0) {
        contents.append(buffer.data(), count);
    }
    // fread() returns 0 both at the end of the file and on an error; only ferror() tells them
    // apart.
    if (std::ferror(file.get())) {
        throw HostError("cannot read patch file " + text::quotedPath(path.string()) + ": " +
                        systemReason(errno));
    }
    return contents;
}

} // namespace

std::vector<ParameterSetting> PatchFile::parse(std::string_view text, const std::string& source) {
    if (text.starts_with(kUtf8ByteOrderMark)) {
        text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    std::vector<ParameterSetting> settings;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // Without a final newline find() gives npos, and min() turns that into the end of the
        // text. For "a=1\nb=2" the lines end at 3 and 7, and start moves to 4 and then 8, which
        // ends the loop.
        const std::size_t newline = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, newline - start);
        start = newline + 1;
        // Counted before blank and comment lines are skipped, so the number in a message matches
        // the one an editor shows.
        ++lineNumber;
        // The comment goes before '=' is looked for, so neither a name nor a value can contain
        // '#', and "# a = b" is a blank line.
        line = text::trim(line.substr(0, line.find('#')));
        if (line.empty()) {
            continue;
        }
        const std::string where = source + " line " + std::to_string(lineNumber);
        // The first '=' splits the line and later ones stay in the value: "a = b = c" gives the
        // name "a" and the value " b = c".
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            throw UsageError(where + ": expected 'name = value', found " + text::quoted(line));
        }
        const std::string name(text::trim(line.substr(0, equals)));
        if (name.empty()) {
            throw UsageError(where + ": no parameter name before '='");
        }
        // The value may be empty or start with blanks here; read() gets it as it stands, with the
        // place for its messages.
        settings.push_back(SettingApplier::read(name, line.substr(equals + 1), where));
    }
    return settings;
}

std::vector<ParameterSetting> PatchFile::load(const std::filesystem::path& path) {
    return parse(readWhole(path), text::quotedPath(path.string()));
}

std::vector<ParameterSetting>
PatchFile::settingsOf(const std::vector<std::filesystem::path>& patches,
                      const std::vector<ParameterSetting>& parameters) {
    std::vector<ParameterSetting> settings;
    for (const auto& patch : patches) {
        const auto fromPatch = load(patch);
        settings.insert(settings.end(), fromPatch.begin(), fromPatch.end());
    }
    // Duplicates are kept, not merged: the later setting wins because the list is applied from
    // front to back.
    settings.insert(settings.end(), parameters.begin(), parameters.end());
    return settings;
}

} // namespace quor
