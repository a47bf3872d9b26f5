#include "host/SettingApplier.h"

#include "core/Instrument.h"
#include "host/TextParsing.h"
#include "host/UsageError.h"

#include <algorithm>
#include <array>
#include <optional>

namespace quor {

namespace {

using Form = ParameterSetting::Form;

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

const Parameter& rowOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

std::string nameOf(ParameterIndex index) {
    return rowOf(index).text.name;
}

std::string validNames() {
    std::string names;
    for (const Parameter& row : parameterTable) {
        names += (names.empty() ? "" : ", ") + std::string(row.text.name);
    }
    return names;
}

std::string unknownParameter(const ParameterSetting& setting) {
    return "the instrument has no parameter " + text::quoted(setting.parameter) + " (" +
           setting.origin + "); valid names: " + validNames() + "; or an index from 0 to " +
           std::to_string(kNumParams - 1) + "; or an identifier from docs/parameters.md";
}

constexpr std::array<float, 4> kPassTypes{0.0f, 1.0f / 3.0f, 2.0f / 3.0f, 1.0f};

// Units worth writing after a number; entries and ratios carry their own.
bool isUnitLabel(std::string_view label) {
    constexpr std::array<std::string_view, 5> kUnits{"Hz", "ms", "dB", "%", "R"};
    return std::find(kUnits.begin(), kUnits.end(), label) != kUnits.end();
}

// The parameter's display text with its unit, as a musician would type it.
std::string shownWithUnit(const Instrument& instrument, ParameterIndex index) {
    const std::string shown(instrument.displayText(index).view());
    const std::string_view label = instrument.label(index);
    return isUnitLabel(label) && text::parseNumber(shown) ? shown + " " + std::string(label)
                                                          : shown;
}

// The parameter's default as the display shows it, in the first filter mode
// that uses the parameter.
std::string exampleOf(ParameterIndex index) {
    for (const float pass : kPassTypes) {
        Instrument instrument;
        instrument.setParameter(kFilterPassType, pass);
        if (instrument.isInUse(index)) {
            return shownWithUnit(instrument, index);
        }
    }
    return shownWithUnit(Instrument(), index);
}

std::string cannotRead(ParameterIndex index, const ParameterSetting& setting) {
    return "cannot read " + text::quoted(setting.text) + " as a value of '" + nameOf(index) +
           "' (" + setting.origin +
           "): write it as the display shows it, with or without its unit (such as '" +
           exampleOf(index) + "'), or as norm:0 to norm:1";
}

// A list of numbers (the delay's times), where a bare number may mean one
// even when it names no entry ("0.1875" for 3/16).
bool listsNumbers(ParameterIndex index) {
    const Parameter& row = rowOf(index);
    return !row.entries.empty() && row.entries[0][0] >= '0' && row.entries[0][0] <= '9';
}

// Whether the text is a value of the parameter in any filter mode: the mode
// the other settings choose is known only when they are all read.
bool readsInSomeMode(ParameterIndex index, std::string_view text) {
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
            throw UsageError(unknownParameter(setting));
        }
        resolved.push_back({*index, &setting});
    }
    std::stable_sort(resolved.begin(), resolved.end(), [](const Resolved& a, const Resolved& b) {
        return rankOf(a.index) < rankOf(b.index);
    });
    return resolved;
}

// How a value was read, for the warning it may need once it is set.
enum class Reading { exact, clamped, reshaped, ambiguous };

struct Value {
    float value = 0.0f;
    Reading reading = Reading::exact;
    // For an ambiguous bare number: the display's reading of it, if any.
    std::optional<float> displayed;
};

Value readValue(const Instrument& shadow, ParameterIndex index, const ParameterSetting& setting) {
    if (setting.form == Form::normalised) {
        return {static_cast<float>(setting.number), Reading::exact, std::nullopt};
    }
    const std::optional<ParsedText> parsed = shadow.parseTextFully(index, setting.text);
    if (setting.form == Form::number && setting.isNormalised()) {
        const auto normalised = static_cast<float>(setting.number);
        const bool agrees = parsed && parsed->value == normalised && !parsed->clamped;
        if (agrees || (!parsed && !listsNumbers(index))) {
            return {normalised, Reading::exact, std::nullopt};
        }
        return {normalised, Reading::ambiguous,
                parsed ? std::optional(parsed->value) : std::nullopt};
    }
    if (!parsed) {
        throw UsageError(cannotRead(index, setting));
    }
    const Reading reading = parsed->clamped    ? Reading::clamped
                            : parsed->reshaped ? Reading::reshaped
                                               : Reading::exact;
    return {parsed->value, reading, std::nullopt};
}

