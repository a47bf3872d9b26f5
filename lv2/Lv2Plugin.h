#pragma once

#include "format/InstrumentSession.h"
#include "lv2/Lv2Ports.h"

#include <lv2/atom/atom.h>
#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace quor::lv2 {

// The instrument as an LV2 plug-in: the host's ports and run calls
// translated to the shared instrument core, which owns the sound engine.
//
// Threads (LV2's threading classes): create, activate, deactivate and the
// destructor belong to the instantiation class; connectPort and run to the
// audio class, run never allocating, locking or waiting.
//
// The control ports are the whole state: at every split of a run (its start
// and each event's frame) each port whose bits changed since it was last
// applied reaches the core, the pass and slope types first. When that
// changes the filter's pass or slope type, the ports that follow them
// (cutoff, resonance, width) apply again too, so the engine always sounds as
// the port values describe, whatever order they were set in and whether or
// not the filter used them at the time: as the same values restored into a
// fresh instance would sound.
class Lv2Plugin {
public:
    // Null without the urid:map feature or when memory runs out.
    static std::unique_ptr<Lv2Plugin> create(double sampleRate, const LV2_Feature* const* features);
    ~Lv2Plugin();
    Lv2Plugin(const Lv2Plugin&) = delete;
    Lv2Plugin& operator=(const Lv2Plugin&) = delete;

    // [audio class] A port index outside the plug-in's ports is ignored.
    void connectPort(std::uint32_t port, void* data);
    // [instantiation class] A fresh instrument at the plug-in's rate; every
    // port applies anew at the next run. The host's last tempo stays.
    void activate();
    void deactivate() {}
    // [audio class]
    void run(std::uint32_t frames);

    const Instrument& getInstrument() const { return session->instrument(); }

private:
    struct Urids {
        LV2_URID midiEvent;
        LV2_URID timePosition;
        LV2_URID beatsPerMinute;
        LV2_URID atomObject;
        LV2_URID atomBlank;
        LV2_URID atomFloat;
        LV2_URID atomDouble;
        LV2_URID atomInt;
        LV2_URID atomLong;
    };

    Lv2Plugin(double sampleRate, const Urids& urids);
    std::unique_ptr<InstrumentSession> freshSession(double tempo) const;
    void applyPorts();
    std::optional<SessionEvent> translate(const LV2_Atom_Event& event, std::uint32_t frame) const;
    std::optional<double> tempoOf(const LV2_Atom& object) const;

    const double sampleRate;
    const Urids urids;
    std::unique_ptr<InstrumentSession> session;

    const LV2_Atom_Sequence* events = nullptr;
    float* left = nullptr;
    float* right = nullptr;
    std::array<const float*, kNumParams> controls{};
    // The bits of each port value as last applied; all apply at the next
    // split while appliedAll is false.
    std::array<std::uint32_t, kNumParams> applied{};
    bool appliedAll = false;
};

} // namespace quor::lv2
