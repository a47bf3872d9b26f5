// libFuzzer entry: every input is one host session on one format's built
// module, the first byte choosing the format. Build and run with
// tests/fuzz/run-fuzz.sh (clang, ASan, UBSan, coverage).

#include "tests/conformance/FormatDriver.h"
#include "tests/fuzz/FormatSession.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

// One instance of every format lives as long as the fuzzer, so that no module
// is ever unloaded: libFuzzer keeps counting coverage in a module's memory,
// and a session that closed the last instance would unmap it under it.
extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    // Never destroyed: at exit the LV2 host's world may be gone before it.
    static auto* const keptLoaded =
        new std::vector<std::unique_ptr<quor::conformance::FormatDriver>>();
    for (const std::string& format : quor::conformance::formatNames()) {
        keptLoaded->push_back(quor::conformance::makeDriver(format));
        keptLoaded->back()->start(44100.0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quor::fuzz::SessionReport report =
        quor::fuzz::runFormatSession(std::span<const std::uint8_t>(data, size));
    if (!report.ok()) {
        std::fprintf(stderr, "format session broke a promise after %d calls: %s\n", report.calls,
                     report.fault.c_str());
        std::abort();
    }
    return 0;
}
