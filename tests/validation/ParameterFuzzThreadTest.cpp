// Automation as broken hosts and automation curves send it: indices outside
// the table, values that are not numbers, infinite, huge or out of range, from
// the audio thread between blocks and from a second thread at the same time,
// while the tempo, the sample rate and the notes change too. The output must
// stay finite and nothing may crash; under ThreadSanitizer nothing may race.

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <thread>

namespace quor::validation {
namespace {

using Limits = std::numeric_limits<float>;

constexpr std::array<float, 18> kWildValues{Limits::quiet_NaN(),
                                            -Limits::quiet_NaN(),
                                            Limits::infinity(),
                                            -Limits::infinity(),
                                            1e30f,
                                            -1e30f,
                                            Limits::max(),
                                            -Limits::max(),
                                            Limits::denorm_min(),
                                            -0.0f,
                                            0.0f,
                                            0.5f,
                                            1.0f,
                                            1.0000001f,
                                            -1e-30f,
                                            2.0f,
                                            -1.0f,
                                            1e10f};

// Tempi and rates keep the delay line below a few megabytes here: every
// switch-off of the delay clears the whole line, and the other thread flips
// that switch often. The fuzzer and the real-time checks take the extremes.
constexpr std::array<double, 11> kWildTempi{120.0,
                                            0.0,
                                            -60.0,
                                            std::numeric_limits<double>::quiet_NaN(),
                                            std::numeric_limits<double>::infinity(),
                                            1e30,
                                            1e-30,
                                            999.0,
                                            123.456,
                                            60.0,
                                            300.0};

// Sample rates a broken host might set between blocks, processing off.
constexpr std::array<double, 8> kWildRates{22050.0, 48000.0, 0.0,     -1.0,
                                           1e9,     8000.0,  44100.5, 96000.0};

class WildAutomation {
public:
    explicit WildAutomation(std::uint32_t seed) : random(seed) {}

    std::int32_t index() {
        switch (std::uniform_int_distribution<int>(0, 15)(random)) {
        case 0:
            return std::numeric_limits<std::int32_t>::min();
        case 1:
            return std::numeric_limits<std::int32_t>::max();
        default:
            return std::uniform_int_distribution<std::int32_t>(-3, kNumParams + 3)(random);
        }
    }

    float value() {
        switch (std::uniform_int_distribution<int>(0, 3)(random)) {
        case 0:
            return kWildValues[std::uniform_int_distribution<std::size_t>(0, kWildValues.size() -
                                                                                 1)(random)];
        case 1:
            return std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        default:
            return std::uniform_real_distribution<float>(0.0f, 1.0f)(random);
        }
    }

    template <typename T, std::size_t N> T pick(const std::array<T, N>& table) {
        return table[std::uniform_int_distribution<std::size_t>(0, N - 1)(random)];
    }

    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }

private:
    std::mt19937 random;
};

// Calls through the descriptor itself: the host class would filter out the
// indices this test wants the plug-in to see.
void setRaw(vst::AEffect& effect, std::int32_t index, float value) {
    effect.setParameter(&effect, index, value);
}

float getRaw(vst::AEffect& effect, std::int32_t index) {
    return effect.getParameter(&effect, index);
}

void readTexts(VstPlugin& plugin, std::int32_t index) {
    std::array<char, 512> text{};
    for (const std::int32_t opcode :
         {vst::effGetParamName, vst::effGetParamLabel, vst::effGetParamDisplay}) {
        plugin.dispatch(opcode, index, 0, text.data());
    }
}

TEST(ParameterFuzzThread, WildAutomationFromTheAudioThreadAndAnotherKeepsTheOutputFinite) {
    HostedQuor host;
    VstPlugin& plugin = host.plugin();
    vst::AEffect& effect = plugin.descriptor();
    // A patch that keeps every stage busy, so wild values meet running state.
    plugin.setParameter(kDelayOn, 1.0f);
    plugin.setParameter(kFilterEgOn, 1.0f);
    plugin.setParameter(kFilterSlopeType, 1.0f);

    std::atomic<bool> rendering{true};
    std::atomic<int> blocksDone{0};
    std::atomic<int> otherRounds{0};
    std::thread automation([&] {
        WildAutomation wild(99);
        while (rendering.load() || otherRounds.load() < 200) {
            // A few calls per block, as automation comes: racing, not flooding.
            if (rendering.load() && otherRounds.load() > 8 * (blocksDone.load() + 1)) {
                std::this_thread::yield();
                continue;
            }
            const std::int32_t index = wild.index();
            setRaw(effect, index, wild.value());
            getRaw(effect, wild.index());
            readTexts(plugin, index);
            otherRounds.fetch_add(1);
        }
    });

    WildAutomation wild(7);
    bool finite = true;
    for (int block = 0; block < 500 && finite; ++block) {
        if (block % 60 == 59) {
            host.changeSampleRate(wild.pick(kWildRates));
        }
        if (block % 7 == 0) {
            host.setTempo(wild.pick(kWildTempi));
        }
        for (int n = wild.between(0, 4); n > 0; --n) {
            setRaw(effect, wild.index(), wild.value());
        }
        if (block % 5 == 0) {
            const auto key = static_cast<std::uint8_t>(wild.between(0, 255));
            const auto status = static_cast<std::uint8_t>(wild.between(0, 3) == 0 ? 0x80 : 0x90);
            host.sendMidi({status, key, static_cast<std::uint8_t>(wild.between(0, 255))});
        }
        const int frames = wild.between(0, 700);
        host.renderBlock(frames);
        finite = isFinite(host.left(frames)) && isFinite(host.right(frames));
        getRaw(effect, wild.index());
        blocksDone = block + 1;
    }
    rendering = false;
    automation.join();
    EXPECT_TRUE(finite);
    EXPECT_GE(otherRounds.load(), 200);
}

} // namespace
} // namespace quor::validation
