#pragma once

#include "host/InterruptCleanup.h"

#include <filesystem>

namespace quor {

// The hidden file beside a target that a result is written to before it
// takes the target's place, so a half-written file never looks like a
// result and an existing file stays whole until the new one is complete.
// The temporary file is removed when this object goes without moveIntoPlace()
// (an error, an exception) and when SIGINT, SIGTERM or SIGHUP stops the
// program (InterruptCleanup). [one thread]
class TemporaryFile {
public:
    // Names the temporary file, unique per process and per object; creates
    // nothing. `target` must name a file (OutputTarget checks that).
    explicit TemporaryFile(const std::filesystem::path& target);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const std::filesystem::path& path() const noexcept { return temporary; }

    // Creates the temporary file empty, or throws HostError saying that the
    // folder does not exist or takes no new file (which the target's own
    // permissions may hide).
    void create() const;

    // Renames the finished temporary file onto the target, replacing a file
    // there and keeping its permission bits (a private file stays private);
    // on failure removes the temporary file and throws HostError. The target
    // becomes a new file: other hard links to the old one keep the old data.
    void moveIntoPlace();

private:
    std::filesystem::path target;
    std::filesystem::path temporary;
    InterruptCleanup cleanup;
    bool placed = false;
};

} // namespace quor
