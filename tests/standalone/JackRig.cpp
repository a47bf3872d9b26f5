/*
 * Runs two JACK clients around a player on a test server: one sends MIDI at chosen frames, the
 * other records the player's two outputs. The caller's thread arms a take and polls atomics, while
 * the notes and samples move in the two process callbacks. The feeder fixes the start frame in its
 * first armed period, and both callbacks count from it.
 */
#include "JackRig.h"

#include <jack/midiport.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace quor::test {

namespace {

void quiet(const char*) {}

jack_client_t* open(const char* name, const std::string& server) {
    jack_set_error_function(quiet);
    jack_set_info_function(quiet);
    jack_status_t status{};
    return jack_client_open(name, static_cast<jack_options_t>(JackNoStartServer | JackServerName),
                            &status, server.c_str());
}

// Polls every 10 ms and asks once more after the deadline, so a condition met during the last
// sleep still counts.
template <typename Ready> bool waitUntil(Ready&& ready, double seconds) {
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(static_cast<int>(seconds * 1000));
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ready();
}

} // namespace

bool JackRig::waitForPlayer(const std::string& server, const std::string& player) {
    jack_client_t* client = open("watcher", server);
    if (client == nullptr) {
        return false;
    }
    const std::string port = player + ":out_right";
    const bool found =
        waitUntil([&] { return jack_port_by_name(client, port.c_str()) != nullptr; }, 10.0);
    jack_client_close(client);
    return found;
}

JackRig::JackRig(const std::string& server, const std::string& player)
    : feeder(open("feeder", server)), recorder(open("recorder", server)) {
    if (feeder == nullptr || recorder == nullptr) {
        return;
    }
    midiOut = jack_port_register(feeder, "midi_out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    inLeft = jack_port_register(recorder, "in_left", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    inRight = jack_port_register(recorder, "in_right", JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
    jack_set_process_callback(feeder, feed, this);
    jack_set_process_callback(recorder, record, this);
    if (jack_activate(feeder) != 0 || jack_activate(recorder) != 0) {
        return;
    }
    // JACK connects only the ports of active clients, so this comes last. After an early return
    // isConnected stays false, and the destructor closes whichever client did open.
    isConnected = jack_connect(feeder, "feeder:midi_out", (player + ":midi_in").c_str()) == 0 &&
                  jack_connect(recorder, (player + ":out_left").c_str(), "recorder:in_left") == 0 &&
                  jack_connect(recorder, (player + ":out_right").c_str(), "recorder:in_right") == 0;
}

JackRig::~JackRig() {
    for (jack_client_t* client : {feeder, recorder}) {
        if (client != nullptr) {
            jack_client_close(client);
        }
    }
}

bool JackRig::take(const std::vector<TimedMidi>& played, std::uint32_t frames) {
    events = played;
    recordedLeft.assign(frames, 0.0f);
    recordedRight.assign(frames, 0.0f);
    recorded.store(0);
    broken.store(false);
    started.store(false);
    // Armed last: a callback that sees this flag finds the events, buffers, counter and other
    // flags already reset.
    armed.store(true);
    waitUntil([&] { return recorded.load() >= frames || broken.load(); }, 20.0);
    armed.store(false);
    return recorded.load() >= frames && !broken.load();
}

int JackRig::feed(jack_nframes_t frames, void* rig) {
    auto& self = *static_cast<JackRig*>(rig);
    void* buffer = jack_port_get_buffer(self.midiOut, frames);
    // Cleared in every period, armed or not, so that no event of an earlier period is sent again.
    jack_midi_clear_buffer(buffer);
    if (!self.armed.load()) {
        return 0;
    }
    const jack_nframes_t now = jack_last_frame_time(self.feeder);
    if (!self.started.load()) {
        // Written before `started` is set, so the recorder never reads the start frame of an
        // earlier take once it sees the flag.
        self.startFrame = now;
        self.started.store(true);
    }
    for (const TimedMidi& event : self.events) {
        const jack_nframes_t at = self.startFrame + event.frame;
        // Unsigned subtraction also drops past events, as their distance wraps to a huge number.
        // With a start at 10000 and periods of 256, an event at frame 300 is 300 away at first and
        // waits, then goes out at offset 44 in the period from 10256. Events must be sorted by
        // frame, since JACK takes them in time order.
        if (at - now < frames) {
            jack_midi_event_write(buffer, at - now, event.bytes.data(), event.bytes.size());
        }
    }
    return 0;
}

int JackRig::record(jack_nframes_t frames, void* rig) {
    auto& self = *static_cast<JackRig*>(rig);
    if (!self.armed.load() || !self.started.load()) {
        return 0;
    }
    const jack_nframes_t now = jack_last_frame_time(self.recorder);
    const std::uint32_t from = now - self.startFrame;
    const auto capacity = static_cast<std::uint32_t>(self.recordedLeft.size());
    if (from >= capacity) {
        return 0;
    }
    // Periods must join without a gap: with 512 frames recorded, a period that begins at 768 means
    // one was missed, and the take is given up.
    if (from != self.recorded.load()) {
        self.broken.store(true);
        return 0;
    }
    // The last period may be cut short: a take of 48000 frames is 187 periods of 256 and then 128
    // frames.
    const std::uint32_t count = std::min<std::uint32_t>(frames, capacity - from);
    std::memcpy(self.recordedLeft.data() + from, jack_port_get_buffer(self.inLeft, frames),
                count * sizeof(float));
    std::memcpy(self.recordedRight.data() + from, jack_port_get_buffer(self.inRight, frames),
                count * sizeof(float));
    self.recorded.store(from + count);
    return 0;
}

} // namespace quor::test
