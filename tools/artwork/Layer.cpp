/*
 * Turns shaders into anti-aliased layers and lays layers onto each other or onto opaque pictures.
 * Colours stay premultiplied throughout, so samples can be averaged and composited without
 * dividing by coverage. Flattening comes last, and keying is done on the flattened result.
 */
#include "tools/artwork/Layer.h"

#include <stdexcept>

namespace quor::artwork {

Layer::Layer(int width, int height)
    : width_(width), height_(height),
      pixels_(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

Layer Layer::render(int width, int height, int samples, const Shader& shader) {
    Layer layer(width, height);
    const double weight = 1.0 / static_cast<double>(samples * samples);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgba sum;
            for (int sy = 0; sy < samples; ++sy) {
                for (int sx = 0; sx < samples; ++sx) {
                    // Samples sit at the centres of a regular grid: with 8 per side the offsets
                    // run from 1/16 to 15/16 of a pixel, so none falls on a pixel border.
                    const Rgba c = shader(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples);
                    sum.r += c.r;
                    sum.g += c.g;
                    sum.b += c.b;
                    sum.a += c.a;
                }
            }
            layer.at(x, y) = {sum.r * weight, sum.g * weight, sum.b * weight, sum.a * weight};
        }
    }
    return layer;
}

void Layer::drawOver(const Layer& top, int x, int y) {
    for (int j = 0; j < top.height(); ++j) {
        for (int i = 0; i < top.width(); ++i) {
            if (contains(x + i, y + j)) {
                Rgba& target = at(x + i, y + j);
                target = over(top.at(i, j), target);
            }
        }
    }
}

Image Layer::flattenedOnto(const Image& underlay) const {
    if (underlay.width() != width_ || underlay.height() != height_) {
        throw std::invalid_argument("underlay size differs from the layer");
    }
    Image result(width_, height_);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            result.at(x, y) = over(at(x, y), underlay.at(x, y));
        }
    }
    return result;
}

Image Layer::keyedOnto(const Image& underlay, Rgb key, double threshold) const {
    Image result = flattenedOnto(underlay);
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            // The test reads the layer's own coverage, since the flattened picture no longer has
            // any. At 8 × 8 samples and a threshold of 0.02, an opaque shape touching one sample
            // (1/64) is keyed, while two samples (1/32) keep the pixel.
            if (at(x, y).a < threshold) {
                result.at(x, y) = key;
            }
        }
    }
    return result;
}

} // namespace quor::artwork
