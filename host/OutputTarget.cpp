/*
 * Settles how an output path will be written by looking at the disk. inspect() does the
 * classifying: it rejects folders, decides between replacing a file and writing straight into it,
 * and follows links only for the first case. The queries build on the stored paths and flags, yet
 * isSameFileAs(), isStandardOutput() and room() ask the disk again, so their answers can change
 * after inspect().
 */
#include "host/OutputTarget.h"

#include "host/HostError.h"
#include "host/TextParsing.h"
#include "host/UsageError.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quor {

namespace {

namespace fs = std::filesystem;

// The file a chain of links ends at, whether it exists or not (a link to
// a file not yet written names where it goes), after at most kMostLinks.
fs::path followLinks(fs::path path) {
    constexpr int kMostLinks = 40;
    std::error_code error;
    // symlink_status() looks at the link itself, so a missing file or a plain one ends the loop.
    // Links that form a circle end it after kMostLinks hops.
    for (int hop = 0; hop < kMostLinks && fs::is_symlink(fs::symlink_status(path, error)); ++hop) {
        const fs::path link = fs::read_symlink(path, error);
        if (error) {
            break;
        }
        // A relative link counts from the folder that holds it: out/a.wav linking to b.wav becomes
        // out/b.wav.
        path = link.is_absolute() ? link : path.parent_path() / link;
    }
    return path;
}

} // namespace

OutputTarget OutputTarget::inspect(const fs::path& path) {
    OutputTarget target;
    target.given = path;
    target.resolved = path;
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    // A path such as "out/" has an empty filename and is refused even when no such folder exists.
    if (path.filename().empty() || fs::is_directory(status)) {
        throw HostError("cannot write " + text::quotedPath(path.string()) + ": not a file name");
    }
    // status() follows links, so a link to a device counts as the device, and a link to a file not
    // yet written counts as new.
    target.replaced = !fs::exists(status) || fs::is_regular_file(status);
    target.stream = fs::is_fifo(status) || fs::is_socket(status);
    if (target.replaced) {
        target.resolved = followLinks(path);
    }
    return target;
}

bool OutputTarget::isSameFileAs(const fs::path& other) const {
    std::error_code error;
    // Compares the files themselves, which also catches hard links, but gives an error when one
    // does not exist; the spellings are then compared below.
    if (fs::equivalent(given, other, error)) {
        return true;
    }
    // Neither need exist yet for two spellings to name one file.
    std::error_code givenError;
    std::error_code otherError;
    const fs::path a = fs::weakly_canonical(given, givenError);
    const fs::path b = fs::weakly_canonical(other, otherError);
    return !givenError && !otherError && a == b;
}

void OutputTarget::refuseAnyOf(const std::vector<fs::path>& inputs, std::string_view kind) const {
    for (const fs::path& input : inputs) {
        if (isSameFileAs(input)) {
            throw UsageError("the output " + text::quotedPath(given.string()) + " is the " +
                             std::string(kind) + " " + text::quotedPath(input.string()));
        }
    }
}

bool OutputTarget::isStandardOutput() const {
#ifdef _WIN32
    return false;
#else
    struct stat output {};
    struct stat standard {};
    // Device and inode together identify a file. A replaced target is never standard output, even
    // when that is redirected to the same regular file, because the audio goes to a new file
    // first.
    return !replaced && ::stat(resolved.c_str(), &output) == 0 &&
           ::fstat(STDOUT_FILENO, &standard) == 0 && output.st_dev == standard.st_dev &&
           output.st_ino == standard.st_ino;
#endif
}

std::optional<std::uintmax_t> OutputTarget::room() const {
    if (!replaced) {
        return std::nullopt;
    }
    std::error_code error;
    // A bare name such as "song.wav" has no parent path, so the current folder is asked.
    const fs::path folder = resolved.has_parent_path() ? resolved.parent_path() : fs::path(".");
    const fs::space_info space = fs::space(folder, error);
    if (error || space.available == static_cast<std::uintmax_t>(-1)) {
        return std::nullopt;
    }
    return space.available;
}

} // namespace quor
