#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace quor {

// A fixed ring of `Capacity` slots that any number of threads push into and
// one thread pops from, without a lock and without allocating: a push claims
// a slot by advancing the tail with a compare-and-swap and publishes it by
// the slot's sequence number, which the consumer reads with acquire order.
// A push onto a full queue fails at once instead of waiting; the caller
// decides what to do with the item.
//
// A producer that stalls between claiming and publishing its slot holds back
// the consumer at that slot (it finds the queue empty there) until the slot
// is published; no item is lost or reordered.
template <typename T, std::size_t Capacity> class BoundedQueue {
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0,
                  "the capacity is a power of two, so that positions wrap by masking");
    static_assert(std::is_trivially_copyable_v<T>);

public:
    BoundedQueue() {
        for (std::size_t i = 0; i < Capacity; ++i) {
            slots[i].sequence.store(i, std::memory_order_relaxed);
        }
    }
    BoundedQueue(const BoundedQueue&) = delete;
    BoundedQueue& operator=(const BoundedQueue&) = delete;

    static constexpr std::size_t capacity() { return Capacity; }

    // [any thread] False, and no change, when the queue is full.
    bool push(const T& item) noexcept {
        std::size_t position = tail.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = slots[position & kMask];
            const std::size_t sequence = slot.sequence.load(std::memory_order_acquire);
            const auto lead = static_cast<std::ptrdiff_t>(sequence - position);
            if (lead == 0) {
                if (tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    slot.item = item;
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (lead < 0) {
                // The consumer has not freed this slot since the last lap.
                return false;
            } else {
                position = tail.load(std::memory_order_relaxed);
            }
        }
    }

    // [the one consumer thread] False when there is nothing (published) to take.
    bool pop(T& item) noexcept {
        Slot& slot = slots[head & kMask];
        if (slot.sequence.load(std::memory_order_acquire) != head + 1) {
            return false;
        }
        item = slot.item;
        slot.sequence.store(head + Capacity, std::memory_order_release);
        ++head;
        return true;
    }

private:
    static constexpr std::size_t kMask = Capacity - 1;

    struct Slot {
        std::atomic<std::size_t> sequence{0};
        T item{};
    };

    std::array<Slot, Capacity> slots;
    // Apart, so that producers and the consumer do not share a cache line.
    alignas(64) std::atomic<std::size_t> tail{0};
    alignas(64) std::size_t head = 0;
};

} // namespace quor
