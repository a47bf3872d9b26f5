#pragma once

namespace quor {

// What a plug-in tells its host about parameter edits: a knob moved (automate)
// and the start and end of a gesture; and what its editor asks of the host's
// window. The host forwards these to one listener;
// the defaults ignore them. Calls come on whatever thread the plug-in makes
// them from (its editor's or the audio thread), so an implementation must not
// block and should not allocate when the audio thread can be the caller.
class HostListener {
public:
    virtual ~HostListener() = default;
    // [any thread]
    virtual void parameterAutomated(int /*index*/, float /*value*/) {}
    // [any thread]
    virtual void editBegun(int /*index*/) {}
    // [any thread]
    virtual void editEnded(int /*index*/) {}
    // [UI thread] The editor asks for a window of this size in pixels; true
    // when the host gave it.
    virtual bool windowSizeAsked(int /*width*/, int /*height*/) { return false; }
};

} // namespace quor
