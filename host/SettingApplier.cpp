/*
 * Turns written settings into normalised values and hands them to a callback in restore order. A
 * setting is first read on its own, when the filter mode is still unknown, so its text need only
 * fit one pass type. Applying then sorts the whole list and parses each text on a scratch
 * instrument that already holds the settings before it. The callback runs only once every value
 * has been read, so a bad name or text throws with nothing applied.
 */
#include "host/SettingApplier.h"

#include "core/Instrument.h"
#include "host/HostError.h"
#include "host/TextParsing.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quor {

namespace {

// Points into the caller's settings vector, which must stay alive and unchanged while this is in
// use.
struct Resolved {
    ParameterIndex index;
    const ParameterSetting* setting;
};

// Earlier in the restore order lands first; ties keep the given order.
int rankOf(ParameterIndex index) {
    // An index that the restore order does not list gets the order's size as its rank: behind
    // every listed one, and level with the other unlisted ones.
    const auto& order = restoreOrder();
    return static_cast<int>(std::find(order.begin(), order.end(), index) - order.begin());
}

std::string validNames() {
    std::string names;
    for (const Parameter& row : parameterTable) {
        names += (names.empty() ? "" : ", ") + std::string(row.text.name);
    }
    return names;
}

// Whether the text is a value of the parameter in any filter mode: the mode
// the other settings choose is known only when they are all read.
bool readsInSomeMode(ParameterIndex index, std::string_view text) {
    // The four choices spread evenly over 0 to 1, the i-th at i/3. Each try starts from a new
    // instrument, so only the pass type differs from the defaults.
    constexpr std::array<float, 4> kPassTypes{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};
    return std::any_of(kPassTypes.begin(), kPassTypes.end(), [&](float pass) {
        Instrument instrument;
        instrument.setParameter(kFilterPassType, pass);
        return instrument.parseText(index, text).has_value();
    });
}

std::vector<Resolved> resolve(const std::vector<ParameterSetting>& settings) {
    std::vector<Resolved> resolved;
    for (const ParameterSetting& setting : settings) {
        const std::optional<ParameterIndex> index = parameterByKey(setting.parameter);
        if (!index) {
            throw HostError("the instrument has no parameter '" + setting.parameter + "' (" +
                            setting.origin + "); valid names: " + validNames() +
                            "; or an index from 0 to " + std::to_string(kNumParams - 1) +
                            "; or an identifier from docs/parameters.md");
        }
        // Duplicates are kept as separate entries; apply warns about them later.
        resolved.push_back({*index, &setting});
    }
    // Must be stable: when a parameter is set twice, the later setting has to stay later for it to
    // win. If only the pass type is listed, cutoff, pass type, cutoff becomes pass type, first
    // cutoff, second cutoff.
    std::stable_sort(resolved.begin(), resolved.end(), [](const Resolved& a, const Resolved& b) {
        return rankOf(a.index) < rankOf(b.index);
    });
    return resolved;
}

std::string nameOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)].text.name;
}

// The shadow must already hold every earlier item. Text that passed read can still fail here, when
// it fits some pass type but not the mode now set.
float valueOf(const Instrument& shadow, const Resolved& item) {
    const ParameterSetting& setting = *item.setting;
    if (setting.isNormalised()) {
        return setting.value;
    }
    const std::optional<float> value = shadow.parseText(item.index, setting.text);
    if (!value) {
        throw HostError("cannot read '" + setting.text + "' as a value of '" + nameOf(item.index) +
                        "' (" + setting.origin +
                        "): give it as the display shows it, with or without its unit, or as a "
                        "number from 0 to 1");
    }
    return *value;
}

} // namespace

ParameterSetting SettingApplier::read(std::string name, std::string_view value,
                                      std::string origin) {
    const std::string_view trimmed = text::trim(value);
    // Built before name and origin are moved from below, since both outcomes need it.
    const std::string what = "parameter '" + name + "' (" + origin + ")";
    // A plain number never counts as a display value: "800" for a parameter shown in Hz goes to
    // the normalised reading, while "800 Hz" goes on to the parameter's own parse.
    if (trimmed.empty() || text::parseNumber(trimmed)) {
        return {std::move(name), text::parseNormalised(trimmed, what), std::move(origin), {}};
    }
    const std::optional<ParameterIndex> index = parameterByKey(name);
    if (!index || !readsInSomeMode(*index, trimmed)) {
        throw HostError("bad value '" + std::string(trimmed) + "' for " + what +
                        ": expected a number from 0 to 1" +
                        (index ? ", or a value as the display shows it (such as '" +
                                     std::string(Instrument().displayText(*index).view()) + "')"
                               : std::string()));
    }
    // The number stays 0 because it depends on the filter mode; the text is carried along for
    // valueOf to parse.
    return {std::move(name), 0.0f, std::move(origin), std::string(trimmed)};
}

std::vector<std::string> SettingApplier::apply(const std::vector<ParameterSetting>& settings,
                                               const Apply& apply) {
    const std::vector<Resolved> resolved = resolve(settings);
    // Read every value first, on a copy of the instrument that takes them in
    // turn, so that a later error applies nothing and each text is read in the
    // mode the settings before it chose.
    Instrument shadow;
    // Runs parallel to resolved: values[i] belongs to resolved[i].
    std::vector<float> values;
    for (const Resolved& item : resolved) {
        values.push_back(valueOf(shadow, item));
        shadow.setParameter(item.index, values.back());
    }
    std::vector<std::string> warnings;
    // The latest setting seen for each parameter, null while there is none. After the loop it
    // holds the winners, which the unused check below relies on.
    std::array<const ParameterSetting*, kNumParams> lastSet{};
    for (std::size_t i = 0; i < resolved.size(); ++i) {
        const Resolved& item = resolved[i];
        auto& previous = lastSet[static_cast<std::size_t>(item.index)];
        if (previous != nullptr) {
            warnings.push_back("'" + nameOf(item.index) + "' is set twice (" + previous->origin +
                               ", " + item.setting->origin + "); the last one counts");
        }
        previous = item.setting;
        apply(item.index, values[i]);
    }
    // A separate pass, since whether a parameter is in use depends on the final mode. Comparing
    // pointers picks the winning setting, so one made twice is reported here once.
    for (const Resolved& item : resolved) {
        if (!shadow.isInUse(item.index) &&
            lastSet[static_cast<std::size_t>(item.index)] == item.setting) {
            warnings.push_back("'" + nameOf(item.index) + "' (" + item.setting->origin +
                               ") is not used by the filter as set (" +
                               std::string(shadow.displayText(kFilterPassType).view()) + ", " +
                               std::string(shadow.displayText(kFilterSlopeType).view()) +
                               "); it is ignored");
        }
    }
    return warnings;
}

} // namespace quor
