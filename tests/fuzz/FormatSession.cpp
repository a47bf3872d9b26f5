/*
 * Turns a string of bytes into calls on one plug-in format's driver, or into a single load of a
 * saved state, and reports the first promise found broken. run() takes the format and sample rate
 * from the first byte, then lets step() draw each call and its arguments from the same stream
 * until the bytes, the limits or the first fault end it. The state check needs no driver: it works
 * on an Instrument directly.
 */
#include "tests/fuzz/FormatSession.h"

#include "core/Instrument.h"
#include "core/InstrumentState.h"
#include "tests/conformance/FormatDriver.h"
#include "tests/fuzz/ByteReader.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace quor::fuzz {

namespace {

using conformance::FormatDriver;
using conformance::TimedMidi;

constexpr std::array<double, 6> kRates{44100.0, 48000.0, 96000.0, 22050.0, 192000.0, 8000.0};
constexpr int kMaxCalls = 300;
// Tested between calls, so the last block may carry a session past it: at 65535 frames one more
// full block still runs.
constexpr std::int64_t kMaxFrames = 1 << 16;

// Serves one run() per object: report is never reset, and run() sets driver before the other
// methods use it.
class FormatSession {
public:
    SessionReport run(std::span<const std::uint8_t> bytes) {
        ByteReader in(bytes);
        const std::uint8_t choice = in.byte();
        const std::vector<std::string> formats = conformance::formatNames();
        // The remainder picks the format and the quotient the rate. With four formats, a byte of 9
        // gives format 1 and rate 9 / 4 = 2, which is 96000.
        format = formats[choice % formats.size()];
        driver = conformance::makeDriver(format);
        if (!driver->start(kRates[(choice / formats.size()) % kRates.size()])) {
            return report; // a set-up the format refuses ends the session
        }
        while (!in.empty() && report.ok() && report.calls < kMaxCalls &&
               report.frames < kMaxFrames) {
            step(in);
            ++report.calls;
        }
        return report;
    }

private:
    // Keeps the first fault and drops later ones, so callers may go on checking after a failure.
    void fail(const std::string& what) {
        if (report.ok()) {
            report.fault = format + ": " + what;
        }
    }

    static ParameterIndex parameterFrom(ByteReader& in) {
        return static_cast<ParameterIndex>(in.byte() % kNumParams);
    }

    // Stored inputs depend on this numbering and on how many bytes each case reads; changing
    // either turns them into different sessions.
    void step(ByteReader& in) {
        switch (in.byte() % 6) {
        case 0: {
            // Read in a statement of its own, because the order in which a call's arguments are
            // evaluated is unspecified and the same bytes must give the same call everywhere.
            const ParameterIndex index = parameterFrom(in);
            driver->set(index, in.floatBits());
            break;
        }
        case 1: {
            const ParameterIndex index = parameterFrom(in);
            driver->set(index, static_cast<float>(in.byte()) / 255.0f);
            break;
        }
        case 2:
            process(in);
            break;
        case 3:
            checkValues();
            break;
        case 4:
            roundTrip();
            break;
        default:
            damagedState(in);
            break;
        }
    }

    void process(ByteReader& in) {
        // The + 1 lets a full block of kMaxBlock frames occur as well as an empty one.
        const std::uint32_t frames = in.word() % (FormatDriver::kMaxBlock + 1);
        std::vector<TimedMidi> midi(in.byte() % 4);
        std::uint32_t at = 0;
        for (TimedMidi& message : midi) {
            // Times never run backwards and stay below frames: with 100 frames, words 250 and 30
            // give 50 and then 50 again. An empty block has no remainder to take, so its messages
            // sit at 0.
            at = frames == 0 ? 0 : std::max(at, in.word() % frames);
            // Braces evaluate from left to right, so the three bytes keep their order in the
            // stream.
            message = {at, in.byte(), in.byte(), in.byte()};
        }
        std::optional<double> tempo;
        switch (in.byte() % 3) {
        case 0:
            tempo = 60.0 + in.byte();
            break;
        case 1:
            tempo = in.doubleBits();
            break;
        default:
            break;
        }
        driver->process(frames, midi, tempo);
        report.frames += frames;
        for (const auto channel : {driver->left(), driver->right()}) {
            for (const float sample : channel) {
                if (!std::isfinite(sample)) {
                    fail("output not finite");
                    return;
                }
            }
        }
    }

