// The plug-in's life as hosts lead it: opened and closed again and again,
// several instances alive at once, instances built on four threads at the
// same moment. Any state that leaks between instances or survives a close
// would make two instances sound different for the same input.

#include "core/ParameterTable.h"
#include "host/DynamicLibrary.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <latch>
#include <memory>
#include <thread>
#include <vector>

namespace quor::validation {
namespace {

// A short piece that uses everything that keeps state: both oscillators with
// the shared noise table, the filter envelope sweeping a resonant filter, and
// echoes of the delay that outlive the notes.
struct Piece {
    static void prepare(HostedQuor& host) {
        VstPlugin& plugin = host.plugin();
        plugin.setParameter(kOsc1Waveform, 0.75f); // Saw
        plugin.setParameter(kOsc2Waveform, 1.0f);  // Noise
        plugin.setParameter(kOsc2Amp, 0.2f);
        plugin.setParameter(kOscAttack, 0.3f);
        plugin.setParameter(kOscRelease, 0.4f);
        plugin.setParameter(kFilterEgOn, 1.0f);
        plugin.setParameter(kFilterAttack, 0.35f);
        plugin.setParameter(kFilterSustain, 0.3f);
        plugin.setParameter(kFilterSlopeType, 0.5f);
        plugin.setParameter(kFilterCutoff, 0.7f);
        plugin.setParameter(kFilterResonance, 0.6f);
        plugin.setParameter(kDelayOn, 1.0f);
        plugin.setParameter(kDelayTime, 0.0f);
        plugin.setParameter(kDelayFbMode, 1.0f);
        plugin.setParameter(kDelayFbDamp, 0.4f);
        host.setTempo(132.0);
    }

    // Steps of the piece; rendering them one step at a time lets several
    // instances take turns.
    static constexpr int kSteps = 4;
    static void step(HostedQuor& host, int index, Recording& out) {
        switch (index) {
        case 0:
            host.noteOn(57, 110);
            host.render(2500, out);
            break;
        case 1:
            host.noteOn(64, 90);
            host.render(1800, out);
            break;
        case 2:
            host.noteOff(64);
            host.render(1200, out);
            break;
        default:
            host.render(3000, out);
            break;
        }
    }

    static Recording playAlone(HostedQuor& host) {
        prepare(host);
        Recording out;
        for (int i = 0; i < kSteps; ++i) {
            step(host, i, out);
        }
        return out;
    }
};

// Several instances play the piece in turns, step by step, so that anything
// one of them changes in shared state would reach the others mid-piece.
std::vector<Recording> playInTurns(std::vector<std::unique_ptr<HostedQuor>>& hosts) {
    std::vector<Recording> recordings(hosts.size());
    for (auto& host : hosts) {
        Piece::prepare(*host);
    }
    for (int step = 0; step < Piece::kSteps; ++step) {
        for (std::size_t i = 0; i < hosts.size(); ++i) {
            Piece::step(*hosts[i], step, recordings[i]);
        }
    }
    return recordings;
}

Recording referenceRecording() {
    HostedQuor host;
    return Piece::playAlone(host);
}

TEST(Lifecycle, ThePieceSoundsAndIsFinite) {
    const Recording reference = referenceRecording();
    ASSERT_TRUE(isFinite(reference));
    EXPECT_GT(peak(reference, 0, reference.size()), 0.01f);
    // The last step holds no note: what sounds there is echo.
    EXPECT_GT(peak(reference, reference.size() - 3000, reference.size()), 0.0f);
}

TEST(Lifecycle, OpensAndClosesAHundredTimes) {
    const Recording reference = referenceRecording();
    for (int round = 0; round < 100; ++round) {
        SCOPED_TRACE(round);
        HostedQuor host;
        ASSERT_EQ(host.plugin().uniqueId(), vst::fourCharacters("Quor"));
        // Every tenth round plays the whole piece; the rest only start a note.
        if (round % 10 == 0) {
            ASSERT_EQ(Piece::playAlone(host).left, reference.left);
        } else {
            host.noteOn(60);
            host.renderBlock(64);
            ASSERT_TRUE(isFinite(host.left(64)));
        }
    }
}

TEST(Lifecycle, InstancesAliveAtOnceSoundLikeOneAlone) {
    const Recording reference = referenceRecording();
    std::vector<std::unique_ptr<HostedQuor>> hosts;
    for (int i = 0; i < 6; ++i) {
        hosts.push_back(std::make_unique<HostedQuor>());
    }
    const std::vector<Recording> recordings = playInTurns(hosts);
    for (std::size_t i = 0; i < recordings.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(recordings[i].left, reference.left);
        EXPECT_EQ(recordings[i].right, reference.right);
    }
}

TEST(Lifecycle, InstancesBuiltOnFourThreadsAtOnceSoundLikeOneAlone) {
    constexpr int kThreads = 4;
    constexpr int kInstancesPerThread = 3;
    const Recording reference = referenceRecording();
    // The library stays loaded from here on, as a host keeps it while it
    // creates instances, but no instance exists yet: the threads race in the
    // instrument's first construction (its process-wide tables), not in the
    // dynamic loader, whose own locking ThreadSanitizer cannot see.
    const DynamicLibrary keepLoaded(kPluginPath);

    std::vector<std::vector<Recording>> results(kThreads);
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            start.arrive_and_wait();
            std::vector<std::unique_ptr<HostedQuor>> hosts;
            for (int i = 0; i < kInstancesPerThread; ++i) {
                hosts.push_back(std::make_unique<HostedQuor>());
            }
            results[static_cast<std::size_t>(t)] = playInTurns(hosts);
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kInstancesPerThread; ++i) {
            SCOPED_TRACE(testing::Message() << "thread " << t << ", instance " << i);
            const Recording& heard =
                results[static_cast<std::size_t>(t)][static_cast<std::size_t>(i)];
            EXPECT_EQ(heard.left, reference.left);
            EXPECT_EQ(heard.right, reference.right);
        }
    }
}

} // namespace
} // namespace quor::validation
