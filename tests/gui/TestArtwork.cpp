/*
 * Draws the bitmaps for the widget tests in code, pixel by pixel, with no files involved. Shapes
 * that need see-through parts leave or paint those pixels magenta, and keyed() then declares
 * magenta the transparent colour. The background skips that step and goes under the views in
 * makeFrame. Bitmaps with several frames stack them downwards, so a frame's first row is its index
 * times the frame height.
 */
#include "tests/gui/TestArtwork.h"

#include <cstdint>

namespace quor::gui::test {

namespace {

// Disk of the given diameter, tested in doubled coordinates to stay exact.
bool insideDisk(int x, int y, int diameter) {
    // Measures from the pixel's centre to the disk's centre, both doubled to avoid halves. With
    // diameter 8, pixel (2, 0) gives -3 and -7, and 58 <= 64 is inside; pixel (1, 0) gives 74 and
    // is outside.
    const int dx = 2 * x + 1 - diameter;
    const int dy = 2 * y + 1 - diameter;
    return dx * dx + dy * dy <= diameter * diameter;
}

SharedPointer<CBitmap> keyed(CPixelBuffer pixels) {
    auto bitmap = makeShared<CBitmap>(std::move(pixels));
    bitmap->setTransparentColor(kMagenta);
    return bitmap;
}

} // namespace

SharedPointer<CBitmap> makeBackground(int width, int height) {
    CPixelBuffer pixels(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Red stays within 150 to 208 and green within 190 to 238, so nothing overflows a
            // byte. The pattern repeats every 30 columns and 25 rows.
            const CColor color{static_cast<std::uint8_t>(150 + (x * 2) % 60),
                               static_cast<std::uint8_t>(190 + (y * 2) % 50),
                               static_cast<std::uint8_t>(200)};
            pixels.setPixel(x, y, color.toPixel());
        }
    }
    return makeShared<CBitmap>(std::move(pixels));
}

SharedPointer<CBitmap> makeKnobStrip() {
    CPixelBuffer pixels(kKnobSide, kKnobSide * kKnobFrames, kMagenta.toPixel());
    for (int frame = 0; frame < kKnobFrames; ++frame) {
        // Dividing by the last frame's index makes that frame exactly full. The division rounds
        // down, so neighbouring frames often look alike: frame 6 still has 0 rows, frame 7 has 1,
        // frame 64 has 10.
        const int levelRows = frame * kKnobSide / (kKnobFrames - 1);
        for (int y = 0; y < kKnobSide; ++y) {
            for (int x = 0; x < kKnobSide; ++x) {
                if (!insideDisk(x, y, kKnobSide)) {
                    continue;
                }
                // Rows count from the top, so the level takes the last ones: rows 10 to 19 in
                // frame 64.
                const bool filled = y >= kKnobSide - levelRows;
                const CColor color = filled ? CColor{30, 60, 150} : CColor{190, 215, 240};
                pixels.setPixel(x, frame * kKnobSide + y, color.toPixel());
            }
        }
    }
    return keyed(std::move(pixels));
}

SharedPointer<CBitmap> makeSliderTrack() {
    CPixelBuffer pixels(9, 30, kMagenta.toPixel());
    for (int y = 1; y < 29; ++y) {
        for (int x = 3; x < 6; ++x) {
            pixels.setPixel(x, y, CColor{60, 60, 70}.toPixel());
        }
    }
    return keyed(std::move(pixels));
}

SharedPointer<CBitmap> makeSliderHandle() {
    CPixelBuffer pixels(9, 6, CColor{235, 235, 235}.toPixel());
    for (int x = 0; x < 9; ++x) {
        pixels.setPixel(x, 0, CColor{120, 120, 130}.toPixel());
        pixels.setPixel(x, 5, CColor{120, 120, 130}.toPixel());
    }
    // Comes after the edge rows, which cover the corners too and would paint over the magenta.
    for (const CPoint corner : {CPoint{0, 0}, CPoint{8, 0}, CPoint{0, 5}, CPoint{8, 5}}) {
        pixels.setPixel(corner.x, corner.y, kMagenta.toPixel());
    }
    return keyed(std::move(pixels));
}

SharedPointer<CBitmap> makeLight() {
    CPixelBuffer pixels(8, 16, kMagenta.toPixel());
    for (int frame = 0; frame < 2; ++frame) {
        const CColor color = frame == 0 ? CColor{20, 70, 20} : CColor{90, 255, 90};
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if (insideDisk(x, y, 8)) {
                    pixels.setPixel(x, frame * 8 + y, color.toPixel());
                }
            }
        }
    }
    return keyed(std::move(pixels));
}

SharedPointer<CBitmap> makeMenuField(int width) {
    CPixelBuffer pixels(width + 1, 15, CColor{200, 225, 245}.toPixel());
    for (int y = 0; y < 15; ++y) {
        pixels.setPixel(width, y, CColor{255, 0, 0}.toPixel());
    }
    return keyed(std::move(pixels));
}

SharedPointer<CBitmap> makeSplashImage() {
    CPixelBuffer pixels(30, 20, CColor{250, 240, 200}.toPixel());
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // The border is one pixel wide; the hole spans columns 10 to 19 and rows 6 to 13,
            // which leaves equal margins on opposite sides.
            if (x == 0 || y == 0 || x == 29 || y == 19) {
                pixels.setPixel(x, y, CColor{120, 80, 20}.toPixel());
            } else if (x >= 10 && x < 20 && y >= 6 && y < 14) {
                pixels.setPixel(x, y, kMagenta.toPixel());
            }
        }
    }
    return keyed(std::move(pixels));
}

} // namespace quor::gui::test

namespace quor::gui::test {

SharedPointer<CFrame> makeFrame(int width, int height) {
    auto frame = makeShared<CFrame>(CRect{0, 0, width, height});
    // The pointer returned by makeBackground lasts only until the end of this statement, so from
    // then on the bitmap depends on the frame's own hold on it.
    frame->setBackground(makeBackground(width, height).get());
    return frame;
}

} // namespace quor::gui::test
