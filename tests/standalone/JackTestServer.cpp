/*
 * Starts a private jackd as a child process and stops it again, under a name guarded by a lock
 * file. The constructor takes the first free slot, forks the server and polls with a throwaway
 * client until it answers. The child's pid and the slot's descriptor belong to the object, and -1
 * in either means there is nothing to stop or release.
 */
#include "JackTestServer.h"

#include <jack/jack.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace quor::test {

namespace {

std::atomic<int> namesMade{0};
constexpr int kSlots = 5;

// Locks a slot's file, or answers -1 when another test holds it.
int lockSlot(int slot) {
    const std::string path = "/tmp/quor-test-jackd-" + std::to_string(slot) + ".lock";
    // The lock lives as long as this open file does. O_CLOEXEC keeps jackd from inheriting it,
    // which would hold the slot after the test has closed its own descriptor.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void quiet(const char*) {}

bool reachable(const std::string& name) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    jack_client_t* client =
        jack_client_open("probe", static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                         &status, name.c_str());
    if (client == nullptr) {
        return false;
    }
    jack_client_close(client);
    return true;
}

} // namespace

std::string JackTestServer::unusedName() {
    return "quor-absent-" + std::to_string(::getpid()) + "-" + std::to_string(namesMade++);
}

JackTestServer::JackTestServer() {
    // Other tests may hold every slot for a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (slotLock < 0 && std::chrono::steady_clock::now() < deadline) {
        for (int slot = 0; slot < kSlots && slotLock < 0; ++slot) {
            slotLock = lockSlot(slot);
            // The loop ends at the first lock gained, so the name left here is that of the locked
            // slot.
            serverName = "quor-test-" + std::to_string(slot);
        }
        if (slotLock < 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }
    if (slotLock >= 0) {
        start();
    }
}

JackTestServer::JackTestServer(JackTestServer& killed)
    : serverName(killed.serverName), slotLock(killed.slotLock) {
    // The lock has one owner: without this the old object's destructor would close the descriptor
    // under the new server. The old server must be dead by now, as both use the same name.
    killed.slotLock = -1;
    start();
}

void JackTestServer::start() {
    pid = ::fork();
    if (pid == 0) {
        // The server's chatter stays out of the test's output.
        freopen("/dev/null", "w", stdout);
        freopen("/dev/null", "w", stderr);
        const std::string rate = std::to_string(kRate);
        const std::string period = std::to_string(kPeriod);
        ::execlp("jackd", "jackd", "-n", serverName.c_str(), "-d", "dummy", "-r", rate.c_str(),
                 "-p", period.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // A server that is still unreachable at the deadline keeps its pid, so the destructor stops
    // it.
    while (pid > 0 && std::chrono::steady_clock::now() < deadline) {
        if (reachable(serverName)) {
            isReady = true;
            return;
        }
        // A child that ended early, for instance with 127 because jackd could not be run, is
        // reaped here. The pid of -1 then ends the loop without waiting out the ten seconds.
        if (::waitpid(pid, nullptr, WNOHANG) == pid) {
            pid = -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

JackTestServer::~JackTestServer() {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        if (waitForExit(pid, 5.0) == -1) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    if (slotLock >= 0) {
        ::close(slotLock);
    }
}

void JackTestServer::kill() {
    if (pid > 0) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        // Keeps the destructor from signalling a process already reaped. The slot stays locked, so
        // that a successor can take over the name.
        pid = -1;
    }
}

int waitForExit(pid_t child, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>(seconds));
    for (;;) {
        int status = 0;
        // Asked before the clock is looked at, so a child that has already ended is reported even
        // with a wait of zero. A negative answer, as for a pid that is not a child, ends the wait
        // at once.
        const pid_t done = ::waitpid(child, &status, WNOHANG);
        if (done == child) {
            return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        if (done < 0 || std::chrono::steady_clock::now() >= deadline) {
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace quor::test
