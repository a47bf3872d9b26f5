/*
 * Runs an instrument for a host: splits each block of audio at its events, passes MIDI, parameter
 * and tempo changes to the core, and works out when the sound has died away. A block renders up to
 * an event's frame, applies the event, and renders the remainder in finish(), so events have to
 * come in frame order and finish() last. Each rendered stretch goes through watchSilence(), which
 * keeps the zero count isSilent() reads and the echo length tailFrames() reads. Filter settings
 * that only some modes use are mirrored in unusedValues, so that a host reads back what it set.
 */
#include "format/InstrumentSession.h"

#include "core/InstrumentState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace quor {

namespace {

constexpr std::uint8_t kStatusKindMask = 0xF0;
constexpr std::uint8_t kDataMask = 0x7F;

} // namespace

// --- Block -------------------------------------------------------------------------

InstrumentSession::Block::Block(InstrumentSession& owner, float* leftOut, float* rightOut,
                                std::uint32_t count)
    : session(owner), left(leftOut), right(rightOut), frames(count) {}

// In a block of 64, an event at frame 32 is heard from frame 32 on. Events sharing a frame apply
// in call order with nothing rendered between them, and one at a frame already passed applies at
// `done`.
void InstrumentSession::Block::apply(const SessionEvent& event) {
    renderTo(event.frame);
    session.apply(event);
}

void InstrumentSession::Block::finish() {
    renderTo(frames);
}

void InstrumentSession::Block::renderTo(std::uint32_t until) {
    until = std::min(until, frames);
    if (until <= done) {
        return;
    }
    // The tempo as the events so far left it, set just before it is heard.
    session.core.setTempo(session.lastTempo);
    // A missing channel stays null instead of becoming an offset from null; watchSilence() then
    // restarts its count.
    float* const l = left != nullptr ? left + done : nullptr;
    float* const r = right != nullptr ? right + done : nullptr;
    session.core.render(l, r, static_cast<std::int32_t>(until - done));
    session.watchSilence(l, r, until - done);
    done = until;
}

// --- Session -----------------------------------------------------------------------

InstrumentSession::InstrumentSession() {
    // Seeded from the core for settings its starting mode leaves unused; captureInUse() then
    // overwrites those it does use.
    unusedValues[kFilterResonance] = core.keptResonance();
    unusedValues[kFilterCentreWidth] = core.keptCentreWidth();
    captureInUse();
}

void InstrumentSession::activate(double rate) {
    core.setSampleRate(rate);
    sampleRate = rate;
    active = true;
}

// An unusable tempo leaves the last one standing. The core gets the value at the next stretch
// rendered, so of several tempos at one frame only the last counts.
void InstrumentSession::reportTempo(double bpm) {
    if (isUsableTempo(bpm)) {
        lastTempo = bpm;
    }
}

void InstrumentSession::apply(const SessionEvent& event) {
    zeroFrames = 0;
    switch (event.kind) {
    case SessionEvent::Kind::midi: {
        const auto [status, key, velocity] = event.midi;
        core.processMidi(status, key, velocity);
        // The mask drops the channel: 0x93 becomes 0x90. In MIDI a note-on with velocity 0 is a
        // note-off, so it must not replace the last key.
        if ((status & kStatusKindMask) == SessionEvent::kNoteOn && (velocity & kDataMask) != 0) {
            lastKey = key & kDataMask;
        }
        break;
    }
    case SessionEvent::Kind::parameter:
        setParameter(event.parameter, event.value, true);
        break;
    case SessionEvent::Kind::tempo:
        reportTempo(event.tempo);
        break;
    }
}

