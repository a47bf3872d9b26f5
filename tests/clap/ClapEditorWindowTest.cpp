// The editor in a real X11 window, as a CLAP host shows it: the test host
// creates the GUI for the x11 API, hands it a top-level window of its own as
// the parent, and drives it only through its timer (CLAP hosts send no idle
// calls). A user's mouse (xdotool, through the X server) turns the cutoff
// knob and chooses Band: the host hears the gestures and values as output
// events at the next flush, which the plug-in asked for. A change the host
// makes on its audio thread shows in the window at the next timer tick, not
// before. At a host's scale of 2 the click is a gesture as at 1×, and a new
// scale while open resizes the same window. What every format's editor window
// does (the scaled size, the offscreen picture, a click reaching the host, a
// host's change shown at the next tick) is
// tests/conformance/EditorWindowTest.cpp. Run under Xvfb, on a screen that
// holds the 2× panel (see CMakeLists.txt).

#include "core/ParameterTable.h"
#include "editor/ControlLayout.h"
#include "gui/UiScale.h"
#include "tests/clap/ClapTestHost.h"
#include "tests/hosts/X11TestWindow.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace quor::claptest {
namespace {

constexpr unsigned kWidth = 600;
constexpr unsigned kHeight = 375;

clap_id idOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].id;
}

class ClapEditorWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(window.ok()) << "no X display: run under xvfb-run";
        ASSERT_NE(host.gui, nullptr);
        ASSERT_TRUE(host.activate());
    }

    void TearDown() override {
        if (host.gui != nullptr) {
            host.gui->destroy(&host.plugin());
        }
    }

    // The host's window as the plug-in's parent.
    clap_window parent() const {
        clap_window embedIn{};
        embedIn.api = CLAP_WINDOW_API_X11;
        embedIn.x11 = window.id();
        return embedIn;
    }

    // Creates the GUI, at the host's scale if it gives one, and embeds it in
    // the host's window, sized as get_size says.
    bool open(double scale = 0.0) {
        const clap_plugin* p = &host.plugin();
        if (!host.gui->create(p, CLAP_WINDOW_API_X11, false)) {
            return false;
        }
        if (scale > 0.0 && !host.gui->set_scale(p, scale)) {
            return false;
        }
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        if (!host.gui->get_size(p, &width, &height)) {
            return false;
        }
        window.resize(static_cast<int>(width), static_cast<int>(height));
        const clap_window embedIn = parent();
        return host.gui->set_parent(p, &embedIn) && host.gui->show(p);
    }

    // The host's timer: ticks until `done` holds or the rounds run out.
    bool tickUntil(const std::function<bool()>& done, int rounds = 200) {
        const auto timers = [this] {
            for (const clap_id id : host.timers) {
                host.timerSupport->on_timer(&host.plugin(), id);
            }
        };
        return hosttest::tickUntil(timers, done, rounds);
    }

    // Flushes as the host does when the plug-in asked for it.
    void flushIfAsked() {
        if (host.flushRequests > flushesRun) {
            flushesRun = host.flushRequests;
            host.flush(EventList{});
        }
    }

    static void xdotool(const std::string& arguments) {
        ASSERT_TRUE(hosttest::X11TestWindow::xdotool(arguments)) << arguments;
    }

    // A left click in the middle of a control's place at a scale.
    void clickControl(int tag, gui::UiScale scale) {
        const gui::CRect place = gui::scaledPlace(layout::placeOf(tag), scale);
        ASSERT_TRUE(window.click(place.left + place.width() / 2, place.top + place.height() / 2));
    }

    ClapTestHost host;
    hosttest::X11TestWindow window{kWidth, kHeight};
    int flushesRun = 0;
};

