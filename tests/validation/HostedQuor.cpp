/*
 * Drives one plug-in instance for the tests: the constructor readies it, MIDI and tempo calls
 * change its state between blocks, and rendering fills two member buffers that left and right
 * expose as views. Those views are overwritten by the next block, so the multi-block render copies
 * each one into the recording before asking for another.
 */
#include "tests/validation/HostedQuor.h"

#include <algorithm>
#include <cmath>

namespace quor::validation {

HostedQuor::HostedQuor(double sampleRate, HostListener* listener)
    : instance(kPluginPath, listener), leftBuffer(kMaxBlock), rightBuffer(kMaxBlock) {
    // These raw pointers stay valid because neither vector is resized after construction and the
    // class cannot be copied.
    outputs = {leftBuffer.data(), rightBuffer.data()};
    instance.setSampleRate(sampleRate);
    instance.setBlockSize(kMaxBlock);
    instance.resume();
}

void HostedQuor::changeSampleRate(double rate) {
    instance.suspend();
    instance.setSampleRate(rate);
    instance.resume();
}

void HostedQuor::setTempo(double bpm) noexcept {
    instance.setTransport(0.0, bpm, 0.0);
}

void HostedQuor::sendMidi(std::initializer_list<std::uint8_t> message) noexcept {
    // The list is a reused member, so earlier messages must go before the new one is added.
    events.clear();
    events.addMidi(0, std::span<const std::uint8_t>(message.begin(), message.size()));
    instance.processEvents(events);
}

void HostedQuor::noteOn(std::uint8_t key, std::uint8_t velocity) noexcept {
    sendMidi({0x90, key, velocity});
}

void HostedQuor::noteOff(std::uint8_t key) noexcept {
    sendMidi({0x80, key, 0});
}

void HostedQuor::renderBlock(int frames) noexcept {
    const int count = std::clamp(frames, 0, kMaxBlock);
    // The host class skips empty blocks; a host that does not is as likely.
    vst::AEffect& effect = instance.descriptor();
    effect.processReplacing(&effect, nullptr, outputs.data(), count);
}

std::span<const float> HostedQuor::left(int frames) const noexcept {
    return {leftBuffer.data(), static_cast<std::size_t>(std::clamp(frames, 0, kMaxBlock))};
}

std::span<const float> HostedQuor::right(int frames) const noexcept {
    return {rightBuffer.data(), static_cast<std::size_t>(std::clamp(frames, 0, kMaxBlock))};
}

// Needs at least one positive entry in sizes, or remaining never falls, and none above kMaxBlock,
// since renderBlock clamps but the countdown does not. A zero entry renders an empty block and
// moves on.
void HostedQuor::render(int frames, std::span<const int> sizes, Recording& out) {
    std::size_t next = 0;
    int remaining = frames;
    while (remaining > 0) {
        const int block = std::min(sizes[next], remaining);
        next = (next + 1) % sizes.size();
        renderBlock(block);
        const auto l = left(block);
        const auto r = right(block);
        out.left.insert(out.left.end(), l.begin(), l.end());
        out.right.insert(out.right.end(), r.begin(), r.end());
        remaining -= block;
    }
}

void HostedQuor::render(int frames, Recording& out) {
    // For 2500 frames this gives nine blocks of 256 and a last one of 196.
    const std::array<int, 1> fixed{256};
    render(frames, fixed, out);
}

void restorePatch(VstPlugin& plugin, std::span<const float> values) {
    // A list shorter than the parameter table leaves the later parameters as they were.
    for (std::size_t i = 0; i < values.size(); ++i) {
        plugin.setParameter(static_cast<int>(i), values[i]);
    }
}

std::vector<float> savePatch(VstPlugin& plugin) {
    std::vector<float> values;
    for (int i = 0; i < plugin.numParameters(); ++i) {
        values.push_back(plugin.getParameter(i));
    }
    return values;
}

bool isFinite(std::span<const float> samples) noexcept {
    return std::all_of(samples.begin(), samples.end(), [](float s) { return std::isfinite(s); });
}

bool isFinite(const Recording& audio) noexcept {
    return isFinite(audio.left) && isFinite(audio.right);
}

float peak(const Recording& audio, std::size_t from, std::size_t to) noexcept {
    float largest = 0.0f;
    for (std::size_t i = from; i < std::min(to, audio.size()); ++i) {
        // With largest first, a NaN sample loses the comparison and is skipped, so isFinite has to
        // catch it separately.
        largest = std::max({largest, std::fabs(audio.left[i]), std::fabs(audio.right[i])});
    }
    return largest;
}

} // namespace quor::validation
