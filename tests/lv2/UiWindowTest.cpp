// The LV2 UI in a real X11 parent window, under Xvfb: Quor_ui.so found
// through lilv and loaded as a host loads it, and the UI class driven by
// port events and gestures. The host's ui:scaleFactor picks the size the
// window opens at and the host hears it through ui:resize; at 2 a real
// click writes that one port, and a factor set later through the options
// interface resizes the same window. What every format's editor window does
// (the scaled size, the offscreen picture, a click reaching the host, a
// host's change shown at the next tick) is
// tests/conformance/EditorWindowTest.cpp.

#include "Lv2TestHost.h"

#include "editor/ControlLayout.h"
#include "gui/MouseEvents.h"
#include "gui/UiScale.h"
#include "lv2/Lv2Ui.h"
#include "tests/gui/GoldenImage.h"
#include "tests/hosts/HostScaleCases.h"
#include "tests/hosts/X11TestWindow.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xlib.h>

namespace quor::lv2::test {
namespace {

// What the host heard from the UI.
struct HostSide {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;

    // The controller comes back as the pointer given to instantiate or create, here the HostSide,
    // so a static function can stand in for the host's C callback.
    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                      std::uint32_t format, const void* buffer) {
        // In the LV2 UI protocol format 0 means one plain float for a control port. A write in
        // another format or size is dropped, so it would not show up in the recorded list.
        if (size == sizeof(float) && format == 0) {
            static_cast<HostSide*>(controller)
                ->writes.emplace_back(port, *static_cast<const float*>(buffer));
        }
    }
    static void touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
        // Grabs and releases go into one list in order of arrival, so a test that compares the
        // list also checks that true comes before false.
        static_cast<HostSide*>(handle)->touches.emplace_back(port, grabbed);
    }
};

Window windowOf(LV2UI_Widget widget) {
    // An X11 UI hands back its window's ID in the pointer-typed widget. The step through uintptr_t
    // turns the pointer back into the integer that Xlib takes.
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
}

TEST(Lv2UiWindow, TheHostLoadsTheUiAndItMapsAChildOfTheParent) {
    hosttest::X11TestWindow parent{700, 450};
    ASSERT_TRUE(parent.ok()) << "no X display";
    const std::string path = uiBinaryPath();
    ASSERT_FALSE(path.empty()) << "the bundle names no X11 UI " << kUiUri;
    // RTLD_NOW resolves the module's symbols here, so a missing one fails this load rather than a
    // later call. RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    void* const module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* const descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    // Hosts ask for descriptors by rising index until they get null, so null at 1 means the module
    // offers exactly one UI.
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_STREQ(descriptor->URI, kUiUri);
    const auto* const idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    // The host record, the URI map and the touch struct reach the UI as raw pointers, so they are
    // declared before it is instantiated and stay in place until after cleanup.
    HostSide host;
    UridMap urids;
    LV2UI_Touch touch{&host, HostSide::touch};
    LV2_Feature parentFeature{LV2_UI__parent, parent.handle()};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
    // The LV2 feature list has no count; the null entry ends it.
    const LV2_Feature* features[] = {&parentFeature, &touchFeature, &mapFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    const LV2UI_Handle ui = descriptor->instantiate(descriptor, kPluginUri, "", HostSide::write,
                                                    &host, &widget, features);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(widget, nullptr);

    const float half = 0.5f;
    // The size and format match what a host sends for a control port. The value came from the
    // host, so the UI must not write it back, which the check for empty writes below confirms.
    descriptor->port_event(ui, portOf(kMainAmp), sizeof half, 0, &half);
    for (int i = 0; i < 10; ++i) {
        // Zero asks the host to go on calling; any other value would say that the UI has closed.
        EXPECT_EQ(idle->idle(ui), 0);
    }
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(parent.connection(), windowOf(widget), &attributes));
    // IsViewable is stricter than mapped: every ancestor of the window must be mapped too, so this
    // covers the parent as well.
    EXPECT_EQ(attributes.map_state, IsViewable);
    // No scale option was passed, so this is the size at factor 1. The scaled sizes further down
    // are multiples of 600 by 375.
    EXPECT_EQ(attributes.width, 600);
    EXPECT_EQ(attributes.height, 375);
    Window root = 0;
    Window parentOfWidget = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(XQueryTree(parent.connection(), windowOf(widget), &root, &parentOfWidget, &children,
                           &count));
    // Xlib allocates the child list on each query and the caller frees it. Only the parent's ID is
    // wanted from this one.
    XFree(children);
    EXPECT_EQ(parentOfWidget, parent.id());
    EXPECT_TRUE(host.writes.empty());

    descriptor->cleanup(ui);
    XSync(parent.connection(), False);
    // The child went with the UI.
    ASSERT_TRUE(
        XQueryTree(parent.connection(), parent.id(), &root, &parentOfWidget, &children, &count));
    XFree(children);
    EXPECT_EQ(count, 0u);
    // The descriptor, its functions and the idle interface all live in the module, so it is
    // unloaded last, after cleanup has run.
    dlclose(module);
}

