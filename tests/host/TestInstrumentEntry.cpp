/*
 * Exports the instrument under the entry name VSTPluginMain.
 */
#include "tests/host/TestInstrument.h"

extern "C" __attribute__((visibility("default"))) vst::AEffect*
VSTPluginMain(vst::HostCallback host) {
    return quor::testing::TestInstrument::create(host);
}
