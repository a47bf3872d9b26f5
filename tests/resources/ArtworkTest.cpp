#include "gui/UiScale.h"
#include "resources/BitmapResources.h"
#include "resources/ResourceIds.h"
#include "tests/resources/BmpImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace quor::resources::test {
namespace {

struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

enum class Key { none, outsideShape };

struct BitmapFacts {
    int id;
    int width;
    int height;
    int frameHeight;
    Key key;
};

constexpr std::array kBitmaps{
    BitmapFacts{kBackgroundBitmap, 600, 375, 375, Key::none},
    BitmapFacts{kSmallKnobBitmap, 33, 4386, 34, Key::outsideShape},
    BitmapFacts{kSmallKnobCoverBitmap, 33, 34, 34, Key::outsideShape},
    BitmapFacts{kLargeKnobBitmap, 49, 6192, 48, Key::outsideShape},
    BitmapFacts{kSliderTrackBitmap, 15, 48, 48, Key::outsideShape},
    BitmapFacts{kSliderHandleBitmap, 15, 10, 10, Key::outsideShape},
    BitmapFacts{kSwitchBitmap, 16, 20, 10, Key::outsideShape},
    BitmapFacts{kLightBitmap, 13, 26, 13, Key::outsideShape},
    BitmapFacts{kMenuFieldBitmap, 76, 15, 15, Key::none},
    BitmapFacts{kResLabelBitmap, 17, 9, 9, Key::none},
    BitmapFacts{kResLabelGreyedBitmap, 17, 9, 9, Key::none},
    BitmapFacts{kWidthLabelBitmap, 32, 11, 11, Key::none},
    BitmapFacts{kAboutBitmap, 400, 250, 250, Key::none},
};

constexpr std::array kPanels{Rect{30, 34, 212, 171}, Rect{239, 34, 506, 171},
                             Rect{30, 209, 251, 341}, Rect{279, 209, 554, 341}};
constexpr Pixel kPanelBorder{175, 186, 193};

constexpr std::array kSmallKnobCorners{
    std::array{75, 99},   std::array{134, 99},  std::array{144, 259}, std::array{198, 259},
    std::array{395, 259}, std::array{448, 259}, std::array{501, 259}};
constexpr std::array kSliderLefts{260, 287, 315, 342, 390, 417, 445, 472};
constexpr int kSliderTop = 93;
constexpr std::array kLightCorners{std::array{479, 72}, std::array{228, 219}, std::array{531, 219}};
constexpr std::array kMenuCorners{std::array{106, 71}, std::array{50, 265}, std::array{50, 310},
                                  std::array{300, 265}, std::array{300, 310}};

double luminance(Pixel p) {
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

double chroma(Pixel p) {
    return std::max({p.r, p.g, p.b}) - std::min({p.r, p.g, p.b});
}

// Relative luminance of an sRGB colour, for a contrast ratio.
double relativeLuminance(Pixel p) {
    const auto linear = [](int v) {
        const double c = v / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(p.r) + 0.7152 * linear(p.g) + 0.0722 * linear(p.b);
}

// A blend of the key into an edge would show as a pink fringe wherever the
// key is cut away: nothing but the key itself may come close to it.
bool nearlyKey(Pixel p) {
    return p != kKey && p.r > 170 && p.b > 170 && p.g < 110;
}

class Artwork : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (const BitmapFacts& facts : kBitmaps) {
            const Blob blob = bitmapResource(facts.id);
            if (auto image = BmpImage::decode(blob.data, blob.size)) {
                images().emplace(facts.id, std::move(*image));
            }
        }
    }

    static std::map<int, BmpImage>& images() {
        static std::map<int, BmpImage> decoded;
        return decoded;
    }

    static const BmpImage& image(int id) {
        const auto found = images().find(id);
        if (found == images().end()) {
            static const BmpImage empty;
            ADD_FAILURE() << "bitmap " << id << " does not decode";
            return empty;
        }
        return found->second;
    }

    static Pixel panelFill() { return image(kResLabelBitmap).at(0, 0); }
};

TEST_F(Artwork, EveryBitmapIsA24BitFileOfItsSizeAndFrameLayout) {
    for (const BitmapFacts& facts : kBitmaps) {
        SCOPED_TRACE(facts.id);
        const Blob blob = bitmapResource(facts.id);
        const auto decoded = BmpImage::decode(blob.data, blob.size);
        ASSERT_TRUE(decoded.has_value());
        EXPECT_EQ(decoded->width(), facts.width);
        EXPECT_EQ(decoded->height(), facts.height);
        EXPECT_EQ(facts.height % facts.frameHeight, 0);
    }
    EXPECT_EQ(image(kSmallKnobBitmap).height(), 129 * 34);
    EXPECT_EQ(image(kLargeKnobBitmap).height(), 129 * 48);
    EXPECT_EQ(image(kSwitchBitmap).height(), 2 * 10);
    EXPECT_EQ(image(kLightBitmap).height(), 2 * 13);
}

TEST_F(Artwork, KeyedBitmapsHaveKeyedCornersInEveryFrameAndNoPinkFringe) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.key != Key::outsideShape) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        for (int top = 0; top + facts.frameHeight <= bmp.height(); top += facts.frameHeight) {
            const int bottom = top + facts.frameHeight - 1;
            const int right = bmp.width() - 1;
            EXPECT_EQ(bmp.at(0, top), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(right, top), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(0, bottom), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(right, bottom), kKey) << "frame at " << top;
            int shape = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = 0; x <= right; ++x) {
                    EXPECT_FALSE(nearlyKey(bmp.at(x, y))) << x << "," << y;
                    shape += bmp.at(x, y) != kKey ? 1 : 0;
                }
            }
            EXPECT_GT(shape, facts.width * facts.frameHeight / 4) << "frame at " << top;
        }
    }
}