TEST(Lv2UiWindow, NoParentNoUi) {
    HostSide host;
    // The list holds nothing but its terminator, so there is no ui:parent to open a window in, and
    // create must answer with null.
    const LV2_Feature* features[] = {nullptr};
    EXPECT_EQ(Lv2Ui::create(HostSide::write, &host, features), nullptr);
}

// These tests call the Lv2Ui class directly instead of loading the module, so they can look at its
// panel, values and read-out. The port events and gestures go in as plain calls.
class Lv2UiModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests use ui
        // without checking it for null.
        ASSERT_TRUE(parent.ok());
        ui = Lv2Ui::create(HostSide::write, &host, features);
        ASSERT_NE(ui, nullptr);
    }
    void portEvent(ParameterIndex index, float value) {
        ui->portEvent(portOf(index), sizeof value, 0, &value);
    }

    hosttest::X11TestWindow parent{700, 450};
    HostSide host;
    LV2UI_Touch touch{&host, HostSide::touch};
    LV2_Feature parentFeature{LV2_UI__parent, parent.handle()};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* features[3] = {&parentFeature, &touchFeature, nullptr};
    // Declared last and therefore destroyed first, while the parent window, the host record and
    // the features that it was created with still exist.
    std::unique_ptr<Lv2Ui> ui;
};

