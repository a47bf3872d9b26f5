#pragma once

#include "vst3/Vst3Abi.h"

#include <cstdint>

namespace quor::vst3 {

// Windows only: a timer on the UI thread's message loop that calls a handler,
// the editor's heartbeat where VST 3 hosts offer no run loop. It ticks while
// the host dispatches messages on this thread, so the handler runs there.
//
// Threads: made, ticking and destroyed on the host's main (UI) thread.
class Vst3WindowsTimer {
public:
    Vst3WindowsTimer(ITimerHandler& handler, unsigned periodMs);
    ~Vst3WindowsTimer();
    Vst3WindowsTimer(const Vst3WindowsTimer&) = delete;
    Vst3WindowsTimer& operator=(const Vst3WindowsTimer&) = delete;

    // False if Windows gave no timer.
    bool isRunning() const { return id != 0; }

    // [main thread] The tick of the timer with that id; no-op for another.
    static void tick(std::uintptr_t timerId);

private:
    ITimerHandler& handler;
    std::uintptr_t id = 0;
};

} // namespace quor::vst3
