// From normalised host values to engine settings and back, with the names,
// labels and editor notifications that go with them.

#include "tests/plugin/RecordingEditor.h"
#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace quor::test {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

class ParameterMappingTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(host.load(), nullptr);
        auto recording = std::make_unique<RecordingEditor>(&host.plugin());
        // The plugin takes ownership at setEditor, so the plain pointer is kept first; it holds as
        // long as the plugin keeps this editor.
        editor = recording.get();
        host.plugin().setEditor(std::move(recording));
    }

    const SynthEngine& engine() { return host.plugin().getEngine(); }
    // Sends a real change, which the editor records too; tests that count changes therefore call
    // takeChanges afterwards. A failed assertion leaves only this helper, and the test goes on.
    void setPassType(PassType type) {
        host.setParameter(kFilterPassType, static_cast<float>(type) / 3.0f);
        ASSERT_EQ(engine().getFilterPassType(), type);
    }
    void setSlopeType(SlopeType type) {
        host.setParameter(kFilterSlopeType, static_cast<float>(type) * 0.5f);
        ASSERT_EQ(engine().getFilterSlopeType(), type);
    }
    // Empties the record as it returns it, so each call gives just the changes since the one
    // before. Called for its effect alone, it drops what the setup caused.
    std::vector<RecordingEditor::Change> takeChanges() {
        auto changes = editor->changes;
        editor->changes.clear();
        return changes;
    }

    TestHost host;
    RecordingEditor* editor = nullptr;
};

// ---- Defaults ----

TEST_F(ParameterMappingTest, AnswersTheDefaultsBeforeAnyHostCall) {
    TestHost fresh;
    ASSERT_NE(fresh.load(), nullptr);
    // One value per index, in table order. The delay time starts at entry 2 of 8, which is 2/7.
    // The comparison is exact, so a default has to come back from the plugin without any rounding
    // error.
    const std::array<float, kNumParams> defaults{
        0.0f, 0.5f,        1.0f, 0.0f, 0.5f, 1.0f, // oscillators
        0.0f, 0.0f,        1.0f, 0.0f,             // amplitude envelope
        0.0f, 0.0f,        0.0f, 1.0f, 0.0f,       // filter envelope
        1.0f, 0.0f,        0.0f, 1.0f, 0.0f, 0.0f, // filter
        0.0f, 2.0f / 7.0f, 0.0f, 0.5f, 0.0f, 0.5f, // delay
        1.0f};
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        EXPECT_EQ(fresh.getParameter(index), defaults[static_cast<std::size_t>(index)]) << index;
    }
    EXPECT_EQ(fresh.getParameter(kDelayTime), 0.2857143f);
}

// ---- Lists ----

struct ListCase {
    std::int32_t index;
    float value;
    std::int32_t entry;
    // The value of that entry, not the one sent: 0.9999 for a waveform comes back as 0.75.
    float readBack;
};

// The index has to be one of the six list parameters, because any other falls to default and reads
// the feedback mode.
std::int32_t listEntry(const SynthEngine& engine, std::int32_t index) {
    switch (index) {
    case kOsc1Waveform:
        return engine.getOscillatorWaveform(0);
    case kOsc2Waveform:
        return engine.getOscillatorWaveform(1);
    case kFilterPassType:
        return engine.getFilterPassType();
    case kFilterSlopeType:
        return engine.getFilterSlopeType();
    case kDelayTime:
        return engine.getDelayTime();
    default:
        return engine.getDelayFeedbackMode();
    }
}

