// libFuzzer entry: every input is one host session on one format's built
// module, the first byte choosing the format. Build and run with
// tests/fuzz/run-fuzz.sh (clang, ASan, UBSan, coverage).

#include "tests/fuzz/FormatSession.h"

#include <cstdio>
#include <cstdlib>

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
