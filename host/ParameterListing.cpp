/*
 * Prints a plug-in's identity and parameter texts by questioning live instances. One instance
 * answers for the identity and for the table of current values. Each pairing of a parameter with a
 * probe value then gets an instance of its own, so the factory runs once plus five times per
 * parameter. Both tables go through writeParameter, which keeps their lines in the same form.
 */
#include "host/ParameterListing.h"

#include "host/VstPlugin.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace quor {

namespace {

// Nine significant digits tell every 32-bit float apart, so equal text means
// equal values.
std::string number(double value) {
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), "%.9g", value);
    return text.data();
}

std::string hexadecimal(std::uint32_t value) {
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "0x%08X", value);
    return text.data();
}

// Reads the id from its top byte down, so 0x51756F72 gives "Quor". A byte outside printable ASCII
// becomes '?', so different ids can look alike here; writeIdentity prints the hexadecimal form
// beside it to tell them apart.
std::string fourCharacters(std::int32_t id) {
    std::string text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const auto c = static_cast<unsigned char>(static_cast<std::uint32_t>(id) >> shift);
        text += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    return text;
}

// Names come in the order of the table. A set bit with no entry adds no name and shows only in the
// hexadecimal number that writeIdentity prints.
std::string flagNames(std::int32_t flags) {
    constexpr std::array<std::pair<std::int32_t, const char*>, 6> kNames{{
        {vst::effFlagsHasEditor, "editor"},
        {vst::effFlagsCanReplacing, "replacing"},
        {vst::effFlagsProgramChunks, "chunks"},
        {vst::effFlagsIsSynth, "instrument"},
        {vst::effFlagsNoSoundInStop, "no sound in stop"},
        {vst::effFlagsCanDoubleReplacing, "double replacing"},
    }};
    std::string names;
    for (const auto& [flag, name] : kNames) {
        if ((flags & flag) != 0) {
            names += (names.empty() ? "" : ", ") + std::string(name);
        }
    }
    return names;
}

std::string quoted(const std::string& text) {
    return '"' + text + '"';
}

} // namespace

void ParameterListing::write(std::ostream& out, const InstanceFactory& freshInstance) {
    // This instance is never probed: it shows the state the factory left and supplies the
    // parameter count for both loops.
    const auto plugin = freshInstance();
    writeIdentity(out, *plugin);
    out << "parameters:\n";
    for (int index = 0; index < plugin->numParameters(); ++index) {
        writeParameter(out, *plugin, index, "");
    }
    out << "probes (each on a fresh instance in the state above):\n";
    for (int index = 0; index < plugin->numParameters(); ++index) {
        for (const float value : kProbeValues) {
            const auto probe = freshInstance();
            // The prefix shows the value asked for, while writeParameter reads the value back, so
            // a parameter that rounds or steps shows both numbers on one line.
            probe->setParameter(index, value);
            writeParameter(out, *probe, index, "set " + number(value) + ": ");
        }
    }
}

void ParameterListing::writeIdentity(std::ostream& out, VstPlugin& plugin) {
    const std::int32_t flags = plugin.flags();
    out << "product: " << quoted(plugin.productString()) << '\n'
        << "vendor: " << quoted(plugin.vendorString()) << '\n'
        << "vendor version: " << plugin.dispatch(vst::effGetVendorVersion) << '\n'
        << "effect name: " << quoted(plugin.effectName()) << '\n'
        << "unique id: '" << fourCharacters(plugin.uniqueId()) << "' ("
        << hexadecimal(static_cast<std::uint32_t>(plugin.uniqueId())) << ")\n"
        << "effect version: " << plugin.descriptor().version << '\n'
        << "interface version: " << plugin.dispatch(vst::effGetVstVersion) << '\n'
        << "category: " << plugin.dispatch(vst::effGetPlugCategory) << '\n'
        << "inputs: " << plugin.numInputs() << ", outputs: " << plugin.numOutputs() << '\n'
        << "programs: " << plugin.numPrograms() << ", parameters: " << plugin.numParameters()
        << '\n'
        << "flags: " << hexadecimal(static_cast<std::uint32_t>(flags)) << " (" << flagNames(flags)
        << ")\n";
    // The plug-in points this at a rectangle of its own, so nothing is freed here. The size line
    // is left out unless the editor flag is set, the call answers nonzero and the pointer was
    // filled in.
    vst::ERect* rect = nullptr;
    if ((flags & vst::effFlagsHasEditor) != 0 &&
        plugin.dispatch(vst::effEditGetRect, 0, 0, &rect) != 0 && rect != nullptr) {
        out << "editor: " << (rect->right - rect->left) << " x " << (rect->bottom - rect->top)
            << '\n';
    }
}

void ParameterListing::writeParameter(std::ostream& out, VstPlugin& plugin, int index,
                                      const std::string& prefix) {
    // A probe line reads, for example, 3 set 0.5: "Cutoff" [Hz] 0.5 = "800": index, prefix, name,
    // label, value, display text.
    out << "  " << index << ' ' << prefix << quoted(plugin.parameterName(index)) << " ["
        << plugin.parameterLabel(index) << "] " << number(plugin.getParameter(index)) << " = "
        << quoted(plugin.parameterDisplay(index)) << '\n';
}

} // namespace quor
