/*
 * Loads two small test instruments whose paths the build supplies as macros, one exporting
 * VSTPluginMain and the other main, and looks up symbols in them. Load failures must surface as
 * HostError.
 */
#include "host/DynamicLibrary.h"
#include "host/HostError.h"

#include <gtest/gtest.h>

namespace quor {
namespace {

TEST(DynamicLibraryTest, FindsExportedSymbolsOnly) {
    const DynamicLibrary library(QUOR_TEST_INSTRUMENT);
    EXPECT_NE(library.symbol("VSTPluginMain"), nullptr);
    // A name the library doesn't export gives null instead of an exception, and so does a null
    // name.
    EXPECT_EQ(library.symbol("main"), nullptr);
    EXPECT_EQ(library.symbol("noSuchSymbol"), nullptr);
    EXPECT_EQ(library.symbol(nullptr), nullptr);

    const DynamicLibrary legacy(QUOR_TEST_INSTRUMENT_MAIN);
    EXPECT_NE(legacy.symbol("main"), nullptr);
    EXPECT_EQ(legacy.symbol("VSTPluginMain"), nullptr);
}

TEST(DynamicLibraryTest, MovesOwnership) {
    DynamicLibrary first(QUOR_TEST_INSTRUMENT);
    DynamicLibrary second(std::move(first));
    EXPECT_NE(second.symbol("VSTPluginMain"), nullptr);
    // The moved-from object has let go of the library but must still answer, with null.
    EXPECT_EQ(first.symbol("VSTPluginMain"), nullptr); // NOLINT(bugprone-use-after-move)
}

TEST(DynamicLibraryTest, ReportsAMissingOrBrokenFile) {
    try {
        DynamicLibrary library("/no/such/Quor.so");
        FAIL() << "loaded a missing file";
    } catch (const HostError& error) {
        // The message has to name the path that failed.
        EXPECT_NE(std::string(error.what()).find("/no/such/Quor.so"), std::string::npos);
    }
    // A text file is no library.
    EXPECT_THROW(DynamicLibrary(QUOR_EXAMPLES_DIR "/demo.patch"), HostError);
}

} // namespace
} // namespace quor
