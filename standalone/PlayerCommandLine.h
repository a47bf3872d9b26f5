#pragma once

#include "standalone/PlayerOptions.h"

#include <string>
#include <string_view>
#include <vector>

namespace quor {

// The player's command line: the options it takes, and the manual --help
// prints. [main thread]
class PlayerCommandLine {
public:
    // Throws UsageError naming the first argument it cannot take.
    static PlayerOptions parse(const std::vector<std::string>& arguments);
    // The full manual: synopsis, options, files, exit codes.
    static std::string manual();
};

} // namespace quor