TEST_F(Artwork, UnkeyedBitmapsContainNoKeyColour) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.key != Key::none) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        for (int y = 0; y < bmp.height(); ++y) {
            for (int x = 0; x < bmp.width(); ++x) {
                ASSERT_NE(bmp.at(x, y), kKey) << x << "," << y;
            }
        }
    }
}

TEST_F(Artwork, KnobsAreKeyedOutsideTheirDisk) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.id != kSmallKnobBitmap && facts.id != kSmallKnobCoverBitmap &&
            facts.id != kLargeKnobBitmap) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        const double cx = facts.width * 0.5;
        const double cy = facts.frameHeight * 0.5;
        const double radius = std::min(cx, cy);
        for (int top = 0; top < bmp.height(); top += facts.frameHeight) {
            for (int y = 0; y < facts.frameHeight; ++y) {
                for (int x = 0; x < facts.width; ++x) {
                    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius) {
                        ASSERT_EQ(bmp.at(x, top + y), kKey) << x << "," << top + y;
                    }
                }
            }
        }
    }
}

// Where the pointer edge of a knob frame lies: the centroid of its brightest
// pixels on a ring inside the rim, relative to the frame's centre.
std::array<double, 2> brightEdge(const BmpImage& strip, int frame, int frameHeight) {
    const double cx = strip.width() * 0.5;
    const double cy = frameHeight * 0.5;
    const double radius = std::min(cx, cy) * 0.75;
    std::vector<std::array<double, 3>> ring;
    for (int y = 0; y < frameHeight; ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            const double dx = x + 0.5 - cx;
            const double dy = y + 0.5 - cy;
            const double r = std::hypot(dx, dy);
            if (r > radius * 0.4 && r < radius) {
                ring.push_back({luminance(strip.at(x, frame * frameHeight + y)), dx, dy});
            }
        }
    }
    std::sort(ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
    const std::size_t count = std::max<std::size_t>(1, ring.size() / 20);
    std::array<double, 2> centroid{0.0, 0.0};
    for (std::size_t i = 0; i < count; ++i) {
        centroid[0] += ring[i][1] / static_cast<double>(count);
        centroid[1] += ring[i][2] / static_cast<double>(count);
    }
    return centroid;
}

TEST_F(Artwork, KnobEdgeTurnsFromLowerLeftAtMinimumToLowerRightAtMaximum) {
    for (const auto& [id, frameHeight] :
         {std::array{kSmallKnobBitmap, 34}, std::array{kLargeKnobBitmap, 48}}) {
        SCOPED_TRACE(id);
        const BmpImage& strip = image(id);
        const auto minimum = brightEdge(strip, 0, frameHeight);
        const auto middle = brightEdge(strip, 64, frameHeight);
        const auto maximum = brightEdge(strip, 128, frameHeight);
        EXPECT_LT(minimum[0], 0.0);
        EXPECT_GT(minimum[1], 0.0);
        EXPECT_GT(maximum[0], 0.0);
        EXPECT_GT(maximum[1], 0.0);
        EXPECT_LT(middle[1], 0.0);

        int differing = 0;
        for (int y = 0; y < frameHeight; ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                differing += strip.at(x, y) != strip.at(x, 128 * frameHeight + y) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, strip.width() * frameHeight / 10);
    }
}

