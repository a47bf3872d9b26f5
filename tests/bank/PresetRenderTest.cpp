// quor-render's --preset plays exactly the patch file, and the same audio as
// the instrument loaded with the compiled-in values.
#include "bank/FactoryBank.h"

#include "TestPhrase.h"
#include "host/RenderApp.h"
#include "tests/host/MidiBuilder.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>

namespace quor {
namespace {

namespace fs = std::filesystem;

// Reads the file as bare floats in the machine's own byte order. Bytes left over are dropped: 10
// bytes give 2 samples. A file that cannot be opened gives an empty vector, which is why the tests
// check for that.
std::vector<float> rawSamples(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    std::vector<float> samples(text.size() / sizeof(float));
    std::memcpy(samples.data(), text.data(), samples.size() * sizeof(float));
    return samples;
}

std::string lowerCase(std::string_view text) {
    std::string lower;
    for (const char c : text) {
        lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return lower;
}

class PresetRenderTest : public ::testing::Test {
protected:
    int run(const std::vector<std::string>& arguments) {
        // Errors are cleared for each run, so a failed check shows the last run's messages only;
        // out keeps growing within a test.
        err.str("");
        return RenderApp(out, err, false).run(arguments);
    }

    // The settings go last, in the order given. The name becomes the output file's name, so two
    // renderings under different names can't overwrite each other.
    std::vector<float> render(const std::string& name, const std::vector<std::string>& settings) {
        const fs::path output = folder / (name + ".raw");
        std::vector<std::string> arguments{
            song.string(), "-o",  output.string(), "--plugin", QUOR_PLUGIN_PATH,
            "--format",    "raw", "--tail",        "4",        "--quiet"};
        arguments.insert(arguments.end(), settings.begin(), settings.end());
        EXPECT_EQ(run(arguments), 0) << err.str();
        return rawSamples(output);
    }

    void SetUp() override { testing::MidiBuilder::write(song, testing::TestPhrase::midiFile()); }

    quor::testing::TemporaryFolder folder;
    // Must stay below folder: members are initialised in the order they are declared, and this one
    // uses it.
    fs::path song = folder / "phrase.mid";
    std::ostringstream out;
    std::ostringstream err;
};

TEST_F(PresetRenderTest, APresetByNameSoundsAsItsPatchFileAndAsTheInstrumentLoadedWithIt) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(QUOR_PRESETS_DIR)) {
        if (entry.path().extension() == ".patch") {
            files.push_back(entry.path());
        }
    }
    // Each preset looks up its file below; the equal count helps to catch a patch file that has no
    // preset.
    ASSERT_EQ(files.size(), FactoryBank::presets().size());
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        SCOPED_TRACE(std::string(preset.name));
        const auto file = std::find_if(files.begin(), files.end(), [&](const fs::path& path) {
            // Matches by file name without its extension, so "acid-bass.patch" in any subfolder
            // serves the key "acid-bass".
            return path.stem() == preset.key;
        });
        ASSERT_NE(file, files.end());
        // Lower case sends the lookup that ignores case through the command line as well.
        const auto byName = render("by-name", {"--preset", lowerCase(preset.name)});
        const auto byFile = render("by-file", {"--patch", file->string()});
        ASSERT_FALSE(byName.empty());
        EXPECT_TRUE(byName == byFile) << "--preset and --patch differ";
        // The raw samples are interleaved stereo, so 8 floats are 4 frames. Taking the length from
        // the file gives both renderings the same size, and they must then match without any
        // tolerance.
        const auto inProcess = testing::TestPhrase::render(
            preset.values, static_cast<std::uint32_t>(byName.size() / 2));
        EXPECT_TRUE(byName == inProcess) << "quor-render and the instrument differ";
    }
}

TEST_F(PresetRenderTest, LaterSettingsOverrideThePreset) {
    const FactoryPreset& preset = FactoryBank::presets().front();
    // The --param stands before the --preset here and still has to win: if the preset put its own
    // Main Amp back, the output would not be silent.
    const auto quieter =
        render("quieter", {"--param", "Main Amp=-oo dB", "--preset", std::string(preset.name)});
    // all_of is true for an empty range, so without this check a missing output would pass as
    // silence.
    ASSERT_FALSE(quieter.empty());
    EXPECT_TRUE(std::all_of(quieter.begin(), quieter.end(), [](float s) { return s == 0.0f; }));
}

TEST_F(PresetRenderTest, AnUnknownPresetIsAUsageErrorNamingTheBank) {
    // A refused run must answer 2, name at least the bank's first preset, and leave no output file
    // behind.
    EXPECT_EQ(run({song.string(), "-o", (folder / "x.wav").string(), "--preset", "Kazoo"}), 2);
    EXPECT_NE(err.str().find(std::string(FactoryBank::presets().front().name)), std::string::npos)
        << err.str();
    EXPECT_FALSE(fs::exists(folder / "x.wav"));
}

TEST_F(PresetRenderTest, ListPresetsPrintsEveryNameCategoryAndDescription) {
    ASSERT_EQ(run({"--list-presets"}), 0) << err.str();
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        const std::string line = std::string(preset.name) + "\t" + std::string(preset.category) +
                                 "\t" + std::string(preset.description) + "\n";
        // Looks for each line anywhere in the output, so neither the order nor additional lines
        // are checked.
        EXPECT_NE(out.str().find(line), std::string::npos) << line;
    }
}

} // namespace
} // namespace quor
