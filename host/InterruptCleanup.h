#pragma once

#include <filesystem>

namespace quor {

// Removes one file if the program is stopped by SIGINT, SIGTERM or SIGHUP
// (Windows: SIGINT, SIGTERM) while this object lives, then lets the signal
// end the program as it would have. A signal handler may only call
// async-signal-safe functions, so the path is copied into static storage
// here and the handler does no more than unlink it and re-raise the signal.
// A signal the program ignores (nohup) stays ignored. The handler can say
// what happened (announceAs), with a write of its own.
//
// One file at a time, as quor-render writes one: while one object guards a
// file, another guards nothing. A path too long for the static storage is
// not guarded either (the file is then only removed as its owner decides).
// [create and destroy on one thread; the handler runs on whichever thread
// the signal interrupts]
class InterruptCleanup {
public:
    explicit InterruptCleanup(const std::filesystem::path& path);
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

    // This object holds the guard (see above).
    bool guarding() const noexcept { return owner; }

    // Has the handler say on standard error, under `program`'s name, which
    // signal stopped the program and that the unfinished file is gone.
    // `program` must outlive every guard. [main thread, before any guard]
    static void announceAs(const char* program) noexcept;

private:
    bool owner = false;
};

} // namespace quor
