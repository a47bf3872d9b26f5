#pragma once

#include <string>
#include <sys/types.h>

namespace quor::test {

// A JACK server of the test's own: jackd with the dummy backend at 48 kHz,
// 256 frames a period, under a name no other running test uses. Stopped
// (SIGTERM, then SIGKILL after a bounded wait) when the object goes.
//
// libjack keeps at most eight servers in a machine-wide registry and only
// takes back the entry of a dead server (one killed) when a server under the
// same name starts, so the names come from a few slots, each held by a lock
// file while a test uses it, rather than one new name per test.
class JackTestServer {
public:
    static constexpr unsigned kRate = 48000;
    static constexpr unsigned kPeriod = 256;

    // In a free slot.
    JackTestServer();
    // Under the name of one that was killed, taking over its slot.
    explicit JackTestServer(JackTestServer& killed);
    ~JackTestServer();
    JackTestServer(const JackTestServer&) = delete;
    JackTestServer& operator=(const JackTestServer&) = delete;

    const std::string& name() const { return serverName; }
    // Whether a client could reach it within a few seconds of its start.
    bool ready() const { return isReady; }
    // Kills the server at once, as a crash would.
    void kill();

    // A name for a server that never runs.
    static std::string unusedName();

private:
    void start();

    std::string serverName;
    int slotLock = -1;
    pid_t pid = -1;
    bool isReady = false;
};

// Waits at most `seconds` for the child to end; its exit code, or -1 when it
// did not end (or ended by a signal).
int waitForExit(pid_t child, double seconds);

} // namespace quor::test
