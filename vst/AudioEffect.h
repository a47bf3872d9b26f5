#pragma once

#include "common/Relaxed.h"
#include "vst/AEffEditor.h"
#include "vst/VstAbi.h"

#include <cstdint>
#include <memory>

namespace quor {

// The base of a VST 2.4 effect: it owns the effect descriptor the host holds,
// turns the host's calls into virtual operations, and calls the host back.
//
// Nothing thrown inside an operation ever reaches the host: the entry points
// the descriptor hands out catch everything and answer as a failed call
// answers (0, or nothing). A host written with another compiler could not
// catch our exceptions, and unwinding through its frames is undefined.
//
// Host opcode effClose deletes the object. The editor belongs to this base
// and is therefore destroyed after every member of a derived class.
class AudioEffect {
public:
    AudioEffect(vst::HostCallback host, std::int32_t numPrograms, std::int32_t numParams);
    AudioEffect(const AudioEffect&) = delete;
    AudioEffect& operator=(const AudioEffect&) = delete;
    virtual ~AudioEffect();

    // The descriptor handed to the host; its object field points back here.
    vst::AEffect* getAeffect() { return &effect; }

    virtual void open() {}    // [UI thread]
    virtual void close() {}   // [UI thread] the object is deleted right after
    virtual void suspend() {} // [UI thread] processing is switched off
    virtual void resume() {}  // [UI thread] processing is switched on
    // [UI thread, processing off] Stores the rate for getSampleRate.
    virtual void setSampleRate(float rate);
    // [UI thread, processing off]
    virtual void setBlockSize(std::int32_t size);
    // [audio thread] The old accumulating call; an effect that offers only
    // replacing processing leaves it doing nothing.
    virtual void process(float** inputs, float** outputs, std::int32_t frames);
    // [audio thread]
    virtual void processReplacing(float** inputs, float** outputs, std::int32_t frames);
    virtual void setParameter(std::int32_t index, float value); // [any thread]
    virtual float getParameter(std::int32_t index) const;       // [any thread]
    // [any thread] The host passes no buffer size with the three texts.
    virtual void getParameterLabel(std::int32_t index, char* text) const;
    virtual void getParameterDisplay(std::int32_t index, char* text) const;
    virtual void getParameterName(std::int32_t index, char* text) const;

    // [as the opcode's own thread] Turns one host opcode into the operation
    // above; opcodes this base does not know answer 0.
    virtual std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                     void* ptr, float opt);

    // [any thread] A change made by the user: applies it, then tells the host
    // so that it can record the automation.
    void setParameterAutomated(std::int32_t index, float value);
    // [any thread] Calls the host; answers 0 when there is no host callback.
    std::intptr_t hostCallback(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                               void* ptr = nullptr, float opt = 0.0f);

    // [UI thread] Takes ownership of the editor and tells the host whether
    // there is one.
    void setEditor(std::unique_ptr<AEffEditor> newEditor);
    AEffEditor* getEditor() const { return editor.get(); }

    float getSampleRate() const { return sampleRate; }
    std::int32_t getBlockSize() const { return blockSize; }
    std::int32_t getNumParams() const { return effect.numParams; }

protected:
    // Set while the object is built, before the host sees the descriptor.
    void setUniqueID(std::int32_t id) { effect.uniqueID = id; }
    void setNumInputs(std::int32_t count) { effect.numInputs = count; }
    void setNumOutputs(std::int32_t count) { effect.numOutputs = count; }
    void canProcessReplacing(bool state = true) { setFlag(vst::effFlagsCanReplacing, state); }
    void setFlag(std::int32_t flag, bool state);
    bool hasFlag(std::int32_t flag) const { return (effect.flags & flag) != 0; }

    Relaxed<float> sampleRate{44100.0f};
    Relaxed<std::int32_t> blockSize{1024};
    std::unique_ptr<AEffEditor> editor;

private:
    static AudioEffect* owner(vst::AEffect* descriptor);
    static std::intptr_t dispatchEntry(vst::AEffect* descriptor, std::int32_t opcode,
                                       std::int32_t index, std::intptr_t value, void* ptr,
                                       float opt) noexcept;
    static void processEntry(vst::AEffect* descriptor, float** inputs, float** outputs,
                             std::int32_t frames) noexcept;
    static void processReplacingEntry(vst::AEffect* descriptor, float** inputs, float** outputs,
                                      std::int32_t frames) noexcept;
    static void setParameterEntry(vst::AEffect* descriptor, std::int32_t index,
                                  float value) noexcept;
    static float getParameterEntry(vst::AEffect* descriptor, std::int32_t index) noexcept;

    vst::HostCallback host;
    vst::AEffect effect{};
};

} // namespace quor
