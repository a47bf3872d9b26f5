// The LV2 UI in a real X11 parent window, under Xvfb: Quor_ui.so found
// through lilv and loaded as a host loads it, and the UI class driven by
// port events and gestures.

#include "Lv2TestHost.h"

#include "gui/MouseEvents.h"
#include "lv2/Lv2Ui.h"
#include "tests/gui/GoldenImage.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <lilv/lilv.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Last: Xlib's macros (None, Bool, Status...) would break the headers above.
#include <X11/Xlib.h>

namespace quor::lv2::test {
namespace {

// A mapped top-level window on a display connection of the test's own, as
// the host's parent.
class ParentWindow {
public:
    ParentWindow() : display(XOpenDisplay(nullptr)) {
        if (display == nullptr) {
            return;
        }
        window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 700, 450, 0, 0, 0);
        XMapWindow(display, window);
        XSync(display, False);
    }
    ~ParentWindow() {
        if (display != nullptr) {
            XDestroyWindow(display, window);
            XCloseDisplay(display);
        }
    }
    void* pointer() const { return reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)); }

    Display* display = nullptr;
    Window window = 0;
};

// What the host heard from the UI.
struct HostSide {
    std::vector<std::pair<std::uint32_t, float>> writes;
    std::vector<std::pair<std::uint32_t, bool>> touches;

    static void write(LV2UI_Controller controller, std::uint32_t port, std::uint32_t size,
                      std::uint32_t format, const void* buffer) {
        if (size == sizeof(float) && format == 0) {
            static_cast<HostSide*>(controller)
                ->writes.emplace_back(port, *static_cast<const float*>(buffer));
        }
    }
    static void touch(LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
        static_cast<HostSide*>(handle)->touches.emplace_back(port, grabbed);
    }
};

Window windowOf(LV2UI_Widget widget) {
    return static_cast<Window>(reinterpret_cast<std::uintptr_t>(widget));
}

// The UI's binary as the bundle's data names it.
std::string uiBinaryPath() {
    Lv2World& world = Lv2World::get();
    LilvUIs* const uis = lilv_plugin_get_uis(world.plugin());
    std::string path;
    LILV_FOREACH(uis, it, uis) {
        const LilvUI* const ui = lilv_uis_get(uis, it);
        if (std::string(lilv_node_as_uri(lilv_ui_get_uri(ui))) == kUiUri &&
            lilv_ui_is_a(ui, world.uri(LV2_UI__X11UI))) {
            char* const file =
                lilv_file_uri_parse(lilv_node_as_uri(lilv_ui_get_binary_uri(ui)), nullptr);
            path = file;
            lilv_free(file);
        }
    }
    lilv_uis_free(uis);
    return path;
}

TEST(Lv2UiWindow, TheHostLoadsTheUiAndItMapsAChildOfTheParent) {
    ParentWindow parent;
    ASSERT_NE(parent.display, nullptr) << "no X display";
    const std::string path = uiBinaryPath();
    ASSERT_FALSE(path.empty()) << "the bundle names no X11 UI " << kUiUri;
    void* const module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    const auto entry =
        reinterpret_cast<LV2UI_DescriptorFunction>(dlsym(module, "lv2ui_descriptor"));
    ASSERT_NE(entry, nullptr);
    const LV2UI_Descriptor* const descriptor = entry(0);
    ASSERT_NE(descriptor, nullptr);
    EXPECT_EQ(entry(1), nullptr);
    EXPECT_STREQ(descriptor->URI, kUiUri);
    const auto* const idle =
        static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
    ASSERT_NE(idle, nullptr);

    HostSide host;
    UridMap urids;
    LV2UI_Touch touch{&host, HostSide::touch};
    LV2_Feature parentFeature{LV2_UI__parent, parent.pointer()};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    LV2_Feature mapFeature{LV2_URID__map, urids.feature()};
    const LV2_Feature* features[] = {&parentFeature, &touchFeature, &mapFeature, nullptr};
    LV2UI_Widget widget = nullptr;
    const LV2UI_Handle ui = descriptor->instantiate(descriptor, kPluginUri, "", HostSide::write,
                                                    &host, &widget, features);
    ASSERT_NE(ui, nullptr);
    ASSERT_NE(widget, nullptr);

    const float half = 0.5f;
    descriptor->port_event(ui, portOf(kMainAmp), sizeof half, 0, &half);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(idle->idle(ui), 0);
    }
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(parent.display, windowOf(widget), &attributes));
    EXPECT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 600);
    EXPECT_EQ(attributes.height, 375);
    Window root = 0;
    Window parentOfWidget = 0;
    Window* children = nullptr;
    unsigned count = 0;
    ASSERT_TRUE(
        XQueryTree(parent.display, windowOf(widget), &root, &parentOfWidget, &children, &count));
    XFree(children);
    EXPECT_EQ(parentOfWidget, parent.window);
    EXPECT_TRUE(host.writes.empty());

    descriptor->cleanup(ui);
    XSync(parent.display, False);
    // The child went with the UI.
    ASSERT_TRUE(
        XQueryTree(parent.display, parent.window, &root, &parentOfWidget, &children, &count));
    XFree(children);
    EXPECT_EQ(count, 0u);
    dlclose(module);
}

