/*
 * Plays the host in the same process as the plug-in: requests go in through the function pointers
 * of the loaded descriptor, and messages come back through the static callback into a list guarded
 * by a mutex. Construction loads the plug-in and destruction closes it, so the descriptor is there
 * for the object's whole life. Mouse input bypasses the descriptor and goes straight to the frame,
 * which exists only while the editor is open.
 */
#include "tests/editor/EditorHost.h"

#include "gui/CFrame.h"
#include "gui/MouseEvents.h"
#include "plugin/PluginEntry.h"

#include <stdexcept>

namespace quor::test {

namespace {

// The host whose load is running: the plug-in calls back before the host can
// put its own pointer into the descriptor.
thread_local EditorHost* loadingHost = nullptr;

bool isEditMessage(std::int32_t opcode) {
    return opcode == vst::audioMasterAutomate || opcode == vst::audioMasterBeginEdit ||
           opcode == vst::audioMasterEndEdit;
}

} // namespace

EditorHost::EditorHost() {
    loadingHost = this;
    loaded = enterPlugin(&EditorHost::callback);
    loadingHost = nullptr;
    // Throwing here means the destructor does not run, so it can use the descriptor without a null
    // check.
    if (loaded == nullptr) {
        throw std::runtime_error("the plug-in refused to load");
    }
    loaded->user = this;
}

EditorHost::~EditorHost() {
    loaded->dispatcher(loaded, vst::effClose, 0, 0, nullptr, 0.0f);
}

Quor& EditorHost::plugin() const {
    // The void pointer is read back as AudioEffect before the downcast; a direct cast to Quor
    // would skip any pointer adjustment between the two classes.
    return *static_cast<Quor*>(static_cast<AudioEffect*>(loaded->object));
}

UserInterface& EditorHost::editor() const {
    return *static_cast<UserInterface*>(plugin().getEditor());
}

std::intptr_t EditorHost::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                   void* ptr, float opt) {
    return loaded->dispatcher(loaded, opcode, index, value, ptr, opt);
}

void EditorHost::setParameter(std::int32_t index, float value) {
    loaded->setParameter(loaded, index, value);
}

float EditorHost::getParameter(std::int32_t index) {
    return loaded->getParameter(loaded, index);
}

bool EditorHost::openEditor() {
    const bool opened = dispatch(vst::effEditOpen, 0, 0, nullptr) == 1;
    idle();
    return opened;
}

void EditorHost::closeEditor() {
    dispatch(vst::effEditClose);
}

void EditorHost::idle() {
    dispatch(vst::effEditIdle);
}

gui::CPixelBuffer EditorHost::picture() const {
    const gui::CFrame* frame = editor().getFrame();
    return frame != nullptr ? frame->getPixelBuffer() : gui::CPixelBuffer{};
}

void EditorHost::click(gui::CPoint where) {
    gui::CFrame& frame = *editor().getFrame();
    frame.onMouseDown(where, gui::kLButton);
    frame.onMouseUp(where, gui::kLButton);
    idle();
}

void EditorHost::drag(gui::CPoint from, gui::CPoint to) {
    gui::CFrame& frame = *editor().getFrame();
    frame.onMouseDown(from, gui::kLButton);
    // The stop halfway splits the movement in two: a drag from y 276 to 316 is seen at 296, then
    // at 316.
    frame.onMouseMoved({(from.x + to.x) / 2, (from.y + to.y) / 2}, gui::kLButton);
    frame.onMouseMoved(to, gui::kLButton);
    frame.onMouseUp(to, gui::kLButton);
    idle();
}

std::vector<HostCall> EditorHost::editCalls() const {
    const std::lock_guard lock(mutex);
    return recorded;
}

void EditorHost::clearCalls() {
    const std::lock_guard lock(mutex);
    recorded.clear();
}

std::intptr_t EditorHost::callback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                   std::intptr_t /*value*/, void* /*ptr*/, float opt) {
    // The descriptor's own pointer wins; the thread's loading host serves only until the
    // constructor has filled it in.
    EditorHost* const host = effect != nullptr && effect->user != nullptr
                                 ? static_cast<EditorHost*>(effect->user)
                                 : loadingHost;
    // The version is answered before the host is needed, so it works even when neither pointer is
    // set.
    if (opcode == vst::audioMasterVersion) {
        return vst::kVstVersion;
    }
    if (host != nullptr && isEditMessage(opcode)) {
        const std::lock_guard lock(host->mutex);
        host->recorded.push_back({opcode, index, opt});
    }
    return 0;
}

} // namespace quor::test
