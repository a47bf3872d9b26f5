// libFuzzer entry: every input is a saved state offered to the instrument.
// Build and run with tests/fuzz/run-fuzz.sh.

#include "tests/fuzz/FormatSession.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const quor::fuzz::SessionReport report =
        quor::fuzz::runStateSession(std::span<const std::uint8_t>(data, size));
    if (!report.ok()) {
        std::fprintf(stderr, "state session: %s\n", report.fault.c_str());
        std::abort();
    }
    return 0;
}