// The warning a value read as `value` needs, with `shadow` set to it.
std::optional<std::string> warningFor(Instrument& shadow, ParameterIndex index,
                                      const ParameterSetting& setting, const Value& value) {
    const std::string subject =
        text::quoted(setting.text) + " for '" + nameOf(index) + "' (" + setting.origin + ")";
    const std::string used = shownWithUnit(shadow, index);
    switch (value.reading) {
    case Reading::exact:
        return std::nullopt;
    case Reading::clamped:
        return subject + " is beyond its range: " + used + " is used";
    case Reading::reshaped:
        return subject + " is no value the display shows: " + used + " is used";
    case Reading::ambiguous:
        break;
    }
    std::string other;
    if (value.displayed) {
        shadow.setParameter(index, *value.displayed);
        other = ", where the display would read " + text::quoted(setting.text) + " as " +
                shownWithUnit(shadow, index);
        shadow.setParameter(index, value.value);
    }
    // Written out again, so cut short as any quoted text is.
    const std::string written = text::quoted(setting.text);
    const std::string normalised = "norm:" + written.substr(1, written.size() - 2);
    return subject + " is taken as the normalised value " + normalised + " (" + used +
           "), as older patch files mean a number from 0 to 1" + other + ": write '" + normalised +
           "' for the one, or the value with its unit for the other";
}

// Reads every value on a copy of the instrument that takes them in turn, so
// that a later error applies nothing and each text is read in the mode the
// settings before it chose.
struct ReadSettings {
    Instrument shadow;
    std::vector<Resolved> resolved;
    std::vector<float> values;
    std::vector<std::string> warnings;

    explicit ReadSettings(const std::vector<ParameterSetting>& settings)
        : resolved(resolve(settings)) {
        for (const Resolved& item : resolved) {
            values.push_back(take(item.index, *item.setting));
        }
    }

    float take(ParameterIndex index, const ParameterSetting& setting) {
        const Value value = readValue(shadow, index, setting);
        shadow.setParameter(index, value.value);
        if (auto warning = warningFor(shadow, index, setting, value)) {
            warnings.push_back(std::move(*warning));
        }
        return value.value;
    }
};

} // namespace

ParameterSetting SettingApplier::read(std::string name, std::string_view value,
                                      std::string origin) {
    const std::string_view trimmed = text::trim(value);
    ParameterSetting setting{std::move(name), std::move(origin), std::string(trimmed)};
    const std::string what =
        "parameter " + text::quoted(setting.parameter) + " (" + setting.origin + ")";
    if (trimmed.empty()) {
        throw UsageError("no value for " + what +
                         ": give it as the display shows it, or as norm:0 to norm:1");
    }
    if (text::normalisedPart(trimmed)) {
        setting.number = text::parseNormalised(trimmed, what);
        return setting;
    }
    const std::optional<ParameterIndex> index = parameterByKey(setting.parameter);
    if (const auto number = text::parseNumber(trimmed)) {
        setting.form = Form::number;
        setting.number = *number;
        if (index && !setting.isNormalised() && !readsInSomeMode(*index, trimmed)) {
            throw UsageError(cannotRead(*index, setting));
        }
        return setting;
    }
    setting.form = Form::text;
    // An unknown name is reported as such once the plug-in is known: another
    // plug-in may have it.
    if (index && !readsInSomeMode(*index, trimmed)) {
        throw UsageError(cannotRead(*index, setting));
    }
    return setting;
}

std::vector<std::string> SettingApplier::apply(const std::vector<ParameterSetting>& settings,
                                               const Apply& apply) {
    ReadSettings read(settings);
    std::vector<std::string> warnings = std::move(read.warnings);
    std::array<const ParameterSetting*, kNumParams> lastSet{};
    for (std::size_t i = 0; i < read.resolved.size(); ++i) {
        const Resolved& item = read.resolved[i];
        auto& previous = lastSet[static_cast<std::size_t>(item.index)];
        if (previous != nullptr) {
            warnings.push_back("'" + nameOf(item.index) + "' is set twice (" + previous->origin +
                               ", " + item.setting->origin + "); the last one counts");
        }
        previous = item.setting;
        apply(item.index, read.values[i]);
    }
    for (const Resolved& item : read.resolved) {
        if (!read.shadow.isInUse(item.index) &&
            lastSet[static_cast<std::size_t>(item.index)] == item.setting) {
            warnings.push_back("'" + nameOf(item.index) + "' (" + item.setting->origin +
                               ") is not used by the filter as set (" +
                               std::string(read.shadow.displayText(kFilterPassType).view()) + ", " +
                               std::string(read.shadow.displayText(kFilterSlopeType).view()) +
                               "); it is ignored");
        }
    }
    return warnings;
}

float SettingApplier::valueAfter(const std::vector<ParameterSetting>& settings,
                                 const ParameterSetting& value,
                                 std::vector<std::string>& warnings) {
    const std::optional<ParameterIndex> index = parameterByKey(value.parameter);
    if (!index) {
        throw UsageError(unknownParameter(value));
    }
    ReadSettings read(settings);
    const auto before = static_cast<std::ptrdiff_t>(read.warnings.size());
    const float normalised = read.take(*index, value);
    warnings.insert(warnings.end(), read.warnings.begin() + before, read.warnings.end());
    return normalised;
}

} // namespace quor
