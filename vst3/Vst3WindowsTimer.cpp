#include "vst3/Vst3WindowsTimer.h"

#include <algorithm>
#include <vector>

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quor::vst3 {

namespace {

struct Entry {
    std::uintptr_t id;
    Vst3WindowsTimer* timer;
};

// The timers running, for the callback, which Windows gives only the id.
// Only the UI thread touches it.
std::vector<Entry>& entries() {
    static std::vector<Entry> all;
    return all;
}

void CALLBACK onTimerMessage(HWND /*window*/, UINT /*message*/, UINT_PTR timerId, DWORD /*time*/) {
    Vst3WindowsTimer::tick(timerId);
}

} // namespace

Vst3WindowsTimer::Vst3WindowsTimer(ITimerHandler& target, unsigned periodMs) : handler(target) {
    id = SetTimer(nullptr, 0, periodMs, onTimerMessage);
    if (id != 0) {
        entries().push_back({id, this});
    }
}

Vst3WindowsTimer::~Vst3WindowsTimer() {
    if (id == 0) {
        return;
    }
    KillTimer(nullptr, id);
    auto& all = entries();
    all.erase(
        std::remove_if(all.begin(), all.end(), [this](const Entry& e) { return e.timer == this; }),
        all.end());
}

void Vst3WindowsTimer::tick(std::uintptr_t timerId) {
    for (const Entry& entry : entries()) {
        if (entry.id == timerId) {
            entry.timer->handler.onTimer();
            return;
        }
    }
}

} // namespace quor::vst3
