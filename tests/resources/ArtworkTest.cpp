/*
 * Decodes the bitmap resources at each UI scale and checks their pixels against a table of 1×
 * facts and 1× panel coordinates. The fixture fills one shared map of decoded images, keyed by
 * scaled resource id, before its first test; the parameterized tests then only read it through
 * image() and imageAt(), with px() and place() turning 1× numbers into those of the scale under
 * test. Strips are read frame by frame, from the top down. The last test stands outside the
 * fixture and decodes its own pairs of 1× and 2× images.
 */
#include "gui/UiScale.h"
#include "resources/BitmapResources.h"
#include "resources/ResourceIds.h"
#include "tests/resources/BmpImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace quor::resources::test {
namespace {

// A rectangle in 1× panel coordinates. Right and bottom are exclusive: the first panel below has
// its last column at 211 and its last row at 170.
struct Rect {
    int left;
    int top;
    int right;
    int bottom;
};

// What a bitmap must do with the key colour: none means that no pixel may have it, outsideShape
// that at least the four corners of each frame must.
enum class Key { none, outsideShape };

struct BitmapFacts {
    int id;
    int width;
    // Height of the whole strip, with its frames stacked vertically. It must be a multiple of
    // frameHeight; a single picture has the two equal.
    int height;
    int frameHeight;
    Key key;
};

// The frame count is not stored but follows from the heights: the small knob has 4386 / 34 = 129
// frames, the large one 6192 / 48 = 129, and the switch and the light two each. A bitmap has to be
// listed here to be decoded by the fixture and found by factsOf().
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

// Left and top of each control at 1×. The tables of corners hold no sizes, since those come from
// the bitmap drawn there.
constexpr std::array kSmallKnobCorners{
    std::array{75, 99},   std::array{134, 99},  std::array{144, 259}, std::array{198, 259},
    std::array{395, 259}, std::array{448, 259}, std::array{501, 259}};
constexpr std::array kSliderLefts{260, 287, 315, 342, 390, 417, 445, 472};
constexpr int kSliderTop = 93;
constexpr std::array kLightCorners{std::array{479, 72}, std::array{228, 219}, std::array{531, 219}};
constexpr std::array kMenuCorners{std::array{106, 71}, std::array{50, 265}, std::array{50, 310},
                                  std::array{300, 265}, std::array{300, 310}};
constexpr std::array kSwitchCorner{171, 51};

// Where a caption is drawn on the background, as its 1× top left corner.
struct CaptionPlace {
    int id;
    int left;
    int top;
};

// The two resonance captions share one place, and it lies inside the width caption's: 206 to 223
// by 311 to 320 within 198 to 230 by 309 to 320.
constexpr std::array kCaptionPlaces{CaptionPlace{kResLabelBitmap, 206, 311},
                                    CaptionPlace{kResLabelGreyedBitmap, 206, 311},
                                    CaptionPlace{kWidthLabelBitmap, 198, 309}};
constexpr Rect kReadout{524, 153, 584, 167};

// The sizes the panel is told at each scale, worked out by hand rather than
// through scaled(), so that a fault in the rounding shows here too.
struct HandSizes {
    gui::UiScale scale;
    int backgroundWidth;
    int backgroundHeight;
    int smallKnobWidth;
    // Height of one frame, not of the strip; the test multiplies it by the number of frames.
    int smallKnobFrame;
    int largeKnobFrame;
    int switchFrame;
    int lightFrame;
};

// Halves round up at 1.5×: 375 gives 562.5 and so 563, 33 gives 49.5 and so 50, 13 gives 19.5 and
// so 20. A scale added to gui::kUiScales needs a row here, or the size test stops at its lookup.
constexpr std::array kHandSizes{HandSizes{gui::UiScale::x1, 600, 375, 33, 34, 48, 10, 13},
                                HandSizes{gui::UiScale::x1_5, 900, 563, 50, 51, 72, 15, 20},
                                HandSizes{gui::UiScale::x2, 1200, 750, 66, 68, 96, 20, 26}};

// Takes the 1× id, not the one bitmapIdAt() gives for a larger size. The reference points into
// kBitmaps and so stays valid for the whole run.
constexpr const BitmapFacts& factsOf(int id) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.id == id) {
            return facts;
        }
    }
    // Reached for an id that kBitmaps lacks; in a constant expression it would stop the
    // compilation instead.
    throw std::invalid_argument("a bitmap id with no 1x facts");
}

