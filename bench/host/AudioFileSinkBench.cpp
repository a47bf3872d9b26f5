/*
 * Times how long AudioFileSink needs to write one second of stereo, as float WAV and as raw
 * samples, at several block sizes. Both benchmarks go through writeSecond(), whose timed loop
 * covers the whole cycle of inspecting the target, opening, writing and committing.
 */
#include "host/AudioFileSink.h"
#include "host/OutputTarget.h"

#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace quor {
namespace {

// One second of stereo at 44100 Hz, written in blocks of range(0) frames:
// the cost per frame should not grow as the blocks shrink.
constexpr int kFrames = 44100;

void writeSecond(benchmark::State& state, SampleFormat format) {
    const auto block = static_cast<int>(state.range(0));
    // The process id keeps two benchmark processes running at once from writing to the same file.
    const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                       ("quor-sink-bench-" + std::to_string(getpid()) + ".wav");
    std::vector<float> left(static_cast<std::size_t>(block), 0.25f);
    std::vector<float> right(static_cast<std::size_t>(block), -0.25f);
    const std::array<const float*, 2> channels{left.data(), right.data()};
    for (auto _ : state) {
        auto sink = AudioFileSink::open(OutputTarget::inspect(path), 2, 44100, format, kFrames);
        for (int done = 0; done < kFrames; done += block) {
            // The last block may be short: at 256 frames, 172 full blocks leave 68. The buffers
            // hold one block and are reused for each write.
            sink->write(channels, std::min(block, kFrames - done));
        }
        sink->commit();
    }
    // After the loop, so that the removal is not timed.
    std::filesystem::remove(path);
    state.SetItemsProcessed(state.iterations() * kFrames);
}

void BM_WriteWav(benchmark::State& state) {
    writeSecond(state, SampleFormat::Float32);
}
void BM_WriteRaw(benchmark::State& state) {
    writeSecond(state, SampleFormat::Raw);
}
BENCHMARK(BM_WriteWav)->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRaw)->Arg(1)->Arg(16)->Arg(256)->Arg(4096)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace quor
