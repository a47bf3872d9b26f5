// The parameters through the controller and the component: every info
// field, values as the VST 2 build's normalised values (the component's core
// ends bit for bit where a VST 2 host's would), texts from the core and
// their parse, points of a parameter queue taking effect at their own frames,
// and the titles the filter's pass type renames, refreshed through
// restartComponent.

#include "core/Instrument.h"
#include "core/InstrumentState.h"
#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"
#include "vst3/Vst3Parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace quor::vst3test {
namespace {

const Parameter& row(std::int32_t index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

ParamID idOf(std::int32_t index) {
    return row(index).id;
}

bool isList(std::int32_t index) {
    return row(index).kind == ParameterKind::list;
}

int32 lastEntry(std::int32_t index) {
    return static_cast<int32>(row(index).entries.size()) - 1;
}

// The VST 3 value of a normalised value the core reads back: a list's entry
// k as k / (n - 1) in double precision, anything else as it is.
double vst3Value(std::int32_t index, float normalised) {
    if (isList(index)) {
        const double k = std::round(static_cast<double>(normalised) * lastEntry(index));
        return k / lastEntry(index);
    }
    return static_cast<double>(normalised);
}

// The values a test visits: every entry of a list, both of a switch, a
// spread of a continuous parameter.
std::vector<double> sampleValues(std::int32_t index) {
    if (isList(index)) {
        std::vector<double> values;
        for (int32 k = 0; k <= lastEntry(index); ++k) {
            values.push_back(static_cast<double>(k) / lastEntry(index));
        }
        return values;
    }
    if (row(index).kind == ParameterKind::toggle) {
        return {0.0, 1.0};
    }
    return {0.0, 0.1, 0.25, 0.5, 0.75, 0.9, 1.0};
}

// What a VST 2 host sends for the same setting.
float vst2Value(std::int32_t index, double value) {
    if (isList(index)) {
        return static_cast<float>(std::round(value * lastEntry(index))) /
               static_cast<float>(lastEntry(index));
    }
    return static_cast<float>(value);
}

class Vst3Params : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(host.ok()) << host.error();
        ASSERT_EQ(host.start(44100.0), kResultOk);
    }
    // As a host automates: the controller told, the component given a queue.
    void set(std::int32_t index, double value) {
        host.controller()->setParamNormalized(idOf(index), value);
        ParameterChanges changes;
        changes.add(idOf(index), 0, value);
        host.process(16, nullptr, &changes);
    }
    Vst3TestHost host;
};

TEST_F(Vst3Params, EveryInfoFollowsTheTable) {
    // The instrument's parameters, then the factory bank's program change.
    ASSERT_EQ(host.parameterCount(), kNumParams + 1);
    Instrument reference;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        SCOPED_TRACE(row(i).symbol);
        ParameterInfo info{};
        ASSERT_EQ(host.controller()->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, row(i).id);
        EXPECT_EQ(toUtf8(info.title), std::string(reference.name(i)));
        EXPECT_FALSE(toUtf8(info.shortTitle).empty());
        EXPECT_EQ(toUtf8(info.units), std::string(reference.label(i)));
        const int32 steps =
            isList(i) ? lastEntry(i) : (row(i).kind == ParameterKind::toggle ? 1 : 0);
        EXPECT_EQ(info.stepCount, steps);
        EXPECT_EQ(info.defaultNormalizedValue, vst3Value(i, row(i).defaultValue));
        EXPECT_EQ(info.unitId, kRootUnitId);
        EXPECT_NE(info.flags & ParameterInfo::kCanAutomate, 0);
        EXPECT_EQ((info.flags & ParameterInfo::kIsList) != 0, isList(i));
        EXPECT_EQ(info.flags & (ParameterInfo::kIsReadOnly | ParameterInfo::kIsHidden |
                                ParameterInfo::kIsProgramChange | ParameterInfo::kIsBypass |
                                ParameterInfo::kIsWrapAround),
                  0);
        // The value at start is the core's, and a list's plain value is its entry.
        EXPECT_EQ(host.value(row(i).id), vst3Value(i, reference.getParameter(i)));
        if (isList(i)) {
            const double last = host.controller()->normalizedParamToPlain(row(i).id, 1.0);
            EXPECT_EQ(last, lastEntry(i));
            EXPECT_EQ(host.controller()->plainParamToNormalized(row(i).id, last), 1.0);
        }
    }
    ParameterInfo info{};
    ASSERT_EQ(host.controller()->getParameterInfo(kNumParams, info), kResultOk);
    EXPECT_NE(info.flags & ParameterInfo::kIsProgramChange, 0);
    EXPECT_NE(host.controller()->getParameterInfo(kNumParams + 1, info), kResultOk);
    EXPECT_NE(host.controller()->getParameterInfo(-1, info), kResultOk);
}

