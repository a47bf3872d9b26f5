// What a careless or hostile host sends: NaN, infinite and out-of-range
// values, unknown ids, events beyond the block or before it, event lists
// that claim more than they hold, huge counts, null buffers and lists, zero
// and negative sample counts, a nonsense process context. Nothing crashes,
// the output stays finite, the settings stay in range.

#include "core/ParameterTable.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace quor::vst3test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

bool finite(const Vst3TestHost& host, int32 frames) {
    for (int32 i = 0; i < frames; ++i) {
        if (!std::isfinite(host.left[static_cast<std::size_t>(i)]) ||
            !std::isfinite(host.right[static_cast<std::size_t>(i)])) {
            return false;
        }
    }
    return true;
}

ParamID idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

void expectValuesInRange(const Vst3TestHost& host) {
    for (const Parameter& row : parameterTable) {
        const double v = host.value(row.id);
        EXPECT_TRUE(v >= 0.0 && v <= 1.0) << row.symbol << " " << v;
    }
}

// The component's settings, as its saved state carries them to a fresh
// controller (which refuses a state with a value that is not finite).
void expectComponentInRange(const Vst3TestHost& host) {
    Vst3TestHost check;
    ASSERT_TRUE(check.ok()) << check.error();
    ASSERT_EQ(check.loadState(host.saveState()), kResultOk);
    expectValuesInRange(check);
}

TEST(Vst3BadInput, HostileValuesAndEventsKeepTheOutputFinite) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(), kResultOk);
    ParameterChanges changes;
    for (const Parameter& row : parameterTable) {
        int32 offset = 0;
        for (const double v : {kNaN, kInf, -kInf, 1e300, -1e300, 2.0, -1.0}) {
            changes.add(row.id, offset++, v);
        }
        // Points out of the block, backwards, and past it.
        changes.add(row.id, -5, 0.5);
        changes.add(row.id, 100000, 0.5);
        changes.add(row.id, 3, 0.5);
    }
    changes.add(9999, 0, 0.5);
    changes.add(0, 0, 0.5);
    changes.add(0xFFFFFFFFu, 0, kNaN);
    changes.add(idOf(kMainAmp), 20, 0.625);

    EventList events;
    events.noteOn(0, 60, 1.0f);
    events.noteOn(400, 62, std::numeric_limits<float>::quiet_NaN());
    events.noteOn(300, 200, 0.5f); // no such key, and out of order
    events.noteOn(301, -1, 0.5f);
    events.noteOn(302, 64, -5.0f);
    events.noteOn(303, 65, std::numeric_limits<float>::infinity());
    events.noteOff(304, -7);
    events.noteOn(100000, 66, 0.5f); // beyond the block
    events.noteOn(-100, 67, 0.5f);   // before it
    events.noteOn(std::numeric_limits<int32>::min(), 68, 0.5f);
    Event odd{};
    odd.type = 4000;
    odd.sampleOffset = 10;
    events.add(odd);
    Event data{};
    data.type = Event::kDataEvent;
    data.data.size = 1000000;
    data.data.bytes = nullptr;
    events.add(data);
    Event otherBus{};
    otherBus.busIndex = 5;
    otherBus.type = Event::kNoteOnEvent;
    otherBus.noteOn.pitch = 70;
    otherBus.noteOn.velocity = 1.0f;
    events.add(otherBus);

    ProcessContext context{};
    context.state = ProcessContext::kTempoValid;
    for (const double tempo : {kNaN, kInf, -3.0, 0.0, 1e9, 140.0}) {
        context.tempo = tempo;
        for (int i = 0; i < 5; ++i) {
            ASSERT_EQ(host.process(512, &events, &changes, &context), kResultOk);
            ASSERT_TRUE(finite(host, 512)) << "tempo " << tempo << " block " << i;
        }
    }
    expectComponentInRange(host);
}

