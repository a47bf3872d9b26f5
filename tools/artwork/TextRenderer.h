#pragma once

#include "tools/artwork/Colour.h"
#include "tools/artwork/Layer.h"

#include <string>
#include <string_view>

struct FT_LibraryRec_;
struct FT_FaceRec_;

namespace quor::artwork {

// One typeface, drawn with FreeType's anti-aliased rasteriser. Glyphs are
// hinted vertically only and placed at fractional x positions, so small
// captions keep crisp baselines and even spacing.
class TextRenderer {
public:
    explicit TextRenderer(const std::string& fontPath);
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // Advance width of a UTF-8 text, in pixels.
    double measure(std::string_view text, double pixelSize) const;

    // Draws with the pen starting at x on the baseline; the baseline is
    // rounded to a whole row so hinting can align stems to pixels.
    void draw(Layer& layer, std::string_view text, double x, double baseline, double pixelSize,
              Rgb colour, double opacity = 1.0) const;
    void drawCentred(Layer& layer, std::string_view text, double centreX, double baseline,
                     double pixelSize, Rgb colour, double opacity = 1.0) const;
    void drawRightAligned(Layer& layer, std::string_view text, double rightX, double baseline,
                          double pixelSize, Rgb colour, double opacity = 1.0) const;

private:
    void setSize(double pixelSize) const;

    FT_LibraryRec_* library_ = nullptr;
    FT_FaceRec_* face_ = nullptr;
};

} // namespace quor::artwork
