// Loads Quor.dll as a Windows host does and checks its entry points across
// the module boundary, where a C++ exception must never pass: a host built
// with another compiler cannot catch GCC's exceptions, so one that escaped
// would end the host. The host callbacks below throw at the points where the
// plug-in calls them during its entry (the version question, and the request
// for MIDI during construction); the entry must answer null and return
// normally. A plain program: the cross build has no test framework.
//
// Usage: quor-entry-check.exe PATH\Quor.dll    Exit code 0 when every check passes.

#include "vst/VstAbi.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

namespace {

int failures = 0;

void check(bool passed, const char* what) {
    std::printf("%s: %s\n", passed ? "ok" : "FAIL", what);
    failures += passed ? 0 : 1;
}

// Which host callback throws, if any.
std::int32_t throwingOpcode = -1;
std::intptr_t answerToVersion = vst::kVstVersion;

std::intptr_t host(vst::AEffect* /*effect*/, std::int32_t opcode, std::int32_t /*index*/,
                   std::intptr_t /*value*/, void* /*ptr*/, float /*opt*/) {
    if (opcode == throwingOpcode) {
        throw std::runtime_error("host callback failed");
    }
    return opcode == vst::audioMasterVersion ? answerToVersion : 0;
}

enum class Outcome { Effect, Null, Escaped };

// The entry called as a host would, except that this host can catch what
// escapes, and says so.
Outcome callEntry(vst::EntryProc entry) {
    try {
        vst::AEffect* const effect = entry(&host);
        if (effect == nullptr) {
            return Outcome::Null;
        }
        const bool described = effect->magic == vst::kEffectMagic && effect->numOutputs == 2;
        effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        return described ? Outcome::Effect : Outcome::Null;
    } catch (...) {
        return Outcome::Escaped;
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quor-entry-check PATH\\Quor.dll\n");
        return 2;
    }
    // DllMain runs here; a failure would fail the load.
    HMODULE const module = LoadLibraryA(argv[1]);
    check(module != nullptr, "LoadLibrary succeeds (DllMain answers success)");
    if (module == nullptr) {
        std::printf("LoadLibrary error %lu\n", GetLastError());
        return 1;
    }
    const auto entry = reinterpret_cast<vst::EntryProc>(
        reinterpret_cast<void*>(GetProcAddress(module, "VSTPluginMain")));
    const auto oldEntry =
        reinterpret_cast<vst::EntryProc>(reinterpret_cast<void*>(GetProcAddress(module, "main")));
    check(entry != nullptr && entry == oldEntry, "VSTPluginMain and main are one function");
    if (entry == nullptr) {
        return 1;
    }

    struct Case {
        const char* what;
        std::int32_t throwing;
        std::intptr_t version;
        Outcome expected;
    };
    const Case cases[] = {
        {"a host that speaks the interface gets an effect", -1, vst::kVstVersion, Outcome::Effect},
        {"a host answering version 0 gets null", -1, 0, Outcome::Null},
        {"a host throwing from the version question gets null, nothing escapes",
         vst::audioMasterVersion, vst::kVstVersion, Outcome::Null},
        {"a host throwing from the MIDI request during construction gets null, nothing "
         "escapes",
         vst::audioMasterWantMidi, vst::kVstVersion, Outcome::Null},
        {"after all that, an effect again", -1, vst::kVstVersion, Outcome::Effect},
    };
    for (const Case& c : cases) {
        throwingOpcode = c.throwing;
        answerToVersion = c.version;
        check(callEntry(entry) == c.expected, c.what);
    }
    throwingOpcode = -1;
    answerToVersion = vst::kVstVersion;
    check(callEntry(oldEntry) == Outcome::Effect, "the entry named main gives an effect too");

    check(FreeLibrary(module) != 0, "FreeLibrary succeeds (DllMain on detach)");
    std::printf("%s\n", failures == 0 ? "entry points ok" : "entry points FAILED");
    return failures == 0 ? 0 : 1;
}
