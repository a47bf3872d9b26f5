#pragma once

namespace quor {

// Ctrl+C and SIGTERM as a request the main loop reads: the handler only sets
// a flag, so the loop quits the ordinary way and saves the state.
class StopRequest {
public:
    // [main thread] Installs the handlers for SIGINT, SIGTERM and SIGHUP
    // while this object lives; one at a time.
    StopRequest();
    ~StopRequest();
    StopRequest(const StopRequest&) = delete;
    StopRequest& operator=(const StopRequest&) = delete;

    // [any thread]
    static bool requested();
    // [main thread] Quitting for another reason (the window closed).
    static void request();
};

} // namespace quor
