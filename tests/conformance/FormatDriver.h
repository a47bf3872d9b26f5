#pragma once

#include "core/ParameterTable.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace quor::conformance {

// A MIDI message at a frame of its block.
struct TimedMidi {
    std::uint32_t frame = 0;
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

// One plug-in format as a host drives it, through its built module and its
// binary interface alone: the cases every format must pass talk to this and
// nothing else. Values cross as the core's normalised values; each driver
// turns them into its format's own (a CLAP list's entry index, an LV2 port
// value, a VST 3 normalised double).
class FormatDriver {
public:
    static constexpr std::uint32_t kMaxBlock = 4096;

    virtual ~FormatDriver() = default;

    // [main thread] Sets up at a rate and starts processing.
    virtual bool start(double sampleRate) = 0;
    // [main thread] A host's change of a setting, heard from the next block's
    // first frame.
    virtual void set(ParameterIndex index, float normalised) = 0;
    // [main thread] As the host reads it back, in the core's terms.
    virtual float value(ParameterIndex index) = 0;
    // [audio thread] One block with its MIDI; `tempo` is what the host
    // reports for it, nothing for a host that reports none.
    void process(std::uint32_t frames, std::span<const TimedMidi> midi,
                 std::optional<double> tempo) {
        prepare(frames, midi, tempo);
        run();
    }
    // [audio thread] The two halves of process(): what the host builds for
    // the block (its own lists and buffers, which may allocate), then the
    // one call that hands them to the plug-in, which must not. A real-time
    // check watches run() alone.
    virtual void prepare(std::uint32_t frames, std::span<const TimedMidi> midi,
                         std::optional<double> tempo) = 0;
    virtual void run() = 0;
    virtual std::span<const float> left() const = 0;
    virtual std::span<const float> right() const = 0;
    // Whether every value the host reads back lies within 0 to 1 whatever it
    // sent: false where the host's own store answers (LV2's ports) or where
    // values pass through as sent (the VST 2 build's read-back rules).
    virtual bool boundsValues() const { return true; }
    // Whether the format let the plug-in say the last block was silent
    // (nothing where the format has no way to say it).
    virtual std::optional<bool> reportedSilence() const { return std::nullopt; }

    // The format's own saved state; nothing where the host keeps the
    // parameters itself (VST 2 without chunks, LV2's ports).
    virtual std::optional<std::vector<std::uint8_t>> save() { return std::nullopt; }
    // False when the plug-in refused the state.
    virtual bool load(const std::vector<std::uint8_t>& /*state*/) { return false; }

    // The editor as the format's hosts show it. [main thread] each.
    // Opens it inside the host's X11 window `parent` at the host's scale,
    // given the format's own way (VST 2 has none: the desktop's, which the
    // driver sets as a user would); false where it would not open.
    virtual bool openEditor(std::uintptr_t /*parent*/, double /*scale*/) { return false; }
    // One round of what drives it: the host's timer, run loop, effEditIdle
    // or the LV2 idle interface (with the port changes a host forwards).
    virtual void tickEditor() {}
    // The size the editor told the host it takes.
    virtual std::pair<int, int> editorSize() { return {0, 0}; }
    // The last value the host received from the editor for a parameter, in
    // the core's terms; nothing before any.
    virtual std::optional<float> lastEdit(ParameterIndex /*index*/) { return std::nullopt; }
    virtual void closeEditor() {}
};

// The formats, by the names the test cases carry.
std::vector<std::string> formatNames();
std::unique_ptr<FormatDriver> makeDriver(const std::string& format);

std::unique_ptr<FormatDriver> makeVst2Driver();
std::unique_ptr<FormatDriver> makeVst3Driver();
std::unique_ptr<FormatDriver> makeClapDriver();
std::unique_ptr<FormatDriver> makeLv2Driver();

} // namespace quor::conformance