TEST_F(Lv2UiModelTest, PortEventsMoveTheControlsAndTheReadout) {
    portEvent(kMainAmp, 0.5f);
    EXPECT_EQ(ui->getPanel().getControl(kMainAmp)->getValue(), 0.5f);
    // The amplitude is read out in decibels: 20 * log10(0.5) is about -6.02.
    EXPECT_STREQ(ui->getPanel().getReadout()->getText(), "-6.02 dB");
    portEvent(kDelayTime, 3.0f); // entry 3: 1/4
    // The port carries the entry's number, while value() gives the normalised position. With
    // entries 0 to 7, entry 3 lies at 3/7.
    EXPECT_EQ(ui->value(kDelayTime), 3.0f / 7.0f);
    EXPECT_EQ(ui->readoutText(kDelayTime).view(), "1/4");
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(Lv2UiModelTest, ThePassTypeSwitchesTheSharedKnobToTheWidthAtItsPortValue) {
    portEvent(kFilterCentreWidth, 0.25f); // unused under the low-pass
    EXPECT_FALSE(ui->getPanel().isWidthShown());
    portEvent(kFilterPassType, 2.0f); // band-pass
    EXPECT_TRUE(ui->getPanel().isWidthShown());
    // The shared knob must take up the value that arrived while the width was hidden: 0.25 was
    // sent before the band-pass was chosen and is not sent again.
    EXPECT_EQ(ui->getPanel().getControl(layout::kResWidthTag)->getValue(), 0.25f);
    EXPECT_EQ(ui->value(kFilterCentreWidth), 0.25f);
}

TEST_F(Lv2UiModelTest, GesturesWritePortValuesBracketedByTouch) {
    ui->beginEdit(kDelayTime);
    // Edits come in normalised and go out as port values: 5/7 of the range 0 to 7 is written as 5.
    // The comparison below is exact, so the conversion has to land on the whole number.
    ui->performEdit(kDelayTime, 5.0f / 7.0f);
    ui->endEdit(kDelayTime);
    // These two edits have no beginEdit or endEdit around them. They are still written, but they
    // add no touches, so the touch list below holds the delay time alone.
    ui->performEdit(kFilterOn, 0.0f);
    ui->performEdit(kFilterCutoff, 0.375f);
    const std::vector<std::pair<std::uint32_t, float>> writes{
        {portOf(kDelayTime), 5.0f}, {portOf(kFilterOn), 0.0f}, {portOf(kFilterCutoff), 0.375f}};
    EXPECT_EQ(host.writes, writes);
    const std::vector<std::pair<std::uint32_t, bool>> touches{{portOf(kDelayTime), true},
                                                              {portOf(kDelayTime), false}};
    EXPECT_EQ(host.touches, touches);
    // The UI's copy took them: the read-out says what the plug-in will.
    EXPECT_EQ(ui->readoutText(kDelayTime).view(), "1");
    // The host echoing them back changes nothing more.
    portEvent(kDelayTime, 5.0f);
    EXPECT_EQ(host.writes.size(), 3u);
}

// The same panel and pictures as the VST 2 editor: the pictures its own tests
// keep are what this UI shows for the same values.
TEST_F(Lv2UiModelTest, ShowsTheVst2EditorsPicturesForTheSameValues) {
    ui->idle();
    gui::test::expectMatchesGolden(ui->getPanel().getFrame()->renderOffscreen(),
                                   QUOR_EDITOR_GOLDEN_DIR, "defaults");
    portEvent(kFilterPassType, 2.0f); // band-pass
    portEvent(kFilterCentreWidth, 0.5f);
    portEvent(kFilterCutoff, 0.5f);
    // The VST 2 window opened at these values ends its read-out on the
    // oscillator's level.
    portEvent(kOsc1Amp, 0.5f);
    portEvent(kOsc1Amp, 1.0f);
    ui->idle();
    gui::test::expectMatchesGolden(ui->getPanel().getFrame()->renderOffscreen(),
                                   QUOR_EDITOR_GOLDEN_DIR, "width");
}

TEST_F(Lv2UiModelTest, AClickOnALightWritesItsPortInsideATouch) {
    gui::CFrame& frame = *ui->getPanel().getFrame();
    // The point is in the panel's own unscaled coordinates and goes straight to the frame, so no X
    // event or pointer takes part.
    const gui::CPoint delayLight{537, 225};
    frame.onMouseDown(delayLight, gui::kLButton);
    frame.onMouseUp(delayLight, gui::kLButton);
    ui->idle();
    // The click switches the light from off to on and gives one write of 1. The release must not
    // add a second.
    const std::vector<std::pair<std::uint32_t, float>> writes{{portOf(kDelayOn), 1.0f}};
    EXPECT_EQ(host.writes, writes);
    const std::vector<std::pair<std::uint32_t, bool>> touches{{portOf(kDelayOn), true},
                                                              {portOf(kDelayOn), false}};
    EXPECT_EQ(host.touches, touches);
    EXPECT_EQ(ui->getPanel().getControl(kDelayOn)->getValue(), 1.0f);
}

// The UI module loaded as a host loads it, instantiated with the host's
// options (ui:scaleFactor as an atom:Float) and ui:resize.
class Lv2UiScale : public ::testing::Test {
protected:
    // Only the module is loaded here. Each test instantiates the UI itself, because the scale
    // factor has to be in the options at that moment.
    void SetUp() override {
        ASSERT_TRUE(parent.ok()) << "no X display";
        module = dlopen(uiBinaryPath().c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        const auto entry =
            reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
        ASSERT_NE(entry, nullptr);
        descriptor = entry(0);
        ASSERT_NE(descriptor, nullptr);
        idle = static_cast<const LV2UI_Idle_Interface*>(
            descriptor->extension_data(LV2_UI__idleInterface));
        optionsInterface = static_cast<const LV2_Options_Interface*>(
            descriptor->extension_data(LV2_OPTIONS__interface));
        ASSERT_NE(idle, nullptr);
        ASSERT_NE(optionsInterface, nullptr);
    }

    void TearDown() override {
        // The UI goes before the module, since cleanup is code inside it. TearDown also runs after
        // a failed SetUp, which is why both the UI and the module may still be null.
        close();
        if (module != nullptr) {
            dlclose(module);
        }
    }

    // The scale factor option, then the end of the list.
    std::vector<LV2_Options_Option> scaleOption(const float& factor) {
        // The option stores the address of factor, not its value. The caller's variable must
        // outlive the returned list, so pass a named float and not a temporary. The entry with key
        // 0 ends the list.
        return {{LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), sizeof factor,
                 urids.map(LV2_ATOM__Float), &factor},
                {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    }

    bool instantiate(const LV2_Options_Option* options) {
        LV2_Feature parentFeature{LV2_UI__parent, parent.handle()};
        LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
        LV2_Feature resizeFeature{LV2_UI__resize, &resize};
        // The feature's data pointer is not const, hence the cast. The options have to stay valid
        // for the call below.
        LV2_Feature optionsFeature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
        const LV2_Feature* features[] = {&parentFeature, &mapFeature, &resizeFeature,
                                         &optionsFeature, nullptr};
        ui = descriptor->instantiate(descriptor, kPluginUri, "", HostSide::write, &host, &widget,
                                     features);
        return ui != nullptr && widget != nullptr;
    }

    void close() {
        if (ui != nullptr) {
            descriptor->cleanup(ui);
            // Clearing the handle makes close() harmless to repeat: a test may close the UI itself
            // and TearDown will not clean it up twice.
            ui = nullptr;
        }
    }

    void idleFor(int rounds) {
        for (int i = 0; i < rounds; ++i) {
            idle->idle(ui);
            // The pause leaves time for events to arrive between idle calls, so five rounds take
            // at least 50 ms.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    std::pair<int, int> widgetSize() {
        XSync(parent.connection(), False);
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(parent.connection(), windowOf(widget), &attributes) == 0) {
            // A failed query gives a size that no test expects, so the comparison fails instead of
            // reading unset attributes.
            return {0, 0};
        }
        return {attributes.width, attributes.height};
    }

    static int resized(LV2UI_Feature_Handle handle, int width, int height) {
        static_cast<Lv2UiScale*>(handle)->sizes.emplace_back(width, height);
        // Zero tells the UI that the host accepted the size.
        return 0;
    }

    hosttest::X11TestWindow parent{700, 450};
    UridMap urids;
    HostSide host;
    LV2UI_Resize resize{this, &Lv2UiScale::resized};
    std::vector<std::pair<int, int>> sizes;
    void* module = nullptr;
    const LV2UI_Descriptor* descriptor = nullptr;
    const LV2UI_Idle_Interface* idle = nullptr;
    const LV2_Options_Interface* optionsInterface = nullptr;
    LV2UI_Handle ui = nullptr;
    LV2UI_Widget widget = nullptr;
};

TEST_F(Lv2UiScale, TheHostsFactorGivesTheArtSizeAndTheWindowSize) {
    for (const hosttest::HostScaleCase& c : hosttest::kHostScaleCases) {
        SCOPED_TRACE(c.factor);
        // The option is typed atom:Float, so the factor must be stored as a float. The variable
        // lives for the whole round, past close(), because the option list points to it.
        const auto factor = static_cast<float>(c.factor);
        const std::vector<LV2_Options_Option> options = scaleOption(factor);
        sizes.clear();
        ASSERT_TRUE(instantiate(options.data()));
        EXPECT_EQ(widgetSize(), std::make_pair(c.width, c.height));
        // One entry means that the host was told once, with the final size, and not first with the
        // unscaled one.
        EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{c.width, c.height}}));
        close();
    }
}

