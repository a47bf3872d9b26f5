#pragma once

#include "tools/artwork/Colour.h"
#include "tools/artwork/Image.h"

#include <functional>
#include <vector>

namespace quor::artwork {

// A picture with coverage, in premultiplied colour: what a shader or a line
// of text leaves before it is laid onto something opaque.
class Layer {
public:
    // Position in pixels (pixel (i, j) spans [i, i + 1) × [j, j + 1)) to colour.
    using Shader = std::function<Rgba(double x, double y)>;

    Layer() = default;
    Layer(int width, int height);

    // Evaluates the shader on samples × samples points in every pixel and
    // averages them: the anti-aliasing of every drawn edge.
    static Layer render(int width, int height, int samples, const Shader& shader);

    int width() const { return width_; }
    int height() const { return height_; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    Rgba& at(int x, int y) { return pixels_[index(x, y)]; }
    const Rgba& at(int x, int y) const { return pixels_[index(x, y)]; }

    void drawOver(const Layer& top, int x, int y);

    // The layer laid onto an opaque picture of the same size.
    Image flattenedOnto(const Image& underlay) const;
    // The same, except that pixels the shape barely touches become the key
    // colour. The key is all-or-nothing, so the edge pixels that stay are
    // blended with the colour they will sit on, never with the key.
    Image keyedOnto(const Image& underlay, Rgb key, double threshold) const;

private:
    std::size_t index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
               static_cast<std::size_t>(x);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<Rgba> pixels_;
};

} // namespace quor::artwork
