#include "tests/host/TestInstrument.h"

// Exported under the old entry name only, as plug-ins of the 2.3 era are.
// C++ reserves the name main for the program's own, so the symbol is named
// through the assembler.
extern "C" __attribute__((visibility("default"))) vst::AEffect*
legacyEntry(vst::HostCallback host) __asm__("main");

vst::AEffect* legacyEntry(vst::HostCallback host) {
    return quor::testing::TestInstrument::create(host);
}
