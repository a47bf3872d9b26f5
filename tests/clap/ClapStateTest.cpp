// clap.state: the core's saved state through the host's streams, and a
// damaged one refused with the current settings kept.

#include "core/ParameterTable.h"
#include "tests/clap/ClapTestHost.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

namespace quor::claptest {
namespace {

// Turns a table position into the id that events and value() take. ClapTestHost::name() takes the
// position itself.
clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

// Values come in table order, so two hosts' results compare element by element, and exactly, with
// no tolerance.
std::vector<double> allValues(const ClapTestHost& host) {
    std::vector<double> values;
    for (const Parameter& row : parameterTable) {
        values.push_back(host.value(row.id));
    }
    return values;
}

// Uses flush rather than a process block, so it also works on a host that was never activated.
void setSome(ClapTestHost& host) {
    EventList events;
    events.param(0, idOf(kFilterPassType), 3.0);
    events.param(0, idOf(kFilterCentreWidth), 0.35);
    events.param(0, idOf(kOsc2Waveform), 4.0);
    events.param(0, idOf(kOscAttack), 0.123);
    events.param(0, idOf(kDelayOn), 1.0);
    events.param(0, idOf(kDelayFbDamp), 0.6);
    events.param(0, idOf(kMainAmp), 0.77);
    host.flush(events);
}

TEST(ClapState, SaveLoadRoundTrip) {
    ClapTestHost source;
    setSome(source);
    const std::vector<std::uint8_t> saved = source.save();
    ASSERT_FALSE(saved.empty());
    // The marker is 12 characters long, and a new format version would have to change it here too.
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 12), "quor-state 1");

    ClapTestHost target;
    ASSERT_TRUE(target.activate());
    ASSERT_TRUE(target.startProcessing());
    // Drops whatever was recorded during activation, so the rescans checked below come from the
    // load alone.
    target.rescans.clear();
    ASSERT_TRUE(target.load(saved));
    EXPECT_EQ(allValues(target), allValues(source));
    EXPECT_EQ(target.name(kFilterSlopeType), "Ladder Size");
    // Only the last rescan is looked at, so values and info have to be flagged in the same call.
    ASSERT_FALSE(target.rescans.empty());
    EXPECT_NE(target.rescans.back() & CLAP_PARAM_RESCAN_VALUES, 0u);
    EXPECT_NE(target.rescans.back() & CLAP_PARAM_RESCAN_INFO, 0u);
    // And saving again gives the same bytes.
    EXPECT_EQ(target.save(), saved);
}

// A host opening a project loads the state first and activates after, at
// the project's rate. The settings must then sound as when they arrive at
// that rate, as a state loaded into the active instrument does.
TEST(ClapState, StateLoadedBeforeActivationSoundsAsLoadedAfter) {
    // Not the 44100 that activate uses by default, so anything worked out from the rate at load
    // and not redone on activation would show.
    constexpr double kRate = 96000.0;
    // Holds one note for 40 blocks of 512 and collects the left channel: 20480 samples, about 0.21
    // seconds at this rate.
    const auto play = [](ClapTestHost& host) {
        EventList notes;
        notes.noteOn(0, 60);
        const EventList none;
        std::vector<float> out;
        for (int block = 0; block < 40; ++block) {
            host.process(512, block == 0 ? notes : none);
            // The buffer holds kMaxBlock samples, of which only the first 512 belong to this
            // block.
            out.insert(out.end(), host.left.begin(), host.left.begin() + 512);
        }
        return out;
    };
    ClapTestHost source;
    setSome(source);
    const std::vector<std::uint8_t> saved = source.save();

    ClapTestHost loadedActive;
    ASSERT_TRUE(loadedActive.activate(kRate));
    ASSERT_TRUE(loadedActive.load(saved));
    ASSERT_TRUE(loadedActive.startProcessing());

    ClapTestHost reopened;
    ASSERT_TRUE(reopened.load(saved));
    ASSERT_TRUE(reopened.activate(kRate));
    ASSERT_TRUE(reopened.startProcessing());
    // The samples must be equal bit for bit. Both hosts are fresh and differ only in whether load
    // or activate came first.
    EXPECT_EQ(play(reopened), play(loadedActive));
}

TEST(ClapState, DamagedStateIsRefusedAndTheCurrentOneKept) {
    ClapTestHost source;
    setSome(source);
    const std::vector<std::uint8_t> saved = source.save();

    ClapTestHost target;
    EventList events;
    // Gives the target a setting of its own, so a refused load that fell back to defaults would be
    // noticed as well as one that applied half the state.
    events.param(0, idOf(kOsc1Amp), 0.25);
    target.flush(events);
    const std::vector<double> before = allValues(target);

    std::vector<std::uint8_t> flipped = saved;
    // Flips a single bit and keeps the length, so the damage can be found only from the content.
    flipped[flipped.size() / 2] ^= 0x04;
    EXPECT_FALSE(target.load(flipped));
    EXPECT_EQ(allValues(target), before);

    const std::vector<std::uint8_t> truncated(saved.begin(), saved.begin() + saved.size() / 2);
    EXPECT_FALSE(target.load(truncated));
    EXPECT_FALSE(target.load({}));
    // 71680 bytes that don't start with the marker, handed over in many small reads.
    const std::vector<std::uint8_t> huge(70 * 1024, 'x');
    EXPECT_FALSE(target.load(huge));
    EXPECT_EQ(allValues(target), before);

    // A stream that fails.
    clap_istream failing{
        nullptr, [](const clap_istream*, void*, std::uint64_t) -> std::int64_t { return -1; }};
    // Calls the extension directly, because the host's load() builds a working stream of its own.
    EXPECT_FALSE(target.state->load(&target.plugin(), &failing));
    EXPECT_FALSE(target.state->load(&target.plugin(), nullptr));
    clap_ostream failingOut{
        nullptr,
        [](const clap_ostream*, const void*, std::uint64_t) -> std::int64_t { return -1; }};
    EXPECT_FALSE(target.state->save(&target.plugin(), &failingOut));
    EXPECT_FALSE(target.state->save(&target.plugin(), nullptr));
    EXPECT_EQ(allValues(target), before);

    // The good one still loads.
    EXPECT_TRUE(target.load(saved));
    // Shows that the refusals left the instance able to take a full state.
    EXPECT_EQ(allValues(target), allValues(source));
}

} // namespace
} // namespace quor::claptest
