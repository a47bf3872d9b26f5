#pragma once

#include <filesystem>
#include <string>

namespace quor {

// A shared library loaded by path and unloaded when the object goes. The
// whole platform difference (dlopen on POSIX, LoadLibrary on Windows) lives in
// this class's source, so nothing else of the host needs to know.
// [any thread], but one object is not shared between threads.
class DynamicLibrary {
public:
    // Throws HostError with the system's reason if the library cannot be loaded.
    explicit DynamicLibrary(const std::filesystem::path& path);
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // The address of an exported symbol, or null if the library has none of that name.
    void* symbol(const char* name) const noexcept;

    const std::filesystem::path& path() const noexcept { return libraryPath; }

private:
    void release() noexcept;

    void* handle = nullptr;
    std::filesystem::path libraryPath;
};

} // namespace quor
