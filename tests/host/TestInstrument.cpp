/*
 * Implements the plug-in side of the VST interface with static functions that find their object
 * through the descriptor's object field. Construction fills the descriptor and records what the
 * host answers at that moment; dispatch then stores the setup and queues note-ons, and render
 * turns the queue into impulses. Events must therefore arrive before the block they belong to,
 * since render empties the queue when it ends. The descriptor is a member of the object, so both
 * live until effClose.
 */
#include "tests/host/TestInstrument.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>

namespace quor::testing {

namespace {

// Longer than the interface's nominal eight characters on purpose.
constexpr std::array<const char*, TestInstrument::kNumParams> kNames{
    "Gain", "A Parameter Name Far Beyond Eight Characters", "Mode"};
// Entry i belongs to entry i of kNames; dispatch reads both tables with the same index check.
constexpr std::array<const char*, TestInstrument::kNumParams> kLabels{"dB", "Hz", ""};

} // namespace

vst::AEffect* TestInstrument::create(vst::HostCallback host) {
    // No descriptor exists yet, so the version is asked with a null effect. A host that answers 0
    // gets no plug-in.
    if (host == nullptr || host(nullptr, vst::audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) {
        return nullptr;
    }
    // The nothrow form turns a failed allocation into a null result, so no exception crosses the C
    // entry point that calls this.
    auto* instrument = new (std::nothrow) TestInstrument(host);
    return instrument != nullptr ? &instrument->effect : nullptr;
}

// The descriptor is filled before the first callback because the host receives its address in
// these calls and may read it or call through it.
TestInstrument::TestInstrument(vst::HostCallback hostCallback) : host(hostCallback) {
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &TestInstrument::dispatch;
    effect.setParameter = &TestInstrument::setParameter;
    effect.getParameter = &TestInstrument::getParameter;
    effect.numParams = kNumParams;
    effect.numOutputs = kNumOutputs;
    effect.flags = vst::effFlagsIsSynth | vst::effFlagsCanReplacing;
    // This is the link that self() follows; without it none of the static entry points could reach
    // the object.
    effect.object = this;
    effect.uniqueID = vst::fourCharacters("QtIn");
    effect.version = 1;
    effect.processReplacing = &TestInstrument::processReplacing;
    // Asked during the entry point, before the host holds the descriptor.
    versionAtEntry = host(&effect, vst::audioMasterVersion, 0, 0, nullptr, 0.0f);
    sampleRateAtEntry = host(&effect, vst::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    blockSizeAtEntry = host(&effect, vst::audioMasterGetBlockSize, 0, 0, nullptr, 0.0f);
    currentIdAtEntry = host(&effect, vst::audioMasterCurrentId, 0, 0, nullptr, 0.0f);
}

TestInstrument* TestInstrument::self(vst::AEffect* effect) {
    return static_cast<TestInstrument*>(effect->object);
}

std::intptr_t TestInstrument::dispatch(vst::AEffect* effect, std::int32_t opcode,
                                       std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt) {
    TestInstrument* instrument = self(effect);
    // Copies the whole text with its terminator, so ptr needs room for the longest one: the second
    // parameter name has 44 characters and takes 45 bytes.
    auto copy = [ptr](const char* text) {
        std::strcpy(static_cast<char*>(ptr), text);
        return std::intptr_t{1};
    };
    switch (opcode) {
    case vst::effClose:
        // This frees the descriptor along with the object, so the caller may not use effect again
        // after this call.
        delete instrument;
        return 1;
    case vst::effSetSampleRate:
        instrument->sampleRate = opt;
        return 0;
    case vst::effSetBlockSize:
        instrument->blockSize = value;
        return 0;
    case vst::effMainsChanged:
        instrument->resumed = value != 0;
        // The request for MIDI goes out on each resume and not in the constructor, so a host sees
        // it only once processing is switched on.
        if (instrument->resumed) {
            instrument->host(effect, vst::audioMasterWantMidi, 0, 1, nullptr, 0.0f);
        }
        return 0;
    case vst::effProcessEvents:
        instrument->receive(static_cast<const vst::VstEvents*>(ptr));
        return 1;
    case vst::effGetParamName:
        return index >= 0 && index < kNumParams ? copy(kNames[index]) : 0;
    case vst::effGetParamLabel:
        return index >= 0 && index < kNumParams ? copy(kLabels[index]) : 0;
    case vst::effGetParamDisplay:
        // Unlike the name and label, this returns 0 even when it has written a text, so the caller
        // has to look at the buffer. A value of 0.75 becomes "0.750".
        if (index >= 0 && index < kNumParams) {
            std::snprintf(static_cast<char*>(ptr), 16, "%.3f", instrument->parameters[index]);
        }
        return 0;
    case vst::effGetVendorString:
        return copy("Quor Tests");
    case vst::effGetProductString:
        return copy("Test Instrument");
    case vst::effVendorSpecific:
        if (index == kAsk) {
            return instrument->answer(static_cast<std::int32_t>(value));
        }
        if (index == kAutomate) {
            const auto parameter = static_cast<std::int32_t>(value);
            instrument->host(effect, vst::audioMasterBeginEdit, parameter, 0, nullptr, 0.0f);
            // The value is stored between begin and automate, so a host that reads the parameter
            // back during the automate callback already sees the new one. An index out of range
            // changes nothing here, yet the three callbacks are still made.
            setParameter(effect, parameter, opt);
            instrument->host(effect, vst::audioMasterAutomate, parameter, 0, nullptr, opt);
            instrument->host(effect, vst::audioMasterEndEdit, parameter, 0, nullptr, 0.0f);
            return 1;
        }
        return 0;
    default:
        return 0;
    }
}

std::intptr_t TestInstrument::answer(std::int32_t question) {
    switch (question) {
    case kVersionAtEntry:
        return versionAtEntry;
    case kSampleRateAtEntry:
        return sampleRateAtEntry;
    case kBlockSizeAtEntry:
        return blockSizeAtEntry;
    case kSampleRateSet:
        // The conversion drops any fraction, so a rate of 44100.5 would be answered as 44100.
        return static_cast<std::intptr_t>(sampleRate);
    case kBlockSizeSet:
        return blockSize;
    case kResumed:
        return resumed ? 1 : 0;
    case kBlocksRendered:
        return blocksRendered;
    case kEventsReceived:
        return eventsReceived;
    case kLargestBlock:
        return largestBlock;
    case kCurrentIdAtEntry:
        return currentIdAtEntry;
    // The one question that calls the host again; the others return what was stored earlier, so
    // comparing the two shows a change since the entry point.
    case kHostSampleRateNow:
        return host(&effect, vst::audioMasterGetSampleRate, 0, 0, nullptr, 0.0f);
    default:
        return -1;
    }
}

void TestInstrument::receive(const vst::VstEvents* events) {
    for (std::int32_t i = 0; i < events->numEvents; ++i) {
        const vst::VstEvent* event = events->events[i];
        // Counted before the filters below, so events of other types, note-offs and note-ons that
        // find the queue full are included.
        ++eventsReceived;
        if (event->type != vst::kVstMidiType) {
            continue;
        }
        const auto* midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        const auto status = static_cast<unsigned char>(midi->midiData[0]);
        const auto velocity = static_cast<unsigned char>(midi->midiData[2]);
        // The mask removes the channel: 0x91, a note-on on the second channel, becomes 0x90. A
        // note-on with velocity 0 means note-off in MIDI and makes no impulse. Once 256 impulses
        // wait, further ones are dropped.
        if ((status & 0xF0) == 0x90 && velocity > 0 &&
            pendingCount < static_cast<std::int32_t>(pending.size())) {
            pending[pendingCount++] = Impulse{midi->deltaFrames, velocity / 127.0f};
        }
    }
}

void TestInstrument::processReplacing(vst::AEffect* effect, float** /*inputs*/, float** outputs,
                                      std::int32_t frames) {
    self(effect)->render(outputs, frames);
}

void TestInstrument::render(float** outputs, std::int32_t frames) {
    ++blocksRendered;
    largestBlock = std::max<std::intptr_t>(largestBlock, frames);
    // The host returns the address of its time structure as an integer, or 0 when it has none. The
    // tempo is used only if its flag is set, while the position needs no flag.
    const auto* time = reinterpret_cast<const vst::VstTimeInfo*>(
        host(&effect, vst::audioMasterGetTime, 0, vst::kVstTempoValid, nullptr, 0.0f));
    const float tempo = (time != nullptr && (time->flags & vst::kVstTempoValid))
                            ? static_cast<float>(time->tempo)
                            : 0.0f;
    // Without time information, output 2 counts up from -1, which tells it apart from a host
    // standing at position 0.
    const double position = time != nullptr ? time->samplePos : -1.0;
    const bool quiet = parameters[2] >= 0.5f;
    for (std::int32_t i = 0; i < frames; ++i) {
        outputs[0][i] = 0.0f;
        outputs[1][i] = quiet ? 0.0f : tempo;
        outputs[2][i] = quiet ? 0.0f : static_cast<float>(position + i);
        outputs[3][i] = parameters[0];
    }
    // Runs after the loop above has overwritten output 0, which would otherwise erase the
    // impulses. Adding lets two notes on the same frame sum up.
    for (std::int32_t k = 0; k < pendingCount; ++k) {
        // An offset outside the block moves to its nearest end: with 16 frames, 20 lands on frame
        // 15. The block needs at least one frame whenever impulses wait, or the bounds would
        // cross.
        const std::int32_t at = std::clamp(pending[k].frame, 0, frames - 1);
        outputs[0][at] += pending[k].level;
    }
    // Without this, the same notes would sound again in the next block.
    pendingCount = 0;
}

void TestInstrument::setParameter(vst::AEffect* effect, std::int32_t index, float value) {
    if (index >= 0 && index < kNumParams) {
        self(effect)->parameters[index] = value;
    }
}

float TestInstrument::getParameter(vst::AEffect* effect, std::int32_t index) {
    return index >= 0 && index < kNumParams ? self(effect)->parameters[index] : 0.0f;
}

} // namespace quor::testing
