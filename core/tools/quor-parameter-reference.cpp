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

constexpr float kBand = 2.0f / 3.0f;
constexpr float kNotch = 1.0f;

std::string joined(std::span<const char* const> entries) {
    std::string text;
    for (const char* entry : entries) {
        if (!text.empty()) {
            text.append(", ");
        }
        text.append(entry);
    }
    return text;
}

// The value with its unit, as the editor's read-out shows it (the band's
// width without its edges, which follow from the cutoff).
std::string shown(const Instrument& instrument, ParameterIndex index) {
    std::string text(instrument.readoutText(index).view());
    const std::string_view unit = instrument.label(index);
    const bool listed = quor::parameterTable[static_cast<std::size_t>(index)].kind !=
                        quor::ParameterKind::continuous;
    if (!unit.empty() && !listed) {
        text += " " + std::string(unit);
    }
    return text;
}

// The instrument in a filter mode where the parameter is in use.
void useIn(Instrument& instrument, ParameterIndex index, float pass) {
    instrument.setParameter(quor::kFilterPassType, pass);
    if (index == quor::kFilterResonance) {
        instrument.setParameter(quor::kFilterSlopeType, 1.0f);
    }
}

std::string rangeOf(ParameterIndex index, float pass) {
    const Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    if (row.kind != quor::ParameterKind::continuous) {
        return joined(row.entries);
    }
    Instrument low;
    Instrument high;
    useIn(low, index, pass);
    useIn(high, index, pass);
    low.setParameter(index, 0.0f);
    high.setParameter(index, 1.0f);
    return shown(low, index) + " … " + shown(high, index);
}

std::string defaultOf(ParameterIndex index) {
    Instrument fresh;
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
    return {};
}

void writeRow(std::ostream& out, ParameterIndex index) {
    const Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    out << "| " << index << " | `" << row.symbol << "` | " << row.id << " | " << row.text.name;
    if (std::string_view(row.notchText.name) != row.text.name) {
        out << " (Notch: " << row.notchText.name << ")";
    }
    out << " | " << kindOf(row) << " | "
        << rangeOf(index, index == quor::kFilterCentreWidth ? kBand : 0.0f);
    if (index == quor::kFilterCentreWidth) {
        out << " (Notch: " << rangeOf(index, kNotch) << ")";
    }
    out << " | " << defaultOf(index) << " |\n";
}

std::string reference() {
    std::ostringstream out;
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
           "- **Delay Time** is in bars of the host's tempo (140 BPM when the host gives none).\n"
           "- **Delay Fb Damp** at 0 switches the damping off; its display then reads \"off\".\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const std::string text = reference();
    if (argc < 2) {
        std::cout << text;
        return 0;
    }
    std::ofstream file(argv[1], std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "quor-parameter-reference: cannot write '" << argv[1] << "'\n";
        return 1;
    }
    return 0;
}
