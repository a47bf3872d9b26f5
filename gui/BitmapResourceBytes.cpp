#include "gui/BitmapResourceBytes.h"

#include "resources/BitmapResources.h"

#ifdef _WIN32
#include "gui/Win32Instance.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#endif

namespace quor::gui {

namespace {

#ifndef _WIN32
std::span<const unsigned char> embeddedBytes(int id) {
    const resources::Blob blob = resources::bitmapResource(id);
    if (blob.data == nullptr) {
        return {};
    }
    return {blob.data, blob.size};
}
#endif

#ifdef _WIN32
// The module's own bitmap resource: an info header and the pixels, mapped
// with the module for as long as it is loaded, so the bytes need no owner.
std::span<const unsigned char> moduleBytes(int id) {
    // Resource ids are 16-bit; anything else would be read as a name pointer.
    if (id < 1 || id > 0xFFFF) {
        return {};
    }
    const auto module = static_cast<HMODULE>(win32ModuleHandle());
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(id), RT_BITMAP);
    if (found == nullptr) {
        return {};
    }
    const DWORD size = SizeofResource(module, found);
    const HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr || size == 0) {
        return {};
    }
    return {static_cast<const unsigned char*>(bytes), size};
}
#endif

} // namespace

std::span<const unsigned char> bitmapResourceBytes(int id) {
#ifdef _WIN32
    // The module carries the pictures as its own resources, so the compiled-in
    // copies are not linked into it at all.
    return moduleBytes(id);
#else
    return embeddedBytes(id);
#endif
}

} // namespace quor::gui