// Brightness from 0 to 255, weighted straight from the stored components without undoing the sRGB
// curve. The panel border colour (175, 186, 193) gives about 184. Thresholds such as 100 and 180
// below are on this scale and do not fit relativeLuminance(), which runs from 0 to 1.
double luminance(Pixel p) {
    return 0.2126 * p.r + 0.7152 * p.g + 0.0722 * p.b;
}

// Spread between the strongest and the weakest component: 0 for a grey, 193 - 175 = 18 for the
// panel border colour.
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
    // The exact key is ruled out first, as it is the one such colour a keyed bitmap may hold. A
    // pixel of (200, 100, 200) counts as a fringe; with a green of 110 it no longer would.
    return p != kKey && p.r > 170 && p.b > 170 && p.g < 110;
}

// Every check is written once, at the 1× places and sizes above, and asked
// at each size the art is drawn at: a 1× length becomes scaled() whole
// pixels and a 1× place scaledPlace(), as the panel lays them out.
class Artwork : public ::testing::TestWithParam<gui::UiScale> {
protected:
    // Runs before there is a test parameter, so it walks the scales itself instead of calling
    // scale() or image(). Loading all sizes at once also lets a test at one scale look at the 1×
    // twin.
    static void SetUpTestSuite() {
        for (const gui::UiScale scale : gui::kUiScales) {
            for (const BitmapFacts& facts : kBitmaps) {
                const int id = bitmapIdAt(facts.id, scale);
                const Blob blob = bitmapResource(id);
                // An image that does not decode is left out of the map here and reported by
                // imageAt() in the test that asks for it.
                if (auto image = BmpImage::decode(blob.data, blob.size)) {
                    images().emplace(id, std::move(*image));
                }
            }
        }
    }

    static std::map<int, BmpImage>& images() {
        // Built on first use and kept until the program ends. References to its elements stay
        // valid while others are added, so imageAt() can hand them out.
        static std::map<int, BmpImage> decoded;
        return decoded;
    }

    // GetParam() may only be called while a parameterized test runs, and the same holds for px(),
    // place(), image() and the other helpers built on this one.
    static gui::UiScale scale() { return GetParam(); }
    static int px(int value) { return gui::scaled(value, scale()); }
    static gui::CRect place(const Rect& r) {
        return gui::scaledPlace({r.left, r.top, r.right, r.bottom}, scale());
    }

    static const BmpImage& imageAt(int id, gui::UiScale at) {
        const auto found = images().find(bitmapIdAt(id, at));
        if (found == images().end()) {
            // Static because a reference to it is returned. ADD_FAILURE marks the test as failed
            // but does not end it, so the caller still needs an image to go on with.
            static const BmpImage empty;
            ADD_FAILURE() << "bitmap " << bitmapIdAt(id, at) << " does not decode";
            return empty;
        }
        return found->second;
    }
    static const BmpImage& image(int id) { return imageAt(id, scale()); }

    // Scales one frame, never the strip, so that frames begin on whole pixels: the light's 13
    // becomes 20 at 1.5×.
    static int frameHeight(int id) { return px(factsOf(id).frameHeight); }
    // Taken from the art itself rather than from a constant. The corner of the caption lies
    // outside its text, and the caption test compares that same pixel with the background beneath
    // it.
    static Pixel panelFill() { return image(kResLabelBitmap).at(0, 0); }
};

