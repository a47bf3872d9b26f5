// The bundle's presets as lilv reads them: every factory preset, listed with
// its name, restores exactly the compiled-in values and plays the same audio
// as the instrument loaded with them.
#include "Lv2TestHost.h"

#include "bank/FactoryBank.h"
#include "tests/bank/TestPhrase.h"

#include <lilv/lilv.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

namespace quor::lv2::test {
namespace {

using quor::testing::TestPhrase;

constexpr const char* kPresetClass = "http://lv2plug.in/ns/ext/presets#Preset";
constexpr std::uint32_t kBlock = 256;
// 220500 frames, which is not a multiple of kBlock: 861 full blocks cover 220416 frames and a last
// block of 84 covers the rest.
constexpr std::uint32_t kFrames = 8 * 22050 + 44100;

// Every preset lilv finds for the plug-in, by its label.
std::map<std::string, const LilvNode*> presetsByLabel(Lv2World& world) {
    std::map<std::string, const LilvNode*> found;
    LilvNodes* const presets = lilv_plugin_get_related(world.plugin(), world.uri(kPresetClass));
    LILV_FOREACH(nodes, i, presets) {
        const LilvNode* const preset = lilv_nodes_get(presets, i);
        // Loads the preset's own data into the world; the label may be stored there, so it is
        // looked up only afterwards.
        lilv_world_load_resource(world.world(), preset);
        LilvNodes* const labels =
            lilv_world_find_nodes(world.world(), preset,
                                  world.uri("http://www.w3.org/2000/01/rdf-schema#label"), nullptr);
        // A preset without exactly one label is left out, which the test then notices by its count
        // of presets.
        if (labels != nullptr && lilv_nodes_size(labels) == 1) {
            // Stores a node that the world keeps, because the one in the collection goes when
            // presets is freed below.
            found[lilv_node_as_string(lilv_nodes_get_first(labels))] =
                world.uri(lilv_node_as_uri(preset));
        }
        lilv_nodes_free(labels);
    }
    lilv_nodes_free(presets);
    return found;
}

struct PortValues {
    std::map<std::string, float> bySymbol;
    bool allFloats = true;
};

// Called by lilv once for each port value in a state, with data pointing at the test's PortValues.
// A value of the wrong size only clears the flag, since the callback has no way to stop the walk.
void takePortValue(const char* symbol, void* data, const void* value, std::uint32_t size,
                   std::uint32_t type) {
    auto& values = *static_cast<PortValues*>(data);
    (void)type;
    if (size != sizeof(float)) {
        values.allFloats = false;
        return;
    }
    float number = 0.0f;
    // Copies the bytes, so the untyped pointer needs no particular alignment and the bit pattern
    // is kept for sameBits.
    std::memcpy(&number, value, sizeof number);
    values.bySymbol[symbol] = number;
}

bool sameBits(float a, float b) {
    // Stricter than ==, which takes 0.0f and -0.0f for equal.
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(Lv2Presets, EveryFactoryPresetRestoresItsValuesAndPlaysItsSound) {
    Lv2World& world = Lv2World::get();
    ASSERT_NE(world.plugin(), nullptr);
    const auto presets = presetsByLabel(world);
    ASSERT_EQ(presets.size(), FactoryBank::presets().size());
    UridMap urids;
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        SCOPED_TRACE(std::string(preset.name));
        const auto found = presets.find(std::string(preset.name));
        ASSERT_NE(found, presets.end());
        LilvState* const state =
            lilv_state_new_from_world(world.world(), urids.feature(), found->second);
        ASSERT_NE(state, nullptr);
        PortValues values;
        lilv_state_emit_port_values(state, takePortValue, &values);
        lilv_state_free(state);
        ASSERT_TRUE(values.allFloats);
        ASSERT_EQ(values.bySymbol.size(), static_cast<std::size_t>(kNumParams));

        // A new host for each preset, so no notes or tails carry over from the one before.
        Lv2TestHost host;
        ASSERT_TRUE(host.ok());
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            const float port =
                values.bySymbol.at(parameterTable[static_cast<std::size_t>(i)].symbol);
            EXPECT_TRUE(
                sameBits(toNormalised(index, port), preset.values[static_cast<std::size_t>(i)]))
                << parameterTable[static_cast<std::size_t>(i)].symbol;
            host.setPort(index, port);
        }
        Recording lv2;
        const auto events = TestPhrase::noteEvents();
        auto next = events.begin();
        for (std::uint32_t start = 0; start < kFrames; start += kBlock) {
            const std::uint32_t length = std::min(kBlock, kFrames - start);
            // Sent at frame 0 ahead of the notes, because the events of a sequence must be in time
            // order.
            host.tempo(0, static_cast<float>(TestPhrase::kTempo));
            for (; next != events.end() && next->frame < start + length; ++next) {
                // Frames become relative to the block: an event at frame 300 falls in the block
                // that starts at 256 and is sent at 44.
                host.midi(next->frame - start, next->status, next->key, next->velocity);
            }
            host.run(length, lv2);
        }
        const auto core = TestPhrase::render(preset.values, kFrames);
        std::vector<float> interleaved;
        for (std::size_t i = 0; i < lv2.left.size(); ++i) {
            interleaved.push_back(lv2.left[i]);
            interleaved.push_back(lv2.right[i]);
        }
        // Fatal, because std::mismatch below takes only the first range's end and would read past
        // a shorter core.
        ASSERT_EQ(interleaved.size(), core.size());
        const auto differ = std::mismatch(interleaved.begin(), interleaved.end(), core.begin());
        // The message is built only on failure, so the iterators are not dereferenced at the end.
        // Its position counts interleaved samples: 7 is the right channel of frame 3.
        EXPECT_TRUE(differ.first == interleaved.end())
            << "the LV2 plug-in and the instrument differ from sample "
            << (differ.first - interleaved.begin()) << ": " << *differ.first << " against "
            << *differ.second;
    }
}

} // namespace
} // namespace quor::lv2::test
