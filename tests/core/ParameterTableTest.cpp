// The parameter table: identifiers that never change, lookups, defaults that
// match a fresh instrument, and the order a whole set of values lands in.

#include "core/ParameterTable.h"
#include "core/Instrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quor {
namespace {

struct Identity {
    std::string_view symbol;
    std::uint32_t id;
};

// Saved states, LV2 sessions and CLAP/VST3 automation name parameters by
// these: a change here breaks every user's saved work.
constexpr std::array<Identity, kNumParams> kReleasedIdentities{{
    {"osc1_wave", 101},        {"osc1_pan", 102},           {"osc1_amp", 103},
    {"osc2_wave", 201},        {"osc2_pan", 202},           {"osc2_amp", 203},
    {"amp_attack", 301},       {"amp_decay", 302},          {"amp_sustain", 303},
    {"amp_release", 304},      {"filter_env_on", 401},      {"filter_env_attack", 402},
    {"filter_env_decay", 403}, {"filter_env_sustain", 404}, {"filter_env_release", 405},
    {"filter_on", 501},        {"filter_pass", 502},        {"filter_slope", 503},
    {"filter_cutoff", 504},    {"filter_resonance", 505},   {"filter_width", 506},
    {"delay_on", 601},         {"delay_time", 602},         {"delay_fb_mode", 603},
    {"delay_feedback", 604},   {"delay_damp", 605},         {"delay_mix", 606},
    {"main_amp", 701},
}};

// Rows are compared by position, so swapping two rows or inserting one in the middle fails here
// even when no symbol or id has changed. For example, index 3 must stay osc2_wave with id 201.
TEST(ParameterTable, IdentifiersStayAsReleased) {
    for (std::size_t i = 0; i < parameterTable.size(); ++i) {
        EXPECT_EQ(parameterTable[i].symbol, kReleasedIdentities[i].symbol) << i;
        EXPECT_EQ(parameterTable[i].id, kReleasedIdentities[i].id) << i;
    }
}

TEST(ParameterTable, EveryRowIsFoundByEachOfItsKeys) {
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        const Parameter& row = parameterTable[static_cast<std::size_t>(index)];
        EXPECT_EQ(parameterBySymbol(row.symbol), index);
        EXPECT_EQ(parameterById(row.id), index);
        EXPECT_EQ(parameterByName(row.text.name), index);
        // The name a row takes in its notch text has to lead back to the same row, so no other row
        // that the lookup meets first may carry it.
        EXPECT_EQ(parameterByName(row.notchText.name), index);
        EXPECT_EQ(parameterByKey(row.symbol), index);
        // A key may also be the row number in decimal, such as "3" for osc2_wave.
        EXPECT_EQ(parameterByKey(std::to_string(index)), index);
        std::string shouted = row.text.name;
        std::transform(shouted.begin(), shouted.end(), shouted.begin(), ::toupper);
        // Display names are matched without regard to case and with surrounding spaces ignored.
        EXPECT_EQ(parameterByKey("  " + shouted + " "), index);
    }
}

TEST(ParameterTable, UnknownKeysFindNothing) {
    // Upper case is accepted for a display name but not for a symbol, which is why "OSC1_WAVE"
    // finds nothing. Signed and fractional numbers are no row numbers.
    for (const std::string_view key :
         {"", "osc3_wave", "OSC1_WAVE", "-1", "1.5", "Filter", "filter cutoff hz"}) {
        EXPECT_FALSE(parameterByKey(key).has_value()) << key;
    }
    // One past the last row: the 28 identities above occupy indices 0 to 27, so "28" must be
    // refused.
    EXPECT_FALSE(parameterByKey(std::to_string(kNumParams)).has_value());
    EXPECT_FALSE(parameterById(0).has_value());
    EXPECT_FALSE(findParameter(kNumParams));
    EXPECT_FALSE(findParameter(-1));
}

TEST(ParameterTable, DefaultsAreWhatAFreshInstrumentReadsBack) {
    const Instrument fresh;
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        // The comparison is exact, so a default must be the very float the instrument reports,
        // after whatever conversion its getter makes.
        EXPECT_EQ(parameterTable[static_cast<std::size_t>(index)].defaultValue,
                  fresh.getParameter(index))
            << parameterTable[static_cast<std::size_t>(index)].symbol;
    }
}

TEST(ParameterTable, RestoreOrderPutsTheFilterModeBeforeWhatFollowsIt) {
    const auto& order = restoreOrder();
    std::array<bool, kNumParams> seen{};
    for (const ParameterIndex index : order) {
        ASSERT_FALSE(seen[static_cast<std::size_t>(index)]) << "twice: " << index;
        seen[static_cast<std::size_t>(index)] = true;
        // Rows marked followsFilterMode may come only once both the pass type and the slope have
        // been restored. The slope carries its own exemption because it is half of that mode.
        if (parameterTable[static_cast<std::size_t>(index)].followsFilterMode &&
            index != kFilterSlopeType) {
            EXPECT_TRUE(seen[kFilterPassType] && seen[kFilterSlopeType]) << index;
        }
    }
    // Together with the check for duplicates, this makes the order a permutation: each index
    // occurs exactly once.
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool s) { return s; }));
    EXPECT_TRUE(seen[kFilterPassType]);
}

TEST(ParameterTable, KindsMatchTheControlsHostsShouldOffer) {
    for (const Parameter& row : parameterTable) {
        switch (row.kind) {
        case ParameterKind::list:
            // A choice between two entries must be declared a toggle, since a list needs at least
            // three.
            EXPECT_GE(row.entries.size(), 3u) << row.symbol;
            break;
        case ParameterKind::toggle:
            EXPECT_EQ(row.entries.size(), 2u) << row.symbol;
            break;
        case ParameterKind::continuous:
            EXPECT_TRUE(row.entries.empty()) << row.symbol;
            break;
        }
    }
}

} // namespace
} // namespace quor
