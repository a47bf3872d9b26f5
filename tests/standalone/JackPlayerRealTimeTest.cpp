// The player's process callback, counted with the probe the plug-ins' audio
// threads are held to: a phrase played through it allocates nothing and
// takes no lock, in the player's code or in libjack's calls it makes.

#include "JackRig.h"
#include "JackTestServer.h"
#include "format/InstrumentSession.h"
#include "standalone/JackPlayer.h"
#include "tests/validation/AudioThreadProbe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <jack/jack.h>

#include <atomic>
#include <cstring>

namespace {

constexpr const char* kPlayerName = "quor-rt";

std::atomic<bool> measuring{false};
std::atomic<std::uint64_t> allocations{0};
std::atomic<std::uint64_t> locks{0};
std::atomic<std::uint64_t> cycles{0};
JackProcessCallback playerCallback = nullptr;

int probedProcess(jack_nframes_t frames, void* argument) {
    if (!measuring.load()) {
        return playerCallback(frames, argument);
    }
    int result = 0;
    const auto counts =
        quor::validation::countDuring([&] { result = playerCallback(frames, argument); });
    allocations += counts.allocations;
    locks += counts.locks;
    ++cycles;
    return result;
}

} // namespace

// Stands in front of libjack's: the player's callback runs inside a probe.
extern "C" int jack_set_process_callback(jack_client_t* client, JackProcessCallback callback,
                                         void* argument) {
    using Real = int (*)(jack_client_t*, JackProcessCallback, void*);
    static const auto real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "jack_set_process_callback"));
    if (std::strcmp(jack_get_client_name(client), kPlayerName) == 0) {
        playerCallback = callback;
        callback = probedProcess;
    }
    return real(client, callback, argument);
}

namespace quor {
namespace {

TEST(JackPlayerRealTimeTest, ProcessAllocatesNothingAndTakesNoLock) {
    if (!validation::AudioThreadProbe::seesAllocations() ||
        !validation::AudioThreadProbe::seesLocks()) {
        GTEST_SKIP() << "this build cannot see allocations and locks";
    }
    test::JackTestServer server;
    ASSERT_TRUE(server.ready());
    InstrumentSession session;
    JackPlayer player(session, kPlayerName, server.name());
    test::JackRig rig(server.name(), kPlayerName);
    ASSERT_TRUE(rig.connected());
    measuring = true;
    ASSERT_TRUE(rig.take({{100, {0x90, 60, 100}},
                          {3000, {0x90, 64, 90}},
                          {3001, {0x80, 60, 0}},
                          {9000, {0xb0, 1, 64}},
                          {12000, {0x80, 64, 0}}},
                         24000));
    measuring = false;
    EXPECT_GT(cycles.load(), 0u);
    EXPECT_EQ(allocations.load(), 0u);
    EXPECT_EQ(locks.load(), 0u);
}

} // namespace
} // namespace quor
