// The UI binary's one exported entry point, lv2ui_descriptor, and the
// descriptor's calls, each handed to the UI class. Only Quor_ui is built
// from this file (with default visibility; its version script keeps
// everything else local).

#include "lv2/Lv2Ui.h"

#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include <cstdint>
#include <cstring>

namespace {

using quor::lv2::Lv2Ui;

Lv2Ui* uiOf(LV2UI_Handle handle) {
    return static_cast<Lv2Ui*>(handle);
}

LV2UI_Handle instantiate(const LV2UI_Descriptor*, const char* pluginUri, const char*,
                         LV2UI_Write_Function write, LV2UI_Controller controller,
                         LV2UI_Widget* widget, const LV2_Feature* const* features) {
    if (pluginUri == nullptr || std::strcmp(pluginUri, quor::lv2::kPluginUri) != 0 ||
        widget == nullptr) {
        return nullptr;
    }
    Lv2Ui* const ui = Lv2Ui::create(write, controller, features).release();
    if (ui != nullptr) {
        *widget = ui->widget();
    }
    return ui;
}

void cleanup(LV2UI_Handle handle) {
    delete uiOf(handle);
}

void portEvent(LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
               const void* buffer) {
    uiOf(handle)->portEvent(port, size, format, buffer);
}

int idle(LV2UI_Handle handle) {
    return uiOf(handle)->idle();
}

const LV2UI_Idle_Interface idleInterface{idle};

// The options interface's handle is the UI's.
const LV2_Options_Interface optionsInterface{
    [](LV2_Handle handle, LV2_Options_Option* options) -> std::uint32_t {
        return uiOf(handle)->getOptions(options);
    },
    [](LV2_Handle handle, const LV2_Options_Option* options) -> std::uint32_t {
        try {
            return uiOf(handle)->setOptions(options);
        } catch (...) {
            return LV2_OPTIONS_ERR_UNKNOWN;
        }
    },
};

const void* extensionData(const char* uri) {
    if (uri != nullptr && std::strcmp(uri, LV2_UI__idleInterface) == 0) {
        return &idleInterface;
    }
    if (uri != nullptr && std::strcmp(uri, LV2_OPTIONS__interface) == 0) {
        return &optionsInterface;
    }
    return nullptr;
}

const LV2UI_Descriptor descriptor{quor::lv2::kUiUri, instantiate, cleanup, portEvent,
                                  extensionData};

} // namespace

// LV2_SYMBOL_EXPORT gives C linkage and default visibility.
LV2_SYMBOL_EXPORT const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
    return index == 0 ? &descriptor : nullptr;
}
