/*
 * Keeps the player's state blob on disk: picks a default path from the environment, reads the blob
 * back and replaces it whole on a save. Loading treats a file that does not exist as no state and
 * reports other failures as HostError. Saving writes, syncs and closes a temporary file before
 * renaming it, so no step touches the target until the new contents are complete.
 */
#include "standalone/StateFile.h"

#include "format/InstrumentSession.h"
#include "host/HostError.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace quor {

namespace {

constexpr const char* kDefaultClient = "quor";

std::string reason(int error) {
    return std::strerror(error);
}

// Owns a file descriptor.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd(fd) {}
    ~Descriptor() {
        // After close() the descriptor is -1 and nothing happens here, so a number that may
        // already belong to another file is not closed twice.
        if (fd >= 0) {
            ::close(fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd; }
    // Closes now, answering errno on failure, 0 otherwise.
    int close() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int fd;
};

// Answers 0 or the errno of the failure. A write may take fewer bytes than asked: if 600 of 1000
// go first, the next call starts at offset 600 and asks for 400.
int writeAll(int fd, std::span<const std::uint8_t> bytes) {
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t now = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (now < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        written += static_cast<std::size_t>(now);
    }
    // Synced before the caller renames, so the new name cannot reach the disk ahead of the data it
    // stands for.
    return ::fsync(fd) == 0 ? 0 : errno;
}

} // namespace

std::optional<std::filesystem::path> StateFile::defaultPath(const std::string& clientName) {
    const std::string name = clientName == kDefaultClient ? "state" : "state-" + clientName;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable is not an absolute path either, so it falls through to HOME as an unset
    // one does.
    if (config != nullptr && std::filesystem::path(config).is_absolute()) {
        return std::filesystem::path(config) / "quor" / name;
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home != '\0') {
        return std::filesystem::path(home) / ".config" / "quor" / name;
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> StateFile::load() const {
    const Descriptor file(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) {
        if (errno == ENOENT) {
            return std::nullopt;
        }
        throw HostError("cannot read the state '" + target.string() + "': " + reason(errno));
    }
    auto blob = InstrumentSession::readBlob([&file](std::uint8_t* buffer, std::int64_t size) {
        ssize_t got = 0;
        // An interrupted read is tried again here, so that a signal does not reach readBlob as a
        // failure.
        do {
            got = ::read(file.get(), buffer, static_cast<std::size_t>(size));
        } while (got < 0 && errno == EINTR);
        return static_cast<std::int64_t>(got);
    });
    if (!blob) {
        throw HostError("cannot read the state '" + target.string() +
                        "': unreadable or too large for a Quor state");
    }
    return blob;
}

void StateFile::save(std::span<const std::uint8_t> blob) const {
    const std::filesystem::path folder = target.parent_path();
    std::error_code error;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            throw HostError("cannot save the state in '" + folder.string() +
                            "': " + error.message());
        }
    }
    // Kept in the target's folder because a rename cannot cross file systems. Target /a/state
    // under process 42 gives /a/.state.saving-42.
    const std::filesystem::path temporary =
        folder / ("." + target.filename().string() + ".saving-" + std::to_string(::getpid()));
    Descriptor file(
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_EXCL, 0644));
    if (file.get() < 0) {
        throw HostError("cannot save the state to '" + target.string() + "': " + reason(errno));
    }
    int failure = writeAll(file.get(), blob);
    const int closing = file.close();
    // The file is closed even after a failed write, and the earlier failure is the one reported.
    failure = failure != 0 ? failure : closing;
    if (failure == 0 && std::rename(temporary.c_str(), target.c_str()) != 0) {
        failure = errno;
    }
    if (failure != 0) {
        ::unlink(temporary.c_str());
        throw HostError("cannot save the state to '" + target.string() + "': " + reason(failure));
    }
}

} // namespace quor