TEST_F(Artwork, KnobCoverIsTheMinimumFrameWashedOut) {
    const BmpImage& knob = image(kSmallKnobBitmap);
    const BmpImage& cover = image(kSmallKnobCoverBitmap);
    double knobChroma = 0.0;
    double coverChroma = 0.0;
    for (int y = 0; y < 34; ++y) {
        for (int x = 0; x < 33; ++x) {
            ASSERT_EQ(knob.at(x, y) == kKey, cover.at(x, y) == kKey) << x << "," << y;
            if (knob.at(x, y) != kKey) {
                knobChroma += chroma(knob.at(x, y));
                coverChroma += chroma(cover.at(x, y));
            }
        }
    }
    EXPECT_LT(coverChroma, knobChroma * 0.5);
}

TEST_F(Artwork, SwitchBallMovesFromLeftToRight) {
    const BmpImage& sw = image(kSwitchBitmap);
    for (int frame = 0; frame < 2; ++frame) {
        double weight = 0.0;
        double x = 0.0;
        for (int y = 0; y < 10; ++y) {
            for (int column = 0; column < 16; ++column) {
                const Pixel p = sw.at(column, frame * 10 + y);
                if (p != kKey && luminance(p) > 180.0) {
                    weight += 1.0;
                    x += column + 0.5;
                }
            }
        }
        ASSERT_GT(weight, 0.0);
        if (frame == 0) {
            EXPECT_LT(x / weight, 8.0);
        } else {
            EXPECT_GT(x / weight, 8.0);
        }
    }
}

TEST_F(Artwork, LightIsDarkGreenWhenOffAndBrightGreenWhenOn) {
    const BmpImage& light = image(kLightBitmap);
    const Pixel off = light.at(6, 6);
    const Pixel on = light.at(6, 13 + 6);
    for (const Pixel& p : {off, on}) {
        EXPECT_GT(p.g, p.r);
        EXPECT_GT(p.g, p.b);
    }
    EXPECT_LT(luminance(off), 100.0);
    EXPECT_GT(luminance(on), 180.0);
}

TEST_F(Artwork, BackgroundPanelsHaveTheirBorderColour) {
    const BmpImage& bg = image(kBackgroundBitmap);
    for (const Rect& panel : kPanels) {
        for (int x = panel.left; x < panel.right; ++x) {
            ASSERT_EQ(bg.at(x, panel.top), kPanelBorder) << x << "," << panel.top;
            ASSERT_EQ(bg.at(x, panel.bottom - 1), kPanelBorder) << x << "," << panel.bottom - 1;
        }
        for (int y = panel.top; y < panel.bottom; ++y) {
            ASSERT_EQ(bg.at(panel.left, y), kPanelBorder) << panel.left << "," << y;
            ASSERT_EQ(bg.at(panel.right - 1, y), kPanelBorder) << panel.right - 1 << "," << y;
        }
    }
}

// The captions of the resonance / width knob are drawn opaque over the
// background: their edges must be the background itself, or a box shows.
TEST_F(Artwork, CaptionBitmapsMatchTheBackgroundAtTheirEdges) {
    const BmpImage& bg = image(kBackgroundBitmap);
    struct Placement {
        int id;
        int left;
        int top;
    };
    for (const Placement& place :
         {Placement{kResLabelBitmap, 206, 311}, Placement{kResLabelGreyedBitmap, 206, 311},
          Placement{kWidthLabelBitmap, 198, 309}}) {
        SCOPED_TRACE(place.id);
        const BmpImage& label = image(place.id);
        int text = 0;
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) {
                const bool edge =
                    x == 0 || y == 0 || x == label.width() - 1 || y == label.height() - 1;
                if (edge) {
                    EXPECT_EQ(label.at(x, y), bg.at(place.left + x, place.top + y))
                        << x << "," << y;
                }
                text += label.at(x, y) != panelFill() ? 1 : 0;
            }
        }
        EXPECT_GT(text, 10);
    }
}