TEST_F(ParameterMappingTest, ListsTruncateAndReachTheLastEntryOnlyAtOne) {
    // The value is multiplied by the number of the last entry and cut down. For the five waveforms
    // 0.9999 * 4 is 3.9996 and gives entry 3, so only 1.0 reaches entry 4. Values outside the
    // range must be bounded before the cast, since turning 1e30 or infinity into an integer is
    // undefined.
    const std::array<ListCase, 18> cases{{
        {kOsc1Waveform, 0.24f, 0, 0.0f},
        {kOsc1Waveform, 0.25f, 1, 0.25f},
        {kOsc1Waveform, 0.9999f, 3, 0.75f},
        {kOsc1Waveform, 1.0f, 4, 1.0f},
        {kOsc2Waveform, 0.5f, 2, 0.5f},
        {kFilterPassType, 0.99f, 2, 2.0f / 3.0f},
        {kFilterPassType, 1.0f, 3, 1.0f},
        {kFilterSlopeType, 0.4999f, 0, 0.0f},
        {kFilterSlopeType, 0.5f, 1, 0.5f},
        {kDelayTime, 0.999f, 6, 6.0f / 7.0f},
        {kDelayTime, 1.0f, 7, 1.0f},
        {kDelayFbMode, 0.7f, 1, 0.5f},
        // Outside [0, 1]: the first or the last entry.
        {kOsc1Waveform, 7.0f, 4, 1.0f},
        {kOsc2Waveform, -kInf, 0, 0.0f},
        {kFilterSlopeType, 2.0f, 2, 1.0f},
        {kDelayTime, 1e30f, 7, 1.0f},
        {kDelayFbMode, kInf, 2, 1.0f},
        {kDelayFbMode, -0.5f, 0, 0.0f},
    }};
    for (const ListCase& c : cases) {
        host.setParameter(c.index, c.value);
        EXPECT_EQ(listEntry(engine(), c.index), c.entry) << c.index << " at " << c.value;
        EXPECT_EQ(host.getParameter(c.index), c.readBack) << c.index << " at " << c.value;
    }
}

TEST_F(ParameterMappingTest, EveryListEntryRoundTripsThroughItsValue) {
    const std::array<std::pair<std::int32_t, std::int32_t>, 6> lists{{
        {kOsc1Waveform, 5},
        {kOsc2Waveform, 5},
        {kFilterPassType, 4},
        {kFilterSlopeType, 3},
        {kDelayTime, 8},
        {kDelayFbMode, 3},
    }};
    for (const auto& [index, entries] : lists) {
        for (std::int32_t k = 0; k < entries; ++k) {
            // Writes k as a fraction of the last entry. Since the mapping cuts down, a product
            // that rounded to just under k would give the entry before, so every k is tried rather
            // than the ends alone.
            host.setParameter(index, static_cast<float>(k) / static_cast<float>(entries - 1));
            const float value = host.getParameter(index);
            EXPECT_EQ(value, static_cast<float>(k) / static_cast<float>(entries - 1));
            host.setParameter(index, value);
            EXPECT_EQ(listEntry(engine(), index), k) << index;
        }
        setPassType(kPassLow);
    }
}

// ---- Envelope times ----

struct TimeCase {
    float value;
    std::uint32_t ms;
};

TEST_F(ParameterMappingTest, EnvelopeTimesFollowTheCurveInWholeMilliseconds) {
    // The figures agree with 10001^v - 1 cut to whole milliseconds. At 0.5 that is 100.005 - 1 =
    // 99.005, so 99; at 0.9 it is about 3980.4, so 3980. Below zero the curve is negative and the
    // time is held at 0.
    const std::array<TimeCase, 10> cases{{
        {0.0f, 0},
        {0.1f, 1},
        {0.25f, 9},
        {0.5f, 99},
        {0.75f, 999},
        {0.9f, 3980},
        {1.0f, 10000},
        {7.0f, 10000}, // far beyond the curve: saturated, then clamped
        {-1.0f, 0},
        {-kInf, 0},
    }};
    struct Slot {
        std::int32_t index;
        std::int32_t envelope;
        // A pointer to the getter, so the attack, decay and release of both envelopes run through
        // the same checks.
        std::uint32_t (SynthEngine::*read)(std::int32_t) const;
    };
    const std::array<Slot, 6> slots{{
        {kOscAttack, 0, &SynthEngine::getEnvelopeAttack},
        {kOscDecay, 0, &SynthEngine::getEnvelopeDecay},
        {kOscRelease, 0, &SynthEngine::getEnvelopeRelease},
        {kFilterAttack, 1, &SynthEngine::getEnvelopeAttack},
        {kFilterDecay, 1, &SynthEngine::getEnvelopeDecay},
        {kFilterRelease, 1, &SynthEngine::getEnvelopeRelease},
    }};
    for (const Slot& slot : slots) {
        for (const TimeCase& c : cases) {
            host.setParameter(slot.index, c.value);
            EXPECT_EQ((engine().*slot.read)(slot.envelope), c.ms)
                << slot.index << " at " << c.value;
            // The value as set, not one derived from the milliseconds.
            EXPECT_EQ(host.getParameter(slot.index), c.value) << slot.index;
        }
    }
}

