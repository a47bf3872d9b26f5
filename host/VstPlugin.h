#pragma once

#include "host/DynamicLibrary.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quor {

class HostListener;
class VstEventList;

// One VST 2.4 plug-in, loaded from its library by path and driven through the
// binary interface alone: this is the host side of the conversation. It
// answers the plug-in's callback (version, time, sample rate, block size,
// MIDI wish, edit notices, the editor's window size) and offers the calls a
// host makes.
//
// The effect's `user` field points back at this object, so the object never
// moves once built. Setup calls (sample rate, block size, resume, suspend)
// must not overlap the audio calls, as the interface requires.
class VstPlugin {
public:
    // Loads the library, creates the effect and opens it. Throws HostError when
    // the file is no usable VST 2.4 plug-in. [setup thread]
    explicit VstPlugin(const std::filesystem::path& path, HostListener* listener = nullptr);
    // Switches processing off if it is on, then closes the effect. [setup thread]
    ~VstPlugin();
    VstPlugin(const VstPlugin&) = delete;
    VstPlugin& operator=(const VstPlugin&) = delete;

    const std::filesystem::path& path() const noexcept { return library.path(); }
    int numParameters() const noexcept { return effect->numParams; }
    int numInputs() const noexcept { return effect->numInputs; }
    int numOutputs() const noexcept { return effect->numOutputs; }
    int numPrograms() const noexcept { return effect->numPrograms; }
    std::int32_t flags() const noexcept { return effect->flags; }
    std::int32_t uniqueId() const noexcept { return effect->uniqueID; }
    bool isInstrument() const noexcept { return (effect->flags & vst::effFlagsIsSynth) != 0; }
    // True once the plug-in has asked for MIDI (audioMasterWantMidi).
    bool wantsMidi() const noexcept { return midiWanted; }
    std::string effectName();
    std::string vendorString();
    std::string productString();

    // [setup thread] only while processing is off.
    void setSampleRate(double rate);
    // [setup thread] only while processing is off.
    void setBlockSize(int frames);
    double sampleRate() const noexcept { return rate; }
    int blockSize() const noexcept { return maxBlock; }
    // Switches processing on (effMainsChanged 1). [setup thread]
    void resume();
    // Switches processing off (effMainsChanged 0). [setup thread]
    void suspend();
    bool isResumed() const noexcept { return resumed; }

    // What the host answers to audioMasterGetTime during the next block:
    // position in samples and quarter notes, and the tempo. [audio thread]
    void setTransport(double samplePosition, double tempoBpm, double quarterPosition) noexcept;
    const vst::VstTimeInfo& timeInfo() const noexcept { return time; }
    // [audio thread]
    void processEvents(VstEventList& events) noexcept;
    // Renders `frames` frames into numOutputs() buffers; `inputs` has
    // numInputs() buffers (may be null when there are none). [audio thread]
    void processReplacing(float** inputs, float** outputs, int frames) noexcept;

    // Normalised value of one parameter. [any thread]
    void setParameter(int index, float value) noexcept;
    // [any thread]
    float getParameter(int index) noexcept;
    // The plug-in's texts for one parameter. [any thread]
    std::string parameterName(int index);
    std::string parameterLabel(int index);
    std::string parameterDisplay(int index);
    // Every parameter's name, in index order. [any thread]
    std::vector<std::string> parameterNames();
    // A parameter given by its name as the plug-in reports it now (compared
    // without regard to case or surrounding blanks) or by its index; nothing
    // when neither matches. [any thread]
    std::optional<int> findParameter(std::string_view nameOrIndex);

    // Any dispatcher call, for what the host offers no call of its own.
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) noexcept;
    vst::AEffect& descriptor() noexcept { return *effect; }

private:
    // The callback handed to the plug-in's entry. [any thread]
    static std::intptr_t hostCallback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                      std::intptr_t value, void* ptr, float opt) noexcept;
    std::intptr_t answer(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                         float opt) noexcept;
    std::string text(std::int32_t opcode, std::int32_t index);
    void create();
    void close() noexcept;

    DynamicLibrary library; // declared first: unloaded only after the effect is closed
    HostListener* listener;
    vst::AEffect* effect = nullptr;
    vst::VstTimeInfo time{};
    double rate = 44100.0;
    int maxBlock = 256;
    bool resumed = false;
    bool midiWanted = false;
};

} // namespace quor
