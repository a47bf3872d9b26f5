#pragma once

#include "host/HostError.h"
#include "standalone/ExitCode.h"

namespace quor {

// A fault the player reports in one line and ends on, with its exit code.
class PlayerError : public HostError {
public:
    PlayerError(ExitCode code, const std::string& message) : HostError(message), exitCode(code) {}

    ExitCode code() const { return exitCode; }

private:
    ExitCode exitCode;
};

} // namespace quor
