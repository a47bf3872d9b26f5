/*
 * Bridges the C-style effect descriptor to virtual C++ operations. The constructor fills the
 * descriptor with static entry functions and a pointer to the object; each entry finds the object
 * again through owner() and runs the matching operation inside a try block. Opcodes go on to
 * dispatcher(), which unpacks the loosely typed arguments and calls either an operation of the
 * effect or its editor. Calls in the other direction pass through hostCallback(). The descriptor
 * is a member of the object, so both end together when effClose is dispatched.
 */
#include "vst/AudioEffect.h"

#include <limits>

namespace quor {

namespace {

// Clamps instead of truncating. The limits are held in the wide type so that the comparison
// happens before any narrowing: 5,000,000,000 becomes 2,147,483,647, where a plain cast would keep
// the low 32 bits and give 705,032,704.
std::int32_t saturateToInt32(std::intptr_t value) {
    constexpr std::intptr_t low = std::numeric_limits<std::int32_t>::min();
    constexpr std::intptr_t high = std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value < low ? low : (value > high ? high : value));
}

} // namespace

// The descriptor is zeroed by its member initialiser, so whatever is not assigned here, such as
// flags, uniqueID and processDoubleReplacing, starts as 0 or null. A derived constructor then
// adjusts it through the protected setters.
AudioEffect::AudioEffect(vst::HostCallback host, std::int32_t numPrograms, std::int32_t numParams)
    : host(host) {
    effect.magic = vst::kEffectMagic;
    effect.dispatcher = &AudioEffect::dispatchEntry;
    effect.process = &AudioEffect::processEntry;
    effect.setParameter = &AudioEffect::setParameterEntry;
    effect.getParameter = &AudioEffect::getParameterEntry;
    effect.numPrograms = numPrograms;
    effect.numParams = numParams;
    effect.numInputs = 1;
    effect.numOutputs = 2;
    effect.ioRatio = 1.0f;
    // Stored as an AudioEffect pointer, the same type owner() casts back to. Storing a derived
    // pointer through void* could yield a wrong address if that class had several bases.
    effect.object = this;
    effect.version = 1;
    effect.processReplacing = &AudioEffect::processReplacingEntry;
}

AudioEffect::~AudioEffect() = default;

void AudioEffect::setSampleRate(float rate) {
    sampleRate = rate;
}

void AudioEffect::setBlockSize(std::int32_t size) {
    blockSize = size;
}

void AudioEffect::process(float** /*inputs*/, float** /*outputs*/, std::int32_t /*frames*/) {}

void AudioEffect::processReplacing(float** /*inputs*/, float** /*outputs*/,
                                   std::int32_t /*frames*/) {}

void AudioEffect::setParameter(std::int32_t /*index*/, float /*value*/) {}

float AudioEffect::getParameter(std::int32_t /*index*/) const {
    return 0.0f;
}

// The three text defaults leave the host's buffer as it was.
void AudioEffect::getParameterLabel(std::int32_t /*index*/, char* /*text*/) const {}

void AudioEffect::getParameterDisplay(std::int32_t /*index*/, char* /*text*/) const {}

void AudioEffect::getParameterName(std::int32_t /*index*/, char* /*text*/) const {}

std::intptr_t AudioEffect::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                      void* ptr, float opt) {
    // What ptr means depends on the opcode. This view of it is used only by the three parameter
    // text cases; the editor cases read ptr as a rectangle slot or a parent window.
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst::effOpen:
        open();
        return 0;
    case vst::effClose:
        close();
        return 0;
    case vst::effSetSampleRate:
        // The rate arrives in opt, whereas the block size below arrives in the pointer-sized value
        // and has to be narrowed.
        setSampleRate(opt);
        return 0;
    case vst::effSetBlockSize:
        setBlockSize(saturateToInt32(value));
        return 0;
    case vst::effMainsChanged:
        if (value != 0) {
            resume();
        } else {
            suspend();
        }
        return 0;
    case vst::effGetParamLabel:
        if (text != nullptr) {
            getParameterLabel(index, text);
        }
        return 0;
    case vst::effGetParamDisplay:
        if (text != nullptr) {
            getParameterDisplay(index, text);
        }
        return 0;
    case vst::effGetParamName:
        if (text != nullptr) {
            getParameterName(index, text);
        }
        return 0;
    case vst::effEditGetRect:
        // The tests run left to right, so getRect is reached only with an editor and a place for
        // the answer. The bool result turns into 1 or 0 for the host.
        return editor != nullptr && ptr != nullptr &&
               editor->getRect(static_cast<vst::ERect**>(ptr));
    case vst::effEditOpen:
        return editor != nullptr && editor->open(ptr);
    case vst::effEditClose:
        // The editor's close and idle return nothing, so 1 here says only that there was an editor
        // to call.
        if (editor == nullptr) {
            return 0;
        }
        editor->close();
        return 1;
    case vst::effEditIdle:
        if (editor == nullptr) {
            return 0;
        }
        editor->idle();
        return 1;
    default:
        return 0;
    }
}

