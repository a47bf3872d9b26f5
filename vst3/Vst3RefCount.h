#pragma once

#include "vst3/Vst3Abi.h"

#include <atomic>

namespace quor::vst3 {

// The reference count every object handed to a host carries: one reference
// for whoever made it, queryInterface and addRef add one, release drops one
// and the owner deletes itself when that was the last. Atomic, because a host
// may release from any thread.
class RefCount {
public:
    RefCount() = default;
    RefCount(const RefCount&) = delete;
    RefCount& operator=(const RefCount&) = delete;

    uint32 add() noexcept { return count.fetch_add(1, std::memory_order_relaxed) + 1; }
    // The count left; 0 means the caller must delete the object. A release
    // beyond the last is ignored rather than wrapping round to a huge count.
    uint32 drop() noexcept {
        uint32 current = count.load(std::memory_order_relaxed);
        while (current != 0 &&
               !count.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel)) {
        }
        return current == 0 ? 0 : current - 1;
    }

private:
    std::atomic<uint32> count{1};
};

// queryInterface's step for one interface: when `requested` is Interface's
// id, hands out `self` as that interface with a new reference.
template <typename Interface, typename Object>
bool offerInterface(const char* requested, Object* self, void** obj) {
    if (!uidEquals(requested, Interface::iid)) {
        return false;
    }
    *obj = static_cast<Interface*>(self);
    self->addRef();
    return true;
}

} // namespace quor::vst3
