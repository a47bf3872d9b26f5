#pragma once

#include <cstdint>

namespace quor::validation {

// What one thread did while a probe was open on it.
struct AudioCallCounts {
    std::uint64_t allocations = 0; // heap blocks handed out (malloc family, operator new)
    std::uint64_t locks = 0;       // mutex, read-write lock and spin lock acquisitions
};

// Counts the heap allocations and lock acquisitions of the calling thread
// while it lives, including those made inside the plug-in library: the test
// program puts its own counting hooks in front of the process's allocator and
// lock calls (or, under a sanitizer, registers a hook with the sanitizer's
// allocator), and counts only threads that hold a probe. [the probed thread]
class AudioThreadProbe {
public:
    AudioThreadProbe() noexcept;
    ~AudioThreadProbe();
    AudioThreadProbe(const AudioThreadProbe&) = delete;
    AudioThreadProbe& operator=(const AudioThreadProbe&) = delete;

    // Since the probe was opened.
    AudioCallCounts counts() const noexcept;

    // Whether this build can see allocations and locks at all; a build that
    // cannot (lock calls belong to ThreadSanitizer in its build) skips the
    // checks instead of passing them blind.
    static bool seesAllocations() noexcept;
    static bool seesLocks() noexcept;

private:
    AudioCallCounts start;
};

// Runs call on this thread and answers what it allocated and locked.
template <typename Call> AudioCallCounts countDuring(Call&& call) {
    const AudioThreadProbe probe;
    call();
    return probe.counts();
}

} // namespace quor::validation
