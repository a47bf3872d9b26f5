#pragma once

#include "host/HostError.h"

#include <string>

namespace quor {

// A command line that cannot be carried out as written: an unknown option, a
// bad value, options that contradict each other or the files they name. The
// program exits with its usage code (2) rather than the failure code (1).
class UsageError : public HostError {
public:
    explicit UsageError(const std::string& message) : HostError(message) {}
};

} // namespace quor
