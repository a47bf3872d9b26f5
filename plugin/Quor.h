#pragma once

#include "core/Instrument.h"
#include "plugin/QuorEditorModel.h"
#include "vst/AudioEffectX.h"

#include <cstdint>

namespace quor {

// The instrument as a VST 2.4 host sees it: identity and bus layout, the
// audio and event callbacks, and the parameters, each translated to the
// shared instrument core, which owns the sound engine. Its editor belongs to
// the base.
//
// Threads: the host's audio thread calls processEvents and processReplacing.
// Parameter changes and the text queries come from any thread while the audio
// thread renders; the core's settings are relaxed atomics, so a change is
// heard from the next block on and read back at once on the thread that made
// it. The tempo belongs to the audio thread alone.
class Quor : public AudioEffectX {
public:
    explicit Quor(vst::HostCallback host);
    ~Quor() override;

    // [processing off]
    void setSampleRate(float rate) override;
    // [audio thread]
    void processReplacing(float** inputs, float** outputs, std::int32_t frames) override;
    std::int32_t processEvents(vst::VstEvents* events) override;
    // [any thread]
    void setParameter(std::int32_t index, float value) override;
    float getParameter(std::int32_t index) const override;
    void getParameterLabel(std::int32_t index, char* text) const override;
    void getParameterDisplay(std::int32_t index, char* text) const override;
    void getParameterName(std::int32_t index, char* text) const override;
    bool getVendorString(char* text) const override;
    bool getProductString(char* text) const override;
    std::int32_t getVendorVersion() const override;

    // Which of the two filter parameters sharing the editor's knob the filter
    // uses now. [any thread]
    bool isResonanceInUse() const { return instrument.isResonanceInUse(); }
    bool isCentreWidthInUse() const { return instrument.isCentreWidthInUse(); }
    // The editor's read-out: the display text, except that the band width
    // shows the width alone. [any thread]
    void getReadoutText(std::int32_t index, char* text) const;

    // The shared core, which the editor's model reads.
    const Instrument& getInstrument() const { return instrument; }
    // The engine, for tests and diagnostics that look inside.
    const SynthEngine& getEngine() const { return instrument.getEngine(); }
    SynthEngine& getEngine() { return instrument.getEngine(); }

private:
    void handOverTempo();

    Instrument instrument;
    // What the editor reads and writes through; it outlives the editor.
    QuorEditorModel editorModel{*this};
};

} // namespace quor
