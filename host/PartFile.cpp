/*
 * Gives a result a temporary name in its target's own folder and renames it onto the target once
 * it is complete. The caller writes to path(), closes the file, then calls moveIntoPlace; without
 * that call the destructor deletes the part file.
 */
#include "host/PartFile.h"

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

std::filesystem::path partNameBeside(const std::filesystem::path& target) {
    // The process id separates running programs and the counter separates objects within one,
    // atomically across threads.
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + ".part-" +
                             std::to_string(processId()) + "-" + std::to_string(counter++);
    return target.parent_path() / name;
}

} // namespace

// `part` is declared before `cleanup`, so it is already built when it is passed on here.
PartFile::PartFile(const std::filesystem::path& targetPath)
    : target(targetPath), part(partNameBeside(targetPath)), cleanup(part) {}

PartFile::~PartFile() {
    if (!placed) {
        // A destructor must not throw, and the part file may never have been created.
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
    }
}

void PartFile::moveIntoPlace() {
    std::error_code error;
    std::filesystem::rename(part, target, error);
#ifdef _WIN32
    // Windows does not replace an existing file by renaming onto it.
    if (error && std::filesystem::exists(target)) {
        std::filesystem::remove(target, error);
        std::filesystem::rename(part, target, error);
    }
#endif
    if (error) {
        std::error_code ignored;
        std::filesystem::remove(part, ignored);
        throw HostError("cannot move the rendered audio to '" + target.string() +
                        "': " + error.message());
    }
    placed = true;
}

} // namespace quor
