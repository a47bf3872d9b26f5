// The behaviour every plug-in format shares, written once and run against
// each: the formats are thin translations of one instrument, so for the same
// settings and events on block starts they give the core's bits, keep the
// host's tempo, take any value without harm, and keep their state.
#include "core/Instrument.h"
#include "core/ParameterTable.h"
#include "tests/conformance/FormatDriver.h"
#include "tests/validation/AudioThreadProbe.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>
#include <vector>

namespace quor::conformance {
namespace {

constexpr std::uint32_t kBlock = 512;

// A patch that takes every stage: a resonant swept low-pass into damped
// cross-fed echoes, values a host sends as they are (list entries exact).
const std::vector<std::pair<ParameterIndex, float>> kPatch{
    {kFilterPassType, 0.0f}, {kFilterSlopeType, 0.5f},  {kOsc1Waveform, 0.75f},
    {kOsc2Waveform, 0.25f},  {kOsc2Amp, 0.6f},          {kOscAttack, 0.2f},
    {kOscRelease, 0.35f},    {kFilterEgOn, 1.0f},       {kFilterAttack, 0.3f},
    {kFilterDecay, 0.4f},    {kFilterCutoff, 0.45f},    {kFilterResonance, 0.6f},
    {kDelayOn, 1.0f},        {kDelayTime, 2.0f / 7.0f}, {kDelayFbMode, 0.5f},
    {kDelayFeedback, 0.5f},  {kDelayFbDamp, 0.4f},      {kDelayMix, 0.4f},
};

// The notes of block b: a phrase of note-ons and -offs on block starts.
std::vector<TimedMidi> notesOf(int block) {
    switch (block % 16) {
    case 0:
        return {{0, 0x90, static_cast<std::uint8_t>(45 + (block / 16) * 5), 100}};
    case 6:
        return {{0, 0x80, static_cast<std::uint8_t>(45 + (block / 16) * 5), 0}};
    case 8:
        return {{0, 0x90, 64, 80}};
    case 12:
        return {{0, 0x80, 64, 0}};
    default:
        return {};
    }
}

// The core as a VST 2 host drives it, the reference every format must equal.
class Reference {
public:
    explicit Reference(double rate) { core.setSampleRate(rate); }
    void set(ParameterIndex index, float value) { core.setParameter(index, value); }
    void play(std::uint32_t frames, const std::vector<TimedMidi>& midi, double tempo) {
        core.setTempo(tempo);
        for (const TimedMidi& m : midi) {
            core.processMidi(m.status, m.data1, m.data2);
        }
        left.resize(frames);
        right.resize(frames);
        core.render(left.data(), right.data(), static_cast<std::int32_t>(frames));
    }
    Instrument core;
    std::vector<float> left;
    std::vector<float> right;
};

bool sameBits(std::span<const float> a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), b.size() * sizeof(float)) == 0;
}

class Conformance : public ::testing::TestWithParam<std::string> {
protected:
    std::unique_ptr<FormatDriver> make() { return makeDriver(GetParam()); }

    // Plays blocks [from, to) of the phrase on both, comparing every block.
    static void playAlong(FormatDriver& driver, Reference& reference, int from, int to,
                          std::optional<double> hostTempo, double coreTempo) {
        for (int b = from; b < to; ++b) {
            const std::vector<TimedMidi> midi = notesOf(b);
            driver.process(kBlock, midi, hostTempo);
            reference.play(kBlock, midi, coreTempo);
            ASSERT_TRUE(sameBits(driver.left(), reference.left)) << "left, block " << b;
            ASSERT_TRUE(sameBits(driver.right(), reference.right)) << "right, block " << b;
        }
    }
};

// Every format plays the core's bits at every rate, with the settings made
// after the rate (as a host restoring a session does).
TEST_P(Conformance, EqualsTheCoreAtEveryRate) {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        auto driver = make();
        ASSERT_TRUE(driver->start(rate));
        Reference reference(rate);
        for (const ParameterIndex index : restoreOrder()) {
            for (const auto& [which, value] : kPatch) {
                if (which == index) {
                    driver->set(which, value);
                    reference.set(which, value);
                }
            }
        }
        playAlong(*driver, reference, 0, 64, 120.0, 120.0);
    }
}

// A fresh instance at a rate other than 44.1 kHz sounds as one whose every
// value was set at that rate: its cutoff and envelope lengths follow the rate.
TEST_P(Conformance, AFreshInstanceSoundsAsSetAtItsRate) {
    for (const double rate : {48000.0, 96000.0}) {
        SCOPED_TRACE(rate);
        auto driver = make();
        ASSERT_TRUE(driver->start(rate));
        Reference reference(rate);
        for (const ParameterIndex index : restoreOrder()) {
            reference.set(index, parameterTable[index].defaultValue);
        }
        playAlong(*driver, reference, 0, 40, 140.0, 140.0);
    }
}

