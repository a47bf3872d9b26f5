#pragma once

#include "core/Instrument.h"
#include "editor/EditorModel.h"
#include "editor/EditorPanel.h"
#include "format/EditorWindowHost.h"
#include "lv2/Lv2Ports.h"

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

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
    Lv2Ui(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2UI_Touch* touch);
    bool open(void* parent);
    // Takes a port value into the UI's copy and shows what it changed.
    void take(ParameterIndex index, float portValue);
    void show(ParameterIndex index);

    LV2UI_Write_Function write;
    LV2UI_Controller controller;
    const LV2UI_Touch* touch;
    Instrument instrument;
    std::array<float, kNumParams> ports{};
    EditorPanel panel{*this};
    EditorWindowHost editorWindow{panel};
};

} // namespace quor::lv2
