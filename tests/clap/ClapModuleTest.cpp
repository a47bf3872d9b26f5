// The module as a host finds it: its one export, the entry, the factory and
// the descriptor, the ports and latency.

#include "core/ParameterTable.h"
#include "core/ProductInfo.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

namespace quor::claptest {
namespace {

// Runs a command through the shell and returns what it wrote to standard output. The exit status
// is dropped and error output is not captured, so a command that could not start and one that
// printed nothing both give an empty string.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    // A read takes at most 511 characters plus the terminator, so a longer line arrives in pieces
    // that the append joins again.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

TEST(ClapModule, ExportsOnlyClapEntry) {
    // nm prints address, type and name for a defined dynamic symbol, and awk keeps the third
    // column, the name.
    const std::string symbols =
        run(std::string("nm -D --defined-only ") + kModulePath + " | awk '{print $3}'");
    // Comparing the whole output, newline included, makes a second export fail the test, and so
    // does an empty result when nm cannot run.
    EXPECT_EQ(symbols, "clap_entry\n");
}

TEST(ClapModule, EntryFactoryAndDescriptor) {
    ClapTestHost host;
    const clap_plugin_entry& entry = host.entry();
    EXPECT_EQ(entry.clap_version.major, 1u);
    EXPECT_EQ(entry.get_factory("no.such.factory"), nullptr);
    EXPECT_EQ(entry.get_factory(nullptr), nullptr);
    const clap_plugin_factory& factory = host.factory();
    ASSERT_EQ(factory.get_plugin_count(&factory), 1u);
    // With a count of 1 the sole valid index is 0, so 1 is the first one out of range.
    EXPECT_EQ(factory.get_plugin_descriptor(&factory, 1), nullptr);
    const clap_plugin_descriptor* d = factory.get_plugin_descriptor(&factory, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.major, 1u);
    EXPECT_STREQ(d->id, "com.varnel.quor");
    EXPECT_EQ(std::string(d->name), product::kName);
    EXPECT_EQ(std::string(d->vendor), product::kVendor);
    EXPECT_EQ(std::string(d->version), product::kVersion);
    EXPECT_EQ(std::string(d->description), product::kDescription);
    // The feature array ends with a null pointer. Collecting it in a set makes the comparison
    // below independent of order.
    std::set<std::string> features;
    for (const char* const* f = d->features; *f != nullptr; ++f) {
        features.insert(*f);
    }
    EXPECT_EQ(features, (std::set<std::string>{"instrument", "synthesizer", "stereo"}));
    // This compares pointers: the instance must carry the very descriptor the factory hands out,
    // not an equal copy.
    EXPECT_EQ(host.plugin().desc, d);

    // These calls spoil one argument at a time, so each refusal has a single cause: an unknown id,
    // a null id, a null host.
    EXPECT_EQ(factory.create_plugin(&factory, host.host(), "com.varnel.other"), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, host.host(), nullptr), nullptr);
    EXPECT_EQ(factory.create_plugin(&factory, nullptr, "com.varnel.quor"), nullptr);
    // The copy keeps everything else of the working host, which leaves the version, 0.9.0, as the
    // only reason to refuse it.
    clap_host old = *host.host();
    old.clap_version = {0, 9, 0};
    EXPECT_EQ(factory.create_plugin(&factory, &old, "com.varnel.quor"), nullptr);
}

TEST(ClapModule, PortsLatencyAndExtensions) {
    ClapTestHost host;
    ASSERT_NE(host.audioPorts, nullptr);
    ASSERT_NE(host.notePorts, nullptr);
    ASSERT_NE(host.latency, nullptr);
    ASSERT_NE(host.params, nullptr);
    ASSERT_NE(host.state, nullptr);
    ASSERT_NE(host.gui, nullptr);
    ASSERT_NE(host.timerSupport, nullptr);
    EXPECT_EQ(host.plugin().get_extension(&host.plugin(), "clap.no-such"), nullptr);
    EXPECT_EQ(host.plugin().get_extension(&host.plugin(), nullptr), nullptr);

    const clap_plugin* p = &host.plugin();
    EXPECT_EQ(host.audioPorts->count(p, true), 0u);
    ASSERT_EQ(host.audioPorts->count(p, false), 1u);
    clap_audio_port_info audio{};
    // There are no input ports, so even index 0 is refused on that side; on the output side index
    // 1 is just past the only port.
    EXPECT_FALSE(host.audioPorts->get(p, 0, true, &audio));
    EXPECT_FALSE(host.audioPorts->get(p, 1, false, &audio));
    ASSERT_TRUE(host.audioPorts->get(p, 0, false, &audio));
    EXPECT_EQ(audio.channel_count, 2u);
    EXPECT_STREQ(audio.port_type, CLAP_PORT_STEREO);
    EXPECT_EQ(audio.flags & CLAP_AUDIO_PORT_IS_MAIN, CLAP_AUDIO_PORT_IS_MAIN);
    EXPECT_EQ(audio.flags & CLAP_AUDIO_PORT_SUPPORTS_64BITS, 0u);
    // Without an audio input there is no port whose buffer the output could share for in-place
    // processing.
    EXPECT_EQ(audio.in_place_pair, CLAP_INVALID_ID);

    EXPECT_EQ(host.notePorts->count(p, false), 0u);
    ASSERT_EQ(host.notePorts->count(p, true), 1u);
    clap_note_port_info note{};
    EXPECT_FALSE(host.notePorts->get(p, 0, false, &note));
    ASSERT_TRUE(host.notePorts->get(p, 0, true, &note));
    // An exact match, unlike the masked audio flags above: one more dialect would fail here.
    EXPECT_EQ(note.supported_dialects, CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI);
    EXPECT_EQ(note.preferred_dialect, CLAP_NOTE_DIALECT_CLAP);

    EXPECT_EQ(host.latency->get(p), 0u);
}

TEST(ClapModule, LifecycleAnswers) {
    ClapTestHost host;
    // CLAP fixes the sample rate at activation, so changing it takes the full order: stop
    // processing, deactivate, activate again, start again.
    ASSERT_TRUE(host.activate(48000.0));
    ASSERT_TRUE(host.startProcessing());
    // An instance with nothing to play may sleep until its next event.
    EventList none;
    EXPECT_EQ(host.process(64, none), CLAP_PROCESS_SLEEP);
    host.stopProcessing();
    host.deactivate();
    ASSERT_TRUE(host.activate(96000.0));
    ASSERT_TRUE(host.startProcessing());
    EXPECT_EQ(host.process(64, none), CLAP_PROCESS_SLEEP);
    // Calls the plug-in's own function directly to pass a null block, which must come back as an
    // error code.
    EXPECT_EQ(host.plugin().process(&host.plugin(), nullptr), CLAP_PROCESS_ERROR);
}

} // namespace
} // namespace quor::claptest
