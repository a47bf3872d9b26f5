// The whole window, drawn offscreen in each of its looks and compared pixel
// for pixel with golden/ (QUOR_UPDATE_GOLDEN=1 rewrites the pictures).

#include "tests/gui/GoldenImage.h"
#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"
#include "gui/CFrame.h"
#include "gui/DesktopScale.h"
#include "gui/UiScale.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace quor::test {
namespace {

struct Setting {
    std::int32_t index;
    float value;
};

struct WindowState {
    const char* name;
    std::vector<Setting> settings;
    // Clicks after the window opened, in frame coordinates.
    std::vector<gui::CPoint> clicks;
};

const std::vector<WindowState>& windowStates() {
    static const std::vector<WindowState> states{
        {"defaults", {}, {}},
        {"width",
         {{kFilterPassType, 2.0f / 3.0f}, {kFilterCentreWidth, 0.5f}, {kFilterCutoff, 0.5f}},
         {}},
        {"resonance",
         {{kFilterSlopeType, 0.5f},
          {kFilterResonance, 0.75f},
          {kOscAttack, 0.5f},
          {kFilterEgOn, 1.0f}},
         {}},
        {"inactive", {{kFilterPassType, 1.0f / 3.0f}, {kDelayOn, 1.0f}, {kDelayMix, 0.0f}}, {}},
        {"oscillator2", {{kOsc2Waveform, 0.75f}, {kOsc2Pan, 0.25f}, {kOsc2Amp, 0.5f}}, {{179, 56}}},
        // The delay-time list opens above its field: there is no room below.
        {"menu-open", {}, {{337, 272}}},
        {"about", {}, {{590, 10}}},
    };
    return states;
}

class UserInterfacePicture : public ::testing::TestWithParam<WindowState> {};

TEST_P(UserInterfacePicture, MatchesTheGoldenPicture) {
    const WindowState& state = GetParam();
    TestHost host;
    for (const Setting& setting : state.settings) {
        host.setParameter(setting.index, setting.value);
    }
    ASSERT_TRUE(host.openEditor());
    for (const gui::CPoint& where : state.clicks) {
        host.click(where);
    }
    const gui::CPixelBuffer picture = host.picture();
    ASSERT_EQ(picture.getWidth(), 600);
    ASSERT_EQ(picture.getHeight(), 375);
    // What the idles drew piece by piece is what a full redraw draws.
    EXPECT_EQ(picture, host.editor().getFrame()->renderOffscreen());
    gui::test::expectMatchesGolden(picture, QUOR_EDITOR_GOLDEN_DIR, state.name);
}

INSTANTIATE_TEST_SUITE_P(States, UserInterfacePicture, ::testing::ValuesIn(windowStates()),
                         [](const auto& info) {
                             std::string name = info.param.name;
                             std::erase(name, '-');
                             return name;
                         });

// QUOR_UI_SCALE for one test, the earlier value back afterwards: how the
// VST 2 window is told its scale when the host says nothing.
class ScaleOverride {
public:
    explicit ScaleOverride(const char* value) {
        if (const char* old = std::getenv(gui::DesktopScale::kOverrideVariable)) {
            saved = old;
        }
        ::setenv(gui::DesktopScale::kOverrideVariable, value, 1);
    }
    ~ScaleOverride() {
        if (saved) {
            ::setenv(gui::DesktopScale::kOverrideVariable, saved->c_str(), 1);
        } else {
            ::unsetenv(gui::DesktopScale::kOverrideVariable);
        }
    }
    ScaleOverride(const ScaleOverride&) = delete;
    ScaleOverride& operator=(const ScaleOverride&) = delete;

private:
    std::optional<std::string> saved;
};

struct ArtSize {
    gui::UiScale scale;
    const char* override;
    const char* suffix;
};

constexpr std::array<ArtSize, 2> kLargerSizes{{
    {gui::UiScale::x1_5, "1.5", "-1.5x"},
    {gui::UiScale::x2, "2", "-2x"},
}};

// The window opened at a scale in a state, its clicks at the places of the
// 1× ones scaled.
gui::CPixelBuffer pictureAt(const ArtSize& size, const WindowState& state, TestHost& host) {
    const ScaleOverride scale(size.override);
    for (const Setting& setting : state.settings) {
        host.setParameter(setting.index, setting.value);
    }
    EXPECT_TRUE(host.openEditor());
    for (const gui::CPoint& where : state.clicks) {
        host.click({gui::scaled(where.x, size.scale), gui::scaled(where.y, size.scale)});
    }
    return host.picture();
}

class ScaledPicture : public ::testing::TestWithParam<std::tuple<ArtSize, WindowState>> {};

// Each look at each larger size: the art drawn for it, never resampled.
TEST_P(ScaledPicture, MatchesTheGoldenPicture) {
    const auto& [size, state] = GetParam();
    TestHost host;
    const gui::CPixelBuffer picture = pictureAt(size, state, host);
    ASSERT_EQ(picture.getWidth(), gui::scaled(600, size.scale));
    ASSERT_EQ(picture.getHeight(), gui::scaled(375, size.scale));
    EXPECT_EQ(picture, host.editor().getFrame()->renderOffscreen());
    gui::test::expectMatchesGolden(picture, QUOR_EDITOR_GOLDEN_DIR,
                                   std::string(state.name) + size.suffix);
}

INSTANTIATE_TEST_SUITE_P(States, ScaledPicture,
                         ::testing::Combine(::testing::ValuesIn(kLargerSizes),
                                            ::testing::ValuesIn(windowStates())),
                         [](const auto& info) {
                             std::string name = std::get<1>(info.param).name;
                             std::erase(name, '-');
                             const gui::UiScale scale = std::get<0>(info.param).scale;
                             return name + (scale == gui::UiScale::x2 ? "At2x" : "At1_5x");
                         });

// The 2× window is drawn anew, not the 1× one with each pixel doubled: a
// plain upscale would match it everywhere, blurred type and all.
TEST(ScaledPictures, TwiceIsNotThePixelDoublingOfOnce) {
    TestHost once;
    ASSERT_TRUE(once.openEditor());
    const gui::CPixelBuffer small = once.picture();
    TestHost twice;
    const gui::CPixelBuffer large = pictureAt(kLargerSizes[1], windowStates().front(), twice);
    ASSERT_EQ(large.getWidth(), 2 * small.getWidth());
    ASSERT_EQ(large.getHeight(), 2 * small.getHeight());
    long differing = 0;
    for (int y = 0; y < large.getHeight(); ++y) {
        for (int x = 0; x < large.getWidth(); ++x) {
            differing += large.pixel(x, y) != small.pixel(x / 2, y / 2) ? 1 : 0;
        }
    }
    // Even the smooth background is drawn at its own size; a fifth of the
    // pixels differing is far past any rounding.
    const long all = static_cast<long>(large.getWidth()) * large.getHeight();
    EXPECT_GT(differing * 5, all) << differing << " of " << all << " pixels differ";
}

// Changes made piece by piece redraw the same picture as a window opened on
// the final values.
TEST(UserInterfacePictures, ChangesRedrawWhatAFreshWindowShows) {
    TestHost changed;
    ASSERT_TRUE(changed.openEditor());
    const std::vector<Setting> settings{
        {kFilterSlopeType, 1.0f},
        {kFilterResonance, 0.4f},
        {kFilterPassType, 2.0f / 3.0f},
        {kFilterCentreWidth, 0.25f},
        {kFilterPassType, 0.0f},
        {kFilterSlopeType, 0.0f},
        {kDelayTime, 1.0f},
        {kOscSustain, 0.3f},
        {kMainAmp, 0.0f},
        {kFilterPassType, 1.0f / 3.0f},
        {kOsc1Waveform, 1.0f},
        {kDelayFbMode, 0.5f},
    };
    for (const Setting& setting : settings) {
        changed.setParameter(setting.index, setting.value);
        changed.idle();
    }
    TestHost fresh;
    for (const Setting& setting : settings) {
        fresh.setParameter(setting.index, setting.value);
    }
    ASSERT_TRUE(fresh.openEditor());
    // The read-outs differ (the last change against oscillator 1's amp);
    // everything else must not.
    fresh.editor().updateReadout(kMainAmp);
    fresh.idle();
    EXPECT_EQ(changed.picture(), fresh.picture());
}

} // namespace
} // namespace quor::test
