#pragma once

#include "core/Instrument.h"

namespace quor {

// What a host shows of the parameters beyond their own values: the texts
// and read-backs follow the filter's mode, the names the notch, the damping's
// unit its switch. A snapshot before a change and one after tell a format
// what to ask its host to read again.
struct Presentation {
    // What moved between two snapshots.
    struct Change {
        bool values = false; // read-backs of parameters other than the one set
        bool texts = false;  // display texts
        bool names = false;  // parameter names
        bool units = false;  // unit labels
    };

    PassType pass = kPassLow;
    SlopeType slope = 0;
    bool damping = false;

    // [any thread]
    static Presentation of(const Instrument& instrument) {
        const SynthEngine& engine = instrument.getEngine();
        return {engine.getFilterPassType(), engine.getFilterSlopeType(), engine.isDelayDampingOn()};
    }

    Change since(const Presentation& before) const {
        const bool mode = pass != before.pass || slope != before.slope;
        const bool dampingSwitched = damping != before.damping;
        const bool notchSwitched = (pass == kPassNotch) != (before.pass == kPassNotch);
        return {mode || dampingSwitched, mode || dampingSwitched, notchSwitched,
                notchSwitched || dampingSwitched};
    }
};

} // namespace quor
