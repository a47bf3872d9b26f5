#pragma once

#include "lv2/Lv2Ports.h"

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace quor::lv2::test {

// The LV2 world as a host sees it: lilv reads LV2_PATH, which holds the
// folder with the built bundle and Debian's LV2 schema bundles, and finds Quor
// there. One per test program.
class Lv2World {
public:
    static Lv2World& get();
    ~Lv2World();
    Lv2World(const Lv2World&) = delete;
    Lv2World& operator=(const Lv2World&) = delete;

    LilvWorld* world() const { return lilvWorld; }
    // Null if lilv did not find the plug-in.
    const LilvPlugin* plugin() const { return quor; }
    // A URI node that the world frees with itself.
    const LilvNode* uri(const std::string& text);

private:
    Lv2World();
    LilvWorld* lilvWorld = nullptr;
    const LilvPlugin* quor = nullptr;
    std::vector<LilvNode*> nodes;
};

// The host's URI map: each URI its own number, from 1.
class UridMap {
public:
    UridMap();
    LV2_URID map(const char* uri);
    const char* unmap(LV2_URID urid) const;
    LV2_URID_Map* feature() { return &mapFeature; }
    LV2_URID_Unmap* unmapFeature() { return &unmapData; }

private:
    std::vector<std::string> uris;
    LV2_URID_Map mapFeature{};
    LV2_URID_Unmap unmapData{};
};

// Audio as the host received it, run after run.
struct Recording {
    std::vector<float> left;
    std::vector<float> right;
};

// One instance of the built Quor_dsp.so, instantiated through lilv as a
// host does: its ports connected to the host's buffers, every control port
// at its default from the bundle's data, events queued for the next run
// with their frames.
class Lv2TestHost {
public:
    static constexpr std::uint32_t kMaxBlock = 4096;

    struct Options {
        double sampleRate = 44100.0;
        bool withUridMap = true;
    };

    Lv2TestHost();
    explicit Lv2TestHost(const Options& options);
    ~Lv2TestHost();
    Lv2TestHost(const Lv2TestHost&) = delete;
    Lv2TestHost& operator=(const Lv2TestHost&) = delete;

    // False when instantiate failed.
    bool ok() const { return instance != nullptr; }
    LilvInstance* lilvInstance() const { return instance; }

    // The value the host holds in a parameter's control port.
    void setPort(ParameterIndex index, float portValue) { controls[index] = portValue; }
    float port(ParameterIndex index) const { return controls[index]; }

    // Events for the next run, in frame order.
    void midi(std::uint32_t frame, std::uint8_t status, std::uint8_t data1, std::uint8_t data2);
    void noteOn(std::uint32_t frame, std::uint8_t key, std::uint8_t velocity = 100) {
        midi(frame, 0x90, key, velocity);
    }
    void noteOff(std::uint32_t frame, std::uint8_t key) { midi(frame, 0x80, key, 0); }
    // A time:Position carrying time:beatsPerMinute as a float.
    void tempo(std::uint32_t frame, float bpm);

    // One run of 0 to kMaxBlock frames with the queued events, appended to
    // out; the queue empties.
    void run(std::uint32_t frames, Recording& out);
    // The same, the audio left in the host's buffers: the host side
    // allocates nothing.
    void runInPlace(std::uint32_t frames);
    void activate();
    void deactivate();

    UridMap& urids() { return uridMap; }

private:
    void startSequence();

    UridMap uridMap;
    LilvInstance* instance = nullptr;
    bool active = false;
    std::array<float, kNumParams> controls{};
    std::vector<float> leftBuffer;
    std::vector<float> rightBuffer;
    // The event sequence, 8-byte aligned as atoms must be.
    std::vector<std::uint64_t> sequenceBuffer;
    LV2_Atom_Forge forge{};
    LV2_Atom_Forge_Frame sequenceFrame{};
};

// True when every sample of both channels is finite.
bool allFinite(const Recording& recording);

// The path of the X11 UI's binary, as the bundle's data names it; empty
// without one.
std::string uiBinaryPath();

} // namespace quor::lv2::test