// Every value of every parameter, in turn, on both sides: the controller
// reads back what a VST 2 host's core would, and the component's core is
// that core bit for bit (its saved state is the same bytes).
// Every setting plays as the VST 2 build's host would have it, and the host
// reads back exactly what it set. A resonance or width set while the filter's
// mode leaves it unused is held, so only the parameters every mode uses are
// compared with the VST 2 build's read-back.
TEST_F(Vst3Params, ValuesReachBothCoresAsTheVst2Mapping) {
    Instrument reference;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        SCOPED_TRACE(row(i).symbol);
        for (const double v : sampleValues(i)) {
            set(i, v);
            reference.setParameter(i, vst2Value(i, v));
            EXPECT_EQ(host.value(idOf(i)), v) << "value " << v;
            Instrument restored;
            ASSERT_TRUE(InstrumentState::load(restored, host.saveState()).ok);
            for (std::int32_t j = 0; j < kNumParams; ++j) {
                if (row(j).usedInSomeModes) {
                    continue;
                }
                // As set, where the VST 2 build reads back its own rounding.
                ASSERT_NEAR(host.value(idOf(j)), vst3Value(j, reference.getParameter(j)), 1e-6)
                    << "value " << v << ", read " << row(j).symbol;
                ASSERT_EQ(restored.getParameter(j), reference.getParameter(j))
                    << "value " << v << ", state " << row(j).symbol;
            }
        }
    }
}

// A value set while the filter's mode leaves it unused is held and read back
// as set, and the "-" an unused parameter shows parses back to it.
TEST_F(Vst3Params, UnusedValuesAreHeldAndTheirDashParsesBack) {
    set(kFilterResonance, 0.9); // 6 dB low-pass: no resonance
    set(kFilterCentreWidth, 0.25);
    for (const auto& [index, value] :
         {std::pair{kFilterResonance, 0.9}, {kFilterCentreWidth, 0.25}}) {
        SCOPED_TRACE(row(index).symbol);
        EXPECT_EQ(host.value(idOf(index)), value);
        const std::string shown = host.text(idOf(index), value);
        EXPECT_EQ(shown, "-");
        EXPECT_EQ(host.parse(idOf(index), shown), std::optional<double>(value));
    }
    // The component holds them too: a restore into a fresh instance and a
    // mode that uses them bring them back.
    Vst3TestHost other;
    ASSERT_TRUE(other.ok()) << other.error();
    ASSERT_EQ(other.start(44100.0), kResultOk);
    ASSERT_EQ(other.loadState(host.saveState()), kResultOk);
    EXPECT_EQ(static_cast<float>(other.value(idOf(kFilterResonance))), 0.9f);
    other.controller()->setParamNormalized(idOf(kFilterSlopeType), 0.5); // 12 dB
    EXPECT_EQ(static_cast<float>(other.value(idOf(kFilterResonance))), 0.9f);
}

// In every filter mode, every value's text is the core's display text, and
// it parses back to the same setting.
TEST_F(Vst3Params, TextsAreTheCoresAndParseBack) {
    for (int32 pass = 0; pass <= 3; ++pass) {
        set(kFilterPassType, pass / 3.0);
        SCOPED_TRACE(pass);
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            SCOPED_TRACE(row(i).symbol);
            for (const double v : sampleValues(i)) {
                Instrument reference;
                reference.setParameter(kFilterPassType, static_cast<float>(pass) / 3.0f);
                reference.setParameter(i, vst2Value(i, v));
                const std::string expected(reference.displayText(i).view());
                const std::string text = host.text(idOf(i), v);
                EXPECT_EQ(text, expected) << "value " << v;
                if (text == "-") {
                    continue; // a parameter the mode leaves unused
                }
                const std::optional<double> parsed = host.parse(idOf(i), text);
                ASSERT_TRUE(parsed.has_value()) << text;
                if (row(i).kind != ParameterKind::continuous) {
                    EXPECT_EQ(*parsed, v) << text;
                }
                // The parsed value shows the same quantity (a band's edges,
                // derived from its width, may land a hertz apart).
                const std::string again = host.text(idOf(i), *parsed);
                EXPECT_EQ(again.substr(0, again.find(' ')), text.substr(0, text.find(' ')));
                // With the unit after it, as a host shows it.
                const std::string units(reference.label(i));
                if (!units.empty()) {
                    EXPECT_EQ(host.parse(idOf(i), text + " " + units), parsed) << text;
                }
            }
        }
    }
    // Texts leave the settings alone.
    EXPECT_EQ(host.value(idOf(kFilterPassType)), 1.0);
    EXPECT_EQ(host.value(idOf(kFilterCutoff)),
              vst3Value(kFilterCutoff, row(kFilterCutoff).defaultValue));
}

