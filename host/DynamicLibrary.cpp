/*
 * Wraps the system's library loader behind one owning handle. The constructor loads or throws,
 * symbol() looks names up, and release() is the one place that unloads, shared by the destructor
 * and move assignment. A null handle means "owns nothing", the state a moved-from object is left
 * in.
 */
#include "host/DynamicLibrary.h"

#include "host/HostError.h"

#include <utility>

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace quor {

namespace {

#ifdef _WIN32
std::string lastSystemError() {
    // Read before anything else, since a later system call can overwrite the thread's error code.
    const DWORD code = GetLastError();
    char text[512] = {};
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                       text, static_cast<DWORD>(sizeof text), nullptr);
    std::string message(text, length);
    // System messages end in a line break, which would split the one-line error. If no text was
    // found the length is 0, and the bare code is reported instead.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) {
        message.pop_back();
    }
    return message.empty() ? "error " + std::to_string(code) : message;
}
#endif

} // namespace

DynamicLibrary::DynamicLibrary(const std::filesystem::path& path) : libraryPath(path) {
#ifdef _WIN32
    handle = LoadLibraryW(path.c_str());
    if (handle == nullptr) {
        throw HostError("cannot load plug-in '" + path.string() + "': " + lastSystemError());
    }
#else
    // A path without a slash would make dlopen search the library path; a
    // plug-in named on the command line is a file, so anchor it.
    const std::filesystem::path anchored =
        path.has_parent_path() ? path : std::filesystem::path(".") / path;
    // RTLD_LOCAL keeps two plug-ins' symbols from resolving against each other;
    // RTLD_NOW reports missing symbols here rather than mid-render.
    handle = dlopen(anchored.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        // dlerror() may return null, and building a string from null is undefined.
        const char* reason = dlerror();
        throw HostError("cannot load plug-in '" + path.string() +
                        "': " + (reason != nullptr ? reason : "unknown reason"));
    }
#endif
}

DynamicLibrary::~DynamicLibrary() {
    release();
}

// Clearing the source's handle keeps its destructor from unloading the library now owned here.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle(std::exchange(other.handle, nullptr)), libraryPath(std::move(other.libraryPath)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    // Without this test, assigning an object to itself would unload its own library.
    if (this != &other) {
        release();
        handle = std::exchange(other.handle, nullptr);
        libraryPath = std::move(other.libraryPath);
    }
    return *this;
}

void* DynamicLibrary::symbol(const char* name) const noexcept {
    // The handle is null after a move. Some systems take a null handle in dlsym as a request to
    // search the whole process, which could find a foreign symbol.
    if (handle == nullptr || name == nullptr) {
        return nullptr;
    }
#ifdef _WIN32
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
#else
    return dlsym(handle, name);
#endif
}

// Addresses obtained from symbol() are invalid after this. Clearing the handle makes a second call
// harmless.
void DynamicLibrary::release() noexcept {
    if (handle == nullptr) {
        return;
    }
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
    handle = nullptr;
}

} // namespace quor