// A host that stops reporting a tempo leaves the last one in force: the
// echoes keep their time in every format.
TEST_P(Conformance, TheLastTempoStaysWhenTheHostStopsReportingOne) {
    auto driver = make();
    ASSERT_TRUE(driver->start(44100.0));
    Reference reference(44100.0);
    for (const auto& [index, value] : kPatch) {
        driver->set(index, value);
        reference.set(index, value);
    }
    playAlong(*driver, reference, 0, 20, 97.0, 97.0);
    playAlong(*driver, reference, 20, 60, std::nullopt, 97.0);
}

// Values no host should send land as a value of the parameter, the instance
// keeps playing and its output stays finite.
TEST_P(Conformance, HostileValuesLeaveEveryParameterInRangeAndTheOutputFinite) {
    auto driver = make();
    ASSERT_TRUE(driver->start(44100.0));
    const float wild[] = {std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity(),
                          2.0f,
                          -1.0f,
                          1e30f,
                          -1e-30f};
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        for (const float value : wild) {
            driver->set(index, value);
            driver->process(64, notesOf(0), 120.0);
            const float readBack = driver->value(index);
            ASSERT_TRUE(!driver->boundsValues() || (readBack >= 0.0f && readBack <= 1.0f))
                << parameterTable[index].symbol << " read " << readBack << " after " << value;
            for (const float sample : driver->left()) {
                ASSERT_TRUE(std::isfinite(sample)) << parameterTable[index].symbol;
            }
        }
    }
}

// A saved state brings back every value and the same sound in a fresh
// instance; a damaged one is refused and changes nothing.
TEST_P(Conformance, StateRoundTripsAndDamagedStateChangesNothing) {
    auto source = make();
    ASSERT_TRUE(source->start(48000.0));
    for (const auto& [index, value] : kPatch) {
        source->set(index, value);
    }
    source->process(kBlock, {}, 120.0);
    const std::optional<std::vector<std::uint8_t>> saved = source->save();
    if (!saved) {
        GTEST_SKIP() << GetParam() << " keeps no state of its own: the host keeps the values";
    }

    auto restored = make();
    ASSERT_TRUE(restored->start(48000.0));
    ASSERT_TRUE(restored->load(*saved));
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        EXPECT_EQ(restored->value(index), source->value(index)) << parameterTable[index].symbol;
    }
    for (int b = 0; b < 32; ++b) {
        source->process(kBlock, notesOf(b), 120.0);
        restored->process(kBlock, notesOf(b), 120.0);
        ASSERT_TRUE(std::equal(source->left().begin(), source->left().end(),
                               restored->left().begin(), restored->left().end()))
            << "block " << b;
    }

    std::vector<std::vector<std::uint8_t>> damaged;
    damaged.emplace_back(saved->begin(), saved->begin() + static_cast<long>(saved->size() / 2));
    damaged.push_back(*saved);
    damaged.back()[saved->size() / 3] ^= 0x20;
    damaged.emplace_back(std::vector<std::uint8_t>(200, 0xFF));
    damaged.emplace_back();
    for (std::size_t d = 0; d < damaged.size(); ++d) {
        auto kept = make();
        ASSERT_TRUE(kept->start(48000.0));
        ASSERT_TRUE(kept->load(*saved));
        EXPECT_FALSE(kept->load(damaged[d])) << "damage " << d;
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            EXPECT_EQ(kept->value(index), source->value(index))
                << "damage " << d << ", " << parameterTable[index].symbol;
        }
    }
}

