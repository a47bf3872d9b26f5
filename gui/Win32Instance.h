#pragma once

namespace quor::gui {

// The HINSTANCE of the module the kit is linked into: stored by DllMain on
// the loader's thread before the host calls anything else, then read on the
// UI thread. The kit registers its window class under it and loads the
// editor's bitmaps from its resources. Only Windows builds define it.
extern void* hInstance;

// [any thread] hInstance, or, while it is still null (a program rather than
// a plug-in, or a host that never let DllMain run), the module that holds the
// kit's own code: the same module in a plug-in build.
void* win32ModuleHandle();

} // namespace quor::gui
