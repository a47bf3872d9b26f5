// The demo song through every plug-in format's build of Quor, and through
// amsynth's VST 2 build with its own default patch, in one run: how fast each
// format plays the same song, and how that compares with amsynth. Each
// iteration plays the whole song; loading, setting up and reading the song
// happen before any timing. Before timing, every format's audio is checked
// against the VST 2 build's, bit for bit, so a format that renders nothing
// (or something else) cannot look fast.

#include "bench/formats/ClapPlayer.h"
#include "bench/formats/DemoSong.h"
#include "bench/formats/Lv2Player.h"
#include "bench/formats/RatioReporter.h"
#include "bench/formats/Vst2Player.h"
#ifdef QUOR_VST3_BUNDLE_PATH
#include "bench/formats/Vst3Player.h"
#endif

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace quor::bench {
namespace {

constexpr std::uint32_t kSampleRate = 44100;
constexpr int kBlockSize = 256;
constexpr double kTailSeconds = 2.0;
constexpr const char* kBenchmarkPrefix = "BM_DemoSong/";
// Serves both as the contender's name and, behind the prefix, as the benchmark name the reporter
// looks up; the two must match or no ratio is printed.
constexpr const char* kReference = "amsynth_vst2";

// isQuor decides two things: whether the audio must match the first contender's bit for bit, and
// whether the contender gets a line among the ratios.
struct Contender {
    std::string name;
    std::unique_ptr<SongPlayer> player;
    bool isQuor;
};

// The first entry is the one audioChecks() compares the others with, so it must be a Quor build.
// The players keep a reference to the song, which therefore has to outlive them.
std::vector<Contender> contenders(const DemoSong& song) {
    std::vector<Contender> all;
    all.push_back({"vst2",
                   std::make_unique<Vst2Player>(QUOR_VST2_PATH, song, Vst2Player::Patch::demo),
                   true});
    all.push_back({"lv2", std::make_unique<Lv2Player>(song), true});
    all.push_back({"clap", std::make_unique<ClapPlayer>(song), true});
#ifdef QUOR_VST3_BUNDLE_PATH
    all.push_back({"vst3", std::make_unique<Vst3Player>(QUOR_VST3_BUNDLE_PATH, song), true});
#endif
    // The comparison is optional: without this plug-in the formats are still checked and timed,
    // and printRatios() reports that it has no reference time.
    if (std::filesystem::exists(QUOR_AMSYNTH_PATH)) {
        all.push_back({kReference,
                       std::make_unique<Vst2Player>(QUOR_AMSYNTH_PATH, song,
                                                    Vst2Player::Patch::pluginDefault),
                       false});
    } else {
        std::fprintf(stderr, "%s not found (Debian package amsynth): no comparison with it\n",
                     QUOR_AMSYNTH_PATH);
    }
    return all;
}

// Stricter than comparing floats: 0.0 and -0.0 count as different. The sizes are compared first,
// so memcmp never reads past the shorter vector.
bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// Peak of the left channel. An empty rendering gives 0, the same as silence, so audioChecks()
// rejects both.
float loudest(const Rendering& rendering) {
    float peak = 0.0f;
    for (const float sample : rendering.left) {
        peak = std::max(peak, std::abs(sample));
    }
    return peak;
}

// Every Quor format against the first, once, before anything is timed; the
// others must at least make a sound.
bool audioChecks(std::vector<Contender>& all) {
    const Rendering reference = all.front().player->record();
    // Silence has to be ruled out first: if every build were silent, their bits would agree.
    // Without a usable reference the other comparisons mean nothing, so the check stops here.
    if (loudest(reference) <= 0.0f) {
        std::fprintf(stderr, "FAIL: the %s build plays the demo song as silence\n",
                     all.front().name.c_str());
        return false;
    }
    // From here on a failure is noted and the loop goes on, so one run names every format that
    // differs.
    bool agree = true;
    for (std::size_t i = 1; i < all.size(); ++i) {
        const Rendering heard = all[i].player->record();
        if (!all[i].isQuor) {
            if (loudest(heard) <= 0.0f) {
                std::fprintf(stderr, "FAIL: %s plays the demo song as silence\n",
                             all[i].name.c_str());
                agree = false;
            }
            continue;
        }
        if (!sameBits(heard.left, reference.left) || !sameBits(heard.right, reference.right)) {
            std::fprintf(stderr, "FAIL: %s does not play the demo song with the bits of %s\n",
                         all[i].name.c_str(), all.front().name.c_str());
            agree = false;
        }
    }
    if (agree) {
        std::printf("The demo song (%zu frames) has the same bits in every Quor format.\n",
                    reference.left.size());
    }
    return agree;
}

void playSong(benchmark::State& state, SongPlayer& player, const DemoSong& song) {
    for (auto _ : state) {
        player.play();
    }
    // Both counters scale a per-iteration amount by the iterations and divide by the time.
    // Inverted, the first is seconds per frame, which the console prints with a prefix: 1,000,000
    // frames in 0.1 s are 100n. The second is song seconds per second spent: a 60 s song played in
    // 0.5 s gives 120.
    const auto frames = static_cast<double>(song.endFrame());
    state.counters["ns/frame"] = benchmark::Counter(
        frames, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["x_realtime"] =
        benchmark::Counter(song.seconds(), benchmark::Counter::kIsIterationInvariantRate);
}

// Returns 2 for an argument the library does not know, 1 when the audio checks fail and 0 after a
// full run.
int run(int argc, char** argv) {
    // Takes the library's own flags out of argv, so that whatever is left counts as unrecognised.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 2;
    }
    const DemoSong song(QUOR_DEMO_DIR "/demo.mid", QUOR_DEMO_DIR "/demo.patch", kSampleRate,
                        kBlockSize, kTailSeconds);
    std::vector<Contender> all = contenders(song);
    if (!audioChecks(all)) {
        return 1;
    }
    for (Contender& contender : all) {
        // The benchmark runs only later, inside RunSpecifiedBenchmarks(), and holds a bare pointer
        // to the player and a reference to the song; both must stay alive until then.
        SongPlayer* const player = contender.player.get();
        benchmark::RegisterBenchmark(
            (kBenchmarkPrefix + contender.name).c_str(),
            [player, &song](benchmark::State& state) { playSong(state, *player, song); })
            ->Unit(benchmark::kMillisecond);
    }
    // Made here rather than left to the library, because the times it gathers during the run are
    // read back by printRatios().
    RatioReporter reporter(kBenchmarkPrefix + std::string(kReference));
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::vector<std::string> quorFormats;
    for (const Contender& contender : all) {
        // The reference is left out, as its ratio to itself would be 1.
        if (contender.isQuor) {
            quorFormats.push_back(kBenchmarkPrefix + contender.name);
        }
    }
    reporter.printRatios(quorFormats);
    benchmark::Shutdown();
    return 0;
}

} // namespace
} // namespace quor::bench

// Players and song files report trouble by throwing; it ends here as one line on stderr and exit
// code 1.
int main(int argc, char** argv) {
    try {
        return quor::bench::run(argc, argv);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "quor_formats_bench: %s\n", error.what());
        return 1;
    }
}
