// The library's exported entry points. Only the plug-in module is built from
// this file (with default symbol visibility; the export map keeps everything
// else local): a test program linking the instrument must keep its own main.

#include "plugin/PluginEntry.h"

extern "C" {

// [UI thread] The host's first call.
vst::AEffect* VSTPluginMain(vst::HostCallback host) {
    return quor::enterPlugin(host);
}

#if defined(__ELF__)
// Older hosts look the entry up as "main". The alias is the same function at
// the same address, without declaring a C++ main. (Windows exports the second
// name through the module definition file.)
vst::AEffect* vstMainAlias(vst::HostCallback host) __asm__("main")
    __attribute__((alias("VSTPluginMain")));
#endif

} // extern "C"
