#pragma once

#include <atomic>

namespace quor {

// A setting shared between the thread that changes it and the audio thread.
// Each load and store is a single relaxed atomic access: no lock, no wait, no
// data race, and on x86-64 the same instructions as a plain field. The audio
// thread sees a store no later than its next block; the storing thread sees it
// at once. Values that belong together (a filter's coefficients) may be seen
// half-updated for one sample, which is inaudible.
template <typename T> class Relaxed {
public:
    constexpr Relaxed(T initial = T{}) noexcept : value(initial) {}
    Relaxed(const Relaxed&) = delete;
    Relaxed& operator=(const Relaxed&) = delete;

    operator T() const noexcept { return value.load(std::memory_order_relaxed); }
    T load() const noexcept { return value.load(std::memory_order_relaxed); }
    Relaxed& operator=(T v) noexcept {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    // Used for request counters: the one writer bumps, the audio thread compares.
    void increment() noexcept { value.fetch_add(1, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
    static_assert(std::atomic<T>::is_always_lock_free, "settings must be lock-free");
};

} // namespace quor