void InstrumentSession::watchSilence(const float* left, const float* right, std::uint32_t frames) {
    const StereoDelay& delay = core.getEngine().getDelay();
    echoLength.store(delay.getLength(delay.getTime()), std::memory_order_relaxed);
    const std::uint32_t settings = settingsChanged.load(std::memory_order_relaxed);
    // Zeros count only from a stretch rendered under the current settings, with both channels
    // present and the envelope finished; otherwise the count starts over.
    if (settings != settingsSeen || left == nullptr || right == nullptr ||
        core.getEngine().getAmpEnvelope().isActive()) {
        settingsSeen = settings;
        zeroFrames = 0;
        return;
    }
    std::uint32_t trailing = 0;
    while (trailing < frames && left[frames - 1 - trailing] == 0.0f &&
           right[frames - 1 - trailing] == 0.0f) {
        ++trailing;
    }
    // With 100 zero frames behind it, a silent stretch of 64 makes 164; one where only the last 10
    // are zero makes 10.
    zeroFrames = trailing == frames ? zeroFrames + frames : trailing;
}

bool InstrumentSession::isSilent() const {
    const SynthEngine& engine = core.getEngine();
    // A setting changed since the last rendered stretch may make sound again, so the answer stays
    // false until watchSilence() has seen that change.
    if (engine.getAmpEnvelope().isActive() ||
        settingsChanged.load(std::memory_order_relaxed) != settingsSeen) {
        return false;
    }
    if (!engine.isDelayOn()) {
        return true;
    }
    // Echoes come back one line length later at the latest; a whole line of
    // zeros out means zeros in, and zeros fed back.
    const StereoDelay& delay = engine.getDelay();
    // At least one zero frame is required, even if the line's length is 0.
    return zeroFrames >= std::max<std::uint64_t>(delay.getLength(delay.getTime()), 1);
}

std::optional<std::uint64_t> InstrumentSession::tailFrames() const {
    const SynthEngine& engine = core.getEngine();
    // Milliseconds to frames: 500 ms at 48000 Hz is 24000.
    const double release = static_cast<double>(engine.getEnvelopeRelease(0)) * sampleRate / 1000.0;
    if (!engine.isDelayOn()) {
        return static_cast<std::uint64_t>(std::ceil(release));
    }
    const double feedback = std::fabs(static_cast<double>(engine.getDelayFeedback()));
    // Written as a negation so that NaN, too, gives no finite tail.
    if (!(feedback < 1.0)) {
        return std::nullopt;
    }
    // A voice peaks below 4 (two oscillators, resonance); each round trip
    // takes at least the feedback off, and below 2^-126 a float is flushed.
    constexpr double kHeadroomBits = 2.0 + 126.0;
    // Feedback 0.5 loses one bit a trip: 128 / 1 + 1 = 129 repeats. Zero feedback still has one
    // echo, and is kept away from the logarithm.
    const double repeats =
        feedback > 0.0 ? std::ceil(kHeadroomBits / -std::log2(feedback)) + 1.0 : 1.0;
    const double echoes = repeats * static_cast<double>(echoLength.load(std::memory_order_relaxed));
    return static_cast<std::uint64_t>(std::ceil(release + echoes));
}

// The key of the latest note-on; a note-off does not clear it. Empty while lastKey is negative.
std::optional<std::uint8_t> InstrumentSession::soundingKey() const {
    if (lastKey < 0) {
        return std::nullopt;
    }
    return static_cast<std::uint8_t>(lastKey);
}

bool InstrumentSession::setParameter(ParameterIndex index, float normalised, bool onAudioThread) {
    // Taken before the core changes, since notify() reports the difference.
    const Presentation before = Presentation::of(core);
    // A mode change may leave a value unused: it is held as it played.
    captureInUse();
    const std::optional<float> taken = core.setParameter(index, normalised);
    if (!taken) {
        return false;
    }
    // Holds the value the core accepted, which may be for a setting the current mode does not use;
    // value() answers from there until a mode uses it.
    if (usedInSomeModes(index) && !core.isInUse(index)) {
        keepUnused(index, *taken);
    }
    // Again after the change, as a new mode may have brought a setting into use with a value of
    // its own.
    captureInUse();
    settingsChanged.fetch_add(1, std::memory_order_relaxed);
    notify(index, before, onAudioThread);
    return true;
}

