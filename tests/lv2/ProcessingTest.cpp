// The built Quor_dsp.so as lilv instantiates it, compared bit for bit with
// the core Instrument driven as the VST 2 build drives it: normalised
// values through setParameter, MIDI before the block it belongs to.

#include "Lv2TestHost.h"

#include "core/Instrument.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace quor::lv2::test {
namespace {

// The core driven VST 2 style, fed the same port values as normalised ones.
// Like a VST 2 host that keeps its parameter values as the whole patch, it
// sends the cutoff, resonance and width again when the filter's mode changed.
class Reference {
public:
    explicit Reference(const std::array<float, kNumParams>& portValues, double rate = 44100.0)
        : ports(portValues) {
        instrument.setSampleRate(rate);
        for (const ParameterIndex index : restoreOrder()) {
            send(index);
        }
    }
    void set(ParameterIndex index, float portValue) {
        const SynthEngine& engine = instrument.getEngine();
        const auto mode = [&engine] {
            return std::pair(engine.getFilterPassType(), engine.getFilterSlopeType());
        };
        const auto before = mode();
        ports[index] = portValue;
        send(index);
        if (mode() != before) {
            for (const ParameterIndex follower :
                 {kFilterCutoff, kFilterResonance, kFilterCentreWidth}) {
                send(follower);
            }
        }
    }
    void midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2) {
        instrument.processMidi(status, data1, data2);
    }
    void render(std::uint32_t frames, Recording& out) {
        std::vector<float> left(frames);
        std::vector<float> right(frames);
        instrument.render(left.data(), right.data(), static_cast<std::int32_t>(frames));
        out.left.insert(out.left.end(), left.begin(), left.end());
        out.right.insert(out.right.end(), right.begin(), right.end());
    }
    Instrument instrument;

private:
    void send(ParameterIndex index) {
        instrument.setParameter(index, toNormalised(index, ports[index]));
    }
    std::array<float, kNumParams> ports;
};

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

bool sameBits(const Recording& a, const Recording& b) {
    return sameBits(a.left, b.left) && sameBits(a.right, b.right);
}

// The first frame of either channel that is not zero, or the length.
std::size_t firstSound(const Recording& r) {
    for (std::size_t i = 0; i < r.left.size(); ++i) {
        if (r.left[i] != 0.0f || r.right[i] != 0.0f) {
            return i;
        }
    }
    return r.left.size();
}

std::array<float, kNumParams> portsOf(const Lv2TestHost& host) {
    std::array<float, kNumParams> ports{};
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        ports[static_cast<std::size_t>(i)] = host.port(static_cast<ParameterIndex>(i));
    }
    return ports;
}

// A patch that uses every stage: saw and square, both envelopes, the band
// pass, the ping-pong delay.
void setBusyPatch(Lv2TestHost& host) {
    const std::pair<ParameterIndex, float> patch[] = {
        {kOsc1Waveform, 3.0f},   {kOsc2Waveform, 1.0f},    {kOsc2Pan, 0.3f},
        {kOsc2Amp, 0.7f},        {kOscAttack, 0.1f},       {kOscDecay, 0.3f},
        {kOscSustain, 0.6f},     {kOscRelease, 0.2f},      {kFilterEgOn, 1.0f},
        {kFilterAttack, 0.2f},   {kFilterDecay, 0.35f},    {kFilterSustain, 0.4f},
        {kFilterRelease, 0.25f}, {kFilterPassType, 2.0f},  {kFilterSlopeType, 1.0f},
        {kFilterCutoff, 0.6f},   {kFilterResonance, 0.3f}, {kFilterCentreWidth, 0.45f},
        {kDelayOn, 1.0f},        {kDelayTime, 1.0f},       {kDelayFbMode, 2.0f},
        {kDelayFeedback, 0.6f},  {kDelayFbDamp, 0.3f},     {kDelayMix, 0.4f},
        {kMainAmp, 0.8f}};
    for (const auto& [index, value] : patch) {
        host.setPort(index, value);
    }
}

TEST(Lv2Processing, NotesAtBlockStartsSoundAsTheCoreDrivenVst2Style) {
    Lv2TestHost host;
    ASSERT_TRUE(host.ok());
    setBusyPatch(host);
    Reference reference(portsOf(host));
    Recording lv2;
    Recording core;
    for (int block = 0; block < 24; ++block) {
        const auto event = [&](std::uint8_t status, std::uint8_t key, std::uint8_t velocity) {
            host.midi(0, status, key, velocity);
            reference.midi(status, key, velocity);
        };
        if (block == 0) {
            event(0x90, 60, 100);
        } else if (block == 5) {
            event(0x90, 67, 80); // legato
        } else if (block == 9) {
            event(0x80, 67, 0);
            event(0x80, 60, 0);
        } else if (block == 12) {
            event(0x90, 48, 127);
        } else if (block == 16) {
            event(0x80, 48, 0);
        }
        host.run(512, lv2);
        reference.render(512, core);
    }
    ASSERT_TRUE(allFinite(lv2));
    EXPECT_LT(firstSound(lv2), 64u);
    EXPECT_TRUE(sameBits(lv2, core));
}

