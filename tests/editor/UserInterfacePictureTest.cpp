// The whole window, drawn offscreen in each of its looks and compared pixel
// for pixel with golden/ (QUOR_UPDATE_GOLDEN=1 rewrites the pictures).

#include "tests/gui/GoldenImage.h"
#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"
#include "gui/CFrame.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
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
