// The editor's size as a CLAP host on X11 sees it after set_scale: the
// factor picks the art size, get_size, adjust_size and set_size agree with
// it, and a host that set a scale before the window opened is not asked to
// resize (it sized its window from get_size). Nonsense is refused and
// leaves the size alone. No window is opened: the sizes are known before.

#include "tests/clap/ClapTestHost.h"
#include "tests/hosts/HostScaleCases.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace quor::claptest {
namespace {

using hosttest::HostScaleCase;
using hosttest::kHostScaleCases;

TEST(ClapGuiScale, TheHostsFactorGivesTheArtSizeAndTheWindowSize) {
    for (const HostScaleCase& c : kHostScaleCases) {
        SCOPED_TRACE(c.factor);
        ClapTestHost host;
        const clap_plugin* p = &host.plugin();
        ASSERT_NE(host.gui, nullptr);
        EXPECT_FALSE(host.gui->set_scale(p, c.factor)); // before create
        ASSERT_TRUE(host.gui->create(p, CLAP_WINDOW_API_X11, false));
        EXPECT_EQ(host.gui->set_scale(p, c.factor), c.sensible);
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        ASSERT_TRUE(host.gui->get_size(p, &width, &height));
        EXPECT_EQ(width, static_cast<std::uint32_t>(c.width));
        EXPECT_EQ(height, static_cast<std::uint32_t>(c.height));
        std::uint32_t adjustedWidth = 1000;
        std::uint32_t adjustedHeight = 1000;
        EXPECT_FALSE(host.gui->can_resize(p));
        ASSERT_TRUE(host.gui->adjust_size(p, &adjustedWidth, &adjustedHeight));
        EXPECT_EQ(adjustedWidth, width);
        EXPECT_EQ(adjustedHeight, height);
        EXPECT_TRUE(host.gui->set_size(p, width, height));
        EXPECT_FALSE(host.gui->set_size(p, width + 1, height));
        EXPECT_TRUE(host.resizeRequests.empty());
        host.gui->destroy(p);
    }
}

// A factor after a sensible one: nonsense keeps the size the host was told.
TEST(ClapGuiScale, NonsenseKeepsTheScaleItHas) {
    ClapTestHost host;
    const clap_plugin* p = &host.plugin();
    ASSERT_TRUE(host.gui->create(p, CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(host.gui->set_scale(p, 2.0));
    for (const HostScaleCase& c : kHostScaleCases) {
        if (!c.sensible) {
            EXPECT_FALSE(host.gui->set_scale(p, c.factor));
        }
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    ASSERT_TRUE(host.gui->get_size(p, &width, &height));
    EXPECT_EQ(width, 1200u);
    EXPECT_EQ(height, 750u);
    host.gui->destroy(p);
}

} // namespace
} // namespace quor::claptest
