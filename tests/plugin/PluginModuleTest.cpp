// The built module as a host loads it: by path, through its exported names.

#include "tests/plugin/TestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <dlfcn.h>
#include <memory>
#include <set>
#include <string>

namespace quor::test {
namespace {

// Loads the built module with dlopen and checks it from outside: both exported names give one
// address, a note sounds through the entry found by name, and nm lists no other symbols. Each test
// opens its own handle, which closes at the end of scope. Hosts are declared after the handle, so
// they are destroyed before the code they call can be unloaded.
constexpr const char* kModulePath = QUOR_MODULE_PATH;

struct ModuleCloser {
    void operator()(void* module) const { dlclose(module); }
};
using Module = std::unique_ptr<void, ModuleCloser>;

// RTLD_NOW makes an unresolved symbol fail here instead of at its first call. On failure the
// handle is null and dlclose is not run.
Module openModule() {
    return Module(dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL));
}

TEST(PluginModule, ExportsBothEntryNamesAsOneFunction) {
    const Module module = openModule();
    ASSERT_NE(module, nullptr) << dlerror();
    void* const entry = dlsym(module.get(), "VSTPluginMain");
    void* const oldEntry = dlsym(module.get(), "main");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry, oldEntry);
}

TEST(PluginModule, LoadsRendersAndClosesThroughTheExportedEntry) {
    const Module module = openModule();
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry = reinterpret_cast<vst::EntryProc>(dlsym(module.get(), "main"));
    ASSERT_NE(entry, nullptr);

    TestHost refusing(0);
    EXPECT_EQ(refusing.load(entry), nullptr);

    TestHost host;
    vst::AEffect* const effect = host.load(entry);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->uniqueID, 0x51756F72);
    EXPECT_EQ(host.text(vst::effGetProductString, 0), "Quor");
    EXPECT_EQ(host.countOf(vst::audioMasterWantMidi), 1);
    auto on = midiEvent(0x90, 60, 100);
    host.sendEvents({reinterpret_cast<vst::VstEvent*>(&on)});
    host.process(64);
    // Frame 10 is read because a waveform may start at exactly zero.
    EXPECT_NE(host.left[10], 0.0f);
    EXPECT_EQ(host.close(), 1);
}

TEST(PluginModule, DynamicSymbolTableHoldsOnlyTheEntryNames) {
    if (std::system("command -v nm > /dev/null 2>&1") != 0) {
        GTEST_SKIP() << "nm is not installed";
    }
    // The quotes keep a path with spaces as one shell word.
    const std::string command = std::string("nm -D --defined-only '") + kModulePath + "'";
    FILE* const pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::set<std::string> names;
    std::array<char, 512> line{};
    while (std::fgets(line.data(), static_cast<int>(line.size()), pipe) != nullptr) {
        std::string text(line.data());
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
            text.pop_back();
        }
        // The name follows the last space: "0000000000001139 T main" gives "main".
        const auto space = text.rfind(' ');
        names.insert(space == std::string::npos ? text : text.substr(space + 1));
    }
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(names, (std::set<std::string>{"VSTPluginMain", "main"}));
}

} // namespace
} // namespace quor::test