// ---- Cutoff ----

struct CutoffCase {
    PassType passType;
    float value;
    float hz;
    // Zero asks for the exact figure, which high pass must meet at both ends.
    float tolerance;
};

TEST_F(ParameterMappingTest, CutoffUsesThePlainCurveOrItsMirrorForHighPass) {
    // Low pass agrees with 19 + 21981^v: at 0.5 that is 19 + 148.26 = 167.26. High pass is the
    // same curve turned round, 22020 minus the plain value at 1 - v, so 0.5 gives 22020 - 167.26,
    // about 21852.7. Its steep part thus lies at the low end of the knob.
    const std::array<CutoffCase, 7> cases{{
        {kPassLow, 0.0f, 20.0f, 0.001f},
        {kPassLow, 0.5f, 167.26f, 0.01f},
        {kPassLow, 1.0f, 22000.0f, 0.01f},
        {kPassHigh, 0.0f, 20.0f, 0.0f},
        {kPassHigh, 0.1f, 13913.0f, 1.0f},
        {kPassHigh, 0.5f, 21852.7f, 0.05f},
        {kPassHigh, 1.0f, 22000.0f, 0.0f},
    }};
    for (const CutoffCase& c : cases) {
        // Has to come before the cutoff, since the curve is picked when the cutoff is set.
        setPassType(c.passType);
        host.setParameter(kFilterCutoff, c.value);
        EXPECT_NEAR(engine().getCutoff(), c.hz, c.tolerance) << c.passType << " at " << c.value;
        EXPECT_EQ(host.getParameter(kFilterCutoff), c.value);
    }
}

TEST_F(ParameterMappingTest, CutoffReadsThePassTypeOnlyWhenItIsSet) {
    host.setParameter(kFilterCutoff, 0.5f);
    const float lowHz = engine().getCutoff();
    setPassType(kPassHigh);
    EXPECT_EQ(engine().getCutoff(), lowHz);
    EXPECT_EQ(host.getParameter(kFilterCutoff), 0.5f);
    // The same 0.5 once more has an effect, so the plugin must not skip a value because the knob
    // already stands there. Only now is it mapped by the high pass curve.
    host.setParameter(kFilterCutoff, 0.5f);
    EXPECT_NEAR(engine().getCutoff(), 21852.7f, 0.05f);
}

// ---- Resonance and the shared width knob ----

TEST_F(ParameterMappingTest, ResonanceIsIgnoredWhileTheFilterCannotUseIt) {
    ASSERT_FALSE(host.plugin().isResonanceInUse()); // Low, 6 dB
    takeChanges();
    // Dropped altogether: the engine, the value read back and the editor all stay as they were,
    // and nothing is kept for the moment when the slope changes.
    host.setParameter(kFilterResonance, 0.8f);
    EXPECT_EQ(engine().getFilterResonance(), 0.0f);
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.0f);
    EXPECT_TRUE(takeChanges().empty());

    setSlopeType(1);
    ASSERT_TRUE(host.plugin().isResonanceInUse());
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.0f);
    host.setParameter(kFilterResonance, 0.8f);
    EXPECT_EQ(engine().getFilterResonance(), 0.8f);
    // This time the setting was taken, so going back to 6 dB only hides it: the value reads 0 here
    // and 0.8 again at the next slope that uses resonance.
    setSlopeType(0);
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.0f);
    setSlopeType(2);
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.8f);
    setPassType(kPassBand);
    EXPECT_FALSE(host.plugin().isResonanceInUse());
    EXPECT_EQ(host.getParameter(kFilterResonance), 0.0f);
}

