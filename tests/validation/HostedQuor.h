#pragma once

#include "host/HostListener.h"
#include "host/VstEventList.h"
#include "host/VstPlugin.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

namespace quor::validation {

// The built plug-in module, as a host finds it on disk.
inline constexpr const char* kPluginPath = QUOR_PLUGIN_PATH;

// Block sizes that change on every call, 0 among them: hosts do this at loop
// points, after automation splits, and when a transport starts.
inline constexpr std::array<int, 12> kChangingBlockSizes{1,    4096, 3,   700, 64,   0,
                                                         2049, 13,   511, 128, 4000, 2};

// Audio as the host received it, block after block.
struct Recording {
    std::vector<float> left;
    std::vector<float> right;

    std::size_t size() const noexcept { return left.size(); }
};

// One instance of the built Quor.so, loaded by path and driven only through
// the binary interface, as a host drives it: set up at a sample rate, switched
// on, fed MIDI and asked for blocks of audio. The buffers are made once, so
// the audio calls themselves allocate nothing on the host's side.
class HostedQuor {
public:
    static constexpr int kMaxBlock = 4096;

    // Loads, sets the sample rate and the largest block, and switches
    // processing on; the listener hears what the plug-in tells its host.
    // [setup thread]
    explicit HostedQuor(double sampleRate = 44100.0, HostListener* listener = nullptr);
    HostedQuor(const HostedQuor&) = delete;
    HostedQuor& operator=(const HostedQuor&) = delete;

    VstPlugin& plugin() noexcept { return instance; }

    // Switches processing off, changes the rate, switches it on again. [setup thread]
    void changeSampleRate(double rate);
    // The tempo reported with kVstTempoValid from the next block on. [audio thread]
    void setTempo(double bpm) noexcept;

    // One MIDI message of up to three bytes, handed over at once. [audio thread]
    void sendMidi(std::initializer_list<std::uint8_t> message) noexcept;
    void noteOn(std::uint8_t key, std::uint8_t velocity = 100) noexcept;
    void noteOff(std::uint8_t key) noexcept;

    // Renders one block of 0 to kMaxBlock frames into the output buffers; a
    // block of 0 frames reaches the plug-in too. [audio thread]
    void renderBlock(int frames) noexcept;
    std::span<const float> left(int frames) const noexcept;
    std::span<const float> right(int frames) const noexcept;

    // Renders frames in blocks taken from sizes in turn (cycling), appending
    // them to out.
    void render(int frames, std::span<const int> sizes, Recording& out);
    void render(int frames, Recording& out);

private:
    VstPlugin instance;
    VstEventList events{16};
    std::vector<float> leftBuffer;
    std::vector<float> rightBuffer;
    std::array<float*, 2> outputs{};
};

// Sets every parameter in index order, as a host restores a saved patch.
void restorePatch(VstPlugin& plugin, std::span<const float> values);
// Every parameter's value in index order, as a host saves a patch.
std::vector<float> savePatch(VstPlugin& plugin);

// True when every sample of both channels is finite.
bool isFinite(const Recording& audio) noexcept;
bool isFinite(std::span<const float> samples) noexcept;
// The largest magnitude of either channel over frames [from, to).
float peak(const Recording& audio, std::size_t from, std::size_t to) noexcept;

} // namespace quor::validation
