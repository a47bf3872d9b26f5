#include "plugin/HostText.h"

#include <algorithm>
#include <cstring>

namespace quor {

void copyText(char* destination, std::string_view text, std::size_t size) noexcept {
    if (destination == nullptr || size == 0) {
        return;
    }
    // An empty view may have no storage at all: copy only what there is.
    const std::size_t length = std::min(text.size(), size - 1);
    if (length > 0) {
        std::memcpy(destination, text.data(), length);
    }
    destination[length] = '\0';
}

} // namespace quor
