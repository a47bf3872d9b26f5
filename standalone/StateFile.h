#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quor {

// The file the player keeps its last sound in: the core's state blob as it
// is. A save writes a temporary file beside the target and renames it over
// the target, so a crash or a full disk leaves the last good state whole.
// [main thread]
class StateFile {
public:
    explicit StateFile(std::filesystem::path path) : target(std::move(path)) {}

    // $XDG_CONFIG_HOME/quor/state, ~/.config/quor/state when that is unset
    // or not absolute; none when neither variable helps. A player under
    // another client name keeps its own: state-NAME beside it.
    static std::optional<std::filesystem::path> defaultPath(const std::string& clientName);

    const std::filesystem::path& path() const { return target; }

    // Nothing when there is no file yet; throws HostError when one is there
    // but cannot be read or is larger than any state.
    std::optional<std::vector<std::uint8_t>> load() const;
    // Creates the folder when missing. Throws HostError with the system's
    // reason when the state cannot be written; the target is then untouched.
    void save(std::span<const std::uint8_t> blob) const;

private:
    std::filesystem::path target;
};

} // namespace quor
