#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quor::resources::test {

struct Pixel {
    int r = 0;
    int g = 0;
    int b = 0;

    bool operator==(const Pixel&) const = default;
};

inline constexpr Pixel kKey{255, 0, 255};

// A decoded 24-bit Windows bitmap. Only the plain form is accepted: file
// header, 40-byte info header, no compression, rows bottom-up and padded to
// four bytes, sizes that agree with the byte count.
class BmpImage {
public:
    static std::optional<BmpImage> decode(const unsigned char* data, std::size_t size);

    int width() const { return width_; }
    int height() const { return height_; }
    // (0, 0) is the top-left corner, as the editor addresses it.
    Pixel at(int x, int y) const {
        return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                       static_cast<std::size_t>(x)];
    }

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<Pixel> pixels_;
};

} // namespace quor::resources::test
