/*
 * Loads the built bundle through lilv and plays host to the plug-in. One world for the whole
 * process owns the bundle data and the URI nodes; each host makes an instance, connects its ports
 * to buffers of its own and activates it. Between runs, midi() and tempo() append to an open atom
 * sequence; a run closes it, lets the plug-in process it and opens an empty one. Events must
 * therefore be added in rising frame order, before the run that is to hear them.
 */
#include "Lv2TestHost.h"

#include <lv2/atom/atom.h>
#include <lv2/midi/midi.h>
#include <lv2/time/time.h>
#include <lv2/ui/ui.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace quor::lv2::test {

Lv2World& Lv2World::get() {
    // Built on the first call and destroyed at program exit, so the bundles are loaded once for
    // all tests.
    static Lv2World world;
    return world;
}

Lv2World::Lv2World() {
    // The built bundle's folder first, then the LV2 schema bundles.
    setenv("LV2_PATH", QUOR_LV2_PATH, 1);
    lilvWorld = lilv_world_new();
    // lilv searches LV2_PATH during this call, so the variable has to be set before it.
    lilv_world_load_all(lilvWorld);
    LilvNode* const quorUri = lilv_new_uri(lilvWorld, kPluginUri);
    quor = lilv_plugins_get_by_uri(lilv_world_get_all_plugins(lilvWorld), quorUri);
    lilv_node_free(quorUri);
}

Lv2World::~Lv2World() {
    // The nodes belong to the world and must go before it does.
    for (LilvNode* const node : nodes) {
        lilv_node_free(node);
    }
    lilv_world_free(lilvWorld);
}

const LilvNode* Lv2World::uri(const std::string& text) {
    // Each call makes a new node, even for a text seen before, and keeps it until the world ends.
    // The pointer returned stays valid as the list grows, and the caller must not free it.
    nodes.push_back(lilv_new_uri(lilvWorld, text.c_str()));
    return nodes.back();
}

UridMap::UridMap() {
    // The C callbacks find their object through this pointer, so the map must stay at its address
    // while a plug-in uses it.
    mapFeature.handle = this;
    mapFeature.map = [](LV2_URID_Map_Handle handle, const char* uri) {
        return static_cast<UridMap*>(handle)->map(uri);
    };
    unmapData.handle = this;
    unmapData.unmap = [](LV2_URID_Unmap_Handle handle, LV2_URID urid) {
        return static_cast<UridMap*>(handle)->unmap(urid);
    };
}

LV2_URID UridMap::map(const char* uri) {
    const auto found = std::find(uris.begin(), uris.end(), uri);
    if (found != uris.end()) {
        // Numbers start at 1 because LV2 reserves 0 for no URID. The first URI gets 1, and
        // unmap(1) reads uris[0].
        return static_cast<LV2_URID>(found - uris.begin() + 1);
    }
    uris.emplace_back(uri);
    return static_cast<LV2_URID>(uris.size());
}

const char* UridMap::unmap(LV2_URID urid) const {
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
}

Lv2TestHost::Lv2TestHost() : Lv2TestHost(Options{}) {}

Lv2TestHost::Lv2TestHost(const Options& options)
    : leftBuffer(kMaxBlock), rightBuffer(kMaxBlock), sequenceBuffer(8192) {
    const LilvPlugin* const plugin = Lv2World::get().plugin();
    if (plugin == nullptr) {
        throw std::runtime_error("lilv does not find " + std::string(kPluginUri));
    }
    LV2_Feature mapFeature{LV2_URID__map, uridMap.feature()};
    LV2_Feature unmapFeature{LV2_URID__unmap, uridMap.unmapFeature()};
    const LV2_Feature* withMap[] = {&mapFeature, &unmapFeature, nullptr};
    const LV2_Feature* withoutMap[] = {&unmapFeature, nullptr};
    instance = lilv_plugin_instantiate(plugin, options.sampleRate,
                                       options.withUridMap ? withMap : withoutMap);
    // The object stays without an instance, which a test can provoke by leaving out the URID map.
    // The destructor allows for it.
    if (instance == nullptr) {
        return;
    }
    // Every control port at the default the bundle gives it.
    std::vector<float> defaults(lilv_plugin_get_num_ports(plugin));
    // Filled for every port, so the array has the full port count, and the loop below picks out
    // the parameters by port number.
    lilv_plugin_get_port_ranges_float(plugin, nullptr, nullptr, defaults.data());
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        controls[static_cast<std::size_t>(i)] = defaults[portOf(static_cast<ParameterIndex>(i))];
    }
    lv2_atom_forge_init(&forge, uridMap.feature());
    startSequence();
    lilv_instance_connect_port(instance, kEventsPort, sequenceBuffer.data());
    lilv_instance_connect_port(instance, kLeftOutPort, leftBuffer.data());
    lilv_instance_connect_port(instance, kRightOutPort, rightBuffer.data());
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        // The plug-in reads each control straight from this array, so its elements must not move
        // while the instance lives.
        lilv_instance_connect_port(instance, portOf(static_cast<ParameterIndex>(i)),
                                   &controls[static_cast<std::size_t>(i)]);
    }
    activate();
}

