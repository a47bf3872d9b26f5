#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace quor {

// Where quor-render's audio goes, as found on disk before rendering. A new
// file or an existing regular file is written by way of a temporary file
// (TemporaryFile) that replaces it when complete; anything else that exists (a
// device such as /dev/null, a pipe, a terminal) is written straight into,
// since replacing it would destroy it. A symbolic link to a regular file is
// followed, so the link stays and the file it names is replaced.
// [any thread; a value, so each copy is a snapshot of the disk]
class OutputTarget {
public:
    // Throws HostError when `path` names a folder or no file at all.
    static OutputTarget inspect(const std::filesystem::path& path);

    // The path as the user gave it, for messages.
    const std::filesystem::path& path() const noexcept { return given; }
    // The file written: the given path, or the file a link names.
    const std::filesystem::path& filePath() const noexcept { return resolved; }
    // Written by way of a temporary file (else straight into the target).
    bool replacedWhole() const noexcept { return replaced; }
    // A pipe or a socket: it cannot seek, so a format whose header is
    // written last must be made whole elsewhere first.
    bool isStream() const noexcept { return stream; }

    // `other` names this same file, by whatever spelling (another relative
    // path, a link, a hard link).
    bool isSameFileAs(const std::filesystem::path& other) const;
    // Throws UsageError when this is one of `inputs`, which writing would
    // destroy before, or while, it is read. `kind` names them ("patch file").
    void refuseAnyOf(const std::vector<std::filesystem::path>& inputs, std::string_view kind) const;
    // This is the program's own standard output, which then carries the
    // audio and nothing else. Always false on Windows.
    bool isStandardOutput() const;
    // Bytes free for a new file where the temporary file goes, or nothing when
    // the audio goes straight into the target or the system cannot tell.
    std::optional<std::uintmax_t> room() const;

private:
    std::filesystem::path given;
    std::filesystem::path resolved;
    bool replaced = true;
    bool stream = false;
};

} // namespace quor
