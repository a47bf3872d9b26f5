/*
 * Carries an LV2 host's ports and events into an InstrumentSession. connectPort only stores
 * pointers; run reads them, cutting the block at each event's frame so that port values and events
 * take effect there. applyPorts sends on the control values that changed, while translate and
 * tempoOf turn atoms into session events by comparing their types with the URIDs that create
 * mapped beforehand. activate replaces the session and clears appliedAll, which makes the next
 * applyPorts send every connected port again.
 */
#include "lv2/Lv2Plugin.h"

#include <lv2/atom/util.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>

#include <bit>
#include <cstddef>
#include <cstring>
#include <new>

namespace quor::lv2 {

namespace {

// The feature array ends with a null pointer, not a count. The returned map belongs to the host.
const LV2_URID_Map* findUridMap(const LV2_Feature* const* features) {
    if (features == nullptr) {
        return nullptr;
    }
    for (const LV2_Feature* const* feature = features; *feature != nullptr; ++feature) {
        if ((*feature)->URI != nullptr && std::strcmp((*feature)->URI, LV2_URID__map) == 0) {
            return static_cast<const LV2_URID_Map*>((*feature)->data);
        }
    }
    return nullptr;
}

// The ports whose meaning the filter mode sets: cutoff, resonance, width.
bool followsFilterMode(ParameterIndex index) {
    // The two mode types are left out because they are the cause of the change: they apply again
    // only when their own bits differ.
    return index != kFilterPassType && index != kFilterSlopeType &&
           parameterTable[static_cast<std::size_t>(index)].followsFilterMode;
}

} // namespace

std::unique_ptr<Lv2Plugin> Lv2Plugin::create(double sampleRate,
                                             const LV2_Feature* const* features) {
    const LV2_URID_Map* const map = findUridMap(features);
    if (map == nullptr || map->map == nullptr) {
        return nullptr;
    }
    // Mapping happens here once, so that run has only integers to compare and never calls back
    // into the host for a URI.
    const auto id = [map](const char* uri) { return map->map(map->handle, uri); };
    const Urids urids{id(LV2_MIDI__MidiEvent), id(LV2_TIME__Position), id(LV2_TIME__beatsPerMinute),
                      id(LV2_ATOM__Object),    id(LV2_ATOM__Blank),    id(LV2_ATOM__Float),
                      id(LV2_ATOM__Double),    id(LV2_ATOM__Int),      id(LV2_ATOM__Long)};
    // The caller is the C interface, which an exception must not cross; a null result tells the
    // host that instantiation failed.
    try {
        return std::unique_ptr<Lv2Plugin>(new Lv2Plugin(sampleRate, urids));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

Lv2Plugin::Lv2Plugin(double rate, const Urids& ids)
    : sampleRate(rate), urids(ids), session(freshSession(kDefaultTempo)) {}

Lv2Plugin::~Lv2Plugin() = default;

void Lv2Plugin::connectPort(std::uint32_t port, void* data) {
    switch (port) {
    case kEventsPort:
        events = static_cast<const LV2_Atom_Sequence*>(data);
        return;
    case kLeftOutPort:
        left = static_cast<float*>(data);
        return;
    case kRightOutPort:
        right = static_cast<float*>(data);
        return;
    default:
        break;
    }
    // Port 3 gives parameter 0; an index past the last port gives -1 and is dropped.
    const std::int32_t parameter = parameterOfPort(port);
    if (parameter >= 0) {
        controls[static_cast<std::size_t>(parameter)] = static_cast<const float*>(data);
    }
}

std::unique_ptr<InstrumentSession> Lv2Plugin::freshSession(double tempo) const {
    auto fresh = std::make_unique<InstrumentSession>();
    fresh->activate(sampleRate);
    fresh->reportTempo(tempo);
    return fresh;
}

void Lv2Plugin::activate() {
    // The new session is complete before the assignment, so a throw while building it leaves the
    // old one in place.
    try {
        // The host's last tempo stays.
        session = freshSession(session->tempo());
    } catch (const std::bad_alloc&) {
        // Out of memory: the instrument goes on as it was rather than
        // throwing into the host.
    }
    // The applied bits describe what the former session was given, so they must not hold back any
    // port from the new one.
    appliedAll = false;
}

void Lv2Plugin::applyPorts() {
    const SynthEngine& engine = session->instrument().getEngine();
    // Copies of the types as they stand before any port applies; modeChanged compares the live
    // engine with them.
    const PassType passBefore = engine.getFilterPassType();
    const SlopeType slopeBefore = engine.getFilterSlopeType();
    // restoreOrder puts both filter mode types first, so by the time a port
    // that follows them comes up, a change of mode is known.
    const auto modeChanged = [&] {
        return engine.getFilterPassType() != passBefore ||
               engine.getFilterSlopeType() != slopeBefore;
    };
    for (const ParameterIndex index : restoreOrder()) {
        const float* const port = controls[static_cast<std::size_t>(index)];
        // A port the host has not connected leaves the core's own value alone.
        if (port == nullptr) {
            continue;
        }
        const float value = *port;
        // Comparing bits lets an unchanged NaN count as unchanged, which a float comparison never
        // would.
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
        std::uint32_t& last = applied[static_cast<std::size_t>(index)];
        // Without appliedAll, a port holding 0.0 would match the zero-filled array at first and
        // never reach the core.
        const bool unchanged = appliedAll && bits == last;
        // If the slope type has just changed, a cutoff port with the same bits is still sent,
        // because its meaning has moved.
        if (unchanged && !(followsFilterMode(index) && modeChanged())) {
            continue;
        }
        last = bits;
        session->instrument().setParameter(index, toNormalised(index, value));
    }
    appliedAll = true;
}

void Lv2Plugin::run(std::uint32_t frames) {
    applyPorts();
    InstrumentSession::Block block(*session, left, right, frames);
    if (events != nullptr) {
        std::uint32_t done = 0;
        LV2_ATOM_SEQUENCE_FOREACH(events, event) {
            // Frames out of order land where the run has got to; frames past
            // the end, at the end.
            const std::int64_t at = event->time.frames;
            // With 256 frames and 64 done, an event at 32 lands on 64 and one at 300 on 256. The
            // comparisons are made in 64 bits, before narrowing, so a negative time also lands on
            // 64.
            const std::uint32_t frame = at <= static_cast<std::int64_t>(done) ? done
                                        : at >= static_cast<std::int64_t>(frames)
                                            ? frames
                                            : static_cast<std::uint32_t>(at);
            // Audio up to the event is rendered with the old port values before the ports are read
            // again. Events sharing a frame skip this and apply in sequence order.
            if (frame > done) {
                block.renderTo(frame);
                done = frame;
                applyPorts();
            }
            if (const std::optional<SessionEvent> translated = translate(*event, frame)) {
                block.apply(*translated);
            }
        }
    }
}

std::optional<SessionEvent> Lv2Plugin::translate(const LV2_Atom_Event& event,
                                                 std::uint32_t frame) const {
    const LV2_Atom& body = event.body;
    if (body.type == urids.midiEvent) {
        if (body.size == 0) {
            return std::nullopt;
        }
        const auto* const bytes = reinterpret_cast<const std::uint8_t*>(&body + 1);
        // The message follows the atom header directly. Data bytes that a short message lacks are
        // passed as 0, so nothing beyond body.size is read.
        return SessionEvent::midiMessage(frame, bytes[0], body.size > 1 ? bytes[1] : 0,
                                         body.size > 2 ? bytes[2] : 0);
    }
    if (body.type == urids.atomObject || body.type == urids.atomBlank) {
        if (const std::optional<double> bpm = tempoOf(body)) {
            return SessionEvent::tempoChange(frame, *bpm);
        }
    }
    return std::nullopt;
}

std::optional<double> Lv2Plugin::tempoOf(const LV2_Atom& atom) const {
    const auto* const object = reinterpret_cast<const LV2_Atom_Object*>(&atom);
    // The size test must come first: a shorter atom has no complete otype to read.
    if (atom.size < sizeof(LV2_Atom_Object_Body) || object->body.otype != urids.timePosition) {
        return std::nullopt;
    }
    const LV2_Atom* bpm = nullptr;
    // The closing 0 ends the list of keys; bpm stays null when the object lacks that property.
    lv2_atom_object_get(object, urids.beatsPerMinute, &bpm, 0);
    if (bpm == nullptr) {
        return std::nullopt;
    }
    // The tempo may arrive as any of four number types. Each branch checks the size before reading
    // the body, and any other type yields no tempo.
    if (bpm->type == urids.atomFloat && bpm->size >= sizeof(float)) {
        return reinterpret_cast<const LV2_Atom_Float*>(bpm)->body;
    }
    if (bpm->type == urids.atomDouble && bpm->size >= sizeof(double)) {
        return reinterpret_cast<const LV2_Atom_Double*>(bpm)->body;
    }
    if (bpm->type == urids.atomInt && bpm->size >= sizeof(std::int32_t)) {
        return reinterpret_cast<const LV2_Atom_Int*>(bpm)->body;
    }
    if (bpm->type == urids.atomLong && bpm->size >= sizeof(std::int64_t)) {
        return static_cast<double>(reinterpret_cast<const LV2_Atom_Long*>(bpm)->body);
    }
    return std::nullopt;
}

} // namespace quor::lv2
