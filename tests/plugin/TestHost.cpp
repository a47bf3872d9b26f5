/*
 * Plays the host's part for the plug-in tests: it loads an instance through the entry function,
 * drives it through the descriptor's function pointers and answers its callbacks. Loading replaces
 * any earlier instance and starts a new call record. Calls from the plug-in arrive in a static
 * callback, which finds the right TestHost and lets it record the call and answer. The record and
 * the time information are shared between threads and guarded by one mutex. The editor helpers
 * send mouse events straight to the frame and then run the idle step.
 */
#include "tests/plugin/TestHost.h"

#include "gui/CFrame.h"
#include "gui/DesktopScale.h"
#include "gui/MouseEvents.h"
#include "plugin/PluginEntry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>

namespace quor::test {

namespace {

// The host whose load is running: the plug-in calls back before the host can
// put its own pointer into the descriptor.
thread_local TestHost* loadingHost = nullptr;

// Fills text buffers before a call, so that a buffer the plug-in never touched can be told from an
// empty string.
constexpr char kMarker = '\x7f';

// An event list with room for more entries than the declaration shows.
struct EventList {
    std::int32_t numEvents;
    std::intptr_t reserved;
    std::array<vst::VstEvent*, 16> events;
};
// The plug-in receives an EventList where it expects VstEvents, so the entries must start at the
// same offset in both.
static_assert(offsetof(EventList, events) == offsetof(vst::VstEvents, events));

bool isEditMessage(std::int32_t opcode) {
    return opcode == vst::audioMasterAutomate || opcode == vst::audioMasterBeginEdit ||
           opcode == vst::audioMasterEndEdit;
}

} // namespace

TestHost::TestHost(std::intptr_t versionAnswer) : versionAnswer(versionAnswer) {
    // The editor at 1× whatever the desktop running the tests: its pictures
    // and places are the 1× ones unless a test sets another scale.
    ::setenv(gui::DesktopScale::kOverrideVariable, "1", 1);
    // A refused load is not reported here; tests that care call load() again and check its result.
    load();
}

TestHost::~TestHost() {
    close();
}

// A null entry stands for the built-in enterPlugin. The descriptor's user pointer can be set only
// after the entry has returned, so loadingHost bridges the calls made during construction,
// beginning with the version request.
vst::AEffect* TestHost::load(vst::EntryProc entry) {
    close();
    clearCalls();
    loadingHost = this;
    loaded = (entry != nullptr ? entry : &quor::enterPlugin)(&TestHost::callback);
    loadingHost = nullptr;
    if (loaded != nullptr) {
        loaded->user = this;
    }
    return loaded;
}

// The casts retrace how the pointer was stored: void to AudioEffect, then down to Quor.
Quor& TestHost::plugin() const {
    if (loaded == nullptr) {
        throw std::logic_error("no plug-in loaded");
    }
    return *static_cast<Quor*>(static_cast<AudioEffect*>(loaded->object));
}

std::intptr_t TestHost::close() {
    if (loaded == nullptr) {
        return 0;
    }
    const std::intptr_t answer = loaded->dispatcher(loaded, vst::effClose, 0, 0, nullptr, 0.0f);
    // Forgetting the descriptor makes a second close() return 0 without dispatching, so the
    // destructor can follow an explicit close.
    loaded = nullptr;
    return answer;
}

// Needs a loaded plug-in: unlike plugin(), it does not check.
std::intptr_t TestHost::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                 void* ptr, float opt) {
    return loaded->dispatcher(loaded, opcode, index, value, ptr, opt);
}

void TestHost::setParameter(std::int32_t index, float value) {
    loaded->setParameter(loaded, index, value);
}

float TestHost::getParameter(std::int32_t index) {
    return loaded->getParameter(loaded, index);
}

// Three outcomes: nullopt if all 256 bytes still hold the marker, a fixed message if no terminator
// was written, otherwise the text before the first terminator. A lone terminator therefore gives
// an empty string, not nullopt.
std::optional<std::string> TestHost::text(std::int32_t opcode, std::int32_t index) {
    std::array<char, 256> buffer{};
    buffer.fill(kMarker);
    dispatch(opcode, index, 0, buffer.data());
    if (std::all_of(buffer.begin(), buffer.end(), [](char c) { return c == kMarker; })) {
        return std::nullopt;
    }
    const auto end = std::find(buffer.begin(), buffer.end(), '\0');
    if (end == buffer.end()) {
        return std::string("<no terminator>");
    }
    return std::string(buffer.begin(), end);
}

std::optional<std::string> TestHost::name(std::int32_t index) {
    return text(vst::effGetParamName, index);
}

std::optional<std::string> TestHost::label(std::int32_t index) {
    return text(vst::effGetParamLabel, index);
}

std::optional<std::string> TestHost::display(std::int32_t index) {
    return text(vst::effGetParamDisplay, index);
}

