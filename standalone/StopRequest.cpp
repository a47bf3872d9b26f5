/*
 * Turns SIGINT, SIGTERM and SIGHUP into one process-wide flag that the program polls. The
 * constructor clears the flag and installs a handler that sets it; the destructor puts the earlier
 * actions back. Deferral works apart from the flag, by blocking the same signals in the calling
 * thread.
 */
#include "standalone/StopRequest.h"

#include <array>
#include <atomic>
#include <csignal>
#include <pthread.h>

namespace quor {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

std::atomic<bool> stopFlag{false};
static_assert(std::atomic<bool>::is_always_lock_free, "a signal handler sets it");

// Filled by the constructor, read by the destructor. A second live object would save our own
// handler here and lose the original actions.
std::array<struct sigaction, kSignals.size()> previous{};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (const int number : kSignals) {
        sigaddset(&set, number);
    }
    return set;
}

extern "C" void onStopSignal(int) {
    stopFlag.store(true, std::memory_order_relaxed);
}

} // namespace

StopRequest::StopRequest() {
    stopFlag.store(false, std::memory_order_relaxed);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &action, &previous[i]);
    }
}

StopRequest::~StopRequest() {
    for (std::size_t i = 0; i < kSignals.size(); ++i) {
        sigaction(kSignals[i], &previous[i], nullptr);
    }
}

StopRequest::Deferral::Deferral() {
    const sigset_t held = stopSignals();
    pthread_sigmask(SIG_BLOCK, &held, nullptr);
}

StopRequest::Deferral::~Deferral() {
    // Unblocks outright instead of restoring an earlier mask, so an inner Deferral ends an outer
    // one too.
    listen();
}

void StopRequest::listen() {
    const sigset_t held = stopSignals();
    pthread_sigmask(SIG_UNBLOCK, &held, nullptr);
}

bool StopRequest::requested() {
    return stopFlag.load(std::memory_order_relaxed);
}

void StopRequest::request() {
    stopFlag.store(true, std::memory_order_relaxed);
}

} // namespace quor
