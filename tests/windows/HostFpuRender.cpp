// quor-render as the plug-in meets it inside a host built with Microsoft's
// compiler. MinGW's start-up code leaves the x87 unit at 64-bit precision,
// while Windows starts every x64 thread at 53-bit precision and such hosts
// keep it. MinGW's sin, cos and pow run on the x87 unit, so their last bits
// follow this setting: the renders are compared under both.

#include "host/RenderApp.h"

#include <cstdint>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Precision control (bits 8 and 9) 10b: 53-bit mantissa; every exception
// masked. The control word of a fresh x64 Windows thread.
constexpr std::uint16_t kWindowsX87ControlWord = 0x027F;

void setX87ControlWord(std::uint16_t word) {
    __asm__ volatile("fldcw %0" : : "m"(word));
}

} // namespace

int main(int argc, char** argv) {
    setX87ControlWord(kWindowsX87ControlWord);
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    quor::RenderApp app(std::cout, std::cerr, false);
    return app.run(arguments);
}
