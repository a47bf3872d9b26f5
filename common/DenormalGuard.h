#pragma once

#include <xmmintrin.h>

namespace quor {

// Flushes subnormal floats to zero while rendering (long feedback tails and
// filter ring-outs would otherwise fall into slow subnormal arithmetic), and
// gives the host its own floating-point state back afterwards.
class DenormalGuard {
public:
    DenormalGuard() noexcept : saved(_mm_getcsr()) {
        _mm_setcsr(saved | kFlushZero | kDenormalsZero);
    }
    ~DenormalGuard() { _mm_setcsr(saved); }
    DenormalGuard(const DenormalGuard&) = delete;
    DenormalGuard& operator=(const DenormalGuard&) = delete;

private:
    static constexpr unsigned kFlushZero = 0x8000;
    static constexpr unsigned kDenormalsZero = 0x0040;
    unsigned saved;
};

} // namespace quor
