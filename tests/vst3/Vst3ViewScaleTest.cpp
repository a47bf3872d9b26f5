// The view's size as a VST 3 host sees it after setContentScaleFactor: the
// factor picks the art size, getSize, checkSizeConstraint and onSize agree
// with it, nonsense is refused and leaves the size alone, and a view not yet
// attached asks the frame for nothing (the host sizes its window from
// getSize). No window is opened: the sizes are known before.

#include "tests/hosts/HostScaleCases.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

namespace quor::vst3test {
namespace {

using hosttest::HostScaleCase;
using hosttest::kHostScaleCases;

TEST(Vst3ViewScale, TheHostsFactorGivesTheArtSizeAndTheViewSize) {
    for (const HostScaleCase& c : kHostScaleCases) {
        SCOPED_TRACE(c.factor);
        Vst3TestHost host;
        ASSERT_TRUE(host.ok()) << host.error();
        Ref<IPlugView> view(host.controller()->createView(kEditor));
        ASSERT_TRUE(view);
        ASSERT_EQ(view->setFrame(&host.frame), kResultOk);
        const Ref<IPlugViewContentScaleSupport> scaling =
            view.query<IPlugViewContentScaleSupport>();
        ASSERT_TRUE(scaling);
        EXPECT_EQ(scaling->setContentScaleFactor(static_cast<float>(c.factor)),
                  c.sensible ? kResultTrue : kResultFalse);
        ViewRect size{};
        ASSERT_EQ(view->getSize(&size), kResultOk);
        EXPECT_EQ(size.right - size.left, c.width);
        EXPECT_EQ(size.bottom - size.top, c.height);
        ViewRect constraint{10, 20, 10 + 1000, 20 + 1000};
        EXPECT_EQ(view->checkSizeConstraint(&constraint), kResultTrue);
        EXPECT_EQ(constraint.right - constraint.left, c.width);
        EXPECT_EQ(constraint.bottom - constraint.top, c.height);
        ViewRect own{0, 0, c.width, c.height};
        EXPECT_EQ(view->onSize(&own), kResultOk);
        ViewRect other{0, 0, c.width + 1, c.height};
        EXPECT_NE(view->onSize(&other), kResultOk);
        EXPECT_NE(view->canResize(), kResultTrue);
        EXPECT_TRUE(host.frame.resizes.empty());
        view->setFrame(nullptr);
    }
}

TEST(Vst3ViewScale, NonsenseKeepsTheScaleItHas) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    Ref<IPlugView> view(host.controller()->createView(kEditor));
    ASSERT_TRUE(view);
    const Ref<IPlugViewContentScaleSupport> scaling = view.query<IPlugViewContentScaleSupport>();
    ASSERT_TRUE(scaling);
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), kResultTrue);
    for (const HostScaleCase& c : kHostScaleCases) {
        if (!c.sensible) {
            EXPECT_EQ(scaling->setContentScaleFactor(static_cast<float>(c.factor)), kResultFalse);
        }
    }
    ViewRect size{};
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.right - size.left, 900);
    EXPECT_EQ(size.bottom - size.top, 563);
}

} // namespace
} // namespace quor::vst3test
