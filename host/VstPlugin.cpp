/*
 * Loads a VST 2.4 plug-in, drives it through its dispatcher and function pointers, and answers the
 * calls it makes back to the host. Construction finds the entry point, checks the descriptor,
 * opens the effect and gives it a sample rate and block size; close() undoes this and may run more
 * than once. Calls back arrive at a static function, which finds the right object through the
 * descriptor's user field or, during loading, a thread-local pointer. Rate, block size and
 * transport are kept in the object, so the plug-in can ask for them at any point while it is open.
 */
#include "host/VstPlugin.h"

#include "host/HostError.h"
#include "host/HostListener.h"
#include "host/VstEventList.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace quor {

namespace {

// The plug-in calls back during its entry point, before the host has its
// effect descriptor and can set `user`; for that window the host being
// loaded on this thread answers.
thread_local VstPlugin* loadingHost = nullptr;

// Restores the former pointer rather than null, so loading one plug-in inside the loading of
// another on the same thread still ends with the outer host answering. The destructor also does
// this when the entry point is left by an exception.
class LoadingScope {
public:
    explicit LoadingScope(VstPlugin* host) : previous(loadingHost) { loadingHost = host; }
    ~LoadingScope() { loadingHost = previous; }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    VstPlugin* previous;
};

// The interface's texts are nominally 8, 32 or 64 bytes, but plug-ins write
// longer ones and the interface passes no size, so the buffer is far larger
// than any of them and zeroed, which also terminates a text written without
// its zero.
constexpr std::size_t kTextBufferSize = 512;

std::string trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // tolower is undefined for negative values other than EOF, hence the unsigned char casts
        // for bytes above 0x7f.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

std::string hex(std::int32_t value) {
    std::array<char, 16> text{};
    // The cast prints a negative value as its bit pattern: -1 becomes 0xFFFFFFFF. That takes ten
    // characters and a zero, which fit the 16 bytes.
    std::snprintf(text.data(), text.size(), "0x%08X", static_cast<unsigned>(value));
    return text.data();
}

} // namespace

VstPlugin::VstPlugin(const std::filesystem::path& path, HostListener* hostListener)
    : library(path), listener(hostListener) {
    // If create() throws, the destructor of this object does not run, so create() must itself
    // close an effect it has opened.
    create();
}

VstPlugin::~VstPlugin() {
    close();
}

void VstPlugin::create() {
    // VSTPluginMain is tried first; main is the older name for the same entry point.
    auto* entry = reinterpret_cast<vst::EntryProc>(library.symbol("VSTPluginMain"));
    if (entry == nullptr) {
        entry = reinterpret_cast<vst::EntryProc>(library.symbol("main"));
    }
    const std::string name = "'" + library.path().string() + "'";
    if (entry == nullptr) {
        throw HostError(name +
                        " is not a VST 2.4 plug-in: it exports neither VSTPluginMain nor main");
    }
    vst::AEffect* created = nullptr;
    {
        // The scope ends as soon as the entry point returns; later calls back are matched through
        // the user field instead.
        LoadingScope scope(this);
        created = entry(&VstPlugin::hostCallback);
    }
    if (created == nullptr) {
        throw HostError("plug-in " + name + " refused to start (its entry point gave no effect)");
    }
    if (created->magic != vst::kEffectMagic) {
        // Not an effect we can trust with any call, not even effClose.
        throw HostError("plug-in " + name + " gave a broken effect descriptor (magic " +
                        hex(created->magic) + ")");
    }
    if (created->dispatcher == nullptr) {
        throw HostError("plug-in " + name + " gave an effect without a dispatcher");
    }
    // Both assignments must precede effOpen: dispatch() does nothing while effect is null, and
    // calls back made during opening need user to find this host.
    effect = created;
    effect->user = this;
    dispatch(vst::effOpen);
    // The flag and the pointer must both be present, which lets processReplacing() call the
    // pointer without testing it for every block.
    if (effect->processReplacing == nullptr || (effect->flags & vst::effFlagsCanReplacing) == 0) {
        close();
        throw HostError("plug-in " + name + " does not offer replacing processing");
    }
    // Negative counts are refused along with zero outputs, since numParams serves as the upper
    // bound for parameter indices.
    if (effect->numOutputs <= 0 || effect->numInputs < 0 || effect->numParams < 0) {
        close();
        throw HostError("plug-in " + name + " declares no audio outputs");
    }
    setSampleRate(rate);
    setBlockSize(maxBlock);
}