    std::array<float, kNumParams> values() {
        std::array<float, kNumParams> all{};
        for (std::int32_t i = 0; i < kNumParams; ++i) {
            all[static_cast<std::size_t>(i)] = driver->value(static_cast<ParameterIndex>(i));
        }
        return all;
    }

    void checkValues() {
        if (!driver->boundsValues()) {
            return;
        }
        for (const float value : values()) {
            // Written as a negated range so that NaN, which fails both comparisons, counts as
            // outside.
            if (!(value >= 0.0f && value <= 1.0f)) {
                fail("a value reads back outside 0 to 1: " + std::to_string(value));
            }
        }
    }

    void roundTrip() {
        const std::optional<std::vector<std::uint8_t>> saved = driver->save();
        if (saved && !driver->load(*saved)) {
            fail("its own saved state is refused");
        }
    }

    void damagedState(ByteReader& in) {
        std::optional<std::vector<std::uint8_t>> state = driver->save();
        if (!state) {
            return;
        }
        const std::uint32_t edits = in.byte() % 8;
        // An earlier cut can leave nothing, and the remainder by size() below would then divide by
        // zero.
        for (std::uint32_t e = 0; e < edits && !state->empty(); ++e) {
            const std::size_t at = in.word() % state->size();
            switch (in.byte() % 3) {
            case 0:
                (*state)[at] = in.byte();
                break;
            case 1:
                // Keeps the bytes before at; 0 empties the state.
                state->resize(at);
                break;
            default:
                state->insert(state->begin() + static_cast<std::ptrdiff_t>(at), in.byte());
                break;
            }
        }
        const std::array<float, kNumParams> before = values();
        // An accepted state may change the values, so they are compared only after a refusal.
        if (!driver->load(*state) && values() != before) {
            fail("a refused state changed the values");
        }
        checkValues();
    }

    std::string format;
    std::unique_ptr<FormatDriver> driver;
    SessionReport report;
};

} // namespace

SessionReport runFormatSession(std::span<const std::uint8_t> bytes) {
    return FormatSession().run(bytes);
}

SessionReport runStateSession(std::span<const std::uint8_t> bytes) {
    SessionReport report;
    Instrument instrument;
    instrument.setParameter(kFilterPassType, 1.0f);
    instrument.setParameter(kDelayOn, 1.0f);
    // Taken after the two settings above, so a refused load that disturbs them shows as different
    // bytes.
    const std::vector<std::uint8_t> before = InstrumentState::save(instrument);
    if (!InstrumentState::load(instrument, bytes).ok) {
        if (InstrumentState::save(instrument) != before) {
            report.fault = "a refused state changed the instrument";
        }
        return report;
    }
    for (std::int32_t i = 0; i < kNumParams; ++i) {
        const float value = instrument.getParameter(i);
        if (!(value >= 0.0f && value <= 1.0f)) {
            report.fault = "a loaded value reads back outside 0 to 1";
            return report;
        }
    }
    // Compared with the instrument's own save, not with the input, since accepted bytes need not
    // be the ones save() writes.
    const std::vector<std::uint8_t> again = InstrumentState::save(instrument);
    Instrument copy;
    if (!InstrumentState::load(copy, again).ok || InstrumentState::save(copy) != again) {
        report.fault = "a loaded state does not save and load again to itself";
    }
    return report;
}

} // namespace quor::fuzz