TEST_F(Vst3Params, UnknownIdsAndBadTextsAreRefused) {
    IEditController* c = host.controller();
    String128 text{};
    EXPECT_NE(c->getParamStringByValue(9999, 0.5, text), kResultOk);
    EXPECT_NE(c->getParamStringByValue(idOf(0), 0.5, nullptr), kResultOk);
    EXPECT_EQ(host.parse(9999, "1"), std::nullopt);
    EXPECT_EQ(host.parse(idOf(kFilterCutoff), "loud"), std::nullopt);
    EXPECT_EQ(host.parse(idOf(kOsc1Waveform), "Trumpet"), std::nullopt);
    EXPECT_EQ(host.parse(idOf(kOsc1Waveform), ""), std::nullopt);
    double value = 0.25;
    EXPECT_NE(c->getParamValueByString(idOf(kOsc1Amp), nullptr, value), kResultOk);
    EXPECT_EQ(value, 0.25);
    EXPECT_NE(c->setParamNormalized(9999, 0.5), kResultOk);
    EXPECT_NE(c->setParamNormalized(0, 0.5), kResultOk);
    // A text with no terminator within 128 characters is still read safely.
    String128 unterminated;
    std::fill(std::begin(unterminated), std::end(unterminated), u'9');
    c->getParamValueByString(idOf(kFilterCutoff), unterminated, value);
}

// Points of one queue take effect at their own frames, several in a block,
// several parameters at once: the core rendering with its block split at
// every point gives the same bits.
struct QueueCase {
    const char* name;
    int32 frames;
    std::vector<std::tuple<std::int32_t, int32, double>> points; // index, offset, value
};

void PrintTo(const QueueCase& c, std::ostream* out) {
    *out << c.name;
}

const QueueCase kQueueCases[] = {
    {"CutoffSweep",
     512,
     {{kFilterCutoff, 0, 0.2},
      {kFilterCutoff, 100, 0.5},
      {kFilterCutoff, 101, 0.9},
      {kFilterCutoff, 300, 0.35},
      {kFilterCutoff, 511, 0.6}}},
    {"TwoParametersInterleaved",
     777,
     {{kFilterCutoff, 10, 0.3},
      {kOsc1Waveform, 50, 0.75},
      {kFilterCutoff, 400, 0.8},
      {kOsc1Waveform, 401, 0.25},
      {kMainAmp, 600, 0.4}}},
    {"PassTypeInsideTheBlock",
     1024,
     {{kFilterPassType, 200, 1.0},
      {kFilterCentreWidth, 200, 0.3},
      {kFilterPassType, 700, 2.0 / 3.0}}},
    {"SameFrameTwice", 256, {{kOsc1Amp, 64, 0.1}, {kOsc1Amp, 64, 0.9}}},
};

class Vst3ParamQueues : public ::testing::TestWithParam<QueueCase> {};

