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

    // [main thread] Holds the stop signals back from this thread while it
    // lives; threads started meanwhile (JACK's) never take them. A library
    // call interrupted half way (a client's activation) would fail where a
    // signal that waits for it only ends the program cleanly.
    class Deferral {
    public:
        Deferral();
        ~Deferral();
        Deferral(const Deferral&) = delete;
        Deferral& operator=(const Deferral&) = delete;
    };

    // [main thread] Lets the stop signals reach this thread again. libjack
    // puts back the signal mask it found at its first client's opening when
    // its last client closes, which may be a Deferral's: call this after
    // closing a client.
    static void listen();

    // [any thread]
    static bool requested();
    // [main thread] Quitting for another reason (the window closed).
    static void request();
};

} // namespace quor
