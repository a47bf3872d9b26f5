#include "plugin/Quor.h"

#include "core/ProductInfo.h"
#include "editor/UserInterface.h"
#include "plugin/HostText.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace quor {

namespace {

constexpr std::int32_t kUniqueId = vst::fourCharacters("Quor");
constexpr std::int32_t kNumOutputs = 2;

// Events follow the list header as a run of numEvents pointers; hosts
// allocate the list as long as it needs to be, beyond the two slots the
// declaration shows.
vst::VstEvent* const* eventSlots(const vst::VstEvents& events) {
    return reinterpret_cast<vst::VstEvent* const*>(reinterpret_cast<const unsigned char*>(&events) +
                                                   offsetof(vst::VstEvents, events));
}

std::uint8_t midiByte(char byte) {
    return static_cast<std::uint8_t>(byte);
}

} // namespace

Quor::Quor(vst::HostCallback host) : AudioEffectX(host, 0, kNumParams) {
    isSynth();
    setNumInputs(0);
    setNumOutputs(kNumOutputs);
    canProcessReplacing();
    setUniqueID(kUniqueId);
    setEditor(std::make_unique<UserInterface>(this, editorModel));
    resume();
}

// The editor goes first: it reads the core while it closes.
Quor::~Quor() {
    setEditor(nullptr);
}

void Quor::setSampleRate(float rate) {
    AudioEffectX::setSampleRate(rate);
    instrument.setSampleRate(static_cast<double>(rate));
}

void Quor::processReplacing(float** /*inputs*/, float** outputs, std::int32_t frames) {
    handOverTempo();
    float* const left = outputs != nullptr ? outputs[0] : nullptr;
    float* const right = outputs != nullptr ? outputs[1] : nullptr;
    instrument.render(left, right, frames);
}

void Quor::handOverTempo() {
    const vst::VstTimeInfo* const info = getTimeInfo(vst::kVstTempoValid);
    if (info != nullptr && (info->flags & vst::kVstTempoValid) != 0) {
        instrument.setTempo(info->tempo);
    }
}

std::int32_t Quor::processEvents(vst::VstEvents* events) {
    if (events == nullptr) {
        return 1;
    }
    // Every event of the list takes effect before the next block's first
    // frame; the offsets within the block are not used.
    vst::VstEvent* const* const slots = eventSlots(*events);
    const std::int32_t count = events->numEvents;
    for (std::int32_t i = 0; i < count; ++i) {
        const vst::VstEvent* const event = slots[i];
        if (event == nullptr || event->type != vst::kVstMidiType) {
            continue;
        }
        const auto* const midi = reinterpret_cast<const vst::VstMidiEvent*>(event);
        instrument.processMidi(midiByte(midi->midiData[0]), midiByte(midi->midiData[1]),
                               midiByte(midi->midiData[2]));
    }
    return 1;
}

void Quor::setParameter(std::int32_t index, float value) {
    if (findParameter(index) == nullptr) {
        // Nothing to map; the editor hears of it as the host sent it and
        // ignores it there.
        if (editor != nullptr && !std::isnan(value)) {
            editor->setParameter(index, value);
        }
        return;
    }
    const std::optional<float> taken = instrument.setParameter(index, value);
    // A change the filter's current mode dropped is not shown either; a
    // switch's NaN reaches the editor as the off it was taken for.
    if (taken && editor != nullptr && instrument.isInUse(index)) {
        editor->setParameter(index, *taken);
    }
}

float Quor::getParameter(std::int32_t index) const {
    return instrument.getParameter(index);
}

void Quor::getParameterName(std::int32_t index, char* text) const {
    if (findParameter(index) != nullptr) {
        copyText(text, instrument.name(index), kParameterTextSize);
    }
}

void Quor::getParameterLabel(std::int32_t index, char* text) const {
    if (findParameter(index) != nullptr) {
        copyText(text, instrument.label(index), kParameterTextSize);
    }
}

void Quor::getParameterDisplay(std::int32_t index, char* text) const {
    if (findParameter(index) != nullptr && text != nullptr) {
        instrument.displayText(index).copyTo(text);
    }
}

void Quor::getReadoutText(std::int32_t index, char* text) const {
    if (findParameter(index) != nullptr && text != nullptr) {
        instrument.readoutText(index).copyTo(text);
    }
}

bool Quor::getVendorString(char* text) const {
    if (text == nullptr) {
        return false;
    }
    copyText(text, product::kVendor, kHostStringSize);
    return true;
}

bool Quor::getProductString(char* text) const {
    if (text == nullptr) {
        return false;
    }
    copyText(text, product::kName, kHostStringSize);
    return true;
}

std::int32_t Quor::getVendorVersion() const {
    return product::kVersionNumber;
}

} // namespace quor