TEST_P(Vst3ParamQueues, PointsAreSampleAccurate) {
    const QueueCase& c = GetParam();
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(48000.0), kResultOk);
    EventList notes;
    notes.noteOn(0, 45, 1.0f);
    ParameterChanges changes;
    for (const auto& [index, offset, value] : c.points) {
        changes.add(idOf(index), offset, value);
    }
    ASSERT_EQ(host.process(c.frames, &notes, &changes), kResultOk);

    // The core, the points taken in frame order (the queue order within a frame).
    std::vector<std::tuple<int32, std::int32_t, double>> byFrame;
    for (const auto& [index, offset, value] : c.points) {
        byFrame.emplace_back(offset, index, value);
    }
    std::stable_sort(byFrame.begin(), byFrame.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    Instrument reference;
    reference.setSampleRate(48000.0);
    reference.setTempo(140.0);
    reference.processMidi(0x90, 45, 127);
    std::vector<float> l(static_cast<std::size_t>(c.frames));
    std::vector<float> r(static_cast<std::size_t>(c.frames));
    int32 at = 0;
    for (const auto& [offset, index, value] : byFrame) {
        reference.render(l.data() + at, r.data() + at, offset - at);
        at = offset;
        reference.setParameter(index, vst2Value(index, value));
    }
    reference.render(l.data() + at, r.data() + at, c.frames - at);
    const auto bytes = static_cast<std::size_t>(c.frames) * sizeof(float);
    EXPECT_EQ(std::memcmp(host.left.data(), l.data(), bytes), 0);
    EXPECT_EQ(std::memcmp(host.right.data(), r.data(), bytes), 0);

    // Applied all at the block's start instead, it sounds different.
    Instrument early;
    early.setSampleRate(48000.0);
    early.setTempo(140.0);
    for (const auto& [offset, index, value] : byFrame) {
        early.setParameter(index, vst2Value(index, value));
    }
    early.processMidi(0x90, 45, 127);
    early.render(l.data(), r.data(), c.frames);
    EXPECT_NE(std::memcmp(host.left.data(), l.data(), bytes), 0);
}

INSTANTIATE_TEST_SUITE_P(Queues, Vst3ParamQueues, ::testing::ValuesIn(kQueueCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The notch renames the slope and resonance parameters: entering or leaving
// it asks the host to read the titles again; other moves do not.
struct TitleCase {
    const char* name;
    double from;
    double to;
    bool titlesChange;
    const char* slopeTitle; // after the move
};

void PrintTo(const TitleCase& c, std::ostream* out) {
    *out << c.name;
}

const TitleCase kTitleCases[] = {
    {"LowToNotch", 0.0, 1.0, true, "Ladder Size"},
    {"NotchToBand", 1.0, 2.0 / 3.0, true, "Filter Slope Type"},
    {"LowToHigh", 0.0, 1.0 / 3.0, false, "Filter Slope Type"},
    {"NotchToNotch", 1.0, 1.0, false, "Ladder Size"},
};

class Vst3ParamTitles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Vst3ParamTitles, RefreshedThroughRestartComponent) {
    const TitleCase& c = GetParam();
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    const ParamID pass = idOf(kFilterPassType);
    ASSERT_EQ(host.controller()->setParamNormalized(pass, c.from), kResultOk);
    host.handler.clear();
    ASSERT_EQ(host.controller()->setParamNormalized(pass, c.to), kResultOk);
    bool titles = false;
    for (const HostCall& call : host.handler.calls()) {
        EXPECT_EQ(call.kind, HostCall::restart); // the controller edits nothing itself
        titles = titles || (call.flags & kParamTitlesChanged) != 0;
    }
    EXPECT_EQ(titles, c.titlesChange);
    EXPECT_EQ(host.title(kFilterSlopeType), c.slopeTitle);
}

INSTANTIATE_TEST_SUITE_P(Titles, Vst3ParamTitles, ::testing::ValuesIn(kTitleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Vst3ParamTitlesAfterState, RestoredNotchRenamesToo) {
    Vst3TestHost source;
    ASSERT_TRUE(source.ok()) << source.error();
    ParameterChanges changes;
    changes.add(idOf(kFilterPassType), 0, 1.0);
    ASSERT_EQ(source.start(), kResultOk);
    source.process(8, nullptr, &changes);
    const std::vector<std::uint8_t> notch = source.saveState();

    Vst3TestHost target;
    ASSERT_TRUE(target.ok()) << target.error();
    target.handler.clear();
    ASSERT_EQ(target.loadState(notch), kResultOk);
    bool titles = false;
    for (const HostCall& call : target.handler.calls()) {
        titles = titles || (call.flags & kParamTitlesChanged) != 0;
    }
    EXPECT_TRUE(titles);
    EXPECT_EQ(target.title(kFilterSlopeType), "Ladder Size");
}

} // namespace
} // namespace quor::vst3test
