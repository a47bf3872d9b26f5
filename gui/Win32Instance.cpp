#include "gui/Win32Instance.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace quor::gui {

void* hInstance = nullptr;

namespace {
// Any object of ours will do: its address lies inside our module's image.
const char moduleAnchor = 0;
} // namespace

void* win32ModuleHandle() {
    if (hInstance != nullptr) {
        return hInstance;
    }
    HMODULE module = nullptr;
    // Unchanged reference count: the module is ours, it cannot go away while
    // this code runs.
    if (GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                               GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                           reinterpret_cast<LPCWSTR>(&moduleAnchor), &module) == 0) {
        return nullptr;
    }
    return module;
}

} // namespace quor::gui