TEST_P(Artwork, EveryBitmapIsA24BitFileOfTheScaledSizeOfItsOneTimesTwinFrameByFrame) {
    for (const BitmapFacts& facts : kBitmaps) {
        SCOPED_TRACE(facts.id);
        // Decoded afresh instead of through image(), so that a file that fails to decode ends the
        // test here.
        const Blob blob = bitmapResource(bitmapIdAt(facts.id, scale()));
        const auto decoded = BmpImage::decode(blob.data, blob.size);
        ASSERT_TRUE(decoded.has_value());
        const BmpImage& twin = imageAt(facts.id, gui::UiScale::x1);
        EXPECT_EQ(twin.width(), facts.width);
        EXPECT_EQ(twin.height(), facts.height);
        // The division for the scaled height below would silently drop a partial frame, so there
        // must not be one.
        EXPECT_EQ(facts.height % facts.frameHeight, 0);
        EXPECT_EQ(decoded->width(), px(facts.width));
        // Frames are counted first and scaled afterwards. The light at 1.5× must be 2 * 20 = 40
        // high, where scaling the strip's 26 in one go would give 39.
        EXPECT_EQ(decoded->height(), facts.height / facts.frameHeight * px(facts.frameHeight));
    }
    // The checks above take their expected sizes from scaled(); the ones from here on compare with
    // numbers that do not depend on it.
    const auto hand = std::find_if(kHandSizes.begin(), kHandSizes.end(),
                                   [](const HandSizes& sizes) { return sizes.scale == scale(); });
    ASSERT_NE(hand, kHandSizes.end());
    EXPECT_EQ(image(kBackgroundBitmap).width(), hand->backgroundWidth);
    EXPECT_EQ(image(kBackgroundBitmap).height(), hand->backgroundHeight);
    EXPECT_EQ(image(kSmallKnobBitmap).width(), hand->smallKnobWidth);
    EXPECT_EQ(image(kSmallKnobBitmap).height(), 129 * hand->smallKnobFrame);
    EXPECT_EQ(image(kLargeKnobBitmap).height(), 129 * hand->largeKnobFrame);
    EXPECT_EQ(image(kSwitchBitmap).height(), 2 * hand->switchFrame);
    EXPECT_EQ(image(kLightBitmap).height(), 2 * hand->lightFrame);
}

TEST_P(Artwork, KeyedBitmapsHaveKeyedCornersInEveryFrameAndNoPinkFringe) {
    for (const BitmapFacts& facts : kBitmaps) {
        if (facts.key != Key::outsideShape) {
            continue;
        }
        SCOPED_TRACE(facts.id);
        const BmpImage& bmp = image(facts.id);
        const int height = frameHeight(facts.id);
        const int right = bmp.width() - 1;
        // Visits whole frames only. Each has its own four corners checked, as a fault in a single
        // knob position would not show in the others.
        for (int top = 0; top + height <= bmp.height(); top += height) {
            const int bottom = top + height - 1;
            EXPECT_EQ(bmp.at(0, top), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(right, top), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(0, bottom), kKey) << "frame at " << top;
            EXPECT_EQ(bmp.at(right, bottom), kKey) << "frame at " << top;
            int shape = 0;
            for (int y = top; y <= bottom; ++y) {
                for (int x = 0; x <= right; ++x) {
                    ASSERT_FALSE(nearlyKey(bmp.at(x, y))) << x << "," << y;
                    shape += bmp.at(x, y) != kKey ? 1 : 0;
                }
            }
            // A frame filled with nothing but the key would pass the corner and fringe checks, so
            // more than a quarter of it must be drawn. For the small knob at 1× that is more than
            // 33 * 34 / 4 = 280 pixels.
            EXPECT_GT(shape, px(facts.width) * height / 4) << "frame at " << top;
        }
    }
}