// Out-of-range values from the controller's side, and the component's
// settings reached through the saved state stay in range too.
TEST(Vst3BadInput, ControllerTakesNoNonsense) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    for (const Parameter& row : parameterTable) {
        for (const double v : {kNaN, kInf, -kInf, 7.0, -7.0}) {
            host.controller()->setParamNormalized(row.id, v);
            String128 text{};
            host.controller()->getParamStringByValue(row.id, v, text);
            host.controller()->normalizedParamToPlain(row.id, v);
            host.controller()->plainParamToNormalized(row.id, v);
        }
    }
    expectValuesInRange(host);
    EXPECT_EQ(host.controller()->getParamNormalized(9999), 0.0);
}

TEST(Vst3BadInput, BrokenBlocksAreRefusedOrSurvived) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(), kResultOk);
    IAudioProcessor* p = host.processor();
    EventList notes;
    notes.noteOn(0, 60);

    // Null output buffers: nothing written, nothing read.
    host.withBuffers = false;
    host.process(256, &notes);
    host.withBuffers = true;

    // A list claiming more events than it holds, and a huge count.
    EventList liar;
    liar.noteOn(0, 61);
    liar.claimedCount = 5;
    EXPECT_EQ(host.process(128, &liar), kResultOk);
    liar.claimedCount = std::numeric_limits<int32>::max();
    host.process(128, &liar);
    liar.claimedCount = -3;
    host.process(128, &liar);
    EXPECT_TRUE(finite(host, 128));

    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 128;
    p->process(data); // no outputs at all
    data.numSamples = 0;
    EXPECT_EQ(p->process(data), kResultOk);
    data.numSamples = -1;
    p->process(data);
    data.numSamples = std::numeric_limits<int32>::min();
    p->process(data);
    // One channel where two were set up, and a bus with null channel pointers.
    float* one[1] = {host.left.data()};
    AudioBusBuffers mono{};
    mono.numChannels = 1;
    mono.channelBuffers32 = one;
    data.numSamples = 64;
    data.numOutputs = 1;
    data.outputs = &mono;
    p->process(data);
    EXPECT_TRUE(std::isfinite(host.left[0]));
    float* none[2] = {nullptr, nullptr};
    AudioBusBuffers empty{};
    empty.numChannels = 2;
    empty.channelBuffers32 = none;
    data.outputs = &empty;
    p->process(data);
    // More buses than there are, and a null bus array with a count.
    AudioBusBuffers buses[3] = {empty, empty, empty};
    data.outputs = buses;
    data.numOutputs = 3;
    p->process(data);
    data.outputs = nullptr;
    data.numOutputs = 1;
    p->process(data);
    // Doubles asked for in a 32-bit setup.
    data.symbolicSampleSize = kSample64;
    data.outputs = nullptr;
    data.numOutputs = 0;
    p->process(data);
    // More samples than the set-up maximum.
    std::vector<float> big(3 * Vst3TestHost::kMaxBlock);
    float* wide[2] = {big.data(), big.data()};
    AudioBusBuffers large{};
    large.numChannels = 2;
    large.channelBuffers32 = wide;
    data.symbolicSampleSize = kSample32;
    data.numSamples = static_cast<int32>(big.size());
    data.outputs = &large;
    data.numOutputs = 1;
    p->process(data);
    for (const float s : big) {
        ASSERT_TRUE(std::isfinite(s));
    }

    // And it still plays.
    notes.clear();
    notes.noteOn(0, 64);
    ASSERT_EQ(host.process(512, &notes), kResultOk);
    bool sound = false;
    for (int i = 0; i < 512; ++i) {
        sound = sound || host.left[static_cast<std::size_t>(i)] != 0.0f;
    }
    EXPECT_TRUE(sound);
    EXPECT_TRUE(finite(host, 512));
}

