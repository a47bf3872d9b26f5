// The module's exports: GetPluginFactory, and the entry and exit its
// platform's hosts call around it (ModuleEntry / ModuleExit on Linux,
// InitDll / ExitDll on Windows). This source alone is compiled with default
// visibility, and the version script (QuorVst3.map) or module definition
// (QuorVst3.def) exports nothing else.

#include "vst3/Vst3Abi.h"
#include "vst3/Vst3Factory.h"

#include <atomic>

namespace {

// How many times the host entered the module and has not left it. Nothing
// is set up or torn down: every object builds what it needs.
std::atomic<int> entered{0};

bool enter() noexcept {
    entered.fetch_add(1);
    return true;
}

bool leave() noexcept {
    int current = entered.load();
    while (current > 0 && !entered.compare_exchange_weak(current, current - 1)) {
    }
    return current > 0;
}

} // namespace

// [main thread] The factory, with a reference for the caller.
extern "C" quor::vst3::IPluginFactory* GetPluginFactory() {
    return &quor::vst3::Vst3Factory::instance();
}

#ifdef _WIN32
// [main thread] After the module is loaded, before the factory is asked for.
extern "C" bool InitDll() {
    return enter();
}
// [main thread] Before the module is unloaded.
extern "C" bool ExitDll() {
    return leave();
}
#else
// [main thread] After the module is loaded, with its handle.
extern "C" bool ModuleEntry(void* /*sharedLibraryHandle*/) {
    return enter();
}
// [main thread] Before the module is unloaded.
extern "C" bool ModuleExit() {
    return leave();
}
#endif
