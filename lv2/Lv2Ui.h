#pragma once

#include "core/Instrument.h"
#include "editor/EditorModel.h"
#include "editor/EditorPanel.h"
#include "format/EditorWindowHost.h"
#include "lv2/Lv2Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>
#include <lv2/urid/urid.h>

#include <array>
#include <cstdint>
#include <memory>

namespace quor::lv2 {

// The instrument's LV2 UI: the editor panel in an X11 child of the host's
// ui:parent window, idled through ui:idleInterface. It knows the plug-in
// only through its ports: port_event brings the host's port values, the
// user's gestures go out through the host's write function as port values,
// bracketed with ui:touch when the host offers it.
//
// The read-out texts and the shared knob's presentation come from a private
// Instrument that holds the UI's copy of the port values, fed exactly as the
// plug-in feeds its own (a change of the filter's mode applies the ports that
// follow it again), so the UI reads back what the plug-in sounds.
//
// The host's ui:scaleFactor (an atom:Float among the options passed to
// instantiate, or set later through the options interface) picks the art
// size at or below it; the size goes back to the host through ui:resize
// where the host offers it, when the window opens and whenever it changes.
// A host that gives no factor gets 1×.
//
// Threads: LV2 UIs run on the host's UI thread, every call here with it.
class Lv2Ui final : public EditorModel {
public:
    // Null without ui:parent, or when the window cannot open.
    static std::unique_ptr<Lv2Ui> create(LV2UI_Write_Function write, LV2UI_Controller controller,
                                         const LV2_Feature* const* features);
    ~Lv2Ui() override;
    Lv2Ui(const Lv2Ui&) = delete;
    Lv2Ui& operator=(const Lv2Ui&) = delete;

    // The X11 window the host embeds.
    LV2UI_Widget widget() const;
    // A port's value as the host tells it; float control ports only.
    void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format,
                   const void* buffer);
    // ui:idleInterface: 0 while open.
    int idle();
    // [UI thread] opts:interface. set takes ui:scaleFactor, rebuilding the panel at it
    // while open; get answers it.
    std::uint32_t getOptions(LV2_Options_Option* options) const;
    std::uint32_t setOptions(const LV2_Options_Option* options);

    // EditorModel
    float value(std::int32_t index) const override;
    DisplayText readoutText(std::int32_t index) const override;
    std::string_view label(std::int32_t index) const override;
    bool isResonanceInUse() const override;
    bool isCentreWidthInUse() const override;
    void beginEdit(std::int32_t index) override;
    void performEdit(std::int32_t index, float value) override;
    void endEdit(std::int32_t index) override;

    const Instrument& getInstrument() const { return instrument; }
    EditorPanel& getPanel() { return panel; }

private:
    // The host's URIDs for what the options speak of; 0 without urid:map.
    struct OptionUrids {
        LV2_URID scaleFactor = 0;
        LV2_URID atomFloat = 0;
    };

    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch,
          const LV2UI_Resize* resize, OptionUrids urids);
    bool open(void* parent);
    // The factor among the options, if one is there as a float; true if so.
    bool takeScale(const LV2_Options_Option* options);
    void tellSize(int width, int height) const;
    // Takes a port value into the UI's copy and shows what it changed.
    void take(ParameterIndex index, float portValue);
    void show(ParameterIndex index);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    const LV2UI_Resize* resize;
    OptionUrids urids;
    // The factor as the host last gave it, for get.
    float scaleFactor = 1.0f;
    Instrument instrument;
    std::array<float, kNumParams> ports{};
    EditorPanel panel{*this};
    EditorWindowHost editorWindow{panel,
                                  [this](int width, int height) { tellSize(width, height); }};
};

} // namespace quor::lv2
