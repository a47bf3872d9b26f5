// quor-parameter-reference: writes the reference of the instrument's
// parameters (docs/parameters.md) from the core's parameter table, so the
// manual cannot drift from the code. Usage: quor-parameter-reference [FILE]
// (standard output without FILE).

#include "core/Instrument.h"
#include "core/ParameterTable.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using quor::Instrument;
using quor::Parameter;
using quor::ParameterIndex;

// Pass types as normalised values: entry k of n sits at k / (n − 1), so in a list of four, entry 2
// is 2/3 and entry 3 is 1. The bare 0.0f passed elsewhere in this tool selects the first entry.
constexpr float kBand = 2.0f / 3.0f;
constexpr float kNotch = 1.0f;

// The value with its unit, as the editor's read-out shows it (the band's
// width without its edges, which follow from the cutoff).
std::string shown(const Instrument& instrument, ParameterIndex index) {
    // Copied into a string at once, because the view may not outlive the temporary text it comes
    // from.
    std::string text(instrument.readoutText(index).view());
    const std::string_view unit = instrument.label(index);
    // Toggles and lists go without the unit here; for numeric lists the range column gets it once,
    // after the last entry, from listUnit().
    const bool listed = quor::parameterTable[static_cast<std::size_t>(index)].kind !=
                        quor::ParameterKind::continuous;
    if (!unit.empty() && !listed) {
        text += " " + std::string(unit);
    }
    return text;
}

// The instrument in a filter mode where the parameter is in use.
void useIn(Instrument& instrument, ParameterIndex index, float pass) {
    // The pass type goes in before the caller sets or reads the parameter, since it can change
    // what the value means.
    instrument.setParameter(quor::kFilterPassType, pass);
    // The resonance also needs a slope that uses it. The value 1 picks the steepest entry; at 6 dB
    // the text would be "-" instead of a number.
    if (index == quor::kFilterResonance) {
        instrument.setParameter(quor::kFilterSlopeType, 1.0f);
    }
}

// A list's entries as the display names them in the filter mode `pass`.
std::string entriesIn(ParameterIndex index, float pass) {
    const Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    std::string text;
    // Each entry gets its own instrument, so nothing set for one entry can colour the text of the
    // next.
    for (std::size_t entry = 0; entry < row.entries.size(); ++entry) {
        Instrument instrument;
        useIn(instrument, index, pass);
        // Entry k of n is set as k / (n − 1): three entries land on 0, 0.5 and 1. A list needs at
        // least two entries, as one would make the divisor 0.
        instrument.setParameter(index, static_cast<float>(entry) /
                                           static_cast<float>(row.entries.size() - 1));
        text += (text.empty() ? "" : ", ") + std::string(instrument.displayText(index).view());
    }
    return text;
}

