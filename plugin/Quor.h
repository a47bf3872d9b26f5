#pragma once

#include "common/Relaxed.h"
#include "engine/SynthEngine.h"
#include "plugin/DisplayText.h"
#include "plugin/ParameterTable.h"
#include "vst/AudioEffectX.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace quor {

// The instrument as the host sees it: identity and bus layout, the audio and
// event callbacks, and the 28 parameters with their mapping and texts. It owns
// the sound engine; its editor belongs to the base.
//
// Threads: the host's audio thread calls processEvents and processReplacing.
// Parameter changes and the text queries come from any thread while the audio
// thread renders. The engine's settings and this class's stored values are
// relaxed atomics, so a change is heard from the next block on and is read
// back at once on the thread that made it. The tempo belongs to the audio
// thread alone.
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
    bool isResonanceInUse() const;
    bool isCentreWidthInUse() const;
    // The editor's read-out: the display text, except that the band width
    // shows the width alone. [any thread]
    void getReadoutText(std::int32_t index, char* text) const;

    // The engine, for tests and diagnostics that look inside.
    const SynthEngine& getEngine() const { return engine; }
    SynthEngine& getEngine() { return engine; }

private:
    // One row of the parameter table: the index passed in is the row's own.
    struct Binding {
        void (*apply)(Quor& quor, std::int32_t index, float value);
        float (*read)(const Quor& quor, std::int32_t index);
        DisplayText (*show)(const Quor& quor, std::int32_t index);
    };
    static const std::array<Binding, kNumParams> bindings;

    Relaxed<float>& held(std::int32_t index) { return heldValues[static_cast<std::size_t>(index)]; }
    float held(std::int32_t index) const { return heldValues[static_cast<std::size_t>(index)]; }
    void applyParameter(std::int32_t index, float value);
    void applyCentreWidth(float value);
    float readCentreWidth() const;
    DisplayText centreWidthText() const;
    bool isPassedToEditor(std::int32_t index) const;
    void handOverTempo();
    DisplayText makeDisplayText(std::int32_t index) const;

    Relaxed<std::uint32_t> intSampleRate{44100};
    float tempo = 140.0f;
    // The values of the parameters that read back as last set rather than
    // from the engine (envelope times, cutoff, band width, damping). The
    // notch's pole radius shares the width's index and keeps its own.
    std::array<Relaxed<float>, kNumParams> heldValues{};
    Relaxed<float> filterPoleRadiusValue{0.0f};
    SynthEngine engine;
};

} // namespace quor