TEST_F(ParameterMappingTest, WidthKnobSetsBandWidthOrNotchRadius) {
    setPassType(kPassBand);
    // The band width agrees with 22001^v - 1: at 0.5 that is 148.33 - 1 = 147.33.
    host.setParameter(kFilterCentreWidth, 0.5f);
    EXPECT_NEAR(engine().getFilterCentreWidth(), 147.33f, 0.01f);

    setPassType(kPassNotch);
    // The radius falls in a straight line, 0.99 - 0.04 * v, so 0.5 gives 0.97.
    const std::array<std::pair<float, float>, 3> radii{
        {{0.0f, 0.99f}, {0.5f, 0.97f}, {1.0f, 0.95f}}};
    for (const auto& [value, radius] : radii) {
        host.setParameter(kFilterCentreWidth, value);
        EXPECT_NEAR(engine().getFilterPoleRadius(), radius, 1e-7f) << value;
    }
    // The loop allows for rounding; the two ends have to be met exactly.
    host.setParameter(kFilterCentreWidth, 0.0f);
    EXPECT_EQ(engine().getFilterPoleRadius(), 0.99f);
    host.setParameter(kFilterCentreWidth, 1.0f);
    EXPECT_EQ(engine().getFilterPoleRadius(), 0.95f);
}

TEST_F(ParameterMappingTest, WidthKnobDoesNothingForLowAndHighPass) {
    for (const PassType type : {kPassLow, kPassHigh}) {
        setPassType(type);
        // The change of pass type is itself recorded and has to go before the check for an empty
        // record.
        takeChanges();
        host.setParameter(kFilterCentreWidth, 0.7f);
        EXPECT_EQ(engine().getFilterCentreWidth(), 0.0f);
        EXPECT_EQ(engine().getFilterPoleRadius(), 0.99f);
        EXPECT_EQ(host.getParameter(kFilterCentreWidth), 0.0f);
        EXPECT_TRUE(takeChanges().empty());
    }
}

// One knob index stands for two stored values, and the pass type picks which one is read and
// written. The first look under Notch finds 0.0 and not the 0.3 set for Band.
TEST_F(ParameterMappingTest, BandAndNotchEachKeepTheirOwnWidthValue) {
    setPassType(kPassBand);
    host.setParameter(kFilterCentreWidth, 0.3f);
    setPassType(kPassNotch);
    EXPECT_EQ(host.getParameter(kFilterCentreWidth), 0.0f);
    host.setParameter(kFilterCentreWidth, 0.6f);
    setPassType(kPassBand);
    EXPECT_EQ(host.getParameter(kFilterCentreWidth), 0.3f);
    setPassType(kPassNotch);
    EXPECT_EQ(host.getParameter(kFilterCentreWidth), 0.6f);
}

// ---- Continuous values ----

struct ContinuousCase {
    std::int32_t index;
    float value;
    float engineValue;
    float readBack;
};

// An index with no case of its own reads the main amp, so only the parameters of the table below
// belong here.
float continuousEngineValue(const SynthEngine& engine, std::int32_t index) {
    switch (index) {
    case kOsc1Pan:
        return engine.getOscillatorPan(0);
    case kOsc2Pan:
        return engine.getOscillatorPan(1);
    case kOsc1Amp:
        return engine.getOscillatorAmp(0);
    case kOsc2Amp:
        return engine.getOscillatorAmp(1);
    case kOscSustain:
        return engine.getEnvelopeSustain(0);
    case kFilterSustain:
        return engine.getEnvelopeSustain(1);
    case kDelayFeedback:
        return engine.getDelayFeedback();
    case kDelayMix:
        return engine.getDelayMix();
    default:
        return engine.getMainAmp();
    }
}

