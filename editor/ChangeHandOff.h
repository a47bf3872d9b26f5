#pragma once

#include "editor/BoundedQueue.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace quor {

// Hands changes from any thread to the UI thread of a window without a lock
// or an allocation: a thread that changes a parameter works out on its own
// thread what the window will show and posts it; the next idle of the window
// applies what was posted, in order. Every format's window uses it, as hosts
// change parameters from automation and audio threads.
//
// Each opening of the window has its own generation (odd while open), so a
// change posted for an earlier window is dropped. Should the queue overflow,
// the next drain runs the caller's refresh instead, which brings the window
// to the current values as if all changes had arrived at once.
template <typename Change, std::size_t Capacity> class ChangeHandOff {
public:
    static constexpr std::size_t kCapacity = Capacity;

    // [UI thread] Changes posted from now on are kept for this opening.
    void open() noexcept { generation.fetch_add(1, std::memory_order_acq_rel); }
    // [UI thread] Changes posted from now on are dropped.
    void close() noexcept {
        if (isOpen()) {
            generation.fetch_add(1, std::memory_order_acq_rel);
        }
    }
    // [UI thread] Forgets what was posted and not yet applied.
    void discard() noexcept {
        discardQueued();
        overflowed.store(false, std::memory_order_relaxed);
    }
    // [any thread]
    bool isOpen() const noexcept { return (generation.load(std::memory_order_acquire) & 1u) != 0; }

    // [any thread] Posts make()'s change for the open window; nothing while
    // closed. make runs on the calling thread, after the window was seen open.
    template <typename Make> void post(Make make) noexcept {
        const std::uint32_t current = generation.load(std::memory_order_acquire);
        if ((current & 1u) == 0) {
            return;
        }
        const Stamped stamped{current, make()};
        if (!queue.push(stamped)) {
            overflowed.store(true, std::memory_order_release);
        }
    }

    // [UI thread] Applies what was posted for this opening, at most one
    // queue's worth per call, so a producer that never pauses cannot keep the
    // UI thread here; after an overflow, refresh() instead.
    template <typename Apply, typename Refresh> void drain(Apply apply, Refresh refresh) {
        if (overflowed.exchange(false, std::memory_order_acq_rel)) {
            // Some changes were lost: what is queued is outdated by the
            // values the instrument holds now, which the refresh shows.
            discardQueued();
            refresh();
            return;
        }
        const std::uint32_t current = generation.load(std::memory_order_relaxed);
        Stamped stamped;
        for (std::size_t i = 0; i < Capacity && queue.pop(stamped); ++i) {
            if (stamped.generation == current) {
                apply(stamped.change);
            }
        }
    }

private:
    struct Stamped {
        std::uint32_t generation = 0;
        Change change{};
    };

    void discardQueued() noexcept {
        Stamped stale;
        for (std::size_t i = 0; i < Capacity && queue.pop(stale); ++i) {
        }
    }

    BoundedQueue<Stamped, Capacity> queue;
    std::atomic<std::uint32_t> generation{0};
    std::atomic<bool> overflowed{false};
};

} // namespace quor