TEST_F(Lv2UiScale, AtTwoAClickWritesThatPortAloneAndTheOptionsChangeTheScale) {
    if (std::system("command -v xdotool >/dev/null") != 0) {
        GTEST_SKIP() << "xdotool is not installed";
    }
    // Twice 600 by 375. The parent's first size, 700 by 450, would cut off the doubled window: a
    // point at 537, 225 moves to 1074, 450, where no click would reach it.
    parent.resize(1200, 750);
    const float factor = 2.0f;
    const std::vector<LV2_Options_Option> options = scaleOption(factor);
    ASSERT_TRUE(instantiate(options.data()));
    idleFor(5);
    // The target is worked out from the layout and the scale, and the click goes to the middle of
    // the light, so it follows a change of the layout.
    const gui::CRect light = gui::scaledPlace(layout::placeOf(kDelayOn), gui::UiScale::x2);
    ASSERT_TRUE(parent.click(light.left + light.width() / 2, light.top + light.height() / 2));
    // The click arrives through the X server at no fixed moment, so this polls for up to 200
    // rounds, about two seconds, and stops at the first write.
    for (int round = 0; round < 200 && host.writes.empty(); ++round) {
        idleFor(1);
    }
    EXPECT_EQ(host.writes,
              (std::vector<std::pair<std::uint32_t, float>>{{portOf(kDelayOn), 1.0f}}));

    // The host's options get the factor back; a new one through set
    // resizes the same window and tells the host.
    LV2_Options_Option asked[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__scaleFactor), 0, 0, nullptr},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    ASSERT_EQ(optionsInterface->get(ui, asked), LV2_OPTIONS_SUCCESS);
    // Size, type and value went in empty and get fills them. The size is asserted first, since the
    // value is dereferenced below.
    ASSERT_EQ(asked[0].size, sizeof(float));
    EXPECT_EQ(asked[0].type, urids.map(LV2_ATOM__Float));
    EXPECT_EQ(*static_cast<const float*>(asked[0].value), 2.0f);
    const float smaller = 1.5f;
    const std::vector<LV2_Options_Option> later = scaleOption(smaller);
    // Drops the size reported at instantiation, so that only the call caused by set is counted.
    sizes.clear();
    ASSERT_EQ(optionsInterface->set(ui, later.data()), LV2_OPTIONS_SUCCESS);
    // 600 * 1.5 is 900, and 375 * 1.5 is 562.5, which is rounded up to 563.
    EXPECT_EQ(sizes, (std::vector<std::pair<int, int>>{{900, 563}}));
    EXPECT_EQ(widgetSize(), std::make_pair(900, 563));
    // Not the factor as a float: not taken.
    const std::vector<LV2_Options_Option> wrong = {{LV2_OPTIONS_INSTANCE, 0,
                                                    urids.map(LV2_UI__scaleFactor), sizeof smaller,
                                                    urids.map(LV2_ATOM__Double), &smaller},
                                                   {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr}};
    // The size given is that of a float and only the type says atom:Double, so the refusal has to
    // come from checking the type.
    EXPECT_NE(optionsInterface->set(ui, wrong.data()), LV2_OPTIONS_SUCCESS);
    EXPECT_EQ(widgetSize(), std::make_pair(900, 563));
}

} // namespace
} // namespace quor::lv2::test