void VstPlugin::close() noexcept {
    if (effect == nullptr) {
        return;
    }
    // A running plug-in is stopped before it is closed, as the interface expects; effClose must be
    // the last call.
    if (resumed) {
        suspend();
    }
    dispatch(vst::effClose);
    // The plug-in has deleted itself; nothing of the descriptor may be read again.
    effect = nullptr;
}

// Being noexcept, this lets no exception pass into the plug-in's code; one thrown by a listener
// would end the program.
std::intptr_t VstPlugin::hostCallback(vst::AEffect* effect, std::int32_t opcode, std::int32_t index,
                                      std::intptr_t value, void* /*ptr*/, float opt) noexcept {
    // The loading pointer comes first because a descriptor passed during the entry point does not
    // have its user field set yet.
    VstPlugin* host = loadingHost;
    if (host == nullptr && effect != nullptr) {
        host = static_cast<VstPlugin*>(effect->user);
    }
    if (host == nullptr) {
        // A call we cannot attribute, such as the version query some plug-ins
        // make with no effect from another thread: answer what needs no host.
        return opcode == vst::audioMasterVersion ? vst::kVstVersion : 0;
    }
    return host->answer(opcode, index, value, opt);
}

std::intptr_t VstPlugin::answer(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                float opt) noexcept {
    switch (opcode) {
    case vst::audioMasterVersion:
        return vst::kVstVersion;
    case vst::audioMasterCurrentId:
        // Zero is also the answer during the entry point, when effect is still null.
        return effect != nullptr ? effect->uniqueID : 0;
    case vst::audioMasterWantMidi:
        midiWanted = true;
        return 1;
    case vst::audioMasterGetTime:
        // The plug-in gets the address of this object's own time record, not a copy, so
        // setTransport() changes what an already fetched pointer shows.
        return reinterpret_cast<std::intptr_t>(&time);
    case vst::audioMasterGetSampleRate:
        return static_cast<std::intptr_t>(std::lround(rate));
    case vst::audioMasterGetBlockSize:
        return maxBlock;
    case vst::audioMasterAutomate:
        if (listener != nullptr) {
            listener->parameterAutomated(index, opt);
        }
        return 0;
    case vst::audioMasterBeginEdit:
        if (listener != nullptr) {
            listener->editBegun(index);
        }
        return 0;
    case vst::audioMasterEndEdit:
        if (listener != nullptr) {
            listener->editEnded(index);
        }
        return 0;
    case vst::audioMasterSizeWindow:
        // For this opcode index carries the width and value the height. Without a listener the
        // request is refused with 0.
        return listener != nullptr && listener->windowSizeAsked(index, static_cast<int>(value)) ? 1
                                                                                                : 0;
    default:
        return 0;
    }
}

std::intptr_t VstPlugin::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                  void* ptr, float opt) noexcept {
    // Before create() has stored the effect, and after close(), each request answers 0 instead of
    // reaching a missing descriptor.
    if (effect == nullptr || effect->dispatcher == nullptr) {
        return 0;
    }
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

// A plug-in that does not know the opcode writes nothing, and the zeroed buffer then gives an
// empty string. The text is returned as written, blanks included.
std::string VstPlugin::text(std::int32_t opcode, std::int32_t index) {
    std::array<char, kTextBufferSize> buffer{};
    dispatch(opcode, index, 0, buffer.data(), 0.0f);
    buffer.back() = '\0';
    return buffer.data();
}

std::string VstPlugin::effectName() {
    return text(vst::effGetEffectName, 0);
}
std::string VstPlugin::vendorString() {
    return text(vst::effGetVendorString, 0);
}
std::string VstPlugin::productString() {
    return text(vst::effGetProductString, 0);
}

void VstPlugin::setSampleRate(double newRate) {
    // The new rate is stored before the plug-in is told, so if it asks the host for the rate
    // during that call it already gets the new one. The same order holds in setBlockSize().
    rate = newRate;
    time.sampleRate = newRate;
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, static_cast<float>(newRate));
}

