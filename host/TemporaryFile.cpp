/*
 * Reserves a uniquely named file beside a target, fills it with nothing at first, and later
 * renames it over the target. The constructor only picks the name and registers it for cleanup;
 * create() proves that the folder takes a new file, and moveIntoPlace() makes the result visible.
 * The placed flag links the last step to the destructor, which removes the file as long as the
 * move has not succeeded.
 */
#include "host/TemporaryFile.h"

#include "host/HostError.h"
#include "host/TextParsing.h"

#include <cerrno>
#include <cstdio>
#include <system_error>

#include <atomic>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

namespace quor {

namespace {

int processId() {
#ifdef _WIN32
    return _getpid();
#else
    return static_cast<int>(getpid());
#endif
}

// The process id separates programs running at once and the atomic counter separates objects
// within one process. In process 4211 the first object for "out/song.wav" gets
// "out/.song.wav.part-4211-0". Staying in the target's folder lets the later rename work within
// one directory.
std::filesystem::path temporaryNameBeside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".part-" +
                             std::to_string(processId()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

} // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& targetPath)
    : target(targetPath), temporary(temporaryNameBeside(targetPath)), cleanup(temporary) {}

TemporaryFile::~TemporaryFile() {
    if (!placed) {
        // The error_code overload keeps the destructor from throwing, and a file that was never
        // created is no error.
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

void TemporaryFile::create() const {
    errno = 0;
#ifdef _WIN32
    std::FILE* file = _wfopen(temporary.c_str(), L"wb");
#else
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
#endif
    if (file == nullptr) {
        // errno is copied at once, before the calls below can change it.
        const int error = errno;
        const std::string reason = std::generic_category().message(error);
        const std::filesystem::path folder =
            target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
        if (error == ENOENT || error == ENOTDIR) {
            throw HostError("cannot write " + text::quotedPath(target.string()) +
                            ": there is no folder " + text::quotedPath(folder.string()));
        }
        throw HostError("cannot write " + text::quotedPath(target.string()) +
                        ": no new file can be made in its folder " +
                        text::quotedPath(folder.string()) + " (" + reason +
                        "), and the result is written beside it first so that " +
                        "a failure leaves the old file whole; make the folder writable or write " +
                        "elsewhere");
    }
    std::fclose(file);
}

void TemporaryFile::moveIntoPlace() {
    std::error_code error;
    std::error_code absent;
    const std::filesystem::file_status old = std::filesystem::status(target, absent);
    // Permissions are copied before the rename, so the target does not appear under its own name
    // with the new file's default bits first.
    if (!absent && std::filesystem::is_regular_file(old)) {
        std::filesystem::permissions(temporary, old.permissions(),
                                     std::filesystem::perm_options::replace, error);
    }
    std::filesystem::rename(temporary, target, error);
#ifdef _WIN32
    // Windows does not replace an existing file by renaming onto it.
    if (error && std::filesystem::exists(target)) {
        std::filesystem::remove(target, error);
        std::filesystem::rename(temporary, target, error);
    }
#endif
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("cannot move the finished file to " + text::quotedPath(target.string()) +
                        ": " + error.message());
    }
    // From here the temporary name no longer belongs to this object, so the destructor leaves it
    // alone.
    placed = true;
}

} // namespace quor