TEST_P(Artwork, UnkeyedBitmapsContainNoKeyColour) {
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

TEST_P(Artwork, KnobsAreKeyedOutsideTheirDisk) {
    for (const int id : {kSmallKnobBitmap, kSmallKnobCoverBitmap, kLargeKnobBitmap}) {
        SCOPED_TRACE(id);
        const BmpImage& bmp = image(id);
        const int height = frameHeight(id);
        const double cx = bmp.width() * 0.5;
        const double cy = height * 0.5;
        // The smaller half-size, so that the disk fits the frame both ways: the small knob's 33 by
        // 34 frame gives 16.5 at 1×, the large one's 49 by 48 gives 24.
        const double radius = std::min(cx, cy);
        for (int top = 0; top < bmp.height(); top += height) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < bmp.width(); ++x) {
                    // Distances are measured from pixel centres, hence the 0.5. In the small knob
                    // at 1×, pixel (0, 0) is hypot(16, 16.5), about 23, from the centre and must
                    // be key. Pixels within the disk are not judged here.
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
            // The ring runs from 30% to 75% of the half-size, for the small knob at 1× from about
            // 5 to 12.4 pixels. That keeps out both the middle of the knob and its rim.
            if (r > radius * 0.4 && r < radius) {
                ring.push_back({luminance(strip.at(x, frame * frameHeight + y)), dx, dy});
            }
        }
    }
    std::sort(ring.begin(), ring.end(), [](const auto& a, const auto& b) { return a[0] > b[0]; });
    // The brightest twentieth of the ring, at least one pixel. Averaging several places steadies
    // the result against a single bright pixel.
    const std::size_t count = std::max<std::size_t>(1, ring.size() / 20);
    std::array<double, 2> centroid{0.0, 0.0};
    for (std::size_t i = 0; i < count; ++i) {
        centroid[0] += ring[i][1] / static_cast<double>(count);
        centroid[1] += ring[i][2] / static_cast<double>(count);
    }
    return centroid;
}

// Rows count downwards, so a positive second coordinate means the lower half. Of the 129 frames, 0
// is the minimum, 128 the maximum and 64 the exact middle, where the edge must point upwards.
TEST_P(Artwork, KnobEdgeTurnsFromLowerLeftAtMinimumToLowerRightAtMaximum) {
    for (const int id : {kSmallKnobBitmap, kLargeKnobBitmap}) {
        SCOPED_TRACE(id);
        const BmpImage& strip = image(id);
        const int height = frameHeight(id);
        const auto minimum = brightEdge(strip, 0, height);
        const auto middle = brightEdge(strip, 64, height);
        const auto maximum = brightEdge(strip, 128, height);
        EXPECT_LT(minimum[0], 0.0);
        EXPECT_GT(minimum[1], 0.0);
        EXPECT_GT(maximum[0], 0.0);
        EXPECT_GT(maximum[1], 0.0);
        EXPECT_LT(middle[1], 0.0);

        // The centroids rest on a few bright pixels. This compares the first and last frames whole
        // and wants more than a tenth of their pixels to differ, at 1× more than 112 of the small
        // knob's 1122.
        int differing = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < strip.width(); ++x) {
                differing += strip.at(x, y) != strip.at(x, 128 * height + y) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, strip.width() * height / 10);
    }
}

TEST_P(Artwork, KnobCoverIsTheMinimumFrameWashedOut) {
    const BmpImage& knob = image(kSmallKnobBitmap);
    const BmpImage& cover = image(kSmallKnobCoverBitmap);
    // The sizes must agree before the loop, which reads both images with the cover's coordinates.
    // Since the cover is one frame high, only frame 0 of the knob strip is read.
    ASSERT_EQ(cover.width(), px(factsOf(kSmallKnobCoverBitmap).width));
    ASSERT_EQ(cover.height(), frameHeight(kSmallKnobCoverBitmap));
    ASSERT_EQ(knob.width(), cover.width());
    double knobChroma = 0.0;
    double coverChroma = 0.0;
    for (int y = 0; y < cover.height(); ++y) {
        for (int x = 0; x < cover.width(); ++x) {
            // Key must meet key at each pixel, so that the cover hides exactly the knob's shape.
            // It also means both sums run over the same pixels and can be compared without
            // averaging.
            ASSERT_EQ(knob.at(x, y) == kKey, cover.at(x, y) == kKey) << x << "," << y;
            if (knob.at(x, y) != kKey) {
                knobChroma += chroma(knob.at(x, y));
                coverChroma += chroma(cover.at(x, y));
            }
        }
    }
    EXPECT_LT(coverChroma, knobChroma * 0.5);
}