void VstPlugin::setBlockSize(int frames) {
    maxBlock = frames;
    dispatch(vst::effSetBlockSize, 0, frames);
}

void VstPlugin::resume() {
    dispatch(vst::effMainsChanged, 0, 1);
    // Instruments of the 2.3 era ask for MIDI only when resumed and expect
    // the start-process notice after it; others ignore both.
    dispatch(vst::effStartProcess);
    resumed = true;
}

// Mirrors resume() in reverse: processing stops before the mains go off. Clearing resumed keeps
// close() from suspending a second time.
void VstPlugin::suspend() {
    dispatch(vst::effStopProcess);
    dispatch(vst::effMainsChanged, 0, 0);
    resumed = false;
}

// Nothing here is derived, so the caller must keep the positions consistent: at 44100 Hz and a
// steady 120 bpm from the start, sample 22050 is quarter 1.0. The flags mark tempo and quarter
// position as valid, and the transport is reported as playing on every call.
void VstPlugin::setTransport(double samplePosition, double tempoBpm,
                             double quarterPosition) noexcept {
    time.samplePos = samplePosition;
    time.sampleRate = rate;
    time.ppqPos = quarterPosition;
    time.tempo = tempoBpm;
    time.flags = vst::kVstTransportPlaying | vst::kVstTempoValid | vst::kVstPpqPosValid;
}

// Only a pointer is passed, so the list must stay unchanged until the following processReplacing()
// has returned.
void VstPlugin::processEvents(VstEventList& events) noexcept {
    dispatch(vst::effProcessEvents, 0, 0, events.list(), 0.0f);
}

// An empty block is skipped without a call. The effect itself is not tested, so this may run only
// while the plug-in is open; frames should stay within the size given to setBlockSize().
void VstPlugin::processReplacing(float** inputs, float** outputs, int frames) noexcept {
    if (frames <= 0) {
        return;
    }
    effect->processReplacing(effect, inputs, outputs, frames);
}

void VstPlugin::setParameter(int index, float value) noexcept {
    // An index out of range is ignored without notice. Unlike processReplacing, this pointer was
    // not checked when the plug-in was created, so it is tested here.
    if (index < 0 || index >= effect->numParams || effect->setParameter == nullptr) {
        return;
    }
    effect->setParameter(effect, index, value);
}

float VstPlugin::getParameter(int index) noexcept {
    if (index < 0 || index >= effect->numParams || effect->getParameter == nullptr) {
        // This 0 looks the same as a real value of 0, so callers that must tell them apart check
        // the index first.
        return 0.0f;
    }
    return effect->getParameter(effect, index);
}

std::string VstPlugin::parameterName(int index) {
    return text(vst::effGetParamName, index);
}
std::string VstPlugin::parameterLabel(int index) {
    return text(vst::effGetParamLabel, index);
}
std::string VstPlugin::parameterDisplay(int index) {
    return text(vst::effGetParamDisplay, index);
}

// Position i holds the name of parameter i; empty and repeated names are kept so that the
// positions stay right.
std::vector<std::string> VstPlugin::parameterNames() {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(numParameters()));
    for (int i = 0; i < numParameters(); ++i) {
        names.push_back(trimmed(parameterName(i)));
    }
    return names;
}

// An index takes precedence over a name, and repeated names resolve to the lowest index. Each name
// tried costs a call into the plug-in.
std::optional<int> VstPlugin::findParameter(std::string_view nameOrIndex) {
    const std::string wanted = trimmed(nameOrIndex);
    if (wanted.empty()) {
        return std::nullopt;
    }
    int index = -1;
    const char* end = wanted.data() + wanted.size();
    const auto parsed = std::from_chars(wanted.data(), end, index);
    // The number must use up the whole text: "12" is an index, while "2nd Osc" stops after the 2
    // and is looked up as a name.
    if (parsed.ec == std::errc{} && parsed.ptr == end) {
        if (index >= 0 && index < numParameters()) {
            return index;
        }
        // A whole number outside the range, such as "-1", ends the search here, even if a
        // parameter bears that text as its name.
        return std::nullopt;
    }
    for (int i = 0; i < numParameters(); ++i) {
        if (equalIgnoringCase(trimmed(parameterName(i)), wanted)) {
            return i;
        }
    }
    return std::nullopt;
}

} // namespace quor
