#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace quor::test {

// The built player run as a child, against a test server (JACK_DEFAULT_SERVER),
// its output kept in files. Killed when the object goes, if still running.
class QuorProcess {
public:
    QuorProcess(const std::string& server, const std::vector<std::string>& arguments,
                const std::filesystem::path& folder);
    ~QuorProcess();
    QuorProcess(const QuorProcess&) = delete;
    QuorProcess& operator=(const QuorProcess&) = delete;

    void signal(int number) const;
    // The exit code, or -1 when it did not end within `seconds`.
    int exitCode(double seconds = 10.0);
    std::string errors() const;
    // Waits at most `seconds` for the text in the output or the errors.
    bool says(const std::string& text, double seconds = 10.0) const;
    std::string output() const;

private:
    std::filesystem::path outPath;
    std::filesystem::path errPath;
    pid_t pid = -1;
    bool ended = false;
};

} // namespace quor::test