TEST_P(Artwork, SwitchBallMovesFromLeftToRight) {
    const BmpImage& sw = image(kSwitchBitmap);
    const int height = frameHeight(kSwitchBitmap);
    std::array<double, 2> ballX{};
    for (int frame = 0; frame < 2; ++frame) {
        double weight = 0.0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < sw.width(); ++x) {
                const Pixel p = sw.at(x, frame * height + y);
                // The ball is found as the bright pixels of the frame; the key has to be left out
                // explicitly, because its own brightness plays no part in this.
                if (p != kKey && luminance(p) > 180.0) {
                    weight += 1.0;
                    ballX[frame] += x + 0.5;
                }
            }
        }
        // Has to stop the test before the division below when a frame has no bright pixel.
        ASSERT_GT(weight, 0.0);
        ballX[frame] /= weight;
    }
    EXPECT_LT(ballX[0], px(factsOf(kSwitchBitmap).width) * 0.5);
    EXPECT_GT(ballX[1], px(factsOf(kSwitchBitmap).width) * 0.5);
}

TEST_P(Artwork, LightIsDarkGreenWhenOffAndBrightGreenWhenOn) {
    const BmpImage& light = image(kLightBitmap);
    const int height = frameHeight(kLightBitmap);
    // Serves as both column and row, as the light's frame is square. At 1× the two samples are (6,
    // 6) and, one frame further down, (6, 19).
    const int centre = height / 2;
    const Pixel off = light.at(centre, centre);
    const Pixel on = light.at(centre, height + centre);
    for (const Pixel& p : {off, on}) {
        EXPECT_GT(p.g, p.r);
        EXPECT_GT(p.g, p.b);
    }
    EXPECT_LT(luminance(off), 100.0);
    EXPECT_GT(luminance(on), 180.0);
}

// A one-pixel border at 1× is a border of scaled(1) whole pixels: two at
// 1.5× and at 2×, in the border colour to the last pixel and no further.
TEST_P(Artwork, BackgroundPanelBordersAreWholePixelsInTheirColour) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const int line = px(1);
    for (const Rect& panel : kPanels) {
        const gui::CRect p = place(panel);
        // Each step moves one pixel inwards from all four sides. Right and bottom are exclusive,
        // so the outermost border pixels there are at right - 1 and bottom - 1.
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
        // The pixel just inside the border is sampled at the middle of each side, far from the
        // corners, where the adjoining side's border could be hit instead.
        const int midX = (p.left + p.right) / 2;
        const int midY = (p.top + p.bottom) / 2;
        EXPECT_NE(bg.at(midX, p.top + line), kPanelBorder);
        EXPECT_NE(bg.at(midX, p.bottom - 1 - line), kPanelBorder);
        EXPECT_NE(bg.at(p.left + line, midY), kPanelBorder);
        EXPECT_NE(bg.at(p.right - 1 - line, midY), kPanelBorder);
    }
}

// The captions of the resonance / width knob are drawn opaque over the
// background: their edges must be the background itself, or a box shows.
TEST_P(Artwork, CaptionBitmapsMatchTheBackgroundAtTheirEdges) {
    const BmpImage& bg = image(kBackgroundBitmap);
    for (const CaptionPlace& caption : kCaptionPlaces) {
        SCOPED_TRACE(caption.id);
        const BmpImage& label = image(caption.id);
        const int left = px(caption.left);
        const int top = px(caption.top);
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
        // The least amount of text grows with the scale: px(2) is 2, 3 and 4, so more than 10, 15
        // and 20 pixels are wanted. Halving last keeps the 1.5× step, which px(1) would round up
        // to 2. Without this check a blank caption would pass.
        EXPECT_GT(text, 10 * px(2) / 2);
    }
}

