#pragma once

#include "vst/AudioEffect.h"

#include <cstdint>

namespace quor {

// The VST 2.x extensions of AudioEffect: events, the instrument flag and its
// plug-in category, the identity texts, automation capabilities, and the host
// services an instrument calls (MIDI request, time information, edit
// gestures, the editor window's size).
class AudioEffectX : public AudioEffect {
public:
    using AudioEffect::AudioEffect;

    std::intptr_t dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                             void* ptr, float opt) override;

    // [UI thread] An instrument asks for MIDI again each time processing is
    // switched on.
    void resume() override;

    // [audio thread] events may be any list the host hands over. Answers 1
    // when the list was taken.
    virtual std::int32_t processEvents(vst::VstEvents* events);
    // [any thread] Every index of a parameter can be automated.
    virtual bool canParameterBeAutomated(std::int32_t index) const;
    // [any thread] Synthesiser for an instrument, otherwise unknown.
    virtual std::int32_t getPlugCategory() const;
    // [any thread] The four text answers write into a buffer of the host that
    // is never null here; false means nothing was written.
    virtual bool getEffectName(char* name) const;
    virtual bool getVendorString(char* text) const;
    virtual bool getProductString(char* text) const;
    virtual std::int32_t getVendorVersion() const;
    // [any thread] 1 yes, -1 no, 0 do not know.
    virtual std::intptr_t canDo(const char* text) const;
    virtual std::int32_t getVstVersion() const;

    bool wantEvents(std::int32_t filter = 1); // [UI thread]
    // [audio thread] The host's answer, or null; valid until the next call.
    const vst::VstTimeInfo* getTimeInfo(std::int32_t filter);
    bool beginEdit(std::int32_t index); // [UI thread] the user grabs a control
    bool endEdit(std::int32_t index);   // [UI thread] the user lets it go
    // [UI thread] Asks the host to give the editor's window this size in
    // pixels (the editor's rect has it already); true when the host did.
    bool sizeWindow(std::int32_t width, std::int32_t height);

protected:
    void isSynth(bool state = true) { setFlag(vst::effFlagsIsSynth, state); }
};

} // namespace quor
