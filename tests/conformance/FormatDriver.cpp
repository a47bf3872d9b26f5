/*
 * Maps each format name the suites are instantiated with to a fresh driver for it.
 */
#include "tests/conformance/FormatDriver.h"

#include <stdexcept>

namespace quor::conformance {

std::vector<std::string> formatNames() {
    return {"vst2", "vst3", "clap", "lv2"};
}

std::unique_ptr<FormatDriver> makeDriver(const std::string& format) {
    if (format == "vst2") {
        return makeVst2Driver();
    }
    if (format == "vst3") {
        return makeVst3Driver();
    }
    if (format == "clap") {
        return makeClapDriver();
    }
    if (format == "lv2") {
        return makeLv2Driver();
    }
    // Throws instead of returning null, so the cases use the driver without checking it.
    throw std::invalid_argument("no format " + format);
}

} // namespace quor::conformance
