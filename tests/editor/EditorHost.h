#pragma once

#include "editor/UserInterface.h"
#include "gui/CPixelBuffer.h"
#include "gui/CPoint.h"
#include "plugin/Quor.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <mutex>
#include <vector>

namespace quor::test {

// One call the plug-in made to its host.
struct HostCall {
    std::int32_t opcode;
    std::int32_t index;
    float opt;

    bool operator==(const HostCall&) const = default;
};

// A host for the editor's tests: it loads the instrument through the entry
// point, talks to it through the descriptor only (parameters, editor opcodes)
// and records the automation and gesture messages the plug-in sends. The
// window is opened offscreen (no parent), and the mouse is given to the
// frame as a platform window would.
class EditorHost {
public:
    EditorHost();
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    vst::AEffect& effect() const { return *loaded; }
    Quor& plugin() const;
    UserInterface& editor() const;

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index);

    // effEditOpen with no parent, then one idle so the picture is drawn.
    bool openEditor();
    void closeEditor();
    void idle();
    // The frame's picture as of the last idle.
    gui::CPixelBuffer picture() const;

    // Mouse input in frame coordinates, each followed by an idle.
    void click(gui::CPoint where);
    void drag(gui::CPoint from, gui::CPoint to);

    // Automation, begin-edit and end-edit messages, in order.
    std::vector<HostCall> editCalls() const;
    void clearCalls();

private:
    static std::intptr_t callback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);

    vst::AEffect* loaded = nullptr;
    mutable std::mutex mutex;
    std::vector<HostCall> recorded;
};

} // namespace quor::test