TEST_F(Artwork, GreyedResCaptionIsPalerThanTheActiveOne) {
    const BmpImage& active = image(kResLabelBitmap);
    const BmpImage& greyed = image(kResLabelGreyedBitmap);
    double darkest = 255.0;
    double greyedDarkest = 255.0;
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 17; ++x) {
            darkest = std::min(darkest, luminance(active.at(x, y)));
            greyedDarkest = std::min(greyedDarkest, luminance(greyed.at(x, y)));
        }
    }
    EXPECT_GT(greyedDarkest, darkest + 60.0);
}

// A keyed control is anti-aliased against the panel fill, so everything it
// draws must stand on exactly that fill.
TEST_F(Artwork, KeyedControlsStandOnThePanelFill) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const Pixel fill = panelFill();
    const auto check = [&](const BmpImage& bmp, int frameHeight, int left, int top) {
        for (int frame = 0; frame * frameHeight < bmp.height(); ++frame) {
            for (int y = 0; y < frameHeight; ++y) {
                for (int x = 0; x < bmp.width(); ++x) {
                    if (bmp.at(x, frame * frameHeight + y) != kKey) {
                        ASSERT_EQ(bg.at(left + x, top + y), fill)
                            << "control at " << left << "," << top << " pixel " << x << "," << y;
                    }
                }
            }
        }
    };
    for (const auto& [left, top] : kSmallKnobCorners) {
        check(image(kSmallKnobBitmap), 34, left, top);
        check(image(kSmallKnobCoverBitmap), 34, left, top);
    }
    for (int left : kSliderLefts) {
        check(image(kSliderTrackBitmap), 48, left, kSliderTop);
        for (int handleTop = kSliderTop; handleTop <= kSliderTop + 38; ++handleTop) {
            check(image(kSliderHandleBitmap), 10, left, handleTop);
        }
    }
    check(image(kSwitchBitmap), 10, 171, 51);
    for (const auto& [left, top] : kLightCorners) {
        check(image(kLightBitmap), 13, left, top);
    }
    for (const auto& [left, top] : kMenuCorners) {
        check(image(kMenuFieldBitmap), 15, left, top);
    }
}

// The read-out writes white text straight onto the background.
TEST_F(Artwork, ReadoutAreaIsDarkEnoughForWhiteText) {
    const BmpImage& bg = image(kBackgroundBitmap);
    for (int y = 153; y < 167; ++y) {
        for (int x = 524; x < 584; ++x) {
            const double contrast = 1.05 / (relativeLuminance(bg.at(x, y)) + 0.05);
            ASSERT_GT(contrast, 7.0) << x << "," << y;
        }
    }
}

// The same bitmaps drawn at 1.5× and 2×: every side and frame of a 1× bitmap
// scaled as the panel scales its places, and the properties the 1× art keeps
// kept at its places at that size.
class ScaledArtwork : public ::testing::TestWithParam<gui::UiScale> {
protected:
    static void SetUpTestSuite() {
        for (const gui::UiScale scale : gui::kUiScales) {
            for (const BitmapFacts& facts : kBitmaps) {
                const int id = bitmapIdAt(facts.id, scale);
                const Blob blob = bitmapResource(id);
                if (auto image = BmpImage::decode(blob.data, blob.size)) {
                    images().emplace(id, std::move(*image));
                }
            }
        }
    }

    static std::map<int, BmpImage>& images() {
        static std::map<int, BmpImage> decoded;
        return decoded;
    }

    static gui::UiScale scale() { return GetParam(); }
    static int px(int value) { return gui::scaled(value, scale()); }

    static const BmpImage& imageAt(int id, gui::UiScale at) {
        const auto found = images().find(bitmapIdAt(id, at));
        if (found == images().end()) {
            static const BmpImage empty;
            ADD_FAILURE() << "bitmap " << bitmapIdAt(id, at) << " does not decode";
            return empty;
        }
        return found->second;
    }
    static const BmpImage& image(int id) { return imageAt(id, scale()); }

    static int frameHeight(const BitmapFacts& facts) { return px(facts.frameHeight); }
    static Pixel panelFill() { return image(kResLabelBitmap).at(0, 0); }
};