TEST(Lv2UiWindow, NoParentNoUi) {
    HostSide host;
    const LV2_Feature* features[] = {nullptr};
    EXPECT_EQ(Lv2Ui::create(HostSide::write, &host, features), nullptr);
}

class Lv2UiModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(parent.display, nullptr);
        ui = Lv2Ui::create(HostSide::write, &host, features);
        ASSERT_NE(ui, nullptr);
    }
    void portEvent(ParameterIndex index, float value) {
        ui->portEvent(portOf(index), sizeof value, 0, &value);
    }

    ParentWindow parent;
    HostSide host;
    LV2UI_Touch touch{&host, HostSide::touch};
    LV2_Feature parentFeature{LV2_UI__parent, parent.pointer()};
    LV2_Feature touchFeature{LV2_UI__touch, &touch};
    const LV2_Feature* features[3] = {&parentFeature, &touchFeature, nullptr};
    std::unique_ptr<Lv2Ui> ui;
};

TEST_F(Lv2UiModelTest, PortEventsMoveTheControlsAndTheReadout) {
    portEvent(kMainAmp, 0.5f);
    EXPECT_EQ(ui->getPanel().getControl(kMainAmp)->getValue(), 0.5f);
    EXPECT_STREQ(ui->getPanel().getReadout()->getText(), "-6.02 dB");
    portEvent(kDelayTime, 3.0f); // entry 3: 1/4
    EXPECT_EQ(ui->value(kDelayTime), 3.0f / 7.0f);
    EXPECT_EQ(ui->readoutText(kDelayTime).view(), "1/4");
    EXPECT_TRUE(host.writes.empty());
}

TEST_F(Lv2UiModelTest, ThePassTypeSwitchesTheSharedKnobToTheWidthAtItsPortValue) {
    portEvent(kFilterCentreWidth, 0.25f); // unused under the low-pass
    EXPECT_FALSE(ui->getPanel().isWidthShown());
    portEvent(kFilterPassType, 2.0f); // band-pass
    EXPECT_TRUE(ui->getPanel().isWidthShown());
    EXPECT_EQ(ui->getPanel().getControl(layout::kResWidthTag)->getValue(), 0.25f);
    EXPECT_EQ(ui->value(kFilterCentreWidth), 0.25f);
}

TEST_F(Lv2UiModelTest, GesturesWritePortValuesBracketedByTouch) {
    ui->beginEdit(kDelayTime);
    ui->performEdit(kDelayTime, 5.0f / 7.0f);
    ui->endEdit(kDelayTime);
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
    const gui::CPoint delayLight{537, 225};
    frame.onMouseDown(delayLight, gui::kLButton);
    frame.onMouseUp(delayLight, gui::kLButton);
    ui->idle();
    const std::vector<std::pair<std::uint32_t, float>> writes{{portOf(kDelayOn), 1.0f}};
    EXPECT_EQ(host.writes, writes);
    const std::vector<std::pair<std::uint32_t, bool>> touches{{portOf(kDelayOn), true},
                                                              {portOf(kDelayOn), false}};
    EXPECT_EQ(host.touches, touches);
    EXPECT_EQ(ui->getPanel().getControl(kDelayOn)->getValue(), 1.0f);
}

} // namespace
} // namespace quor::lv2::test
