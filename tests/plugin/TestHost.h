#pragma once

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
};

// A host as small as the tests need: it loads the instrument through an entry
// point, calls it only through the descriptor's function pointers, records
// what the plug-in asks of it and answers the time information it is given.
class TestHost {
public:
    explicit TestHost(std::intptr_t versionAnswer = vst::kVstVersion);
    ~TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    // Loads through the given entry (the in-process one by default); null if
    // the entry refused.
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
    void clearCalls();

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
