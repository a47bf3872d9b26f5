/*
 * Runs an InstrumentSession as a JACK client, from opening the client to closing it. The
 * constructor opens the client, registers the ports, activates the session and only then lets JACK
 * call back. From there JACK's process thread enters through processCallback and renders one
 * session block a period, while the main thread makes connections and polls the stopped flag. That
 * flag is all the shutdown callback touches. Faults on the main thread leave as PlayerError with
 * the exit code that fits them.
 */
#include "standalone/JackPlayer.h"

#include "format/SessionEvent.h"
#include "standalone/PlayerError.h"

#include <jack/midiport.h>
#include <jack/transport.h>

#include <memory>

namespace quor {

namespace {

// libjack's own chatter would bury the one-line messages the player gives.
void quiet(const char*) {}

// jack_get_ports hands over one array that the caller must release with jack_free; the names in it
// are not freed one by one.
struct PortNamesDeleter {
    void operator()(const char** names) const { jack_free(names); }
};
using PortNames = std::unique_ptr<const char*[], PortNamesDeleter>;

// For example 'bass' on server 'studio', or just 'bass' when the default server is meant.
std::string describe(const std::string& clientName, const std::string& serverName) {
    return "'" + clientName + "'" + (serverName.empty() ? "" : " on server '" + serverName + "'");
}

// jack_client_open is variadic and reads a server name only when JackServerName is set, so the
// flag and the extra argument must go together.
jack_client_t* tryOpen(const std::string& clientName, const std::string& serverName,
                       jack_options_t options, jack_status_t& status) {
    if (serverName.empty()) {
        return jack_client_open(clientName.c_str(), options, &status);
    }
    return jack_client_open(clientName.c_str(),
                            static_cast<jack_options_t>(options | JackServerName), &status,
                            serverName.c_str());
}

// JACK 2 refuses a name in use as a server error, not as JackNameNotUnique:
// a client under another name asks the server whether the name is taken.
bool nameInUse(const std::string& clientName, const std::string& serverName) {
    jack_status_t status{};
    jack_client_t* probe = tryOpen(clientName, serverName, JackNoStartServer, status);
    if (probe == nullptr) {
        return false;
    }
    char* uuid = jack_get_uuid_for_client_name(probe, clientName.c_str());
    const bool taken = uuid != nullptr;
    jack_free(uuid);
    jack_client_close(probe);
    return taken;
}

// Turns a refused client into the exit code that tells the user what to do. JackUseExactName makes
// a taken name fail here; without it JACK could rename the client, and the name shown to the user
// would no longer be the real one.
jack_client_t* openClient(const std::string& clientName, const std::string& serverName) {
    // Set before the first open, since that call can already print.
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    jack_client_t* client =
        tryOpen(clientName, serverName,
                static_cast<jack_options_t>(JackNoStartServer | JackUseExactName), status);
    if (client != nullptr) {
        return client;
    }
    // Tested ahead of the name, because nameInUse has to open a client itself and can learn
    // nothing without a server.
    if ((status & JackServerFailed) != 0) {
        throw PlayerError(ExitCode::noServer, serverName.empty() ? "no JACK server is running"
                                                                 : "no JACK server named '" +
                                                                       serverName + "' is running");
    }
    if ((status & JackNameNotUnique) != 0 || nameInUse(clientName, serverName)) {
        throw PlayerError(ExitCode::nameTaken, "a JACK client named " +
                                                   describe(clientName, serverName) +
                                                   " is already running; choose another --name");
    }
    throw PlayerError(ExitCode::failure,
                      "the JACK server refused the client " + describe(clientName, serverName));
}

} // namespace

JackPlayer::JackPlayer(InstrumentSession& session, const std::string& clientName,
                       const std::string& serverName)
    : session(session), client(openClient(clientName, serverName)) {
    // A constructor that throws gets no destructor call, so the client opened in the initialiser
    // list has to be closed here.
    try {
        midiIn = registerPort("midi_in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput);
        outLeft = registerPort("out_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        outRight = registerPort("out_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput);
        rate = jack_get_sample_rate(client);
        // The session must know its rate, and both callbacks must be set, before jack_activate:
        // process() may run on JACK's thread before that call even returns.
        session.activate(rate);
        jack_set_process_callback(client, processCallback, this);
        jack_on_info_shutdown(client, shutdownCallback, this);
        if (jack_activate(client) != 0) {
            throw PlayerError(ExitCode::failure, "the JACK server would not start the client");
        }
    } catch (...) {
        jack_client_close(client);
        throw;
    }
}

JackPlayer::~JackPlayer() {
    // After a shutdown the client is a shell: closing frees it all the same.
    if (!serverStopped()) {
        jack_deactivate(client);
    }
    jack_client_close(client);
    // Last, once the client is closed and no process callback can still be rendering from the
    // session.
    session.deactivate();
}

jack_port_t* JackPlayer::registerPort(const char* name, const char* type, unsigned long flags) {
    // The buffer size is 0 because JACK sizes the buffers of its built-in audio and MIDI types
    // itself.
    jack_port_t* port = jack_port_register(client, name, type, flags, 0);
    if (port == nullptr) {
        throw PlayerError(ExitCode::failure, std::string("cannot make the JACK port ") + name);
    }
    return port;
}

int JackPlayer::processCallback(jack_nframes_t frames, void* player) {
    return static_cast<JackPlayer*>(player)->process(frames);
}

void JackPlayer::shutdownCallback(jack_status_t, const char*, void* player) {
    // Relaxed order is enough: the flag publishes no other data, and the main loop only polls it.
    static_cast<JackPlayer*>(player)->stopped.store(true, std::memory_order_relaxed);
}

// Renders one period on JACK's thread. The port buffers are fetched anew each time, because JACK
// does not promise the same addresses from one period to the next.
int JackPlayer::process(jack_nframes_t frames) {
    auto* left = static_cast<float*>(jack_port_get_buffer(outLeft, frames));
    auto* right = static_cast<float*>(jack_port_get_buffer(outRight, frames));
    void* midi = jack_port_get_buffer(midiIn, frames);
    followTransport();

    InstrumentSession::Block block(session, left, right, frames);
    const std::uint32_t count = jack_midi_get_event_count(midi);
    // JACK hands events over in time order, each time counted in frames from the start of the
    // period: an event at time 100 in a period of 256 takes effect at frame 100.
    for (std::uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        // An event that cannot be read or has no bytes is skipped, so bytes[0] below always
        // exists.
        if (jack_midi_event_get(&event, midi, i) != 0 || event.size == 0) {
            continue;
        }
        const jack_midi_data_t* bytes = event.buffer;
        // Short messages are padded with zeros. A program change of two bytes, C0 05, arrives as
        // C0, 05, 0, and nothing past the event's own size is read.
        block.apply(SessionEvent::midiMessage(event.time, bytes[0], event.size > 1 ? bytes[1] : 0,
                                              event.size > 2 ? bytes[2] : 0));
    }
    block.finish();
    // A nonzero result would make JACK drop the client.
    return 0;
}

// A timebase master's bar-beat-tick position carries the tempo; without one,
// the tempo given at start stays.
void JackPlayer::followTransport() {
    jack_position_t position;
    jack_transport_query(client, &position);
    // beats_per_minute holds a meaningful value only when this bit is set.
    if ((position.valid & JackPositionBBT) != 0) {
        session.reportTempo(position.beats_per_minute);
    }
}

void JackPlayer::connect(const char* source, const char* destination) {
    const int result = jack_connect(client, source, destination);
    // EEXIST means the two ports are already connected, which is the result wanted. It comes up
    // when --connect has joined a MIDI source that --midi-from then names again.
    if (result != 0 && result != EEXIST) {
        throw PlayerError(ExitCode::failure,
                          std::string("cannot connect '") + source + "' to '" + destination + "'");
    }
}

void JackPlayer::requirePort(const std::string& name) const {
    if (jack_port_by_name(client, name.c_str()) == nullptr) {
        throw PlayerError(ExitCode::noSuchPort, "no JACK port named '" + name + "'");
    }
}

void JackPlayer::connectToSystem() {
    // Directions are JACK's own: a physical playback port is an input, since it receives audio,
    // and a hardware MIDI source is an output. The result is null when nothing matches, otherwise
    // an array ended by a null entry.
    const PortNames playback(jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                            JackPortIsPhysical | JackPortIsInput));
    if (playback && playback[0] != nullptr) {
        connect(jack_port_name(outLeft), playback[0]);
        // Reading playback[1] is valid because playback[0] is not the end of the array. With a
        // single playback port both channels go to it.
        connect(jack_port_name(outRight), playback[1] != nullptr ? playback[1] : playback[0]);
    }
    const PortNames sources(jack_get_ports(client, nullptr, JACK_DEFAULT_MIDI_TYPE,
                                           JackPortIsPhysical | JackPortIsOutput));
    for (std::size_t i = 0; sources && sources[i] != nullptr; ++i) {
        connect(sources[i], jack_port_name(midiIn));
    }
}

void JackPlayer::connectMidiFrom(const std::string& port) {
    requirePort(port);
    connect(port.c_str(), jack_port_name(midiIn));
}

void JackPlayer::connectAudioTo(const std::vector<std::string>& ports) {
    // Every name is checked before the first connection, so a wrong second port does not leave the
    // left channel connected alone.
    for (const std::string& port : ports) {
        requirePort(port);
    }
    if (ports.empty()) {
        return;
    }
    // With one port, front and back are the same element and both channels meet there. With two,
    // they are left and right.
    connect(jack_port_name(outLeft), ports.front().c_str());
    connect(jack_port_name(outRight), ports.back().c_str());
}

} // namespace quor