Lv2TestHost::~Lv2TestHost() {
    if (instance != nullptr) {
        // LV2 requires an active instance to be deactivated before it is freed; the flag makes
        // this harmless if a test has already done so.
        deactivate();
        lilv_instance_free(instance);
    }
}

void Lv2TestHost::activate() {
    // LV2 does not allow a second activation without a deactivation between, so a repeated call
    // does nothing.
    if (!active) {
        lilv_instance_activate(instance);
        active = true;
    }
}

void Lv2TestHost::deactivate() {
    if (active) {
        lilv_instance_deactivate(instance);
        active = false;
    }
}

void Lv2TestHost::startSequence() {
    // The forge takes its capacity in bytes: 8192 elements of eight bytes give 65536. The 64-bit
    // elements also give atoms the alignment they need.
    lv2_atom_forge_set_buffer(&forge, reinterpret_cast<std::uint8_t*>(sequenceBuffer.data()),
                              sequenceBuffer.size() * sizeof(std::uint64_t));
    lv2_atom_forge_sequence_head(&forge, &sequenceFrame, 0);
}

void Lv2TestHost::midi(std::uint32_t frame, std::uint8_t status, std::uint8_t data1,
                       std::uint8_t data2) {
    const std::uint8_t bytes[3] = {status, data1, data2};
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_atom(&forge, 3, uridMap.map(LV2_MIDI__MidiEvent));
    // The forge pads the three bytes to eight, so the next event starts aligned.
    lv2_atom_forge_write(&forge, bytes, 3);
}

void Lv2TestHost::tempo(std::uint32_t frame, float bpm) {
    LV2_Atom_Forge_Frame object{};
    lv2_atom_forge_frame_time(&forge, frame);
    lv2_atom_forge_object(&forge, &object, 0, uridMap.map(LV2_TIME__Position));
    lv2_atom_forge_key(&forge, uridMap.map(LV2_TIME__beatsPerMinute));
    lv2_atom_forge_float(&forge, bpm);
    // Closes the object; otherwise later events would be counted into its size.
    lv2_atom_forge_pop(&forge, &object);
}

void Lv2TestHost::runInPlace(std::uint32_t frames) {
    // Leaves the audio in the port buffers instead of appending it to a recording. The block must
    // fit their kMaxBlock samples.
    lv2_atom_forge_pop(&forge, &sequenceFrame);
    lilv_instance_run(instance, frames);
    startSequence();
}

void Lv2TestHost::run(std::uint32_t frames, Recording& out) {
    // Checked before the run, because the plug-in writes this many samples into buffers of
    // kMaxBlock.
    if (frames > kMaxBlock) {
        throw std::invalid_argument("block too long");
    }
    lv2_atom_forge_pop(&forge, &sequenceFrame);
    lilv_instance_run(instance, frames);
    out.left.insert(out.left.end(), leftBuffer.begin(), leftBuffer.begin() + frames);
    out.right.insert(out.right.end(), rightBuffer.begin(), rightBuffer.begin() + frames);
    startSequence();
}

bool allFinite(const Recording& recording) {
    const auto finite = [](float x) { return std::isfinite(x); };
    return std::all_of(recording.left.begin(), recording.left.end(), finite) &&
           std::all_of(recording.right.begin(), recording.right.end(), finite);
}

std::string uiBinaryPath() {
    Lv2World& world = Lv2World::get();
    LilvUIs* const uis = lilv_plugin_get_uis(world.plugin());
    std::string path;
    LILV_FOREACH(uis, it, uis) {
        const LilvUI* const ui = lilv_uis_get(uis, it);
        // Both the URI and the X11 type must match; if no UI has both, the path stays empty.
        if (std::string(lilv_node_as_uri(lilv_ui_get_uri(ui))) == kUiUri &&
            lilv_ui_is_a(ui, world.uri(LV2_UI__X11UI))) {
            char* const file =
                lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
            // Copied, because lilv allocated the characters and they are released on the next
            // line.
            path = file;
            lilv_free(file);
        }
    }
    lilv_uis_free(uis);
    return path;
}

} // namespace quor::lv2::test
