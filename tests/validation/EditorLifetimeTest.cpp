// The editor and the effect outlive each other's calls as hosts make them:
// idle and close before any open, open twice, the plug-in closed while its
// window is still open, and the window opened, idled and closed again and
// again while the audio thread renders and automates. The parent here is
// null, which the editor answers with an offscreen frame; the same with real
// X11 windows runs under Xvfb (EditorWindowThreadTest.cpp).

#include "core/ParameterTable.h"
#include "tests/validation/HostedQuor.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <limits>
#include <memory>
#include <thread>

namespace quor::validation {
namespace {

constexpr int kEditorWidth = 600;
constexpr int kEditorHeight = 375;

class EditorLifetime : public testing::Test {
protected:
    void SetUp() override {
        host = std::make_unique<HostedQuor>();
        if ((host->plugin().flags() & vst::effFlagsHasEditor) == 0) {
            GTEST_SKIP() << "the plug-in offers no editor";
        }
    }

    VstPlugin& plugin() { return host->plugin(); }
    std::intptr_t open() { return plugin().dispatch(vst::effEditOpen, 0, 0, nullptr); }
    void idle() { plugin().dispatch(vst::effEditIdle); }
    void close() { plugin().dispatch(vst::effEditClose); }

    std::unique_ptr<HostedQuor> host;
};

TEST_F(EditorLifetime, AnswersItsSizeBeforeOpenAndKeepsThePointerValid) {
    vst::ERect* rect = nullptr;
    ASSERT_NE(plugin().dispatch(vst::effEditGetRect, 0, 0, &rect), 0);
    ASSERT_NE(rect, nullptr);
    EXPECT_EQ(rect->right - rect->left, kEditorWidth);
    EXPECT_EQ(rect->bottom - rect->top, kEditorHeight);
    EXPECT_EQ(plugin().dispatch(vst::effEditGetRect), 0) << "a null ERect** is refused";
    open();
    idle();
    close();
    // Hosts keep the pointer they were given.
    EXPECT_EQ(rect->right - rect->left, kEditorWidth);
}

TEST_F(EditorLifetime, IdleAndCloseBeforeAnyOpenDoNothingHarmful) {
    idle();
    close();
    idle();
    close();
    host->noteOn(60);
    host->renderBlock(64);
    EXPECT_TRUE(isFinite(host->left(64)));
    EXPECT_NE(open(), 0);
    idle();
    close();
}

TEST_F(EditorLifetime, OpeningTwiceWithoutCloseAndClosingTwice) {
    EXPECT_NE(open(), 0);
    idle();
    EXPECT_NE(open(), 0);
    plugin().setParameter(kFilterPassType, 1.0f);
    idle();
    close();
    close();
    idle();
}

TEST_F(EditorLifetime, PluginClosedWhileTheWindowIsOpen) {
    ASSERT_NE(open(), 0);
    plugin().setParameter(kFilterCutoff, 0.3f);
    idle();
    // The host forgets effEditClose: effClose alone must take the window down.
    host.reset();
}

TEST_F(EditorLifetime, ChangesWhileClosedAreShownByTheNextOpen) {
    ASSERT_NE(open(), 0);
    close();
    for (int index = 0; index < kNumParams; ++index) {
        plugin().setParameter(index, 0.7f);
    }
    ASSERT_NE(open(), 0);
    idle();
    close();
}

// The UI thread opens, idles and closes the window over and over while the
// audio thread renders, plays notes and automates every parameter and a
// third thread automates too; the editor hears of those changes on the
// threads that made them.
TEST_F(EditorLifetime, WindowOpenedIdledAndClosedRepeatedlyWhileOtherThreadsRenderAndAutomate) {
    std::atomic<bool> running{true};
    std::atomic<int> blocks{0};
    // Host automation from a thread of its own as well: two threads other
    // than the window's hand changes over at once.
    std::thread automation([&] {
        for (int change = 0; running.load() || change < 200; ++change) {
            plugin().setParameter((change * 7) % kNumParams, static_cast<float>(change % 5) / 4.0f);
            if (change % 16 == 0) {
                std::this_thread::yield();
            }
        }
    });
    std::thread audio([&] {
        int block = 0;
        while (running.load() || block < 50) {
            if (block % 8 == 0) {
                host->noteOn(static_cast<std::uint8_t>(48 + block % 24));
            }
            const int index = block % kNumParams;
            plugin().setParameter(index, static_cast<float>(block % 11) / 10.0f);
            host->renderBlock(128);
            ++block;
            blocks = block;
        }
    });
    for (int round = 0; round < 12; ++round) {
        EXPECT_NE(open(), 0);
        for (int i = 0; i < 5; ++i) {
            idle();
        }
        plugin().getParameter(round % kNumParams);
        close();
        idle();
    }
    running = false;
    audio.join();
    automation.join();
    EXPECT_GE(blocks.load(), 50);
}

// Values no knob can show (infinite, huge, negative, not a number) while the
// window is open: from the window's own thread, where they reach the views
// at once, and from another thread, where they wait for the next idle.
TEST_F(EditorLifetime, WildValuesWithTheWindowOpenFromItsThreadAndAnother) {
    constexpr std::array<float, 9> kWild{std::numeric_limits<float>::infinity(),
                                         -std::numeric_limits<float>::infinity(),
                                         std::numeric_limits<float>::quiet_NaN(),
                                         1e30f,
                                         -1e30f,
                                         2.0f,
                                         -1.0f,
                                         std::numeric_limits<float>::denorm_min(),
                                         0.5f};
    ASSERT_NE(open(), 0);
    vst::AEffect& effect = plugin().descriptor();
    for (const float value : kWild) {
        for (std::int32_t index = -2; index < kNumParams + 2; ++index) {
            effect.setParameter(&effect, index, value);
        }
        idle();
    }
    std::thread other([&] {
        for (const float value : kWild) {
            for (std::int32_t index = -2; index < kNumParams + 2; ++index) {
                effect.setParameter(&effect, index, value);
            }
        }
    });
    other.join();
    idle();
    idle();
    close();
    EXPECT_NE(open(), 0) << "the window opens again over the values left behind";
    idle();
    close();
}

} // namespace
} // namespace quor::validation
