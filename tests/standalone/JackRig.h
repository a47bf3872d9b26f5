#pragma once

#include <jack/jack.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace quor::test {

// One MIDI message at a frame counted from the start of a take.
struct TimedMidi {
    std::uint32_t frame;
    std::array<std::uint8_t, 3> bytes;
};

// The test's side of the graph, two clients so that one period carries the
// notes through the player to the recording: a feeder plays MIDI events at
// exact frames into the player's midi_in, a recorder takes its out_left and
// out_right from the same frame on.
class JackRig {
public:
    JackRig(const std::string& server, const std::string& player);
    ~JackRig();
    JackRig(const JackRig&) = delete;
    JackRig& operator=(const JackRig&) = delete;

    bool connected() const { return isConnected; }
    // Plays the events from the next period on and records `frames` frames
    // from its first; waits at most a few seconds. Answers whether the take
    // is complete: false as soon as a period goes missing.
    bool take(const std::vector<TimedMidi>& events, std::uint32_t frames);
    const std::vector<float>& left() const { return recordedLeft; }
    const std::vector<float>& right() const { return recordedRight; }

    // Waits until the player's ports exist on the server.
    static bool waitForPlayer(const std::string& server, const std::string& player);

private:
    static int feed(jack_nframes_t frames, void* rig);
    static int record(jack_nframes_t frames, void* rig);

    jack_client_t* feeder = nullptr;
    jack_client_t* recorder = nullptr;
    jack_port_t* midiOut = nullptr;
    jack_port_t* inLeft = nullptr;
    jack_port_t* inRight = nullptr;
    bool isConnected = false;

    std::vector<TimedMidi> events;
    std::vector<float> recordedLeft;
    std::vector<float> recordedRight;
    std::atomic<bool> armed{false};
    std::atomic<bool> started{false};
    std::atomic<std::uint32_t> recorded{0};
    std::atomic<bool> broken{false};
    jack_nframes_t startFrame = 0;
};

} // namespace quor::test
