// A host's save and restore: it keeps only the normalised values and sets
// them again in index order. The restored instance must report the same
// values and play the same audio to the last bit.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <random>
#include <vector>

namespace quor::validation {
namespace {

// Mostly any value in [0, 1]; often a value a host or editor lands on
// exactly (ends, middle, list entries), where rounding errors show first.
std::vector<float> randomPatch(std::uint32_t seed) {
    // The engine's sequence for a seed is fixed by the standard, but the distributions' results
    // are not, so a failing seed gives the same patch again only with the same standard library.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> anywhere(0.0f, 1.0f);
    std::uniform_int_distribution<int> choice(0, 9);
    std::uniform_int_distribution<int> entry(0, 7);
    std::vector<float> patch(kNumParams);
    for (float& value : patch) {
        switch (choice(random)) {
        case 0:
            value = 0.0f;
            break;
        case 1:
            value = 1.0f;
            break;
        case 2:
            value = 0.5f;
            break;
        case 3:
            // The eight steps of an eight-entry list: entry 3 gives 3/7, about 0.428571, which no
            // float holds exactly.
            value = static_cast<float>(entry(random)) / 7.0f;
            break;
        // Choices 4 to 9 land here, so about six values in ten are arbitrary.
        default:
            value = anywhere(random);
            break;
        }
    }
    return patch;
}

// Note 48 is never released, so the host is left sounding at the end. Two recordings are
// comparable only if each host plays the phrase once, from the same state.
Recording playPhrase(HostedQuor& host) {
    Recording out;
    host.setTempo(97.0);
    host.noteOn(48, 100);
    host.render(3000, out);
    host.noteOn(55, 64);
    host.render(2000, out);
    host.noteOff(55);
    host.render(5000, out);
    return out;
}

// Comparing floats with == would take 0.0 and -0.0 as equal and a NaN as unequal to itself. Their
// bit patterns, such as 0x00000000 and 0x80000000, tell exactly whether a value came back
// unchanged.
std::vector<std::uint32_t> bitsOf(const std::vector<float>& values) {
    std::vector<std::uint32_t> bits;
    for (const float value : values) {
        bits.push_back(std::bit_cast<std::uint32_t>(value));
    }
    return bits;
}

class StateRestore : public testing::TestWithParam<std::uint32_t> {};

TEST_P(StateRestore, SavedValuesRestoredInIndexOrderGiveTheSameValuesAndTheSameAudio) {
    HostedQuor original(48000.0);
    restorePatch(original.plugin(), randomPatch(GetParam()));
    // Read back from the plug-in, not taken from the random patch: a value may be rounded when
    // first set, but what is then reported must survive another round trip.
    const std::vector<float> saved = savePatch(original.plugin());
    ASSERT_EQ(saved.size(), static_cast<std::size_t>(kNumParams));

    HostedQuor restored(48000.0);
    restorePatch(restored.plugin(), saved);
    EXPECT_EQ(bitsOf(savePatch(restored.plugin())), bitsOf(saved));

    const Recording before = playPhrase(original);
    const Recording after = playPhrase(restored);
    // A NaN never equals itself, so it would make the comparisons below fail even for identical
    // audio.
    ASSERT_TRUE(isFinite(before));
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.right, before.right);
}

TEST_P(StateRestore, RestoringTwiceChangesNothing) {
    HostedQuor host(48000.0);
    restorePatch(host.plugin(), randomPatch(GetParam()));
    const std::vector<float> saved = savePatch(host.plugin());
    restorePatch(host.plugin(), saved);
    EXPECT_EQ(bitsOf(savePatch(host.plugin())), bitsOf(saved));
}

// The end of the range is excluded: seeds 1 to 24, each run through both tests above.
INSTANTIATE_TEST_SUITE_P(RandomPatches, StateRestore, testing::Range<std::uint32_t>(1, 25));

TEST(StateRestoreLists, EveryEntryOfEveryListSurvivesTheRoundTrip) {
    struct List {
        int index;
        int entries;
    };
    constexpr std::array<List, 6> kLists{{{kOsc1Waveform, 5},
                                          {kOsc2Waveform, 5},
                                          {kFilterPassType, 4},
                                          {kFilterSlopeType, 3},
                                          {kDelayTime, 8},
                                          {kDelayFbMode, 3}}};
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    for (const List& list : kLists) {
        for (int k = 0; k < list.entries; ++k) {
            SCOPED_TRACE(testing::Message() << "parameter " << list.index << ", entry " << k);
            // Entry k of n sits at k / (n - 1): with five entries 0, 0.25, 0.5, 0.75 and 1. A list
            // needs at least two entries, or this divides by zero.
            plugin.setParameter(list.index,
                                static_cast<float>(k) / static_cast<float>(list.entries - 1));
            const float saved = plugin.getParameter(list.index);
            // Taken before the value is set again, so that a slip to a neighbouring entry shows as
            // a changed text.
            const std::string display = plugin.parameterDisplay(list.index);
            plugin.setParameter(list.index, saved);
            EXPECT_EQ(plugin.getParameter(list.index), saved);
            EXPECT_EQ(plugin.parameterDisplay(list.index), display);
        }
    }
}

} // namespace
} // namespace quor::validation
