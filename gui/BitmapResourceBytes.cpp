#include "gui/BitmapResourceBytes.h"

#include "resources/BitmapResources.h"

namespace quor::gui {

std::span<const unsigned char> bitmapResourceBytes(int id) {
    const resources::Blob blob = resources::bitmapResource(id);
    if (blob.data == nullptr) {
        return {};
    }
    return {blob.data, blob.size};
}

} // namespace quor::gui
