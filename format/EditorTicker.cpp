#include "format/EditorTicker.h"

#include <utility>

namespace quor {

EditorTicker::EditorTicker(std::chrono::milliseconds tickPeriod, std::function<void()> wakeCall)
    : period(tickPeriod), wake(std::move(wakeCall)), thread([this] { run(); }) {}

EditorTicker::~EditorTicker() {
    {
        const std::lock_guard lock(mutex);
        stopping = true;
    }
    stopped.notify_all();
    thread.join();
}

void EditorTicker::run() {
    std::unique_lock lock(mutex);
    while (!stopped.wait_for(lock, period, [this] { return stopping; })) {
        // A tick still due has not run yet: no need to ask again.
        if (!due.exchange(true)) {
            lock.unlock();
            wake();
            lock.lock();
        }
    }
}

} // namespace quor
