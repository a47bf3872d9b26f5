/*
 * Answers the host's extended opcodes by calling virtual methods, and wraps several callbacks to
 * the host as typed calls. The dispatcher hands opcodes it does not list to AudioEffect, so a
 * derived class changes an answer by overriding a method and can leave the switch alone. The
 * default text methods write nothing and answer false.
 */
#include "vst/AudioEffectX.h"

namespace quor {

std::intptr_t AudioEffectX::dispatcher(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                       void* ptr, float opt) {
    char* const text = static_cast<char*>(ptr);
    switch (opcode) {
    case vst::effProcessEvents:
        return processEvents(static_cast<vst::VstEvents*>(ptr));
    case vst::effCanBeAutomated:
        return canParameterBeAutomated(index) ? 1 : 0;
    case vst::effGetPlugCategory:
        return getPlugCategory();
    case vst::effGetEffectName:
        // The null test comes first, so an override is not called without a buffer; its false also
        // reaches the host as 0.
        return text != nullptr && getEffectName(text) ? 1 : 0;
    case vst::effGetVendorString:
        return text != nullptr && getVendorString(text) ? 1 : 0;
    case vst::effGetProductString:
        return text != nullptr && getProductString(text) ? 1 : 0;
    case vst::effGetVendorVersion:
        return getVendorVersion();
    case vst::effCanDo:
        // Passed through unchanged, since -1 and 0 tell the host different things.
        return text != nullptr ? canDo(text) : 0;
    case vst::effGetVstVersion:
        return getVstVersion();
    default:
        return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
    }
}

void AudioEffectX::resume() {
    // An override of resume that does not call this one loses the MIDI request.
    if (hasFlag(vst::effFlagsIsSynth)) {
        wantEvents();
    }
}

std::int32_t AudioEffectX::processEvents(vst::VstEvents* /*events*/) {
    return 0;
}

bool AudioEffectX::canParameterBeAutomated(std::int32_t index) const {
    return index >= 0 && index < getNumParams();
}

std::int32_t AudioEffectX::getPlugCategory() const {
    return hasFlag(vst::effFlagsIsSynth) ? vst::kPlugCategSynth : vst::kPlugCategUnknown;
}

bool AudioEffectX::getEffectName(char* /*name*/) const {
    return false;
}

bool AudioEffectX::getVendorString(char* /*text*/) const {
    return false;
}

bool AudioEffectX::getProductString(char* /*text*/) const {
    return false;
}

std::int32_t AudioEffectX::getVendorVersion() const {
    return 0;
}

std::intptr_t AudioEffectX::canDo(const char* /*text*/) const {
    return 0;
}

std::int32_t AudioEffectX::getVstVersion() const {
    return vst::kVstVersion;
}

bool AudioEffectX::wantEvents(std::int32_t filter) {
    return hostCallback(vst::audioMasterWantMidi, 0, filter) != 0;
}

const vst::VstTimeInfo* AudioEffectX::getTimeInfo(std::int32_t filter) {
    // The host returns an address as an integer. 0, which is also the answer without a host
    // callback, becomes a null pointer, so callers must test it before reading.
    return reinterpret_cast<const vst::VstTimeInfo*>(
        hostCallback(vst::audioMasterGetTime, 0, filter));
}

bool AudioEffectX::beginEdit(std::int32_t index) {
    return hostCallback(vst::audioMasterBeginEdit, index) != 0;
}

bool AudioEffectX::endEdit(std::int32_t index) {
    return hostCallback(vst::audioMasterEndEdit, index) != 0;
}

bool AudioEffectX::sizeWindow(std::int32_t width, std::int32_t height) {
    // Width travels as the index and height as the value: 500 by 300 sends index 500 and value
    // 300.
    return hostCallback(vst::audioMasterSizeWindow, width, height) != 0;
}

} // namespace quor
