// Parameter changes that reach the editor on threads other than the UI
// thread: queued without a lock, applied at the UI thread's next idle, in
// order, and (after an overflow) refreshed from the plug-in. Built to run
// under ThreadSanitizer (-DQUOR_SANITIZE=thread), where any data race fails.

#include "tests/plugin/TestHost.h"

#include "core/ParameterTable.h"
#include "gui/CFrame.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace quor::test {
namespace {

struct Setting {
    std::int32_t index;
    float value;
};

// Everything the window shows.
struct WindowState {
    std::vector<float> values;
    bool oscillator1 = true;
    bool resonance = false;
    bool width = false;
    std::vector<bool> overlays;
    std::string readout;
    gui::CPixelBuffer picture;

    bool operator==(const WindowState&) const = default;
};

WindowState stateOf(TestHost& host) {
    host.idle();
    UserInterface& ui = host.editor();
    WindowState state;
    for (int tag = 0; tag <= UserInterface::kResWidthTag; ++tag) {
        if (const gui::CControl* control = ui.getControl(tag)) {
            state.values.push_back(control->getValue());
        }
    }
    state.oscillator1 = ui.isOscillator1Shown();
    state.resonance = ui.isResonanceShown();
    state.width = ui.isWidthShown();
    const gui::CFrame& frame = *ui.getFrame();
    for (const gui::CView* view :
         {ui.getKnobCover(), ui.getResLabel(), ui.getResLabelGreyed(), ui.getWidthLabel()}) {
        state.overlays.push_back(frame.isChild(view));
    }
    state.readout = ui.getReadout()->getText();
    state.picture = host.picture();
    return state;
}

void applySettings(TestHost& host, const std::vector<Setting>& settings) {
    for (const Setting& setting : settings) {
        host.setParameter(setting.index, setting.value);
    }
}

void applyOnAnotherThread(TestHost& host, const std::vector<Setting>& settings) {
    std::thread([&] { applySettings(host, settings); }).join();
}

// Values that survive the plug-in's mappings unchanged, so that a window
// refreshed from the plug-in and one given the values themselves agree.
float dyadic(std::mt19937& random) {
    return static_cast<float>(std::uniform_int_distribution<int>(0, 64)(random)) / 64.0f;
}

// The filter moved through every presentation, with the knob's parameters
// set in between; the read-out's text of 19 depends on the moment it was
// taken.
const std::vector<Setting> kSlotSequence{
    {kFilterSlopeType, 0.5f},       {kFilterResonance, 0.75f}, {kFilterPassType, 2.0f / 3.0f},
    {kFilterCentreWidth, 0.25f},    {kFilterPassType, 1.0f},   {kFilterCentreWidth, 0.5f},
    {kFilterPassType, 0.0f},        {kFilterResonance, 0.25f}, {kFilterSlopeType, 0.0f},
    {kFilterResonance, 0.5f},       {kFilterCutoff, 0.375f},   {kFilterPassType, 2.0f / 3.0f},
    {kFilterPassType, 1.0f / 3.0f}, {kFilterSlopeType, 1.0f},  {kFilterResonance, 0.625f},
    {kFilterSlopeType, 0.0f},       {kDelayTime, 1.0f},        {kOsc1Pan, 0.125f},
};

TEST(UserInterfaceThread, ChangesFromAnotherThreadWaitForTheNextIdle) {
    TestHost host;
    ASSERT_TRUE(host.openEditor());
    const WindowState before = stateOf(host);
    applyOnAnotherThread(host, {{kFilterCutoff, 0.25f}, {kDelayOn, 1.0f}});
    // Nothing on screen moved yet.
    EXPECT_EQ(host.editor().getControl(kFilterCutoff)->getValue(), 1.0f);
    EXPECT_EQ(host.editor().getControl(kDelayOn)->getValue(), 0.0f);
    EXPECT_EQ(host.editor().getReadout()->getText(), before.readout);
    host.idle();
    EXPECT_EQ(host.editor().getControl(kFilterCutoff)->getValue(), 0.25f);
    EXPECT_EQ(host.editor().getControl(kDelayOn)->getValue(), 1.0f);
    EXPECT_STREQ(host.editor().getReadout()->getText(), "31 Hz");
}

// Queued changes, applied in order, end exactly where the same changes made
// on the UI thread end, read-out text included.
TEST(UserInterfaceThread, QueuedChangesEndAsIfMadeOnTheUiThread) {
    std::mt19937 random(11);
    std::vector<Setting> settings = kSlotSequence;
    for (int i = 0; i < 150; ++i) {
        settings.push_back({std::uniform_int_distribution<std::int32_t>(0, kNumParams - 1)(random),
                            dyadic(random)});
    }
    settings.insert(settings.end(), kSlotSequence.begin(), kSlotSequence.end());
    ASSERT_LT(settings.size(), UserInterface::kQueueCapacity);

    TestHost here;
    ASSERT_TRUE(here.openEditor());
    applySettings(here, settings);
    TestHost there;
    ASSERT_TRUE(there.openEditor());
    applyOnAnotherThread(there, settings);
    EXPECT_EQ(stateOf(there), stateOf(here));
}

// Far more changes than the queue holds between two idles: the window is
// refreshed from the plug-in and ends as the UI thread's window does.
TEST(UserInterfaceThread, AnOverflowEndsInAFullRefresh) {
    std::mt19937 random(5);
    std::vector<Setting> settings;
    for (int i = 0; i < 8 * static_cast<int>(UserInterface::kQueueCapacity); ++i) {
        settings.push_back({std::uniform_int_distribution<std::int32_t>(0, kNumParams - 1)(random),
                            dyadic(random)});
    }
    settings.insert(settings.end(), kSlotSequence.begin(), kSlotSequence.end());
    // Last, every parameter once: the read-out ends on the main amp.
    for (std::int32_t index = 0; index < kNumParams; ++index) {
        settings.push_back({index, dyadic(random)});
    }
    for (const bool oscillator1 : {true, false}) {
        TestHost here;
        ASSERT_TRUE(here.openEditor());
        TestHost there;
        ASSERT_TRUE(there.openEditor());
        if (!oscillator1) {
            here.click({179, 56});
            there.click({179, 56});
        }
        applySettings(here, settings);
        applyOnAnotherThread(there, settings);
        EXPECT_EQ(stateOf(there), stateOf(here)) << "oscillator 1 shown: " << oscillator1;
    }
}

// A change queued for a window that was closed meanwhile is dropped; one
// made while the window is shut is not queued at all.
TEST(UserInterfaceThread, AClosedWindowTakesNoQueuedChanges) {
    TestHost host;
    ASSERT_TRUE(host.openEditor());
    applyOnAnotherThread(host, {{kFilterCutoff, 0.25f}});
    host.closeEditor();
    applyOnAnotherThread(host, {{kFilterCutoff, 0.5f}, {kMainAmp, 0.5f}});
    ASSERT_TRUE(host.openEditor());
    host.idle();
    EXPECT_EQ(host.editor().getControl(kFilterCutoff)->getValue(), 0.5f);
    EXPECT_EQ(host.editor().getControl(kMainAmp)->getValue(), 0.5f);
    EXPECT_STREQ(host.editor().getReadout()->getText(), "0.00 dB");
}

// Automation on one thread while the UI thread idles, drags, clicks, flips
// the oscillator and closes and reopens the window. Then the automation
// thread, alone, sets every parameter once more: the window must end on
// exactly what a window opened on those values shows.
TEST(UserInterfaceThread, AutomationWhileTheUserWorksRacesNothing) {
    TestHost host;
    ASSERT_TRUE(host.openEditor());
    std::atomic<bool> userDone{false};
    std::atomic<bool> automationDone{false};
    std::thread automation([&] {
        std::mt19937 random(3);
        std::uniform_int_distribution<std::int32_t> index(0, kNumParams - 1);
        for (int i = 0; i < 20000; ++i) {
            host.setParameter(index(random), dyadic(random));
        }
        while (!userDone.load()) {
            std::this_thread::yield();
        }
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            host.setParameter(i, dyadic(random));
        }
        automationDone = true;
    });
    for (int round = 0; round < 60; ++round) {
        host.idle();
        switch (round % 6) {
        case 0:
            host.drag({160, 276}, {160, 290});
            break;
        case 1:
            host.click({534, 225});
            break;
        case 2:
            host.click({179, 56});
            break;
        case 3:
            host.click({87, 272});
            host.click({60, 300});
            break;
        case 4:
            host.closeEditor();
            host.idle();
            ASSERT_TRUE(host.openEditor());
            break;
        default:
            host.drag({214, 276}, {214, 250});
            break;
        }
    }
    userDone = true;
    while (!automationDone.load()) {
        host.idle();
    }
    automation.join();
    const WindowState ended = stateOf(host);

    TestHost fresh;
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        fresh.setParameter(i, host.getParameter(i));
    }
    ASSERT_TRUE(fresh.openEditor());
    if (!host.editor().isOscillator1Shown()) {
        fresh.click({179, 56});
    }
    fresh.setParameter(kMainAmp, host.getParameter(kMainAmp));
    EXPECT_EQ(ended, stateOf(fresh));
}

} // namespace
} // namespace quor::test