// The change is applied before the host hears of it, so a host that reads the parameter back from
// inside the callback meets the state setParameter left. The host receives the value as passed in,
// not one read back.
void AudioEffect::setParameterAutomated(std::int32_t index, float value) {
    setParameter(index, value);
    hostCallback(vst::audioMasterAutomate, index, 0, nullptr, value);
}

std::intptr_t AudioEffect::hostCallback(std::int32_t opcode, std::int32_t index,
                                        std::intptr_t value, void* ptr, float opt) {
    if (host == nullptr) {
        return 0;
    }
    // The descriptor's address tells the host which effect is calling.
    return host(&effect, opcode, index, value, ptr, opt);
}

// Assigning destroys any previous editor. The flag is derived from the member after the move, so
// passing null both removes the editor and clears effFlagsHasEditor.
void AudioEffect::setEditor(std::unique_ptr<AEffEditor> newEditor) {
    editor = std::move(newEditor);
    setFlag(vst::effFlagsHasEditor, editor != nullptr);
}

// Touches only the given bits: with flags at 0x100, setting 0x1 gives 0x101, and clearing 0x1
// returns it to 0x100.
void AudioEffect::setFlag(std::int32_t flag, bool state) {
    effect.flags = state ? (effect.flags | flag) : (effect.flags & ~flag);
}

// Every entry function goes through this check before touching the object; a null descriptor or a
// foreign magic number yields null, and the entry then answers 0 or does nothing.
AudioEffect* AudioEffect::owner(vst::AEffect* descriptor) {
    if (descriptor == nullptr || descriptor->magic != vst::kEffectMagic) {
        return nullptr;
    }
    return static_cast<AudioEffect*>(descriptor->object);
}

std::intptr_t AudioEffect::dispatchEntry(vst::AEffect* descriptor, std::int32_t opcode,
                                         std::int32_t index, std::intptr_t value, void* ptr,
                                         float opt) noexcept {
    AudioEffect* const self = owner(descriptor);
    if (self == nullptr) {
        return 0;
    }
    std::intptr_t answer = 0;
    try {
        answer = self->dispatcher(opcode, index, value, ptr, opt);
    } catch (...) {
        // The function is noexcept, so an exception that got past this handler would terminate the
        // whole host process.
        answer = 0;
    }
    // Tested after the dispatch, so close() has run on a complete object. The delete also frees
    // the descriptor the host passed in, hence the immediate return; the dispatcher's own answer
    // is dropped in favour of 1.
    if (opcode == vst::effClose) {
        // The host forgets the descriptor after this call, so the object goes
        // even if its close() failed.
        delete self;
        return 1;
    }
    return answer;
}

// If process throws, the output buffers keep whatever was written up to that point.
void AudioEffect::processEntry(vst::AEffect* descriptor, float** inputs, float** outputs,
                               std::int32_t frames) noexcept {
    AudioEffect* const self = owner(descriptor);
    if (self == nullptr) {
        return;
    }
    try {
        self->process(inputs, outputs, frames);
    } catch (...) {
    }
}

void AudioEffect::processReplacingEntry(vst::AEffect* descriptor, float** inputs, float** outputs,
                                        std::int32_t frames) noexcept {
    AudioEffect* const self = owner(descriptor);
    if (self == nullptr) {
        return;
    }
    try {
        self->processReplacing(inputs, outputs, frames);
    } catch (...) {
    }
}

// Calls setParameter and not setParameterAutomated, so a change that came from the host is not
// announced back to it.
void AudioEffect::setParameterEntry(vst::AEffect* descriptor, std::int32_t index,
                                    float value) noexcept {
    AudioEffect* const self = owner(descriptor);
    if (self == nullptr) {
        return;
    }
    try {
        self->setParameter(index, value);
    } catch (...) {
    }
}

float AudioEffect::getParameterEntry(vst::AEffect* descriptor, std::int32_t index) noexcept {
    const AudioEffect* const self = owner(descriptor);
    if (self == nullptr) {
        return 0.0f;
    }
    try {
        return self->getParameter(index);
    } catch (...) {
        return 0.0f;
    }
}

} // namespace quor