void InstrumentSession::notify(ParameterIndex index, const Presentation& before,
                               bool onAudioThread) {
    if (listener != nullptr) {
        listener->parameterChanged(index, Presentation::of(core).since(before), onAudioThread);
    }
}

float InstrumentSession::value(ParameterIndex index) const {
    if (usedInSomeModes(index) && !core.isInUse(index)) {
        return unusedValues[static_cast<std::size_t>(index)];
    }
    return core.getParameter(index);
}

bool InstrumentSession::usedInSomeModes(ParameterIndex index) {
    const Parameter* row = findParameter(index);
    return row != nullptr && row->usedInSomeModes;
}

// Everything but the resonance takes the second branch, so another setting used in some modes
// needs a branch here and a place in captureInUse().
void InstrumentSession::keepUnused(ParameterIndex index, float normalised) {
    unusedValues[static_cast<std::size_t>(index)] = normalised;
    constexpr float kUntouched = std::numeric_limits<float>::quiet_NaN();
    if (index == kFilterResonance) {
        core.restoreKept(normalised, kUntouched, kUntouched);
    } else {
        // One host value for the knob the band's width and the notch's pole
        // radius share: each mode that uses it finds it.
        core.restoreKept(kUntouched, normalised, normalised);
    }
}

void InstrumentSession::captureInUse() {
    for (const ParameterIndex index : {kFilterResonance, kFilterCentreWidth}) {
        if (core.isInUse(index)) {
            unusedValues[static_cast<std::size_t>(index)] = core.getParameter(index);
        }
    }
}

DisplayText InstrumentSession::textFor(ParameterIndex index, float normalised,
                                       bool withUnit) const {
    // A text may depend on other settings (the filter mode, the band's
    // centre): the scratch instrument takes them all, then the value.
    if (!scratch) {
        // Built on first use and kept, so this const method allocates once and writes shared
        // state: calls must not overlap.
        scratch = std::make_unique<Instrument>();
    }
    Instrument& shown = *scratch;
    for (const ParameterIndex each : restoreOrder()) {
        shown.setParameter(each, core.getParameter(each));
    }
    shown.restoreKept(core.keptResonance(), core.keptCentreWidth(), core.keptPoleRadius());
    shown.setParameter(index, normalised);
    const DisplayText text = shown.displayText(index);
    const std::string_view label = shown.label(index);
    const Parameter* row = findParameter(index);
    if (!withUnit || row == nullptr || row->kind != ParameterKind::continuous || label.empty() ||
        text.view() == "-") {
        return text;
    }
    DisplayText whole;
    whole.append(text.view()).append(" ").append(label);
    return whole;
}

std::optional<float> InstrumentSession::parse(ParameterIndex index, std::string_view text) const {
    if (std::optional<float> value = core.parseText(index, text)) {
        return value;
    }
    const std::string_view label = core.label(index);
    // Undoes the unit textFor() adds: with the label "Hz", "440 Hz" is tried as "440 ". A text
    // that is only the label is not cut down to nothing.
    if (!label.empty() && text.size() > label.size() && text.ends_with(label)) {
        if (std::optional<float> value =
                core.parseText(index, text.substr(0, text.size() - label.size()))) {
            return value;
        }
    }
    // What the parameter shows now stands for the value it has, so that
    // every text a host was shown parses back.
    if (text == core.displayText(index).view()) {
        return value(index);
    }
    return std::nullopt;
}

std::vector<std::uint8_t> InstrumentSession::saveState() const {
    return InstrumentState::save(core);
}

bool InstrumentSession::loadState(std::span<const std::uint8_t> blob) {
    if (!InstrumentState::load(core, blob).ok) {
        return false;
    }
    // Reached only after a successful load, so a rejected blob leaves the mirrored values alone.
    unusedValues[kFilterResonance] = core.keptResonance();
    unusedValues[kFilterCentreWidth] = core.keptCentreWidth();
    captureInUse();
    return true;
}

} // namespace quor
