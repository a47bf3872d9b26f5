#pragma once

#include <stdexcept>
#include <string>

namespace quor {

// The one kind of failure the host reports: bad input or a plug-in that
// cannot be used. The message is a complete sentence fragment meant for the
// user ("cannot open 'song.mid': No such file or directory"), so the
// command line prints it as it is.
class HostError : public std::runtime_error {
public:
    explicit HostError(const std::string& message) : std::runtime_error(message) {}
};

} // namespace quor
