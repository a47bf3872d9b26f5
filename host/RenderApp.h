#pragma once

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

namespace quor {

class OutputTarget;

// quor-render as a whole: reads the command line, the song, the patch and
// the plug-in, renders, and reports. Every failure becomes one line on the
// error stream and a non-zero exit code, and leaves no output file behind.
class RenderApp {
public:
    static constexpr int kFailure = 1;
    static constexpr int kUsageFailure = 2;

    // `progressOnErrorStream`: the error stream is a terminal, so a progress
    // bar may be drawn there.
    RenderApp(std::ostream& out, std::ostream& err, bool progressOnErrorStream);

    // `arguments` excludes the program name. Returns the exit code.
    int run(const std::vector<std::string>& arguments);

    // The plug-in used when none is named: Quor's library beside the running program.
    static std::filesystem::path defaultPluginPath();
    static bool errorStreamIsTerminal();

private:
    std::ostream& reportStream(const OutputTarget& target) const;

    std::ostream& out;
    std::ostream& err;
    bool progressAllowed;
};

} // namespace quor