TEST_F(ClapEditorWindow, AsksForTheX11ApiAndTheHostsTimer) {
    const clap_plugin* p = &host.plugin();
    EXPECT_TRUE(host.gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(host.gui->is_api_supported(p, CLAP_WINDOW_API_X11, true));
    EXPECT_FALSE(host.gui->is_api_supported(p, CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(host.gui->is_api_supported(p, nullptr, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(host.gui->get_preferred_api(p, &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ASSERT_TRUE(host.gui->get_size(p, &width, &height));
    EXPECT_EQ(width, kWidth);
    EXPECT_EQ(height, kHeight);
    EXPECT_FALSE(host.gui->can_resize(p));
    EXPECT_FALSE(host.gui->set_size(p, 800, 500));
    EXPECT_FALSE(host.gui->set_parent(p, nullptr)); // before create

    EXPECT_TRUE(host.timers.empty());
    ASSERT_TRUE(open());
    EXPECT_EQ(host.timers.size(), 1u);
    EXPECT_FALSE(host.gui->create(p, CLAP_WINDOW_API_X11, false)); // already created
    tickUntil([] { return false; }, 5);
    ASSERT_EQ(window.children().size(), 1u);
    EXPECT_TRUE(window.childIsViewable());
    // A timer the plug-in never asked for is ignored.
    host.timerSupport->on_timer(p, 12345);

    host.gui->destroy(p);
    EXPECT_TRUE(host.timers.empty());
    EXPECT_TRUE(window.children().empty());
    host.gui->destroy(p); // twice is harmless
}

// A host without timer support (as Qtractor's scanner probes) is offered the
// editor all the same: it ticks from a thread of its own that asks for
// on_main_thread, and the tick shows a host's change there.
TEST_F(ClapEditorWindow, TicksByItselfWithoutTheHostsTimers) {
    ClapTestHost timerless(ClapTestHost::Options{false, false});
    const clap_plugin* p = &timerless.plugin();
    EXPECT_TRUE(timerless.gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(timerless.gui->create(p, CLAP_WINDOW_API_X11, false));
    const clap_window embedIn = parent();
    ASSERT_TRUE(timerless.gui->set_parent(p, &embedIn));
    const std::vector<std::uint32_t> before = window.screenshot();

    EventList events;
    events.param(0, parameterTable[kMainAmp].id, 0.1);
    timerless.flush(events);
    bool changed = false;
    for (int round = 0; round < 200 && !changed; ++round) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        timerless.runCallbacks();
        changed = window.screenshot() != before;
    }
    EXPECT_GT(timerless.callbackRequests, 0);
    EXPECT_TRUE(changed) << "the panel never showed the host's change";
    timerless.gui->destroy(p);
    EXPECT_TRUE(window.children().empty());
}

TEST_F(ClapEditorWindow, TheMouseReachesTheHostAsGesturesAndValues) {
    ASSERT_TRUE(open());
    tickUntil([] { return false; }, 5);

    // The cutoff knob, 40 pixels down: a fifth of a turn.
    xdotool("mousemove 160 276 mousedown 1 mousemove 160 290 mousemove 160 316 mouseup 1");
    const auto gestureEnded = [&] {
        flushIfAsked();
        return !host.output.empty() && host.output.back().type == CLAP_EVENT_PARAM_GESTURE_END;
    };
    ASSERT_TRUE(tickUntil(gestureEnded));
    EXPECT_GT(host.flushRequests, 0);
    EXPECT_EQ(host.value(idOf(kFilterCutoff)), static_cast<double>(0.8f));
    ASSERT_GE(host.output.size(), 3u);
    EXPECT_EQ(host.output.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(host.output.front().id, idOf(kFilterCutoff));
    const OutputEvent& last = host.output[host.output.size() - 2];
    EXPECT_EQ(last.type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(last.id, idOf(kFilterCutoff));
    EXPECT_EQ(last.value, host.value(idOf(kFilterCutoff)));
    EXPECT_EQ(host.output.back().id, idOf(kFilterCutoff));

    // Band from the pass menu: the value is the entry's index, and the
    // rename check runs on the main thread at once.
    host.output.clear();
    host.rescans.clear();
    xdotool("mousemove 87 272 click 1");
    tickUntil([] { return false; }, 10);
    xdotool("mousemove 60 321 click 1");
    ASSERT_TRUE(tickUntil([&] {
        flushIfAsked();
        return host.output.size() >= 3;
    }));
    ASSERT_EQ(host.output.size(), 3u);
    EXPECT_EQ(host.output[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(host.output[1].id, idOf(kFilterPassType));
    EXPECT_EQ(host.output[1].value, 2.0);
    EXPECT_EQ(host.value(idOf(kFilterPassType)), 2.0);
    ASSERT_FALSE(host.rescans.empty());
    EXPECT_EQ(host.callbackRequests, 0);

    // While processing, the edits go out with the next block instead.
    ASSERT_TRUE(host.startProcessing());
    host.output.clear();
    const int flushesBefore = host.flushRequests;
    xdotool("mousemove 160 276 mousedown 1 mousemove 160 270 mousemove 160 260 mouseup 1");
    tickUntil([] { return false; }, 20);
    EXPECT_EQ(host.flushRequests, flushesBefore);
    EXPECT_TRUE(host.output.empty());
    host.process(64, EventList{});
    ASSERT_GE(host.output.size(), 3u);
    EXPECT_EQ(host.output.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(host.output.back().type, CLAP_EVENT_PARAM_GESTURE_END);
}

TEST_F(ClapEditorWindow, AudioThreadChangesShowAtTheNextTimerTick) {
    ASSERT_TRUE(open());
    ASSERT_TRUE(host.startProcessing());
    tickUntil([] { return false; }, 5);
    const std::vector<std::uint32_t> before = window.screenshot();
    ASSERT_FALSE(before.empty());

    EventList events;
    events.param(0, idOf(kFilterPassType), 3.0); // Notch: the knob becomes the width
    events.param(0, idOf(kOsc1Waveform), 3.0);
    events.param(0, idOf(kDelayOn), 1.0);
    std::thread audio([&] { host.process(256, events); });
    audio.join();
    // Nothing moves until the host's timer runs.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(window.screenshot() == before);
    tickUntil([] { return false; }, 5);
    const std::vector<std::uint32_t> after = window.screenshot();
    EXPECT_FALSE(after == before);

    // Closing and opening again shows the same picture.
    host.gui->destroy(&host.plugin());
    ASSERT_TRUE(open());
    tickUntil([] { return false; }, 5);
    EXPECT_TRUE(window.screenshot() == after);
}

TEST_F(ClapEditorWindow, AtTheHostsScaleOfTwoTheMouseLandsWhereTheUserSeesTheControl) {
    ASSERT_TRUE(open(2.0));
    tickUntil([] { return false; }, 5);
    // Asked for before the window opened: the host sized it from get_size.
    EXPECT_TRUE(host.resizeRequests.empty());

    const double before = host.value(idOf(kDelayOn));
    clickControl(kDelayOn, gui::UiScale::x2);
    const auto gestureEnded = [&] {
        flushIfAsked();
        return !host.output.empty() && host.output.back().type == CLAP_EVENT_PARAM_GESTURE_END;
    };
    ASSERT_TRUE(tickUntil(gestureEnded));
    ASSERT_EQ(host.output.size(), 3u);
    EXPECT_EQ(host.output[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(host.output[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(host.output[1].id, idOf(kDelayOn));
    EXPECT_EQ(host.output[1].value, 1.0 - before);

    // Back to 1× while open: the same window shrinks and the host is asked
    // to follow.
    const std::vector<unsigned long> embedded = window.children();
    ASSERT_TRUE(host.gui->set_scale(&host.plugin(), 1.0));
    EXPECT_EQ(host.resizeRequests,
              (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{600u, 375u}}));
    EXPECT_EQ(window.children(), embedded);
    EXPECT_EQ(window.childSize(), std::make_pair(600, 375));
    host.output.clear();
    clickControl(kDelayOn, gui::UiScale::x1);
    ASSERT_TRUE(tickUntil(gestureEnded));
    EXPECT_EQ(host.value(idOf(kDelayOn)), before);
}

} // namespace
} // namespace quor::claptest
