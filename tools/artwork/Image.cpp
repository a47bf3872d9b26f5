/*
 * Copies, blends and restacks opaque pictures whose pixels are floating-point colours in one
 * row-major array. The drawing calls test every target pixel with contains() and drop what falls
 * outside, because at() itself does no bounds check; crop() instead refuses a rectangle that does
 * not fit. Values stay unrounded until quantized(), so blending does not gather rounding errors.
 */
#include "tools/artwork/Image.h"

#include "tools/artwork/Layer.h"

#include <cmath>
#include <stdexcept>

namespace quor::artwork {

Image::Image(int width, int height, Rgb fill)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill) {}

void Image::composite(const Layer& layer, int x, int y) {
    for (int j = 0; j < layer.height(); ++j) {
        for (int i = 0; i < layer.width(); ++i) {
            if (contains(x + i, y + j)) {
                Rgb& target = at(x + i, y + j);
                target = over(layer.at(i, j), target);
            }
        }
    }
}

void Image::fillRect(int left, int top, int right, int bottom, Rgb colour) {
    for (int y = top; y < bottom; ++y) {
        for (int x = left; x < right; ++x) {
            if (contains(x, y)) {
                at(x, y) = colour;
            }
        }
    }
}

// Throws rather than clips, so the result has exactly the requested size and a wrong frame number
// shows up at once.
Image Image::crop(int x, int y, int width, int height) const {
    if (x < 0 || y < 0 || x + width > width_ || y + height > height_) {
        throw std::out_of_range("crop outside the image");
    }
    Image result(width, height);
    for (int j = 0; j < height; ++j) {
        for (int i = 0; i < width; ++i) {
            result.at(i, j) = at(x + i, y + j);
        }
    }
    return result;
}

void Image::paste(const Image& image, int x, int y) {
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            if (contains(x + i, y + j)) {
                at(x + i, y + j) = image.at(i, j);
            }
        }
    }
}

// The comparison is made on rounded levels, so a pixel at 254.6 matches a key level of 255. The
// key must therefore hold whole levels itself. Pixels that pass are copied unrounded.
void Image::pasteKeyed(const Image& image, int x, int y, Rgb key) {
    for (int j = 0; j < image.height(); ++j) {
        for (int i = 0; i < image.width(); ++i) {
            if (contains(x + i, y + j) && !sameColour(toBytes(image.at(i, j)), key)) {
                at(x + i, y + j) = image.at(i, j);
            }
        }
    }
}

Image Image::quantized() const {
    Image result = *this;
    for (Rgb& c : result.pixels_) {
        c = toBytes(c);
    }
    return result;
}

// Frames may differ in height but not in width. Two 13-row frames give 26 rows, the second
// starting at row 13; an empty list gives a 0 × 0 image.
Image Image::stackedVertically(const std::vector<Image>& frames) {
    if (frames.empty()) {
        return {};
    }
    const int width = frames.front().width();
    int height = 0;
    for (const Image& frame : frames) {
        if (frame.width() != width) {
            throw std::invalid_argument("film strip frames differ in width");
        }
        height += frame.height();
    }
    Image strip(width, height);
    int y = 0;
    for (const Image& frame : frames) {
        strip.paste(frame, 0, y);
        y += frame.height();
    }
    return strip;
}

bool sameColour(Rgb x, Rgb y) {
    return x.r == y.r && x.g == y.g && x.b == y.b;
}

Rgb toBytes(Rgb c) {
    const auto level = [](double v) { return std::round(std::clamp(v, 0.0, 255.0)); };
    return {level(c.r), level(c.g), level(c.b)};
}

} // namespace quor::artwork
