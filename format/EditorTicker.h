#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quor {

// An editor's heartbeat where the host offers no timer: a thread of its own
// that, every period, marks a tick due and calls `wake`, which asks the host
// to call back on its main thread (CLAP's request_callback). The main thread
// then runs the tick if one is due. The thread never touches the editor.
class EditorTicker {
public:
    EditorTicker(std::chrono::milliseconds period, std::function<void()> wake);
    // [main thread] Stops the thread and waits for it.
    ~EditorTicker();
    EditorTicker(const EditorTicker&) = delete;
    EditorTicker& operator=(const EditorTicker&) = delete;

    // [main thread] Whether a tick is due, clearing it.
    bool takeDue() { return due.exchange(false); }

private:
    void run();

    const std::chrono::milliseconds period;
    const std::function<void()> wake;
    std::atomic<bool> due{false};
    std::mutex mutex;
    std::condition_variable stopped;
    bool stopping = false;
    std::thread thread;
};

} // namespace quor
