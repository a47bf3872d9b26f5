/*
 * Picks a name beside the target, and either renames the file written there onto the target or
 * removes it. `placed` decides which: it is set after a successful rename, and the destructor
 * removes the temporary file while it is unset.
 */
#include "host/TemporaryFile.h"

#include "host/HostError.h"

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

std::filesystem::path temporaryNameBeside(const std::filesystem::path& target) {
    // The process id separates processes, the counter separates objects within one: song.wav in
    // process 4711 first gives .song.wav.part-4711-0.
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
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
    }
}

void TemporaryFile::moveIntoPlace() {
    std::error_code error;
    std::filesystem::rename(temporary, target, error);
#ifdef _WIN32
    // Windows does not replace an existing file by renaming onto it.
    if (error && std::filesystem::exists(target)) {
        std::filesystem::remove(target, error);
        // This overwrites `error`, so the check below judges the second attempt.
        std::filesystem::rename(temporary, target, error);
    }
#endif
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        throw HostError("cannot move the rendered audio to '" + target.string() +
                        "': " + error.message());
    }
    placed = true;
}

} // namespace quor