TEST_P(Artwork, GreyedResCaptionIsPalerThanTheActiveOne) {
    const BmpImage& active = image(kResLabelBitmap);
    const BmpImage& greyed = image(kResLabelGreyedBitmap);
    ASSERT_EQ(active.width(), px(factsOf(kResLabelBitmap).width));
    ASSERT_EQ(active.height(), frameHeight(kResLabelBitmap));
    ASSERT_EQ(greyed.width(), active.width());
    ASSERT_EQ(greyed.height(), active.height());
    // Both start at the top of the luminance() scale, so the first pixel read replaces them or
    // equals them.
    double darkest = 255.0;
    double greyedDarkest = 255.0;
    for (int y = 0; y < active.height(); ++y) {
        for (int x = 0; x < active.width(); ++x) {
            darkest = std::min(darkest, luminance(active.at(x, y)));
            greyedDarkest = std::min(greyedDarkest, luminance(greyed.at(x, y)));
        }
    }
    // Compares the darkest pixel of each caption, which is where the text is strongest. The greyed
    // one must be more than 60 of 255 steps lighter.
    EXPECT_GT(greyedDarkest, darkest + 60.0);
}

// A keyed control is anti-aliased against the panel fill, so everything it
// draws must stand on exactly that fill.
TEST_P(Artwork, KeyedControlsStandOnThePanelFill) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const Pixel fill = panelFill();
    // Compares the background beneath each drawn pixel, not the control's own colour. The frames
    // of a strip share one place, so the row on the background leaves out the frame offset. The
    // ASSERT returns from this lambda only, and the remaining controls are still checked.
    const auto check = [&](int id, int left, int top) {
        const BmpImage& bmp = image(id);
        const int height = frameHeight(id);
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
        check(kSmallKnobBitmap, px(left), px(top));
        check(kSmallKnobCoverBitmap, px(left), px(top));
    }
    // The handle travels the track's height less its own.
    const int travel = frameHeight(kSliderTrackBitmap) - frameHeight(kSliderHandleBitmap);
    for (int left : kSliderLefts) {
        check(kSliderTrackBitmap, px(left), px(kSliderTop));
        // Tries each row the handle can rest on, both ends included: at 1× the travel is 48 - 10 =
        // 38, which gives 39 positions from 93 to 131.
        for (int handleTop = px(kSliderTop); handleTop <= px(kSliderTop) + travel; ++handleTop) {
            check(kSliderHandleBitmap, px(left), handleTop);
        }
    }
    check(kSwitchBitmap, px(kSwitchCorner[0]), px(kSwitchCorner[1]));
    for (const auto& [left, top] : kLightCorners) {
        check(kLightBitmap, px(left), px(top));
    }
    // The menu field has no key colour, so here the fill is required under its full rectangle.
    for (const auto& [left, top] : kMenuCorners) {
        check(kMenuFieldBitmap, px(left), px(top));
    }
}

// The read-out writes white text straight onto the background.
TEST_P(Artwork, ReadoutAreaIsDarkEnoughForWhiteText) {
    const BmpImage& bg = image(kBackgroundBitmap);
    const gui::CRect readout = place(kReadout);
    for (int y = readout.top; y < readout.bottom; ++y) {
        for (int x = readout.left; x < readout.right; ++x) {
            // Contrast ratio of white, whose relative luminance is 1, hence 1.05 on top. Above 7
            // means a background luminance below 0.1: a grey of 89 just passes, one of 90 gives
            // about 6.9 and fails.
            const double contrast = 1.05 / (relativeLuminance(bg.at(x, y)) + 0.05);
            ASSERT_GT(contrast, 7.0) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(AtEverySize, Artwork, ::testing::ValuesIn(gui::kUiScales),
                         [](const ::testing::TestParamInfo<gui::UiScale>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so 1.5 is written with an underscore. Names must also be
                             // unique, and a scale without a case of its own would end up as a
                             // second x1.
                             switch (info.param) {
                             case gui::UiScale::x1_5:
                                 return std::string("x1_5");
                             case gui::UiScale::x2:
                                 return std::string("x2");
                             case gui::UiScale::x1:
                                 break;
                             }
                             return std::string("x1");
                         });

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
                // The top left pixel stands for its 2 × 2 block: if it is key, the block is
                // skipped. A block that starts on the shape and runs into the key counts as
                // uneven.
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
        // Guards the ratio below, which would mean little if hardly anything were drawn. A plain
        // doubling has no uneven block at all, while more than a quarter is wanted.
        ASSERT_GT(drawn, 1000);
        EXPECT_GT(uneven, drawn / 4);
    }
}

} // namespace
} // namespace quor::resources::test
