#pragma once

#include "host/InterruptCleanup.h"

#include <filesystem>

namespace quor {

// The hidden file beside a target that a result is written to before it
// takes the target's place, so a half-written file never looks like a
// result and an existing file stays whole until the new one is complete.
// The part file is removed when this object goes without moveIntoPlace()
// (an error, an exception) and when SIGINT, SIGTERM or SIGHUP stops the
// program (InterruptCleanup). [one thread]
class PartFile {
public:
    // Names the part file, unique per process and per object; creates
    // nothing. `target` must name a file (OutputTarget checks that).
    explicit PartFile(const std::filesystem::path& target);
    ~PartFile();
    PartFile(const PartFile&) = delete;
    PartFile& operator=(const PartFile&) = delete;

    const std::filesystem::path& path() const noexcept { return part; }

    // Renames the finished part file onto the target, replacing a file
    // there; on failure removes the part file and throws HostError.
    void moveIntoPlace();

private:
    std::filesystem::path target;
    std::filesystem::path part;
    InterruptCleanup cleanup;
    bool placed = false;
};

} // namespace quor