// A value whose display is a word ("off") is followed by the first number
// beyond it, so the range says where the numbers start.
std::string endText(ParameterIndex index, float pass, float value, float inward) {
    Instrument end;
    useIn(end, index, pass);
    end.setParameter(index, value);
    const std::string text = shown(end, index);
    // A leading digit or minus sign counts as a number. The minus also catches the lone "-" of an
    // unused parameter, which is then returned as it is.
    if (!text.empty() && (text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
        return text;
    }
    Instrument next;
    useIn(next, index, pass);
    next.setParameter(index, value + inward);
    // The sign of inward tells which end this is, and the order flips so that the range reads
    // upwards. The damping at 0 gives "off, then" and the text at 0.000001; a word at the top end
    // would come last.
    return inward > 0.0f ? text + ", then " + shown(next, index)
                         : shown(next, index) + ", then " + text;
}

std::string rangeOf(ParameterIndex index, float pass) {
    const Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    if (row.kind != quor::ParameterKind::continuous) {
        return entriesIn(index, pass);
    }
    // Small enough to stay next to the end, yet well above the float spacing just below 1 (about
    // 0.00000006), so 1 − kStep really differs from 1.
    constexpr float kStep = 1.0e-6f;
    return endText(index, pass, 0.0f, kStep) + " … " + endText(index, pass, 1.0f, -kStep);
}

// The unit a list's entries count in, where they are numbers ("Bars").
std::string listUnit(const Parameter& row, const quor::ParameterText& text) {
    // Judged by the first entry alone: "1/4" passes, while "Low" or "24dB" fails on its letters. A
    // list must therefore be numeric throughout or not at all.
    const bool numbers =
        !row.entries.empty() &&
        std::string_view(row.entries[0]).find_first_not_of("0123456789/") == std::string_view::npos;
    const std::string_view label = text.label;
    return numbers && label != "dB" ? " (" + std::string(label) + ")" : std::string();
}

std::string defaultOf(ParameterIndex index) {
    Instrument fresh;
    // The default is read back from a fresh instrument, not from the row. Parameters tied to
    // certain modes need such a mode first, or the column would show "-"; changing the mode leaves
    // the parameter itself unset.
    if (quor::parameterTable[static_cast<std::size_t>(index)].usedInSomeModes) {
        useIn(fresh, index, index == quor::kFilterCentreWidth ? kBand : 0.0f);
    }
    return shown(fresh, index);
}

std::string kindOf(const Parameter& row) {
    switch (row.kind) {
    case quor::ParameterKind::toggle:
        return "switch";
    case quor::ParameterKind::list:
        return "list";
    case quor::ParameterKind::continuous:
        return row.curve == quor::ParameterCurve::exponential ? "exponential" : "linear";
    }
    // Reached only by a value outside the enum, as every kind returns above.
    return {};
}

void writeRow(std::ostream& out, ParameterIndex index) {
    const Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    out << "| " << index << " | `" << row.symbol << "` | " << row.id << " | " << row.text.name;
    // One side is a string_view so that the characters are compared; two plain pointers would
    // compare addresses.
    if (std::string_view(row.notchText.name) != row.text.name) {
        out << " (Notch: " << row.notchText.name << ")";
    }
    out << " | " << kindOf(row) << " | "
        << rangeOf(index, index == quor::kFilterCentreWidth ? kBand : 0.0f)
        << listUnit(row, row.text);
    // The kind test keeps continuous parameters other than the width, such as cutoff and
    // resonance, from getting a Notch range. It also comes before the two rangeOf() calls, which
    // build instruments for every text.
    const bool notchShowsOtherwise =
        row.followsFilterMode &&
        (row.kind == quor::ParameterKind::list || index == quor::kFilterCentreWidth) &&
        rangeOf(index, kNotch) != rangeOf(index, 0.0f);
    if (notchShowsOtherwise) {
        out << " (Notch: " << rangeOf(index, kNotch) << listUnit(row, row.notchText) << ")";
    }
    out << " | " << defaultOf(index) << " |\n";
}

std::string reference() {
    std::ostringstream out;
    // The parameter count and the table rows follow the code; the sentences around them are fixed
    // text and must be edited by hand when the behaviour they describe changes.
    out << "# Quor's parameters\n\n"
           "Written by `quor-parameter-reference` from the instrument's parameter table; a test\n"
           "fails when this file is stale. Every plug-in format offers these "
        << quor::kNumParams
        << " parameters in this\n"
           "order. Hosts that keep parameters by identifier (saved state, LV2 port symbols,\n"
           "CLAP and VST3 parameter ids) use the symbol and the id, which never change once\n"
           "released. A VST 2 host sees each value normalised from 0 to 1; lists take entry k\n"
           "of n at k / (n − 1), switches are on from 0.5.\n\n"
           "| # | symbol | id | name | kind | range | default |\n"
           "|---|---|---|---|---|---|---|\n";
    // Counts in a plain integer because the enum has no increment; the rows come out in index
    // order.
    for (std::int32_t index = 0; index < quor::kNumParams; ++index) {
        writeRow(out, static_cast<ParameterIndex>(index));
    }
    out << "\n## What depends on what\n\n"
           "- **Filter Pass Type** decides what three filter parameters mean. Set it (and the\n"
           "  slope type) before them: a host restoring state does, and `quor-render` applies\n"
           "  patch settings in that order.\n"
           "- **Filter Cutoff** follows the exponential curve from 20 Hz to 22 kHz; under High it\n"
           "  is mirrored, so that its fine resolution lies at the top of the range. The curve is\n"
           "  the one in use when the cutoff is set.\n"
           "- **Filter Slope Type** counts filter sections: 6, 12 or 24 dB under Low, High and\n"
           "  Band; under Notch it is the **Ladder Size** (1, 2 or 4 notch sections).\n"
           "- **Filter Resonance** is used only by Low and High at 12 or 24 dB. Elsewhere a "
           "change\n"
           "  is ignored, the display shows \"-\", and the filter keeps its last resonance for "
           "when it\n"
           "  is used again.\n"
           "- **Filter Centre Width** is the band's width in Hz under Band (the display adds the\n"
           "  band's edges) and the **Filter Pole Radius** (0.99 … 0.95) under Notch; each keeps "
           "its\n"
           "  own value. Low and High do not use it.\n"
           "- **Filter EG On** sweeps the cutoff with the filter envelope; the display then shows\n"
           "  the cutoff the player set.\n"
           "- **Delay Time** is in bars of the host's tempo (140 BPM when the host gives none):\n"
           "  3/16 is a dotted eighth note, 1 a whole bar.\n"
           "- **Delay Feedback** is the level of every echo, the first one too: each repeat is\n"
           "  the one before it (with the note still playing) at this level. At 0 % nothing\n"
           "  reaches the delay line, so there are no echoes at all, whatever the mix; at\n"
           "  100 % the echoes never fade.\n"
           "- **Delay Fb Damp** is a low-pass filter in the feedback path that darkens each\n"
           "  repeat more than the one before. Its cutoff falls from about 22 kHz (no audible\n"
           "  damping) to 100 Hz as the value rises; at 0 the filter is switched off and the\n"
           "  display reads \"off\".\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const std::string text = reference();
    if (argc < 2) {
        std::cout << text;
        return 0;
    }
    // Binary mode keeps the line ends as written on every platform, so the same table gives the
    // same bytes.
    std::ofstream file(argv[1], std::ios::binary);
    file << text;
    // Closing flushes what is still buffered, so the check below covers a failed open, a failed
    // write and a failed flush alike.
    file.close();
    if (!file) {
        std::cerr << "quor-parameter-reference: cannot write '" << argv[1] << "'\n";
        return 1;
    }
    return 0;
}