TEST_F(ParameterMappingTest, ContinuousValuesMapLinearly) {
    // Pan runs downwards as 1 - 2v, so 0.25 gives 0.5; the delay mix runs upwards as 2v - 1; the
    // others pass through as they are. Out-of-range input is bounded and reads back as bounded: a
    // pan of 3.0 comes back as 1.0, unlike the envelope times, which return what was sent.
    const std::array<ContinuousCase, 16> cases{{
        {kOsc1Pan, 0.0f, 1.0f, 0.0f},
        {kOsc1Pan, 1.0f, -1.0f, 1.0f},
        {kOsc2Pan, 0.25f, 0.5f, 0.25f},
        {kOsc1Pan, 3.0f, -1.0f, 1.0f}, // clamped by the oscillator
        {kOsc1Amp, 0.5f, 0.5f, 0.5f},
        {kOsc2Amp, -2.0f, 0.0f, 0.0f},
        {kOscSustain, 0.25f, 0.25f, 0.25f},
        {kOscSustain, 1.5f, 1.0f, 1.0f},
        {kFilterSustain, 0.75f, 0.75f, 0.75f},
        {kDelayFeedback, 0.3f, 0.3f, 0.3f},
        {kDelayFeedback, -1.0f, 0.0f, 0.0f},
        {kDelayMix, 0.0f, -1.0f, 0.0f},
        {kDelayMix, 0.5f, 0.0f, 0.5f},
        {kDelayMix, 1.0f, 1.0f, 1.0f},
        {kMainAmp, 0.1f, 0.1f, 0.1f},
        {kMainAmp, -0.5f, 0.0f, 0.0f},
    }};
    for (const ContinuousCase& c : cases) {
        host.setParameter(c.index, c.value);
        EXPECT_EQ(continuousEngineValue(engine(), c.index), c.engineValue)
            << c.index << " at " << c.value;
        EXPECT_EQ(host.getParameter(c.index), c.readBack) << c.index << " at " << c.value;
    }
}

TEST_F(ParameterMappingTest, DampingRunsFromOffDownToOneHundredHertz) {
    // The curve runs backwards and agrees with 99 + 21901^(1 - v): at 0.5 that is 99 + 147.99,
    // about 247 Hz.
    host.setParameter(kDelayFbDamp, 0.5f);
    EXPECT_NEAR(engine().getDelayDamp(), 247.0f, 0.5f);
    EXPECT_TRUE(engine().isDelayDampingOn());
    EXPECT_EQ(host.getParameter(kDelayFbDamp), 0.5f);
    host.setParameter(kDelayFbDamp, 1.0f);
    EXPECT_NEAR(engine().getDelayDamp(), 100.0f, 0.001f);
    host.setParameter(kDelayFbDamp, 0.0f);
    // 22000 Hz is the off position, so this end has to be met exactly.
    EXPECT_EQ(engine().getDelayDamp(), 22000.0f);
    EXPECT_FALSE(engine().isDelayDampingOn());
}

// ---- Switches ----

TEST_F(ParameterMappingTest, SwitchesAreOnFromOneHalfAndOffForNaN) {
    struct SwitchSlot {
        std::int32_t index;
        bool (*read)(const SynthEngine&);
    };
    const std::array<SwitchSlot, 3> switches{{
        {kFilterEgOn, [](const SynthEngine& e) { return e.isEnvelopeOn(1); }},
        {kFilterOn, [](const SynthEngine& e) { return e.isFilterOn(); }},
        {kDelayOn, [](const SynthEngine& e) { return e.isDelayOn(); }},
    }};
    for (const SwitchSlot& s : switches) {
        // NaN follows a case that switched on, so merely ignoring it would fail. Any ordering
        // comparison with NaN is false, so a test for at least 0.5 ends at off.
        const std::array<std::pair<float, bool>, 7> cases{{{0.5f, true},
                                                           {0.4999f, false},
                                                           {1.0f, true},
                                                           {kNaN, false},
                                                           {kInf, true},
                                                           {-kInf, false},
                                                           {0.0f, false}}};
        for (const auto& [value, on] : cases) {
            host.setParameter(s.index, value);
            EXPECT_EQ(s.read(engine()), on) << s.index << " at " << value;
            EXPECT_EQ(host.getParameter(s.index), on ? 1.0f : 0.0f);
        }
    }
}

