#pragma once

#include "editor/UserInterface.h"
#include "gui/CPixelBuffer.h"
#include "gui/CPoint.h"
#include "plugin/Quor.h"
#include "vst/VstAbi.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace quor::test {

// One call the plug-in made to its host.
struct HostCall {
    std::int32_t opcode;
    std::int32_t index;
    std::intptr_t value;
    float opt;

    bool operator==(const HostCall&) const = default;
};

// The one host the plug-in's and its editor's tests share, as small as they
// need: it loads the instrument through an entry point, calls it only through
// the descriptor's function pointers, records what the plug-in asks of it and
// answers the time information it is given. The editor opens offscreen (no
// parent), and the mouse is given to its frame as a platform window would.
class TestHost {
public:
    // Loads the in-process instrument at once, answering the version query
    // with versionAnswer.
    explicit TestHost(std::intptr_t versionAnswer = vst::kVstVersion);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Closes what is loaded, forgets the calls recorded so far and loads
    // through the given entry (the in-process one by default); null if the
    // entry refused.
    vst::AEffect* load(vst::EntryProc entry = nullptr);
    vst::AEffect* effect() const { return loaded; }
    // The instrument object; only for an effect loaded in this process.
    Quor& plugin() const;
    std::intptr_t close(); // answers what effClose answered

    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void setParameter(std::int32_t index, float value);
    float getParameter(std::int32_t index);
    // The text the plug-in wrote for a text opcode, or nothing if it left the
    // buffer untouched.
    std::optional<std::string> text(std::int32_t opcode, std::int32_t index);
    std::optional<std::string> name(std::int32_t index);
    std::optional<std::string> label(std::int32_t index);
    std::optional<std::string> display(std::int32_t index);

    // Renders frames into left and right, which start out filled with a
    // value the plug-in would never write.
    void process(std::int32_t frames);
    std::vector<float> left;
    std::vector<float> right;
    static constexpr float kUnwritten = 12345.0f;

    std::int32_t sendEvents(const std::vector<vst::VstEvent*>& events);

    // The time information answered from now on (none until set).
    void setTime(double tempo, std::int32_t flags);
    void clearTime();

    std::vector<HostCall> calls() const;
    int countOf(std::int32_t opcode) const;
    // The automation, begin-edit and end-edit messages among the calls.
    std::vector<HostCall> editCalls() const;
    void clearCalls();

    // The in-process plug-in's editor window.
    UserInterface& editor() const;
    // effEditOpen with no parent, then one idle so the picture is drawn.
    bool openEditor();
    void closeEditor();
    void idle();
    // The frame's picture as of the last idle.
    gui::CPixelBuffer picture() const;
    // Mouse input in frame coordinates, each followed by an idle.
    void click(gui::CPoint where);
    void drag(gui::CPoint from, gui::CPoint to);

private:
    static std::intptr_t callback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);
    std::intptr_t answer(std::int32_t opcode, std::int32_t index, std::intptr_t value, float opt);

    std::intptr_t versionAnswer;
    vst::AEffect* loaded = nullptr;
    mutable std::mutex mutex;
    std::vector<HostCall> recorded;
    bool timeGiven = false;
    vst::VstTimeInfo time{};
};

// A note-on or note-off as the host sends it.
vst::VstMidiEvent midiEvent(std::uint8_t status, std::uint8_t key, std::uint8_t velocity,
                            std::int32_t deltaFrames = 0);

} // namespace quor::test
