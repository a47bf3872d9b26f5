#pragma once

#include "host/RenderOptions.h"

#include <string>
#include <vector>

namespace quor {

// The command line of quor-render, turned into RenderOptions. Options take
// their value as the next argument or after '=' (--rate=48000).
class CommandLine {
public:
    // `arguments` excludes the program name. Throws HostError with a one-line
    // reason for anything it cannot accept.
    static RenderOptions parse(const std::vector<std::string>& arguments);
    static std::string usage();
};

} // namespace quor
