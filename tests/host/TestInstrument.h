#pragma once

#include "vst/VstAbi.h"

#include <array>
#include <cstdint>

namespace quor::testing {

// A minimal VST 2.4 instrument for testing the host. It renders what the host
// tells it, so a test can read the host's behaviour from the audio:
//   output 0: an impulse of velocity ÷ 127 at each note-on's deltaFrames
//   output 1: the tempo the host reports (0 without kVstTempoValid)
//   output 2: the host's sample position plus the frame index
//   output 3: the value of parameter 0 ("Gain")
// With parameter 2 ("Mode") at 0.5 or more, outputs 1 and 2 stay silent, so
// the instrument's sound is its impulses and Gain alone and can die away.
// effVendorSpecific answers questions about what it saw (see Question).
class TestInstrument {
public:
    enum Question : std::int32_t {
        kVersionAtEntry = 0,
        kSampleRateAtEntry = 1,
        kBlockSizeAtEntry = 2,
        kSampleRateSet = 3,
        kBlockSizeSet = 4,
        kResumed = 5,
        kBlocksRendered = 6,
        kEventsReceived = 7,
        kLargestBlock = 8,
        kCurrentIdAtEntry = 9,
        kHostSampleRateNow = 10, // asks the host now
    };
    // effVendorSpecific with index kAsk and value = a Question.
    static constexpr std::int32_t kAsk = 1;
    // effVendorSpecific with index kAutomate: reports a user edit of
    // parameter `value` to `opt` through begin, automate, end.
    static constexpr std::int32_t kAutomate = 2;
    static constexpr std::int32_t kNumParams = 3;
    static constexpr std::int32_t kNumOutputs = 4;

    static vst::AEffect* create(vst::HostCallback host);

private:
    explicit TestInstrument(vst::HostCallback host);

    static std::intptr_t dispatch(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                  std::intptr_t value, void* ptr, float opt);
    static void processReplacing(vst::AEffect* effect, float** inputs, float** outputs,
                                 std::int32_t frames);
    static void setParameter(vst::AEffect* effect, std::int32_t index, float value);
    static float getParameter(vst::AEffect* effect, std::int32_t index);
    static TestInstrument* self(vst::AEffect* effect);

    std::intptr_t answer(std::int32_t question);
    void receive(const vst::VstEvents* events);
    void render(float** outputs, std::int32_t frames);

    struct Impulse {
        std::int32_t frame;
        float level;
    };

    vst::AEffect effect{};
    vst::HostCallback host;
    std::array<float, kNumParams> parameters{0.5f, 0.25f, 0.0f};
    std::array<Impulse, 256> pending{};
    std::int32_t pendingCount = 0;
    std::intptr_t versionAtEntry = 0;
    std::intptr_t sampleRateAtEntry = 0;
    std::intptr_t blockSizeAtEntry = 0;
    std::intptr_t currentIdAtEntry = -1;
    float sampleRate = 0.0f;
    std::intptr_t blockSize = 0;
    bool resumed = false;
    std::intptr_t blocksRendered = 0;
    std::intptr_t eventsReceived = 0;
    std::intptr_t largestBlock = 0;
};

} // namespace quor::testing