// ---- NaN and the editor ----

TEST_F(ParameterMappingTest, NaNChangesNothingAndIsNotShown) {
    setPassType(kPassBand);
    setSlopeType(1);
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        // The three switches take NaN as off instead of ignoring it.
        if (index == kFilterEgOn || index == kFilterOn || index == kDelayOn) {
            continue;
        }
        host.setParameter(index, 0.4f);
        const float before = host.getParameter(index);
        const auto display = host.display(index);
        // Drops the entry made by the 0.4, so that anything recorded after this comes from the
        // NaN.
        takeChanges();
        host.setParameter(index, kNaN);
        EXPECT_EQ(host.getParameter(index), before) << index;
        EXPECT_EQ(host.display(index), display) << index;
        EXPECT_TRUE(takeChanges().empty()) << index;
    }
}

TEST_F(ParameterMappingTest, EveryAppliedChangeReachesTheEditorUnchanged) {
    setPassType(kPassNotch); // the width knob in use
    takeChanges();
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        // Resonance is out of use under Notch and would record nothing; leaving out the pass type
        // keeps Notch in place for the width knob.
        if (index == kFilterPassType || index == kFilterResonance) {
            continue;
        }
        // Above 1 on purpose: where the mapping bounds it, the editor must still get the number as
        // it was sent.
        host.setParameter(index, 1.25f);
        const auto changes = takeChanges();
        ASSERT_EQ(changes.size(), 1u) << index;
        EXPECT_EQ(changes[0].index, index);
        EXPECT_EQ(changes[0].value, 1.25f);
    }
    // Outside the table: nothing to map, but passed on all the same.
    host.setParameter(kNumParams, 0.5f);
    host.setParameter(-1, 0.5f);
    const auto outside = takeChanges();
    ASSERT_EQ(outside.size(), 2u);
    EXPECT_EQ(outside[0].index, kNumParams);
    EXPECT_EQ(outside[1].index, -1);
}

TEST_F(ParameterMappingTest, ResonanceAndWidthReachTheEditorOnlyWhileInUse) {
    struct Case {
        PassType passType;
        SlopeType slopeType;
        bool resonanceShown;
        bool widthShown;
    };
    // Resonance needs Low or High and a slope above entry 0; the width goes by the pass type
    // alone.
    const std::array<Case, 5> cases{{
        {kPassLow, 0, false, false},
        {kPassLow, 1, true, false},
        {kPassHigh, 2, true, false},
        {kPassBand, 1, false, true},
        {kPassNotch, 0, false, true},
    }};
    for (const Case& c : cases) {
        setPassType(c.passType);
        setSlopeType(c.slopeType);
        takeChanges();
        host.setParameter(kFilterResonance, 0.3f);
        EXPECT_EQ(takeChanges().size(), c.resonanceShown ? 1u : 0u) << c.passType << c.slopeType;
        host.setParameter(kFilterCentreWidth, 0.3f);
        EXPECT_EQ(takeChanges().size(), c.widthShown ? 1u : 0u) << c.passType << c.slopeType;
    }
}

