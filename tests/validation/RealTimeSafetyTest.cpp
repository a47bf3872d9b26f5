// The audio thread may not allocate and may not lock: a host's audio callback
// has a deadline, and both can wait on another thread. The probe counts what
// the calling thread allocates and locks, inside the plug-in library too. The
// one allocation the instrument makes there is the delay line's growth when
// the tempo falls below any tempo it has held at this sample rate.

#include "core/ParameterTable.h"
#include "tests/validation/AudioThreadProbe.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace quor::validation {
namespace {

// A list of one system-exclusive event and one MIDI event; the declared list
// has room for exactly two.
class SysexThenNote {
public:
    SysexThenNote() {
        sysex.type = vst::kVstSysExType;
        sysex.byteSize = static_cast<std::int32_t>(sizeof(sysex));
        sysex.dumpBytes = static_cast<std::int32_t>(dump.size());
        sysex.sysexDump = dump.data();
        note.type = vst::kVstMidiType;
        note.byteSize = static_cast<std::int32_t>(sizeof(note));
        note.midiData[0] = static_cast<char>(0x90);
        note.midiData[1] = 62;
        note.midiData[2] = 80;
        list.numEvents = 2;
        list.events[0] = reinterpret_cast<vst::VstEvent*>(&sysex);
        list.events[1] = reinterpret_cast<vst::VstEvent*>(&note);
    }
    vst::VstEvents* events() { return &list; }

private:
    std::array<char, 6> dump{'\xF0', 0x7E, 0x7F, 0x09, 0x01, '\xF7'};
    vst::VstMidiSysexEvent sysex{};
    vst::VstMidiEvent note{};
    vst::VstEvents list{};
};

class RealTimeSafety : public testing::Test {
protected:
    void SetUp() override {
        if (!AudioThreadProbe::seesAllocations()) {
            GTEST_SKIP() << "this build cannot see allocations";
        }
    }
};

// Negative controls: the probe sees what this program allocates and locks...
TEST_F(RealTimeSafety, ProbeSeesAnAllocationOrALockMadeHere) {
    const AudioCallCounts byNew = countDuring([] {
        auto block = std::make_unique<std::array<char, 100>>();
        // Keep the allocation from being optimised away.
        block->front() = 1;
        static std::atomic<char> sink;
        sink = block->front();
    });
    EXPECT_GE(byNew.allocations, 1u);

    const AudioCallCounts byMalloc = countDuring([] {
        void* volatile block = std::malloc(32);
        std::free(block);
    });
    EXPECT_GE(byMalloc.allocations, 1u);

    const AudioCallCounts nothing = countDuring([] {});
    EXPECT_EQ(nothing.allocations, 0u);
    EXPECT_EQ(nothing.locks, 0u);

    if (AudioThreadProbe::seesLocks()) {
        std::mutex mutex;
        const AudioCallCounts byLock = countDuring([&] { const std::lock_guard hold(mutex); });
        EXPECT_GE(byLock.locks, 1u);
    }
}

// ...and what the plug-in allocates: a tempo drop with a long delay grows the
// line on that block, and only on that block.
TEST_F(RealTimeSafety, DelayGrowsOnlyOnTheBlockWhereTheTempoFalls) {
    HostedQuor host(48000.0);
    host.plugin().setParameter(kDelayOn, 1.0f);
    host.plugin().setParameter(kDelayTime, 1.0f);
    host.noteOn(60);
    host.setTempo(140.0);
    EXPECT_EQ(countDuring([&] { host.renderBlock(256); }).allocations, 0u);
    host.setTempo(150.0);
    EXPECT_EQ(countDuring([&] { host.renderBlock(256); }).allocations, 0u);
    host.setTempo(70.0);
    EXPECT_GE(countDuring([&] { host.renderBlock(256); }).allocations, 1u);
    EXPECT_EQ(countDuring([&] { host.renderBlock(256); }).allocations, 0u);
    host.setTempo(100.0);
    EXPECT_EQ(countDuring([&] { host.renderBlock(256); }).allocations, 0u);
    host.setTempo(70.0);
    EXPECT_EQ(countDuring([&] { host.renderBlock(256); }).allocations, 0u);
}

// Tempi as a host reports them, block after block: steady, rising, absurd
// and falling. Only a fall below every tempo held before may grow the line.
constexpr std::array<double, 13> kTempoSteps{
    140.0, 140.0, 160.0, 123.456, 123.456, std::numeric_limits<double>::quiet_NaN(), 0.0, -5.0,
    1e30,  200.0, 90.0,  91.0,    45.0};

TEST_F(RealTimeSafety, ProcessingAndEventsAllocateAndLockNothingButTheDelaysGrowth) {
    for (const double rate : {44100.0, 96000.0}) {
        SCOPED_TRACE(testing::Message() << rate << " Hz");
        HostedQuor host(rate);
        VstPlugin& plugin = host.plugin();
        plugin.setParameter(kOsc2Waveform, 1.0f);
        plugin.setParameter(kFilterEgOn, 1.0f);
        plugin.setParameter(kFilterAttack, 0.4f);
        plugin.setParameter(kFilterSlopeType, 1.0f);
        plugin.setParameter(kFilterResonance, 0.7f);
        plugin.setParameter(kDelayOn, 1.0f);
        plugin.setParameter(kDelayTime, 1.0f);
        plugin.setParameter(kDelayFbMode, 1.0f);
        plugin.setParameter(kDelayFbDamp, 0.5f);

        SysexThenNote events;
        double lowestTempo = 140.0;
        std::size_t block = 0;
        for (const double tempo : kTempoSteps) {
            SCOPED_TRACE(testing::Message() << "tempo " << tempo);
            host.setTempo(tempo);
            const AudioCallCounts onEvents = countDuring([&] {
                plugin.dispatch(vst::effProcessEvents, 0, 0, events.events());
                host.noteOff(62);
                host.noteOn(static_cast<std::uint8_t>(50 + block % 20), 90);
            });
            EXPECT_EQ(onEvents.allocations, 0u);
            EXPECT_EQ(onEvents.locks, 0u);

            const int frames = kChangingBlockSizes[block % kChangingBlockSizes.size()];
            const AudioCallCounts onBlock = countDuring([&] { host.renderBlock(frames); });
            if (tempo > 0.0 && tempo < lowestTempo) {
                lowestTempo = tempo;
            } else {
                EXPECT_EQ(onBlock.allocations, 0u);
            }
            EXPECT_EQ(onBlock.locks, 0u);
            // The block after any change allocates nothing at all.
            const AudioCallCounts next = countDuring([&] { host.renderBlock(frames); });
            EXPECT_EQ(next.allocations, 0u);
            EXPECT_EQ(next.locks, 0u);
            ++block;
        }
    }
}

TEST_F(RealTimeSafety, AutomationAndReadBackOnTheAudioThreadAllocateAndLockNothing) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    host.noteOn(60);
    for (const float value : {0.0f, 0.3f, 0.5f, 1.0f, 2.0f, -1.0f}) {
        for (int pass = 0; pass < 4; ++pass) {
            const AudioCallCounts counts = countDuring([&] {
                plugin.setParameter(kFilterPassType, static_cast<float>(pass) / 3.0f);
                for (int index = 0; index < kNumParams; ++index) {
                    plugin.setParameter(index, value);
                    plugin.getParameter(index);
                }
                host.renderBlock(64);
            });
            EXPECT_EQ(counts.allocations, 0u) << "value " << value << ", pass type " << pass;
            EXPECT_EQ(counts.locks, 0u) << "value " << value << ", pass type " << pass;
        }
    }
}

// With the window open the editor hears of every change the audio thread
// makes; it must hand those over to its idle without allocating or locking.
TEST_F(RealTimeSafety, AutomationOnTheAudioThreadWithTheEditorOpenAllocatesAndLocksNothing) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    if ((plugin.flags() & vst::effFlagsHasEditor) == 0) {
        GTEST_SKIP() << "the plug-in offers no editor";
    }
    ASSERT_NE(plugin.dispatch(vst::effEditOpen, 0, 0, nullptr), 0);
    plugin.dispatch(vst::effEditIdle);
    AudioCallCounts counts;
    // More changes than any queue between the threads holds, so that the
    // overflow path is taken too.
    std::thread audio([&] {
        counts = countDuring([&] {
            host.noteOn(60);
            for (int round = 0; round < 40; ++round) {
                for (int index = 0; index < kNumParams; ++index) {
                    plugin.setParameter(index, static_cast<float>((round + index) % 9) / 8.0f);
                }
                host.renderBlock(32);
            }
        });
    });
    audio.join();
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    plugin.dispatch(vst::effEditIdle);
    plugin.dispatch(vst::effEditClose);
}

} // namespace
} // namespace quor::validation