TEST(Lv2Processing, ANoteAtFrameNInsideABlockStartsAtFrameN) {
    for (const std::uint32_t frame : {1u, 100u, 511u}) {
        Lv2TestHost host;
        host.setPort(kOsc1Waveform, 3.0f); // saw: loud from its first frame
        host.setPort(kOsc2Waveform, 3.0f);
        Reference reference(portsOf(host));
        Recording lv2;
        Recording core;
        host.noteOn(frame, 69);
        host.run(512, lv2);
        host.run(512, lv2);
        reference.render(frame, core);
        reference.midi(0x90, 69, 100);
        reference.render(1024 - frame, core);
        EXPECT_EQ(firstSound(lv2), frame);
        EXPECT_TRUE(sameBits(lv2, core)) << "note at frame " << frame;
    }
}

TEST(Lv2Processing, SeveralEventsInOneRunEachAtItsFrame) {
    Lv2TestHost host;
    setBusyPatch(host);
    Reference reference(portsOf(host));
    Recording lv2;
    Recording core;
    host.noteOn(10, 60);
    host.noteOn(300, 64);
    host.noteOff(300, 60);
    host.noteOff(1000, 64);
    host.run(1024, lv2);
    reference.render(10, core);
    reference.midi(0x90, 60, 100);
    reference.render(290, core);
    reference.midi(0x90, 64, 100);
    reference.midi(0x80, 60, 0);
    reference.render(700, core);
    reference.midi(0x80, 64, 0);
    reference.render(24, core);
    EXPECT_TRUE(sameBits(lv2, core));
}

// Hosts split their cycle into runs at automation points; a port change
// between two runs is heard from the first frame of the second.
TEST(Lv2Processing, APortChangeIsHeardFromTheSplitOn) {
    Lv2TestHost host;
    setBusyPatch(host);
    Reference reference(portsOf(host));
    Recording lv2;
    Recording core;
    host.noteOn(0, 57);
    reference.midi(0x90, 57, 100);
    host.run(200, lv2);
    reference.render(200, core);

    host.setPort(kMainAmp, 0.25f);
    host.setPort(kFilterCentreWidth, 0.8f);
    host.setPort(kOsc1Waveform, 1.0f);
    reference.set(kMainAmp, 0.25f);
    reference.set(kFilterCentreWidth, 0.8f);
    reference.set(kOsc1Waveform, 1.0f);
    host.noteOn(100, 60); // and a split inside the run
    host.run(312, lv2);
    reference.render(100, core);
    reference.midi(0x90, 60, 100);
    reference.render(212, core);
    EXPECT_TRUE(sameBits(lv2, core));

    // Unchanged, the level would have stayed where it was.
    Lv2TestHost unchanged;
    setBusyPatch(unchanged);
    Recording steady;
    unchanged.noteOn(0, 57);
    unchanged.run(200, steady);
    unchanged.noteOn(100, 60);
    unchanged.run(312, steady);
    EXPECT_TRUE(std::equal(steady.left.begin(), steady.left.begin() + 200, lv2.left.begin()));
    EXPECT_NE(steady.left[200], lv2.left[200]);
}

// A port that keeps its value is not applied again: the pass type clears the
// filter's memory whenever it is set, so re-applying it would be heard.
TEST(Lv2Processing, UnchangedPortsAreNotAppliedAgain) {
    Lv2TestHost host;
    setBusyPatch(host);
    Reference reference(portsOf(host));
    Recording lv2;
    Recording core;
    host.noteOn(0, 50);
    reference.midi(0x90, 50, 100);
    for (int i = 0; i < 8; ++i) {
        host.noteOn(64, 50 + i); // splits at every run
        host.run(128, lv2);
        reference.render(64, core);
        reference.midi(0x90, static_cast<std::uint8_t>(50 + i), 100);
        reference.render(64, core);
    }
    EXPECT_TRUE(sameBits(lv2, core));
}

// The ports are the whole state: after the pass type changes, the cutoff,
// resonance and width sound as their ports say, as they would after the
// host restored the same values into a fresh instance.
TEST(Lv2Processing, APassTypeChangeReappliesThePortsThatFollowIt) {
    Lv2TestHost host;
    setBusyPatch(host);
    host.setPort(kFilterPassType, 0.0f); // low-pass: the width is unused
    host.setPort(kFilterCentreWidth, 0.7f);
    Recording lv2;
    host.run(64, lv2);
    host.setPort(kFilterPassType, 3.0f); // notch: the width knob is the pole radius
    host.noteOn(0, 62);
    host.run(2048, lv2);

    Reference restored(portsOf(host));
    Recording core;
    restored.render(64, core);
    restored.midi(0x90, 62, 100);
    restored.render(2048, core);
    EXPECT_TRUE(sameBits(lv2, core));
}

