// The factory bank through CLAP: the preset-discovery factory lists every
// preset with its metadata, and the preset-load extension sets exactly its
// values, tells the host and plays the instrument's sound.
#include "ClapTestHost.h"

#include "bank/FactoryBank.h"
#include "clap/ClapParameters.h"
#include "tests/bank/TestPhrase.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

namespace quor::claptest {
namespace {

using quor::testing::TestPhrase;

// What a host's indexer learns from the providers.
struct Index {
    std::vector<std::string> fileExtensions;
    // Pushing the struct copies only its fields, so any text it points to still belongs to the
    // provider. The test reads the kind, the flags and whether the path is null, and never follows
    // the pointer.
    std::vector<clap_preset_discovery_location> locations;

    // One preset as the receiver heard it. The texts are copied into strings because the provider
    // is destroyed before the test compares them.
    struct Entry {
        std::string name;
        std::string key;
        std::string description;
        std::vector<std::string> features;
        std::vector<std::string> pluginIds;
        std::uint32_t flags = 0;
    };
    std::vector<Entry> presets;
};

// The callbacks are plain C function pointers and can capture nothing, so the Index reaches them
// through the struct's data pointer. Casting const away is allowed because both makers below store
// the address of an Index that isn't const.
Index& indexOf(const void* data) {
    return *static_cast<Index*>(const_cast<void*>(data));
}

// The result holds a pointer to index, so index must outlive it. The caller must also keep the
// returned struct at one address while the provider lives, since create() is given its address.
clap_preset_discovery_indexer indexerFor(Index& index) {
    clap_preset_discovery_indexer indexer{};
    indexer.clap_version = kClapVersion;
    indexer.name = "test indexer";
    indexer.indexer_data = &index;
    indexer.declare_filetype = [](const clap_preset_discovery_indexer* self,
                                  const clap_preset_discovery_filetype* type) {
        indexOf(self->indexer_data).fileExtensions.emplace_back(type->file_extension);
        return true;
    };
    indexer.declare_location = [](const clap_preset_discovery_indexer* self,
                                  const clap_preset_discovery_location* location) {
        indexOf(self->indexer_data).locations.push_back(*location);
        return true;
    };
    indexer.declare_soundpack = [](const clap_preset_discovery_indexer*,
                                   const clap_preset_discovery_soundpack*) { return true; };
    indexer.get_extension = [](const clap_preset_discovery_indexer*, const char*) -> const void* {
        return nullptr;
    };
    return indexer;
}

// Turns the provider's stream of calls into entries. begin_preset appends one, and the later calls
// write to presets.back(), so begin_preset has to come first: back() on an empty vector is
// undefined.
clap_preset_discovery_metadata_receiver receiverFor(Index& index) {
    clap_preset_discovery_metadata_receiver r{};
    r.receiver_data = &index;
    r.on_error = [](const clap_preset_discovery_metadata_receiver*, std::int32_t, const char*) {};
    r.begin_preset = [](const clap_preset_discovery_metadata_receiver* self, const char* name,
                        const char* key) {
        // Name and key must not be null, as strings are built from them. The remaining fields
        // start empty and are filled by the calls that follow for the same preset.
        indexOf(self->receiver_data).presets.push_back({name, key, {}, {}, {}, 0});
        return true;
    };
    r.add_plugin_id = [](const clap_preset_discovery_metadata_receiver* self,
                         const clap_universal_plugin_id* id) {
        // ABI and id are joined into one string, so a single comparison checks both: "clap" and
        // "com.varnel.quor" become "clap:com.varnel.quor". Ids are appended, so a second one would
        // show up as an extra element.
        indexOf(self->receiver_data)
            .presets.back()
            .pluginIds.push_back(std::string(id->abi) + ":" + id->id);
    };
    r.set_soundpack_id = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    r.set_flags = [](const clap_preset_discovery_metadata_receiver* self, std::uint32_t flags) {
        indexOf(self->receiver_data).presets.back().flags = flags;
    };
    r.add_creator = [](const clap_preset_discovery_metadata_receiver*, const char*) {};
    r.set_description = [](const clap_preset_discovery_metadata_receiver* self, const char* text) {
        indexOf(self->receiver_data).presets.back().description = text;
    };
    r.set_timestamps = [](const clap_preset_discovery_metadata_receiver*, clap_timestamp,
                          clap_timestamp) {};
    r.add_feature = [](const clap_preset_discovery_metadata_receiver* self, const char* feature) {
        indexOf(self->receiver_data).presets.back().features.emplace_back(feature);
    };
    r.add_extra_info = [](const clap_preset_discovery_metadata_receiver*, const char*,
                          const char*) {};
    return r;
}

std::string lowerCase(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        // tolower is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the step through unsigned char.
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

TEST(ClapPresets, TheDiscoveryFactoryListsTheBankWithItsMetadata) {
    ClapTestHost host;
    const auto* factory = static_cast<const clap_preset_discovery_factory*>(
        host.entry().get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID));
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->count(factory), 1u);
    const clap_preset_discovery_provider_descriptor* descriptor =
        factory->get_descriptor(factory, 0);
    ASSERT_NE(descriptor, nullptr);
    Index index;
    const clap_preset_discovery_indexer indexer = indexerFor(index);
    const clap_preset_discovery_provider* provider =
        factory->create(factory, &indexer, descriptor->id);
    ASSERT_NE(provider, nullptr);
    // init() is where the provider declares its location and file type, so it must run before the
    // checks on index and before get_metadata.
    ASSERT_TRUE(provider->init(provider));
    // Fatal rather than EXPECT, because element 0 is read straight after.
    ASSERT_EQ(index.locations.size(), 1u);
    EXPECT_EQ(index.locations[0].kind, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN);
    EXPECT_EQ(index.locations[0].location, nullptr);
    EXPECT_TRUE(index.locations[0].flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    EXPECT_EQ(index.fileExtensions, std::vector<std::string>{"patch"});

    const clap_preset_discovery_metadata_receiver receiver = receiverFor(index);
    // The kind goes back just as the provider declared it, with a null path, as the bank lives in
    // the plug-in and not in a file.
    ASSERT_TRUE(provider->get_metadata(provider, index.locations[0].kind, nullptr, &receiver));
    provider->destroy(provider);

    const auto bank = FactoryBank::presets();
    // The loop indexes both lists with the same i, so a differing size has to stop the test here.
    // The order of the presets is checked too.
    ASSERT_EQ(index.presets.size(), bank.size());
    for (std::size_t i = 0; i < bank.size(); ++i) {
        const Index::Entry& entry = index.presets[i];
        EXPECT_EQ(entry.name, bank[i].name);
        EXPECT_EQ(entry.key, bank[i].key);
        EXPECT_EQ(entry.description, bank[i].description);
        EXPECT_EQ(entry.features, std::vector<std::string>{lowerCase(bank[i].category)});
        EXPECT_EQ(entry.pluginIds, std::vector<std::string>{"clap:com.varnel.quor"});
        EXPECT_TRUE(entry.flags & CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT);
    }
}

// Plays the phrase in blocks of 256 frames and returns left and right interleaved, two floats a
// frame. The host must already be activated and processing.
std::vector<float> playPhrase(ClapTestHost& host, std::uint32_t frames) {
    constexpr std::uint32_t kBlock = 256;
    std::vector<float> interleaved;
    const auto notes = TestPhrase::noteEvents();
    auto next = notes.begin();
    for (std::uint32_t start = 0; start < frames; start += kBlock) {
        // The last block takes what remains: 198450 frames make 775 full blocks (198400 frames)
        // and one of 50.
        const std::uint32_t length = std::min(kBlock, frames - start);
        EventList events;
        events.tempo(0, TestPhrase::kTempo);
        // next carries on from block to block, so each note is sent once. The loop stops at the
        // first note beyond the block, which needs the notes in ascending frame order. Event times
        // count from the block's start: a note at frame 300 goes into the block starting at 256
        // with time 44.
        for (; next != notes.end() && next->frame < start + length; ++next) {
            events.midi(next->frame - start, next->status, next->key, next->velocity);
        }
        host.process(length, events);
        for (std::uint32_t i = 0; i < length; ++i) {
            interleaved.push_back(host.left[i]);
            interleaved.push_back(host.right[i]);
        }
    }
    return interleaved;
}

TEST(ClapPresets, LoadingAPresetSetsItsValuesTellsTheHostAndPlaysItsSound) {
    constexpr std::uint32_t kFrames = 8 * 22050 + 22050;
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        SCOPED_TRACE(std::string(preset.name));
        // A new host for each preset, so values, notifications and sounding notes of one can't
        // reach the next.
        ClapTestHost host;
        ASSERT_NE(host.presetLoad, nullptr);
        const std::string key(preset.key);
        ASSERT_TRUE(host.presetLoad->from_location(
            &host.plugin(), CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, key.c_str()));
        EXPECT_EQ(host.presetsLoaded, std::vector<std::string>{key});
        ASSERT_FALSE(host.rescans.empty());
        EXPECT_TRUE(host.rescans.back() & CLAP_PARAM_RESCAN_VALUES);
        for (std::size_t i = 0; i < parameterTable.size(); ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            // The host sees values in the CLAP range and the bank holds normalised ones, so the
            // value is converted back first. The comparison is exact, with no tolerance.
            EXPECT_EQ(clapparams::toNormalised(index, host.value(parameterTable[i].id)),
                      preset.values[i])
                << parameterTable[i].symbol;
        }
        ASSERT_TRUE(host.activate(TestPhrase::kSampleRate));
        ASSERT_TRUE(host.startProcessing());
        // Compared inside EXPECT_TRUE so that a mismatch prints the message and not the samples.
        // Vector equality also covers the length, 396900 floats.
        EXPECT_TRUE(playPhrase(host, kFrames) == TestPhrase::render(preset.values, kFrames))
            << "the CLAP plug-in and the instrument differ";
        host.stopProcessing();
        host.deactivate();
    }
}

TEST(ClapPresets, AnUnknownKeyLoadsNothingAndSaysSo) {
    ClapTestHost host;
    ASSERT_NE(host.presetLoad, nullptr);
    const double before = host.value(parameterTable[0].id);
    const struct {
        std::uint32_t kind;
        const char* key;
    } cases[] = {{CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "no-such-sound"},
                 {CLAP_PRESET_DISCOVERY_LOCATION_FILE, "acid-bass"},
                 {CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr}};
    for (const auto& c : cases) {
        EXPECT_FALSE(host.presetLoad->from_location(&host.plugin(), c.kind, nullptr, c.key));
    }
    // One error for each refused load, so three in all; a load that failed silently would leave
    // the count short.
    EXPECT_EQ(host.presetErrors.size(), std::size(cases));
    EXPECT_TRUE(host.presetsLoaded.empty());
    EXPECT_EQ(host.value(parameterTable[0].id), before);
}

} // namespace
} // namespace quor::claptest