TEST_P(ScaledArtwork, EveryBitmapHasTheScaledSizeOfItsOneTimesTwinFrameByFrame) {
    for (const BitmapFacts& facts : kBitmaps) {
        SCOPED_TRACE(facts.id);
        const BmpImage& twin = imageAt(facts.id, gui::UiScale::x1);
        const BmpImage& bmp = image(facts.id);
        const int frames = twin.height() / facts.frameHeight;
        EXPECT_EQ(twin.width(), facts.width);
        EXPECT_EQ(bmp.width(), px(twin.width()));
        EXPECT_EQ(bmp.height(), frames * px(facts.frameHeight));
    }
    // The sizes the panel is told, worked out by hand.
    const bool x2 = scale() == gui::UiScale::x2;
    EXPECT_EQ(image(kBackgroundBitmap).width(), x2 ? 1200 : 900);
    EXPECT_EQ(image(kBackgroundBitmap).height(), x2 ? 750 : 563);
    EXPECT_EQ(image(kSmallKnobBitmap).width(), x2 ? 66 : 50);
    EXPECT_EQ(image(kSmallKnobBitmap).height(), 129 * (x2 ? 68 : 51));
    EXPECT_EQ(image(kLightBitmap).height(), 2 * (x2 ? 26 : 20));
}

TEST_P(ScaledArtwork, KeyedBitmapsHaveKeyedCornersInEveryFrameAndNoPinkFringe) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.key != Key::outsideShape) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        const int height = frameHeight(facts);
        const int right = bmp.width() - 1;
        for (int top = 0; top + height <= bmp.height(); top += height) {
            const int bottom = top + height - 1;
            ASSERT_EQ(bmp.at(0, top), kKey) << "frame at " << top;
            ASSERT_EQ(bmp.at(right, top), kKey) << "frame at " << top;
            ASSERT_EQ(bmp.at(0, bottom), kKey) << "frame at " << top;
            ASSERT_EQ(bmp.at(right, bottom), kKey) << "frame at " << top;
            int shape = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = 0; x <= right; ++x) {
                    ASSERT_FALSE(nearlyKey(bmp.at(x, y))) << x << "," << y;
                    shape += bmp.at(x, y) != kKey ? 1 : 0;
                }
            }
            EXPECT_GT(shape, bmp.width() * height / 4) << "frame at " << top;
        }
    }
}

TEST_P(ScaledArtwork, UnkeyedBitmapsContainNoKeyColour) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.key != Key::none) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        for (int y = 0; y < bmp.height(); ++y) {
            for (int x = 0; x < bmp.width(); ++x) {
                ASSERT_NE(bmp.at(x, y), kKey) << x << "," << y;
            }
        }
    }
}

TEST_P(ScaledArtwork, KnobsAreKeyedOutsideTheirDiskAndTheCoverHidesTheMinimumFrame) {
    for (const int id : {kSmallKnobBitmap, kSmallKnobCoverBitmap, kLargeKnobBitmap}) {
        SCOPED_TRACE(id);
        const BmpImage& bmp = image(id);
        const int height = px(id == kLargeKnobBitmap ? 48 : 34);
        const double cx = bmp.width() * 0.5;
        const double cy = height * 0.5;
        const double radius = std::min(cx, cy);
        for (int top = 0; top < bmp.height(); top += height) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < bmp.width(); ++x) {
                    if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius) {
                        ASSERT_EQ(bmp.at(x, top + y), kKey) << x << "," << top + y;
                    }
                }
            }
        }
    }
    const BmpImage& knob = image(kSmallKnobBitmap);
    const BmpImage& cover = image(kSmallKnobCoverBitmap);
    for (int y = 0; y < cover.height(); ++y) {
        for (int x = 0; x < cover.width(); ++x) {
            ASSERT_EQ(knob.at(x, y) == kKey, cover.at(x, y) == kKey) << x << "," << y;
        }
    }
}

TEST_P(ScaledArtwork, KnobEdgeTurnsFromLowerLeftAtMinimumToLowerRightAtMaximum) {
    for (const auto& [id, height] :
         {std::array{kSmallKnobBitmap, 34}, std::array{kLargeKnobBitmap, 48}}) {
        SCOPED_TRACE(id);
        const BmpImage& strip = image(id);
        const auto minimum = brightEdge(strip, 0, px(height));
        const auto middle = brightEdge(strip, 64, px(height));
        const auto maximum = brightEdge(strip, 128, px(height));
        EXPECT_LT(minimum[0], 0.0);
        EXPECT_GT(minimum[1], 0.0);
        EXPECT_GT(maximum[0], 0.0);
        EXPECT_GT(maximum[1], 0.0);
        EXPECT_LT(middle[1], 0.0);
    }
}

