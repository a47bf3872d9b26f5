#include "tests/validation/AudioThreadProbe.h"

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <dlfcn.h>
#include <pthread.h>

// Which interposition this build uses. A sanitizer owns malloc and must keep
// it (it tracks every block), but offers a hook on its allocator; without one
// the program defines the malloc family itself and forwards to glibc's own
// entry points. ThreadSanitizer also owns the lock calls.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define QUOR_PROBE_SANITIZER_ALLOCATOR 1
#else
#define QUOR_PROBE_SANITIZER_ALLOCATOR 0
#endif
#if defined(__SANITIZE_THREAD__)
#define QUOR_PROBE_LOCKS 0
#else
#define QUOR_PROBE_LOCKS 1
#endif

namespace quor::validation {

namespace {

// Plain thread-locals of the executable: reached without a call and without
// allocating, so the hooks may use them even inside malloc.
thread_local int probeDepth = 0;
thread_local std::uint64_t allocationCount = 0;
thread_local std::uint64_t lockCount = 0;

void noteAllocation() noexcept {
    if (probeDepth > 0) {
        ++allocationCount;
    }
}

[[maybe_unused]] void noteLock() noexcept {
    if (probeDepth > 0) {
        ++lockCount;
    }
}

} // namespace

AudioThreadProbe::AudioThreadProbe() noexcept : start{allocationCount, lockCount} {
    ++probeDepth;
}

AudioThreadProbe::~AudioThreadProbe() {
    --probeDepth;
}

AudioCallCounts AudioThreadProbe::counts() const noexcept {
    return {allocationCount - start.allocations, lockCount - start.locks};
}

} // namespace quor::validation

#if QUOR_PROBE_SANITIZER_ALLOCATOR

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*,
                                                                             std::size_t),
                                                         void (*free_hook)(const volatile void*));

namespace quor::validation {
namespace {

void onSanitizerMalloc(const volatile void* /*block*/, std::size_t /*size*/) {
    noteAllocation();
}

void onSanitizerFree(const volatile void* /*block*/) {}

const bool sanitizerHookInstalled =
    __sanitizer_install_malloc_and_free_hooks(&onSanitizerMalloc, &onSanitizerFree) != 0;

} // namespace

bool AudioThreadProbe::seesAllocations() noexcept {
    return sanitizerHookInstalled;
}

} // namespace quor::validation

#else

// glibc's allocator under its second set of names, which exist so that a
// program can put its own malloc in front. free stays glibc's: every block
// still comes from the same allocator.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* block, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void* __libc_valloc(std::size_t size);
void* __libc_pvalloc(std::size_t size);

void* malloc(std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_malloc(size);
}

void* calloc(std::size_t count, std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_calloc(count, size);
}

void* realloc(void* block, std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_realloc(block, size);
}

void* memalign(std::size_t alignment, std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(std::size_t alignment, std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** block, std::size_t alignment, std::size_t size) noexcept {
    quor::validation::noteAllocation();
    const bool powerOfTwo = alignment != 0 && (alignment & (alignment - 1)) == 0;
    if (!powerOfTwo || alignment % sizeof(void*) != 0) {
        return EINVAL;
    }
    void* const aligned = __libc_memalign(alignment, size);
    if (aligned == nullptr) {
        return ENOMEM;
    }
    *block = aligned;
    return 0;
}

void* valloc(std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_valloc(size);
}

void* pvalloc(std::size_t size) noexcept {
    quor::validation::noteAllocation();
    return __libc_pvalloc(size);
}
} // extern "C"

bool quor::validation::AudioThreadProbe::seesAllocations() noexcept {
    return true;
}

#endif

#if QUOR_PROBE_LOCKS

namespace quor::validation {
namespace {

// The next definition of a lock call after ours (glibc's). Looked up on first
// use; dlsym takes its own locks through glibc's internal calls, not these.
template <typename Function>
Function nextDefinition(std::atomic<Function>& slot, const char* name) {
    Function found = slot.load(std::memory_order_acquire);
    if (found == nullptr) {
        found = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        slot.store(found, std::memory_order_release);
    }
    return found;
}

using MutexCall = int (*)(pthread_mutex_t*);
using RwlockCall = int (*)(pthread_rwlock_t*);
using SpinCall = int (*)(pthread_spinlock_t*);

std::atomic<MutexCall> nextMutexLock{nullptr};
std::atomic<MutexCall> nextMutexTrylock{nullptr};
std::atomic<RwlockCall> nextRwlockRdlock{nullptr};
std::atomic<RwlockCall> nextRwlockWrlock{nullptr};
std::atomic<SpinCall> nextSpinLock{nullptr};

} // namespace

bool AudioThreadProbe::seesLocks() noexcept {
    return true;
}

} // namespace quor::validation

extern "C" {

int pthread_mutex_lock(pthread_mutex_t* mutex) noexcept {
    using namespace quor::validation;
    noteLock();
    return nextDefinition(nextMutexLock, "pthread_mutex_lock")(mutex);
}

int pthread_mutex_trylock(pthread_mutex_t* mutex) noexcept {
    using namespace quor::validation;
    noteLock();
    return nextDefinition(nextMutexTrylock, "pthread_mutex_trylock")(mutex);
}

int pthread_rwlock_rdlock(pthread_rwlock_t* lock) noexcept {
    using namespace quor::validation;
    noteLock();
    return nextDefinition(nextRwlockRdlock, "pthread_rwlock_rdlock")(lock);
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) noexcept {
    using namespace quor::validation;
    noteLock();
    return nextDefinition(nextRwlockWrlock, "pthread_rwlock_wrlock")(lock);
}

int pthread_spin_lock(pthread_spinlock_t* lock) noexcept {
    using namespace quor::validation;
    noteLock();
    return nextDefinition(nextSpinLock, "pthread_spin_lock")(lock);
}

} // extern "C"

#else

bool quor::validation::AudioThreadProbe::seesLocks() noexcept {
    return false;
}

#endif
