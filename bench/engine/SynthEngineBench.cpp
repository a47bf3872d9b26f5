#include "common/DenormalGuard.h"
#include "delay/StereoDelay.h"
#include "engine/SynthEngine.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace quor {
namespace {

// Frames per iteration: a typical host block.
constexpr int kBlock = 256;
constexpr std::int32_t kAmp = 0;
constexpr std::int32_t kFilterEnv = 1;
constexpr std::uint8_t kNoteOn = 0x90;
constexpr std::uint8_t kNoteOff = 0x80;
constexpr std::uint8_t kKey = 57;
// About one second of blocks at 44100 Hz: attack and decay of 500 ms each.
constexpr int kBlocksPerSweep = 172;

std::unique_ptr<SynthEngine> makeEngine() {
    auto engine = std::make_unique<SynthEngine>();
    engine->init();
    engine->setSampleRate(44100);
    engine->setTempo(140.0f);
    return engine;
}

// One host block, as every plug-in format renders it.
void renderBlock(SynthEngine& engine) {
    static float left[kBlock];
    static float right[kBlock];
    engine.renderBlock(left, right, kBlock);
    benchmark::DoNotOptimize(left);
    benchmark::DoNotOptimize(right);
    benchmark::ClobberMemory();
}

void countFrames(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * kBlock);
    state.counters["ns/frame"] =
        benchmark::Counter(static_cast<double>(state.iterations() * kBlock),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void setUpDelay(SynthEngine& engine) {
    engine.setDelayOn(true);
    engine.setDelayFeedbackMode(kFeedbackPingPong);
    engine.setDelayFeedback(0.5f);
    engine.setDelayDamp(3000.0f);
}

// (a) Nothing sounds and the delay is off.
void BM_IdleEngine(benchmark::State& state) {
    const DenormalGuard guard;
    auto engine = makeEngine();
    for (auto _ : state) {
        renderBlock(*engine);
    }
    countFrames(state);
}
BENCHMARK(BM_IdleEngine);

// (b) One held note through the oscillators and the amplitude envelope only.
void BM_HeldNoteOscillatorsOnly(benchmark::State& state) {
    const DenormalGuard guard;
    auto engine = makeEngine();
    engine->setFilterOn(false);
    engine->setDelayOn(false);
    engine->setOscillatorWaveform(1, 3);
    engine->setOscillatorPan(0, 0.3f);
    engine->setOscillatorPan(1, -0.6f);
    engine->setEnvelopeSustain(kAmp, 0.8f);
    engine->processMidi(kNoteOn, kKey, 100);
    for (auto _ : state) {
        renderBlock(*engine);
    }
    countFrames(state);
}
BENCHMARK(BM_HeldNoteOscillatorsOnly);

// (c) The whole chain: a resonant 24 dB low-pass swept by the filter envelope
// on every sample, then the ping-pong delay with damping. The note is struck
// again every second so the sweep never settles into its sustain.
void BM_FullChainSweep(benchmark::State& state) {
    const DenormalGuard guard;
    auto engine = makeEngine();
    engine->setOscillatorWaveform(0, 3);
    engine->setOscillatorWaveform(1, 1);
    engine->setFilterOn(true);
    engine->setFilterPassType(kPassLow);
    engine->setFilterSlopeType(2);
    engine->setFilterResonance(0.7f);
    engine->setCutoff(8000.0f);
    engine->setEnvelopeAttack(kFilterEnv, 500);
    engine->setEnvelopeDecay(kFilterEnv, 500);
    engine->setEnvelopeSustain(kFilterEnv, 0.3f);
    engine->setEnvelopeOn(kFilterEnv, true);
    setUpDelay(*engine);
    int block = 0;
    for (auto _ : state) {
        if (block++ % kBlocksPerSweep == 0) {
            engine->processMidi(kNoteOn, kKey, 100);
        }
        renderBlock(*engine);
    }
    countFrames(state);
}
BENCHMARK(BM_FullChainSweep);

// (d) The echoes of a finished note ringing out: the voice is idle and only
// the delay runs.
void BM_DelayTailNoNote(benchmark::State& state) {
    const DenormalGuard guard;
    auto engine = makeEngine();
    setUpDelay(*engine);
    engine->setEnvelopeRelease(kAmp, 50);
    engine->processMidi(kNoteOn, kKey, 100);
    for (int i = 0; i < 40; ++i) {
        renderBlock(*engine);
    }
    engine->processMidi(kNoteOff, kKey, 0);
    for (int i = 0; i < 20; ++i) {
        renderBlock(*engine);
    }
    for (auto _ : state) {
        renderBlock(*engine);
    }
    countFrames(state);
}
BENCHMARK(BM_DelayTailNoNote);

// The reference for (d): the same delay driven directly, in its steady state.
void BM_DelayAlone(benchmark::State& state) {
    const DenormalGuard guard;
    auto delay = std::make_unique<StereoDelay>();
    delay->setOn(true);
    delay->setFeedbackMode(kFeedbackPingPong);
    delay->setFeedback(0.5f);
    delay->setDamp(3000.0f);
    for (auto _ : state) {
        for (int i = 0; i < kBlock; ++i) {
            StereoFrame frame = delay->process(StereoFrame{});
            benchmark::DoNotOptimize(frame);
        }
    }
    countFrames(state);
}
BENCHMARK(BM_DelayAlone);

} // namespace
} // namespace quor