// A one-pixel border at 1× is a border of scaled(1) whole pixels: two at
// 1.5× and at 2×, in the border colour to the last pixel and no further.
TEST_P(ScaledArtwork, BackgroundPanelBordersAreWholePixelsInProportion) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const int line = px(1);
    for (const Rect& panel : kPanels) {
        const gui::CRect p =
            gui::scaledPlace({panel.left, panel.top, panel.right, panel.bottom}, scale());
        for (int k = 0; k < line; ++k) {
            for (int x = p.left; x < p.right; ++x) {
                ASSERT_EQ(bg.at(x, p.top + k), kPanelBorder) << x << "," << p.top + k;
                ASSERT_EQ(bg.at(x, p.bottom - 1 - k), kPanelBorder) << x << "," << p.bottom - 1 - k;
            }
            for (int y = p.top; y < p.bottom; ++y) {
                ASSERT_EQ(bg.at(p.left + k, y), kPanelBorder) << p.left + k << "," << y;
                ASSERT_EQ(bg.at(p.right - 1 - k, y), kPanelBorder) << p.right - 1 - k << "," << y;
            }
        }
        const int midX = (p.left + p.right) / 2;
        const int midY = (p.top + p.bottom) / 2;
        EXPECT_NE(bg.at(midX, p.top + line), kPanelBorder);
        EXPECT_NE(bg.at(midX, p.bottom - 1 - line), kPanelBorder);
        EXPECT_NE(bg.at(p.left + line, midY), kPanelBorder);
        EXPECT_NE(bg.at(p.right - 1 - line, midY), kPanelBorder);
    }
}

TEST_P(ScaledArtwork, CaptionBitmapsMatchTheBackgroundAtTheirEdges) {
    const BmpImage& bg = image(kBackgroundBitmap);
    struct Placement {
        int id;
        int left;
        int top;
    };
    for (const Placement& place :
         {Placement{kResLabelBitmap, 206, 311}, Placement{kResLabelGreyedBitmap, 206, 311},
          Placement{kWidthLabelBitmap, 198, 309}}) {
        SCOPED_TRACE(place.id);
        const BmpImage& label = image(place.id);
        const int left = px(place.left);
        const int top = px(place.top);
        int text = 0;
        for (int y = 0; y < label.height(); ++y) {
            for (int x = 0; x < label.width(); ++x) {
                const bool edge =
                    x == 0 || y == 0 || x == label.width() - 1 || y == label.height() - 1;
                if (edge) {
                    EXPECT_EQ(label.at(x, y), bg.at(left + x, top + y)) << x << "," << y;
                }
                text += label.at(x, y) != panelFill() ? 1 : 0;
            }
        }
        EXPECT_GT(text, 10 * px(2) / 2);
    }
}

TEST_P(ScaledArtwork, KeyedControlsStandOnThePanelFill) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const Pixel fill = panelFill();
    const auto check = [&](const BmpImage& bmp, int height, int left, int top) {
        for (int frame = 0; frame * height < bmp.height(); ++frame) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < bmp.width(); ++x) {
                    if (bmp.at(x, frame * height + y) != kKey) {
                        ASSERT_EQ(bg.at(left + x, top + y), fill)
                            << "control at " << left << "," << top << " pixel " << x << "," << y;
                    }
                }
            }
        }
    };
    for (const auto& [left, top] : kSmallKnobCorners) {
        check(image(kSmallKnobBitmap), px(34), px(left), px(top));
        check(image(kSmallKnobCoverBitmap), px(34), px(left), px(top));
    }
    // The handle travels the track's height less its own.
    const int travel = px(48) - px(10);
    for (int left : kSliderLefts) {
        check(image(kSliderTrackBitmap), px(48), px(left), px(kSliderTop));
        for (int handleTop = px(kSliderTop); handleTop <= px(kSliderTop) + travel; ++handleTop) {
            check(image(kSliderHandleBitmap), px(10), px(left), handleTop);
        }
    }
    check(image(kSwitchBitmap), px(10), px(171), px(51));
    for (const auto& [left, top] : kLightCorners) {
        check(image(kLightBitmap), px(13), px(left), px(top));
    }
    for (const auto& [left, top] : kMenuCorners) {
        check(image(kMenuFieldBitmap), px(15), px(left), px(top));
    }
}