// A huge number of events and points in one block: all of them are read
// or skipped, none is kept without bound.
TEST(Vst3BadInput, HugeEventAndPointCounts) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(), kResultOk);
    EventList events;
    for (int i = 0; i < 100000; ++i) {
        if (i % 2 == 0) {
            events.noteOn(i % 256, static_cast<int16>(30 + i % 60), 0.7f);
        } else {
            events.noteOff(i % 256, static_cast<int16>(30 + (i - 1) % 60));
        }
    }
    ParameterChanges changes;
    for (int32 i = 0; i < static_cast<int32>(ParamValueQueue::kCapacity); ++i) {
        changes.add(idOf(kFilterCutoff), i % 256, (i % 100) / 100.0);
    }
    ASSERT_EQ(host.process(256, &events, &changes), kResultOk);
    EXPECT_TRUE(finite(host, 256));
    expectComponentInRange(host);
}

// Set-ups no host should ask for: rates that are not rates, block sizes
// that are not sizes. Each is refused or survived; what plays after stays
// finite and the instance still plays at a good set-up.
struct SetupCase {
    const char* name;
    double rate;
    int32 maxBlock;
};

void PrintTo(const SetupCase& c, std::ostream* out) {
    *out << c.name;
}

const SetupCase kSetupCases[] = {
    {"ZeroRate", 0.0, 512},
    {"NegativeRate", -44100.0, 512},
    {"NaNRate", kNaN, 512},
    {"InfiniteRate", kInf, 512},
    {"HugeRate", 1e12, 512},
    {"OneHertz", 1.0, 512},
    {"ZeroBlock", 44100.0, 0},
    {"NegativeBlock", 44100.0, -1},
    {"HugeBlock", 44100.0, std::numeric_limits<int32>::max()},
};

class Vst3BadSetup : public ::testing::TestWithParam<SetupCase> {};

TEST_P(Vst3BadSetup, RefusedOrSurvived) {
    const SetupCase& c = GetParam();
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ParameterChanges changes;
    changes.add(idOf(kDelayOn), 0, 1.0);
    EventList notes;
    notes.noteOn(0, 60, 1.0f);
    if (host.start(c.rate, c.maxBlock) == kResultOk) {
        for (int i = 0; i < 20; ++i) {
            host.process(256, &notes, &changes);
            ASSERT_TRUE(finite(host, 256)) << "block " << i;
        }
    }
    host.stop();
    ASSERT_EQ(host.start(44100.0), kResultOk);
    ASSERT_EQ(host.process(512, &notes), kResultOk);
    EXPECT_TRUE(finite(host, 512));
    bool sound = false;
    for (int i = 0; i < 512; ++i) {
        sound = sound || host.left[static_cast<std::size_t>(i)] != 0.0f;
    }
    EXPECT_TRUE(sound);
}

INSTANTIATE_TEST_SUITE_P(Setups, Vst3BadSetup, ::testing::ValuesIn(kSetupCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Calls out of order: processing before any set-up, a connection point
// handed nothing, initialize twice.
TEST(Vst3BadInput, CallsOutOfOrder) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    EventList notes;
    notes.noteOn(0, 60);
    host.process(256, &notes); // never set up, never activated
    EXPECT_TRUE(finite(host, 256));

    const Ref<IConnectionPoint> component = borrow(host.component()).query<IConnectionPoint>();
    const Ref<IConnectionPoint> controller = borrow(host.controller()).query<IConnectionPoint>();
    for (const Ref<IConnectionPoint>& point : {component, controller}) {
        if (point) {
            EXPECT_NE(point->connect(nullptr), kResultOk);
            point->disconnect(nullptr);
            point->notify(nullptr);
        }
    }
    host.controller()->initialize(&host.application);
    host.component()->initialize(&host.application);
    EXPECT_EQ(host.component()->setActive(0), kResultOk);
    EXPECT_EQ(host.processor()->setProcessing(0), kResultOk);
    ASSERT_EQ(host.start(48000.0), kResultOk);
    EXPECT_EQ(host.process(256, &notes), kResultOk);
    EXPECT_TRUE(finite(host, 256));
}

} // namespace
} // namespace quor::vst3test