TEST(Lv2Processing, TempoFromTimePositionAt140UntilTheHostSendsOne) {
    const auto render = [](bool sendTempo) {
        Lv2TestHost host;
        setBusyPatch(host);
        host.setPort(kDelayTime, 0.0f); // 1/16: the echo comes early
        Reference reference(portsOf(host));
        Recording lv2;
        Recording core;
        host.noteOn(0, 60);
        reference.midi(0x90, 60, 100);
        host.noteOff(400, 60);
        if (sendTempo) {
            host.tempo(400, 97.5f);
        }
        host.run(1024, lv2);
        reference.render(400, core);
        reference.midi(0x80, 60, 0);
        if (sendTempo) {
            reference.instrument.setTempo(97.5);
        }
        reference.render(624, core);
        for (int i = 0; i < 40; ++i) {
            host.run(1024, lv2);
            reference.render(1024, core);
        }
        EXPECT_TRUE(sameBits(lv2, core)) << "tempo sent: " << sendTempo;
        return lv2;
    };
    const Recording at140 = render(false);
    const Recording at97 = render(true);
    EXPECT_FALSE(sameBits(at140, at97));
}

TEST(Lv2Processing, BadPortValuesAreTakenAsTheVst2BuildTakesThemAndStayFinite) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    const float bad[] = {
        std::numeric_limits<float>::quiet_NaN(), inf, -inf, 1e30f, -1e30f, -3.0f, 9.0f};
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const auto index = static_cast<ParameterIndex>(i);
        for (const float value : bad) {
            Lv2TestHost host;
            setBusyPatch(host);
            Reference reference(portsOf(host));
            Recording lv2;
            Recording core;
            host.noteOn(0, 60);
            reference.midi(0x90, 60, 100);
            host.run(256, lv2);
            reference.render(256, core);
            host.setPort(index, value);
            reference.set(index, value);
            host.run(1024, lv2);
            reference.render(1024, core);
            SCOPED_TRACE(parameterTable[static_cast<std::size_t>(i)].symbol);
            SCOPED_TRACE(value);
            EXPECT_TRUE(allFinite(lv2));
            EXPECT_TRUE(sameBits(lv2, core));
        }
    }
}

TEST(Lv2Lifecycle, InstantiateFailsCleanlyWithoutTheUridMap) {
    Lv2TestHost::Options options;
    options.withUridMap = false;
    const Lv2TestHost host(options);
    EXPECT_FALSE(host.ok());
}

TEST(Lv2Lifecycle, AnySampleRateInstantiatesAndRendersFinite) {
    for (const double rate :
         {1.0, 8000.0, 48000.0, 192000.0, 0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(),
          std::numeric_limits<double>::infinity(), 1e12}) {
        Lv2TestHost::Options options;
        options.sampleRate = rate;
        Lv2TestHost host(options);
        ASSERT_TRUE(host.ok()) << rate;
        setBusyPatch(host);
        Reference reference(portsOf(host), rate);
        Recording lv2;
        Recording core;
        host.noteOn(3, 72);
        host.run(2048, lv2);
        reference.render(3, core);
        reference.midi(0x90, 72, 100);
        reference.render(2045, core);
        EXPECT_TRUE(allFinite(lv2)) << rate;
        EXPECT_TRUE(sameBits(lv2, core)) << rate;
    }
}

TEST(Lv2Lifecycle, ConnectingAPortThatDoesNotExistIsIgnored) {
    Lv2TestHost host;
    float stray = 0.5f;
    for (const std::uint32_t port : {kNumPorts, kNumPorts + 1, 1000u, 0xffffffffu}) {
        lilv_instance_connect_port(host.lilvInstance(), port, &stray);
    }
    Recording lv2;
    host.noteOn(0, 60);
    host.run(512, lv2);
    EXPECT_TRUE(allFinite(lv2));
    EXPECT_LT(firstSound(lv2), 512u);
}

TEST(Lv2Lifecycle, ActivateStartsAfresh) {
    Lv2TestHost host;
    setBusyPatch(host);
    const auto play = [&host] {
        Recording out;
        host.noteOn(0, 60);
        for (int i = 0; i < 8; ++i) {
            host.run(512, out);
        }
        return out;
    };
    const Recording first = play();
    host.deactivate();
    host.activate();
    const Recording second = play();
    EXPECT_TRUE(sameBits(first, second));
}

TEST(Lv2Lifecycle, ZeroFrameRunsAndEmptyRunsAreHarmless) {
    Lv2TestHost host;
    setBusyPatch(host);
    Reference reference(portsOf(host));
    Recording lv2;
    Recording core;
    host.run(0, lv2);
    host.noteOn(0, 60);
    host.run(0, lv2); // the note lands at frame 0 of an empty run
    reference.midi(0x90, 60, 100);
    host.run(300, lv2);
    reference.render(300, core);
    EXPECT_TRUE(sameBits(lv2, core));
}

} // namespace
} // namespace quor::lv2::test
