/*
 * Checks the compiled-in bank against what must agree with it: the patch files, the level limits,
 * the phrase file and the manual's table. The patch files are loaded once and shared between
 * tests, while levels come from rendering each preset in-process with the test phrase.
 */
#include "bank/FactoryBank.h"

#include "TestPhrase.h"
#include "bank/BankWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

namespace quor {
namespace {

// The frames after the phrase's last note-off in which its release and
// echoes still count towards the peak.
constexpr std::uint32_t kPhraseFrames = 8 * 22050 + 4 * 44100;

const std::vector<PresetFile>& patchFiles() {
    static const std::vector<PresetFile> bank = PresetFile::loadBank(QUOR_PRESETS_DIR);
    return bank;
}

// Compares bit patterns: 0.0 and -0.0 differ here, though == calls them equal.
bool sameBits(float a, float b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST(FactoryBankTest, TheCompiledBankIsThePatchFiles) {
    const auto compiled = FactoryBank::presets();
    const auto& files = patchFiles();
    // Stops the test on a mismatch, because the loop below uses one index for both banks. The
    // order must therefore agree as well.
    ASSERT_EQ(compiled.size(), files.size());
    ASSERT_GE(compiled.size(), 48u);
    for (std::size_t i = 0; i < compiled.size(); ++i) {
        SCOPED_TRACE(files[i].name);
        EXPECT_EQ(compiled[i].name, files[i].name);
        EXPECT_EQ(compiled[i].category, files[i].category);
        EXPECT_EQ(compiled[i].description, files[i].description);
        EXPECT_EQ(compiled[i].key, files[i].key());
        const auto values = files[i].values();
        for (std::size_t p = 0; p < values.size(); ++p) {
            EXPECT_TRUE(sameBits(compiled[i].values[p], values[p])) << parameterTable[p].symbol;
        }
    }
}

TEST(FactoryBankTest, FindsAPresetByNameInAnyCaseOrByKey) {
    const auto bank = FactoryBank::presets();
    // With the last entry as the goal, a search that always answers the first one fails.
    const std::size_t last = bank.size() - 1;
    std::string shouted(bank[last].name);
    for (char& c : shouted) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    EXPECT_EQ(FactoryBank::find(shouted), last);
    EXPECT_EQ(FactoryBank::find(bank[last].key), last);
    EXPECT_EQ(FactoryBank::find("No Such Sound"), std::nullopt);
    EXPECT_EQ(FactoryBank::find(""), std::nullopt);
}

TEST(FactoryBankTest, EveryPresetPeaksBetweenMinusSixAndMinusOneDecibelsUnlessMeantQuiet) {
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        const double peak = testing::TestPhrase::peakDecibels(
            testing::TestPhrase::render(preset.values, kPhraseFrames));
        // The description's wording picks the limits. A peak of -9 dB passes only with this phrase
        // in it, and -0.5 dB fails either way. Even silence, at minus infinity, passes this
        // branch.
        if (preset.description.find("meant to be quiet") != std::string_view::npos) {
            EXPECT_LT(peak, -1.0) << preset.name;
            continue;
        }
        EXPECT_GE(peak, -6.0) << preset.name;
        EXPECT_LE(peak, -1.0) << preset.name;
    }
}

// The manual's pictures play the phrase from a file; it must be the phrase
// the levels are measured with (QUOR_UPDATE_GOLDEN=1 rewrites it).
TEST(FactoryBankTest, ThePhraseFileIsTheTestPhrase) {
    const std::vector<std::uint8_t> phrase = testing::TestPhrase::midiFile();
    if (std::getenv("QUOR_UPDATE_GOLDEN") != nullptr) {
        // The unnamed stream is closed at the end of this statement, so the read below sees the
        // complete new file.
        std::ofstream(QUOR_TEST_PHRASE_FILE, std::ios::binary)
            .write(reinterpret_cast<const char*>(phrase.data()),
                   static_cast<std::streamsize>(phrase.size()));
    }
    std::ifstream in(QUOR_TEST_PHRASE_FILE, std::ios::binary);
    ASSERT_TRUE(in) << QUOR_TEST_PHRASE_FILE;
    const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in), {}};
    EXPECT_EQ(file, phrase);
}

TEST(FactoryBankTest, TheManualsTableIsCurrent) {
    std::ifstream in(QUOR_PRESETS_MANUAL, std::ios::binary);
    ASSERT_TRUE(in) << QUOR_PRESETS_MANUAL;
    std::ostringstream manual;
    manual << in.rdbuf();
    // The manual must equal the generated table byte for byte, line endings included, so text
    // added by hand fails here.
    EXPECT_EQ(manual.str(), BankWriter(patchFiles()).manualTable())
        << "run: quor-preset-bank presets manual docs/presets.md";
}

} // namespace
} // namespace quor