// An idle instance says so where its format lets it, and only where every
// further frame is exactly zero; saying so changes no output bit.
TEST_P(Conformance, SilenceIsReportedOnlyWhereEveryFurtherFrameIsZero) {
    auto driver = make();
    ASSERT_TRUE(driver->start(44100.0));
    if (!driver->reportedSilence()) {
        GTEST_SKIP() << GetParam() << " has no way to report silence";
    }
    Reference reference(44100.0);
    for (const auto& [index, value] : kPatch) {
        driver->set(index, value);
        reference.set(index, value);
    }
    // Echoes that fade fast, so that they reach exact zero within the test.
    driver->set(kDelayFeedback, 0.1f);
    reference.set(kDelayFeedback, 0.1f);
    // One note, then long enough for the echoes to die out.
    std::vector<bool> silentSaid;
    std::vector<bool> zero;
    for (int b = 0; b < 2000; ++b) {
        std::vector<TimedMidi> midi;
        if (b == 0) {
            midi.push_back({0, 0x90, 57, 100});
        } else if (b == 4) {
            midi.push_back({0, 0x80, 57, 0});
        }
        driver->process(kBlock, midi, 120.0);
        reference.play(kBlock, midi, 120.0);
        ASSERT_TRUE(sameBits(driver->left(), reference.left)) << "block " << b;
        silentSaid.push_back(*driver->reportedSilence());
        zero.push_back(std::all_of(reference.left.begin(), reference.left.end(),
                                   [](float s) { return s == 0.0f; }) &&
                       std::all_of(reference.right.begin(), reference.right.end(),
                                   [](float s) { return s == 0.0f; }));
    }
    const auto firstSaid = std::find(silentSaid.begin(), silentSaid.end(), true);
    ASSERT_NE(firstSaid, silentSaid.end()) << "never said it was silent";
    const auto from = static_cast<std::size_t>(firstSaid - silentSaid.begin());
    for (std::size_t b = from; b < zero.size(); ++b) {
        ASSERT_TRUE(zero[b]) << "said silent at block " << from << ", sounds at block " << b;
    }
    // And it wakes: a new note sounds at once.
    driver->process(kBlock, std::vector<TimedMidi>{{0, 0x90, 60, 100}}, 120.0);
    EXPECT_FALSE(*driver->reportedSilence());
}

// The plug-in's side of a block allocates nothing and takes no lock, whatever
// the block brings: notes, changes of every kind (the filter's mode renames
// parameters), tempo moves above the slowest tempo so far, which has sized
// the delay line already.
TEST_P(Conformance, RealTimeProcessingAllocatesNothingAndTakesNoLock) {
    using validation::AudioThreadProbe;
    if (!AudioThreadProbe::seesAllocations()) {
        GTEST_SKIP() << "this build cannot see allocations";
    }
    auto driver = make();
    ASSERT_TRUE(driver->start(48000.0));
    for (const auto& [index, value] : kPatch) {
        driver->set(index, value);
    }
    driver->process(kBlock, notesOf(0), 60.0);
    for (int b = 1; b < 48; ++b) {
        driver->set(kFilterPassType, static_cast<float>(b % 4) / 3.0f);
        driver->set(kFilterSlopeType, static_cast<float>(b % 3) / 2.0f);
        driver->set(kFilterCutoff, static_cast<float>(b) / 48.0f);
        driver->set(kDelayTime, static_cast<float>(b % 8) / 7.0f);
        driver->set(kDelayOn, static_cast<float>(b % 2));
        std::vector<TimedMidi> midi = notesOf(b);
        midi.push_back({0, 0xB0, 1, 64}); // a controller Quor ignores
        driver->prepare(kBlock, midi, 60.0 + b);
        const validation::AudioCallCounts counts = validation::countDuring([&] { driver->run(); });
        EXPECT_EQ(counts.allocations, 0u) << "block " << b;
        if (AudioThreadProbe::seesLocks()) {
            EXPECT_EQ(counts.locks, 0u) << "block " << b;
        }
    }
}

// The audio thread plays while the main thread reads every value back and
// saves the state, as a host's UI and autosave do; nothing may race (the
// ThreadSanitizer run takes the case by its name) and the output stays finite.
TEST_P(Conformance, ThreadsReadValuesAndStateWhileAudioPlays) {
    auto driver = make();
    ASSERT_TRUE(driver->start(44100.0));
    for (const auto& [index, value] : kPatch) {
        driver->set(index, value);
    }
    std::atomic<bool> finite{true};
    std::atomic<bool> done{false};
    std::thread audio([&] {
        for (int b = 0; b < 200; ++b) {
            driver->process(256, notesOf(b), 100.0 + b % 7);
            finite = finite && std::all_of(driver->left().begin(), driver->left().end(),
                                           [](float x) { return std::isfinite(x); });
        }
        done = true;
    });
    int rounds = 0;
    while (!done || rounds < 3) {
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            const float value = driver->value(static_cast<ParameterIndex>(i));
            EXPECT_TRUE(std::isfinite(value)) << parameterTable[i].symbol;
        }
        (void)driver->save();
        ++rounds;
    }
    audio.join();
    EXPECT_TRUE(finite);
}

INSTANTIATE_TEST_SUITE_P(, Conformance, ::testing::ValuesIn(formatNames()),
                         [](const auto& info) { return info.param; });

} // namespace
} // namespace quor::conformance
