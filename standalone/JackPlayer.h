#pragma once

#include "format/InstrumentSession.h"

#include <jack/jack.h>

#include <atomic>
#include <string>
#include <vector>

namespace quor {

// The session as a JACK client: one MIDI input, midi_in, two audio outputs,
// out_left and out_right, played at the server's rate and period. Each
// period renders one session block with every MIDI event at its own frame;
// nothing is buffered beyond the period.
//
// Threads: [main thread] everything but process(), which runs on JACK's
// process thread and takes no lock, allocates nothing and makes no system
// call; the shutdown notice comes on a thread of JACK's.
class JackPlayer {
public:
    // Opens the client on a running server (never starting one) under
    // exactly `clientName`, activates the session at the server's rate and
    // starts processing. Throws PlayerError: noServer, nameTaken, failure.
    JackPlayer(InstrumentSession& session, const std::string& clientName,
               const std::string& serverName);
    ~JackPlayer();
    JackPlayer(const JackPlayer&) = delete;
    JackPlayer& operator=(const JackPlayer&) = delete;

    // Connects the outputs to the first two physical playback ports and
    // every physical MIDI source to midi_in; what the server lacks is left.
    void connectToSystem();
    // Throws PlayerError(noSuchPort) for a port the server does not have.
    void connectMidiFrom(const std::string& port);
    // One port takes both channels.
    void connectAudioTo(const std::vector<std::string>& ports);

    // [any thread] The server went away (or threw the client out).
    bool serverStopped() const { return stopped.load(std::memory_order_relaxed); }
    std::uint32_t sampleRate() const { return rate; }
    std::uint32_t period() const { return jack_get_buffer_size(client); }

private:
    static int processCallback(jack_nframes_t frames, void* player);
    static void shutdownCallback(jack_status_t, const char*, void* player);
    // [audio thread]
    int process(jack_nframes_t frames);
    void followTransport();

    jack_port_t* registerPort(const char* name, const char* type, unsigned long flags);
    void connect(const char* source, const char* destination);
    void requirePort(const std::string& name) const;

    InstrumentSession& session;
    jack_client_t* client = nullptr;
    jack_port_t* midiIn = nullptr;
    jack_port_t* outLeft = nullptr;
    jack_port_t* outRight = nullptr;
    std::uint32_t rate = 0;
    std::atomic<bool> stopped{false};
};

} // namespace quor