TEST_F(ParameterMappingTest, ASwitchGivenNaNShowsOffInTheEditor) {
    host.setParameter(kDelayOn, 1.0f);
    takeChanges();
    host.setParameter(kDelayOn, kNaN);
    const auto changes = takeChanges();
    ASSERT_EQ(changes.size(), 1u);
    // Here the editor gets the state applied, 0.0, and not the value as sent, so the NaN does not
    // reach it.
    EXPECT_EQ(changes[0].value, 0.0f);
}

TEST(ParameterMappingConstruction, TheConstructionTellsNoEditor) {
    // The construction applies cutoff and damping before an editor exists;
    // an editor installed afterwards starts with no changes.
    TestHost host;
    ASSERT_NE(host.load(), nullptr);
    auto recording = std::make_unique<RecordingEditor>(&host.plugin());
    RecordingEditor* const editor = recording.get();
    host.plugin().setEditor(std::move(recording));
    EXPECT_TRUE(editor->changes.empty());
    EXPECT_NE(host.effect()->flags & vst::effFlagsHasEditor, 0);
}

// ---- Names and labels ----

TEST_F(ParameterMappingTest, NamesAndLabelsAreTheTable) {
    // The position is the parameter index, so the rows must keep the order of the parameter table;
    // Delay Fb Damp stands at 25.
    const std::array<std::pair<const char*, const char*>, kNumParams> expected{{
        {"Osc 1 Waveform", "Waveform"},
        {"Osc 1 Pan", "%"},
        {"Osc 1 Amp", "dB"},
        {"Osc 2 Waveform", "Waveform"},
        {"Osc 2 Pan", "%"},
        {"Osc 2 Amp", "dB"},
        {"Osc Attack", "ms"},
        {"Osc Decay", "ms"},
        {"Osc Sustain", "%"},
        {"Osc Release", "ms"},
        {"Filter EG On", "State"},
        {"Filter Attack", "ms"},
        {"Filter Decay", "ms"},
        {"Filter Sustain", "%"},
        {"Filter Release", "ms"},
        {"Filter On", "State"},
        {"Filter Pass Type", "Type"},
        {"Filter Slope Type", "dB"},
        {"Filter Cutoff", "Hz"},
        {"Filter Resonance", "%"},
        {"Filter Centre Width", "Hz"},
        {"Delay On", "State"},
        {"Delay Time", "Bars"},
        {"Delay Fb Mode", "Mode"},
        {"Delay Feedback", "%"},
        {"Delay Fb Damp", "Hz"},
        {"Delay Mix", "%"},
        {"Main Amp", "dB"},
    }};
    host.setParameter(kDelayFbDamp, 0.5f); // damping on, so label 25 shows
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        const auto& [name, label] = expected[static_cast<std::size_t>(index)];
        EXPECT_EQ(host.name(index), name) << index;
        EXPECT_EQ(host.label(index), label) << index;
    }
}

TEST_F(ParameterMappingTest, NotchRenamesSlopeAndWidth) {
    setPassType(kPassNotch);
    EXPECT_EQ(host.name(kFilterSlopeType), "Ladder Size");
    EXPECT_EQ(host.label(kFilterSlopeType), "Stages");
    EXPECT_EQ(host.name(kFilterCentreWidth), "Filter Pole Radius");
    EXPECT_EQ(host.label(kFilterCentreWidth), "R");
    EXPECT_EQ(host.name(kFilterCutoff), "Filter Cutoff");
    // Names follow the present pass type, so leaving Notch brings the usual ones back.
    setPassType(kPassBand);
    EXPECT_EQ(host.name(kFilterSlopeType), "Filter Slope Type");
    EXPECT_EQ(host.label(kFilterCentreWidth), "Hz");
}

TEST_F(ParameterMappingTest, DampingLabelIsEmptyWhileDampingIsOff) {
    // The display reads "off" at this point, and a unit beside it would make no sense.
    EXPECT_EQ(host.label(kDelayFbDamp), "");
    host.setParameter(kDelayFbDamp, 1.0f);
    EXPECT_EQ(host.label(kDelayFbDamp), "Hz");
}

} // namespace
} // namespace quor::test
