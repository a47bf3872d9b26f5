// The Windows loader's call into the plug-in module. Kept apart from the
// exported entries so that only Windows builds compile it.

#include "gui/Win32Instance.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

// [loader thread, under the loader lock] Runs on every attach and detach.
// It only records the module handle: the kit registers its window class and
// finds the editor's bitmaps under it. Anything more here (a LoadLibrary, a
// window) could deadlock the loader, and a plain store cannot throw, so
// nothing unwinds into the loader.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) noexcept {
    quor::gui::hInstance = instance;
    return TRUE;
}
