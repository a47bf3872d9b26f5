/*
 * Runs the player as a forked child whose output and errors go to two files, and follows it by
 * rereading them. The constructor does not wait for the player to be up, so says() polls the files
 * until a text appears or time runs out. Once exitCode() has obtained a code, the destructor
 * leaves the process alone.
 */
#include "QuorProcess.h"

#include "JackTestServer.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quor::test {

namespace {

// A file that does not exist yet reads as empty, so polling may begin before the child has created
// it.
std::string contents(const std::filesystem::path& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

QuorProcess::QuorProcess(const std::string& server, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder)
    : outPath(folder / "quor.out"), errPath(folder / "quor.err") {
    std::vector<std::string> all{QUOR_PLAYER};
    all.insert(all.end(), arguments.begin(), arguments.end());
    pid = ::fork();
    if (pid == 0) {
        ::setenv("JACK_DEFAULT_SERVER", server.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
        freopen(outPath.c_str(), "w", stdout);
        freopen(errPath.c_str(), "w", stderr);
        std::vector<char*> argv;
        for (std::string& argument : all) {
            argv.push_back(argument.data());
        }
        // execv needs the closing null. It returns only on failure, and _exit then ends the child
        // without running the parent's exit handlers.
        argv.push_back(nullptr);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
}

QuorProcess::~QuorProcess() {
    // After a failed fork pid is -1, which kill would take as every process it may signal.
    if (pid > 0 && !ended) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
}

void QuorProcess::signal(int number) const {
    ::kill(pid, number);
}

int QuorProcess::exitCode(double seconds) {
    const int code = waitForExit(pid, seconds);
    // Stays set once true, so a later -1 cannot undo it.
    ended = ended || code != -1;
    return code;
}

std::string QuorProcess::errors() const {
    return contents(errPath);
}

bool QuorProcess::says(const std::string& text, double seconds) const {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    for (;;) {
        // Looks before checking the deadline, so even zero seconds gives one look.
        if (output().find(text) != std::string::npos || errors().find(text) != std::string::npos) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::string QuorProcess::output() const {
    return contents(outPath);
}

} // namespace quor::test
