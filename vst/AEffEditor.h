#pragma once

#include "vst/VstAbi.h"

namespace quor {

class AudioEffect;

// The plug-in's editor as the interface layer sees it: the host's window
// requests, and a hook through which the effect reports every parameter change
// it applied. The effect owns its editor (AudioEffect::setEditor) and deletes
// it only after its own members are gone, so an editor may refer to the
// effect for its whole life.
class AEffEditor {
public:
    explicit AEffEditor(AudioEffect* effect = nullptr) noexcept : effect(effect) {}
    AEffEditor(const AEffEditor&) = delete;
    AEffEditor& operator=(const AEffEditor&) = delete;
    virtual ~AEffEditor();

    // [UI thread] Answers the window size through *rect; false when there is
    // none to give.
    virtual bool getRect(vst::ERect** rect);
    // [UI thread] parent: the host's window (an X11 Window id on Linux, an
    // HWND on Windows).
    virtual bool open(void* parent);
    virtual void close(); // [UI thread]
    virtual void idle();  // [UI thread]
    // [any thread] Called by the effect after it applied a parameter change.
    virtual void setParameter(int index, float value);

    AudioEffect* getEffect() const { return effect; }

private:
    AudioEffect* effect;
};

} // namespace quor
