// The editor's layout against the parameter table: a control of a parameter's
// own must be one that can show that kind of value, and a parameter's menu
// must offer the very entries the parameter has.

#include "editor/ControlLayout.h"

#include "core/ParameterTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

namespace quor::layout {
namespace {

const Parameter& rowOf(int tag) {
    return parameterTable[static_cast<std::size_t>(tag)];
}

// The controls that stand for one parameter of their own.
std::vector<ControlPlacement> parameterControls() {
    std::vector<ControlPlacement> found;
    std::copy_if(kControls.begin(), kControls.end(), std::back_inserter(found),
                 [](const ControlPlacement& row) { return row.tag >= 0 && row.tag < kNumParams; });
    return found;
}

TEST(ControlLayout, EachParametersOwnControlSuitsItsKind) {
    for (const ControlPlacement& control : parameterControls()) {
        const Parameter& row = rowOf(control.tag);
        SCOPED_TRACE(row.symbol);
        switch (row.kind) {
        case ParameterKind::toggle:
            EXPECT_EQ(control.kind, ControlKind::light);
            break;
        case ParameterKind::list:
            EXPECT_EQ(control.kind, ControlKind::menu);
            break;
        case ParameterKind::continuous:
            EXPECT_TRUE(control.kind == ControlKind::smallKnob ||
                        control.kind == ControlKind::largeKnob ||
                        control.kind == ControlKind::slider);
            break;
        }
    }
}

struct MenuOfParameter {
    int tag;
    int parameter;
};

// The oscillators' waveforms share one menu; every other list has its own.
std::vector<MenuOfParameter> menusOfParameters() {
    std::vector<MenuOfParameter> menus{{kOscWaveformTag, kOsc1Waveform},
                                       {kOscWaveformTag, kOsc2Waveform}};
    for (const ControlPlacement& control : parameterControls()) {
        if (control.kind == ControlKind::menu) {
            menus.push_back({control.tag, control.tag});
        }
    }
    return menus;
}

TEST(ControlLayout, AParametersMenuOffersItsEntries) {
    for (const MenuOfParameter& menu : menusOfParameters()) {
        const Parameter& row = rowOf(menu.parameter);
        SCOPED_TRACE(row.symbol);
        const int slot = menuSlotOf(menu.tag);
        ASSERT_GE(slot, 0);
        const auto names = kMenus[static_cast<std::size_t>(slot)].names;
        ASSERT_EQ(names.size(), row.entries.size());
        for (std::size_t k = 0; k < names.size(); ++k) {
            EXPECT_EQ(std::string_view(names[k]), row.entries[k]) << k;
        }
    }
}

} // namespace
} // namespace quor::layout
