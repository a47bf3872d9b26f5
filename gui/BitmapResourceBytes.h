#pragma once

#include <span>

namespace quor::gui {

// [UI thread] The stored bytes of bitmap resource `id`, in either form that
// decodeBmp reads; empty for an id that has none. The one place that knows
// where the artwork lives: compiled-in .bmp files on Linux, the module's
// bitmap resources on Windows.
std::span<const unsigned char> bitmapResourceBytes(int id);

} // namespace quor::gui
