#pragma once

#include "tests/fuzz/ByteReader.h"
#include "vst/VstAbi.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quor::fuzz {

// How a session ended: the first promise the plug-in broke, if any.
struct SessionReport {
    std::string fault; // empty when every check held
    int calls = 0;     // host calls made
    std::int64_t frames = 0;

    bool ok() const noexcept { return fault.empty(); }
};

// One instrument, created in this process through the plug-in's entry point
// and driven by a sequence of host calls read from bytes: dispatcher opcodes
// with arguments a host can supply safely (text into large buffers, ERect**,
// event lists built here, chunk and property buffers), parameter calls with
// any index and value, MIDI and system-exclusive events with NULL entries,
// sample rates, tempi reported through the time information, and blocks of 0
// to 4096 frames. It checks as it goes: finite output, nothing written outside
// the block, texts inside their bounds. [one thread]
class HostSession {
public:
    static constexpr int kMaxBlock = 4096;
    // Enough to reach long envelopes and echoes, few enough to keep a fuzzer fast.
    static constexpr std::int64_t kMaxFrames = 1 << 17;
    static constexpr int kMaxCalls = 4000;

    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Runs every call the bytes describe, then closes the instrument.
    SessionReport run(std::span<const std::uint8_t> bytes);

private:
    static std::intptr_t hostCallback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                      std::intptr_t value, void* ptr, float opt);
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f);
    void fail(const std::string& what);

    void step(ByteReader& in);
    void setParameter(ByteReader& in);
    void setParameterInRange(ByteReader& in);
    void getParameter(ByteReader& in);
    void askText(ByteReader& in);
    void changeSampleRate(ByteReader& in);
    void sendEvents(ByteReader& in);
    void sendNote(ByteReader& in);
    void process(ByteReader& in);
    void useEditor(ByteReader& in);
    void otherOpcode(ByteReader& in);
    void checkBlock(int frames, bool leftGiven, bool rightGiven);

    vst::AEffect* effect = nullptr;
    SessionReport report;
    vst::VstTimeInfo time{};
    bool answerTime = false;
    std::vector<float> left;
    std::vector<float> right;
    // Zeroed before every call that gets it: large enough for any structure
    // an opcode of the interface points at.
    std::vector<std::uint64_t> scratch;
};

// One session over bytes, as the fuzzer and the replay tests run it.
SessionReport runHostSession(std::span<const std::uint8_t> bytes);

} // namespace quor::fuzz