TEST_P(ScaledArtwork, ReadoutAreaIsDarkEnoughForWhiteText) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const gui::CRect readout = gui::scaledPlace({524, 153, 584, 167}, scale());
    for (int y = readout.top; y < readout.bottom; ++y) {
        for (int x = readout.left; x < readout.right; ++x) {
            const double contrast = 1.05 / (relativeLuminance(bg.at(x, y)) + 0.05);
            ASSERT_GT(contrast, 7.0) << x << "," << y;
        }
    }
}

TEST_P(ScaledArtwork, LightIsDarkGreenWhenOffAndBrightGreenWhenOnAndTheSwitchBallMoves) {
    const BmpImage& light = image(kLightBitmap);
    const int centre = px(13) / 2;
    const Pixel off = light.at(centre, centre);
    const Pixel on = light.at(centre, px(13) + centre);
    for (const Pixel& p : {off, on}) {
        EXPECT_GT(p.g, p.r);
        EXPECT_GT(p.g, p.b);
    }
    EXPECT_LT(luminance(off), 100.0);
    EXPECT_GT(luminance(on), 180.0);

    const BmpImage& sw = image(kSwitchBitmap);
    std::array<double, 2> ballX{};
    for (int frame = 0; frame < 2; ++frame) {
        double weight = 0.0;
        for (int y = 0; y < px(10); ++y) {
            for (int x = 0; x < sw.width(); ++x) {
                const Pixel p = sw.at(x, frame * px(10) + y);
                if (p != kKey && luminance(p) > 180.0) {
                    weight += 1.0;
                    ballX[frame] += x + 0.5;
                }
            }
        }
        ASSERT_GT(weight, 0.0);
        ballX[frame] /= weight;
    }
    EXPECT_LT(ballX[0], sw.width() * 0.5);
    EXPECT_GT(ballX[1], sw.width() * 0.5);
}

// Drawn at 2×, not blown up from 1×: a nearest-neighbour doubling would make
// every 2 × 2 block one flat colour. The drawn art has edges, curves, type
// and grain on the finer grid (the flat panels are flat at any size).
TEST(ScaledArtworkDrawing, TwoTimesArtIsNotThePixelDoublingOfTheOneTimesArt) {
    for (const int id : {kBackgroundBitmap, kSmallKnobBitmap, kLargeKnobBitmap, kAboutBitmap}) {
        SCOPED_TRACE(id);
        const Blob small = bitmapResource(id);
        const Blob large = bitmapResource(bitmapIdAt(id, gui::UiScale::x2));
        const auto one = BmpImage::decode(small.data, small.size);
        const auto two = BmpImage::decode(large.data, large.size);
        ASSERT_TRUE(one.has_value() && two.has_value());
        ASSERT_EQ(two->width(), 2 * one->width());
        ASSERT_EQ(two->height(), 2 * one->height());
        int drawn = 0;
        int uneven = 0;
        for (int y = 0; y < one->height(); ++y) {
            for (int x = 0; x < one->width(); ++x) {
                const Pixel p = two->at(2 * x, 2 * y);
                if (p == kKey) {
                    continue;
                }
                ++drawn;
                const bool flat = p == two->at(2 * x + 1, 2 * y) &&
                                  p == two->at(2 * x, 2 * y + 1) &&
                                  p == two->at(2 * x + 1, 2 * y + 1);
                uneven += flat ? 0 : 1;
            }
        }
        ASSERT_GT(drawn, 1000);
        EXPECT_GT(uneven, drawn / 4);
    }
}

INSTANTIATE_TEST_SUITE_P(LargerSizes, ScaledArtwork,
                         ::testing::Values(gui::UiScale::x1_5, gui::UiScale::x2),
                         [](const ::testing::TestParamInfo<gui::UiScale>& info) {
                             return std::string(info.param == gui::UiScale::x2 ? "x2" : "x1_5");
                         });

} // namespace
} // namespace quor::resources::test
