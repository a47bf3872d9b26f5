#pragma once

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace quor {

class OutputTarget;
struct RenderOptions;
struct RenderStatistics;

// quor-render as a whole: reads the command line, the song, the patch and
// the plug-in, renders, and reports. Every failure becomes one line on the
// error stream naming its reason, and leaves no output file behind: a usage
// error (UsageError, or what CommandLine refuses) exits kUsageFailure, any
// other kFailure. [one thread: the caller's, which runs the whole render]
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
    // Everything after the command line; throws HostError.
    int carryOut(const RenderOptions& options);
    void report(const RenderOptions& options, const std::optional<OutputTarget>& target,
                const RenderStatistics& statistics, double wallSeconds);
    std::ostream& reportStream() const;
    void warn(const std::vector<std::string>& warnings);

    std::ostream& out;
    std::ostream& err;
    bool progressAllowed;
};

} // namespace quor