// A negative count gives empty buffers but is passed on unchanged.
void TestHost::process(std::int32_t frames) {
    left.assign(static_cast<std::size_t>(std::max(frames, 0)), kUnwritten);
    right.assign(left.size(), kUnwritten);
    std::array<float*, 2> outputs{left.data(), right.data()};
    loaded->processReplacing(loaded, nullptr, outputs.data(), frames);
}

std::int32_t TestHost::sendEvents(const std::vector<vst::VstEvent*>& events) {
    EventList list{};
    list.numEvents = static_cast<std::int32_t>(events.size());
    std::copy_n(events.begin(), std::min(events.size(), list.events.size()), list.events.begin());
    return static_cast<std::int32_t>(dispatch(vst::effProcessEvents, 0, 0, &list));
}

// The plug-in is handed a pointer to this structure and reads it after the lock is released, so
// call this on the rendering thread or between blocks.
void TestHost::setTime(double tempo, std::int32_t flags) {
    const std::lock_guard lock(mutex);
    timeGiven = true;
    time = {};
    time.sampleRate = 44100.0;
    time.tempo = tempo;
    time.flags = flags;
}

void TestHost::clearTime() {
    const std::lock_guard lock(mutex);
    timeGiven = false;
}

// Returns a copy, so the caller can walk it while further calls are being recorded.
std::vector<HostCall> TestHost::calls() const {
    const std::lock_guard lock(mutex);
    return recorded;
}

int TestHost::countOf(std::int32_t opcode) const {
    const std::lock_guard lock(mutex);
    return static_cast<int>(std::count_if(recorded.begin(), recorded.end(),
                                          [&](const HostCall& c) { return c.opcode == opcode; }));
}

std::vector<HostCall> TestHost::editCalls() const {
    const std::lock_guard lock(mutex);
    std::vector<HostCall> edits;
    std::copy_if(recorded.begin(), recorded.end(), std::back_inserter(edits),
                 [](const HostCall& call) { return isEditMessage(call.opcode); });
    return edits;
}

void TestHost::clearCalls() {
    const std::lock_guard lock(mutex);
    recorded.clear();
}

UserInterface& TestHost::editor() const {
    return *static_cast<UserInterface*>(plugin().getEditor());
}

bool TestHost::openEditor() {
    const bool opened = dispatch(vst::effEditOpen, 0, 0, nullptr) == 1;
    idle();
    return opened;
}

void TestHost::closeEditor() {
    dispatch(vst::effEditClose);
}

void TestHost::idle() {
    dispatch(vst::effEditIdle);
}

// Gives an empty buffer when there is no frame.
gui::CPixelBuffer TestHost::picture() const {
    const gui::CFrame* frame = editor().getFrame();
    return frame != nullptr ? frame->getPixelBuffer() : gui::CPixelBuffer{};
}

// Needs a frame, so open the editor first; drag() does too.
void TestHost::click(gui::CPoint where) {
    gui::CFrame& frame = *editor().getFrame();
    frame.onMouseDown(where, gui::kLButton);
    frame.onMouseUp(where, gui::kLButton);
    idle();
}

void TestHost::drag(gui::CPoint from, gui::CPoint to) {
    gui::CFrame& frame = *editor().getFrame();
    frame.onMouseDown(from, gui::kLButton);
    // Passes through the midpoint, so a control sees two moves: from (10, 20) to (30, 60) it goes
    // by way of (20, 40).
    frame.onMouseMoved({(from.x + to.x) / 2, (from.y + to.y) / 2}, gui::kLButton);
    frame.onMouseMoved(to, gui::kLButton);
    frame.onMouseUp(to, gui::kLButton);
    idle();
}

std::intptr_t TestHost::callback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                 std::intptr_t value, void* /*ptr*/, float opt) {
    // Once loading is done, the user pointer leads to the host on whichever thread the call
    // arrives; loadingHost is set only on the loading thread.
    TestHost* const host = effect != nullptr && effect->user != nullptr
                               ? static_cast<TestHost*>(effect->user)
                               : loadingHost;
    return host != nullptr ? host->answer(opcode, index, value, opt) : 0;
}

std::intptr_t TestHost::answer(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                               float opt) {
    // The mutex is not recursive, so nothing below may call a locking method such as countOf().
    const std::lock_guard lock(mutex);
    recorded.push_back({opcode, index, value, opt});
    switch (opcode) {
    case vst::audioMasterVersion:
        return versionAnswer;
    case vst::audioMasterGetTime:
        return timeGiven ? reinterpret_cast<std::intptr_t>(&time) : 0;
    default:
        return 0;
    }
}

vst::VstMidiEvent midiEvent(std::uint8_t status, std::uint8_t key, std::uint8_t velocity,
                            std::int32_t deltaFrames) {
    vst::VstMidiEvent event{};
    event.type = vst::kVstMidiType;
    event.byteSize = sizeof(vst::VstMidiEvent);
    event.deltaFrames = deltaFrames;
    // The data bytes are plain char. Where char is signed, 0x90 turns negative but keeps its bits.
    event.midiData[0] = static_cast<char>(status);
    event.midiData[1] = static_cast<char>(key);
    event.midiData[2] = static_cast<char>(velocity);
    return event;
}

} // namespace quor::test
