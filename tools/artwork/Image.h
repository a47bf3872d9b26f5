#pragma once

#include "tools/artwork/Colour.h"

#include <vector>

namespace quor::artwork {

class Layer;

// An opaque picture: what a bitmap file holds, before rounding to bytes.
class Image {
public:
    Image() = default;
    Image(int width, int height, Rgb fill = {});

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgb& at(int x, int y) { return pixels_[index(x, y)]; }
    const Rgb& at(int x, int y) const { return pixels_[index(x, y)]; }

    // Composites a layer with its top-left corner at (x, y); parts outside are dropped.
    void composite(const Layer& layer, int x, int y);
    void fillRect(int left, int top, int right, int bottom, Rgb colour);

    Image crop(int x, int y, int width, int height) const;
    void paste(const Image& image, int x, int y);
    // Pastes only the pixels that are not the key colour, as the editor shows
    // a keyed bitmap.
    void pasteKeyed(const Image& image, int x, int y, Rgb key);

    // Rounded to whole 8-bit levels, as the file stores it.
    Image quantized() const;

    static Image stackedVertically(const std::vector<Image>& frames);

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgb> pixels_;
};

bool sameColour(Rgb x, Rgb y);
Rgb toBytes(Rgb c);

} // namespace quor::artwork
