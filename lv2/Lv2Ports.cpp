#include "lv2/Lv2Ports.h"

#include "common/Saturate.h"
#include "core/EntryNames.h"

#include <algorithm>
#include <cstddef>

namespace quor::lv2 {

namespace {

constexpr std::string_view kCoefficient = "http://lv2plug.in/ns/extensions/units#coef";

const Parameter& rowOf(ParameterIndex index) {
    return parameterTable[static_cast<std::size_t>(index)];
}

// For list rows only: an empty list would wrap size() - 1 round, and a single entry would make
// toNormalised divide by zero. Three entries give 2.
float lastEntry(ParameterIndex index) {
    return static_cast<float>(rowOf(index).entries.size() - 1);
}

// The LV2 unit of each of the table's units; none has no URI.
std::string_view unitUri(ParameterUnit unit) {
    switch (unit) {
    case ParameterUnit::coefficient:
        return kCoefficient;
    case ParameterUnit::none:
        break;
    }
    return {};
}

} // namespace

PortForm portForm(ParameterIndex index) noexcept {
    // There is no default case, so a compiler can warn when a new kind is not handled here.
    switch (rowOf(index).kind) {
    case ParameterKind::list:
        return PortForm::entry;
    case ParameterKind::toggle:
        return PortForm::toggle;
    case ParameterKind::continuous:
        break;
    }
    return PortForm::normalised;
}

ControlPortInfo controlPortInfo(ParameterIndex index) {
    const Parameter& row = rowOf(index);
    ControlPortInfo info{index,
                         row.symbol,
                         row.text.name,
                         portForm(index),
                         0.0f,
                         1.0f,
                         toPortValue(index, row.defaultValue),
                         unitUri(row.unit),
                         {},
                         row.comment};
    if (info.form == PortForm::entry) {
        info.maximum = lastEntry(index);
        for (std::size_t k = 0; k < row.entries.size(); ++k) {
            std::string label = row.entries[k];
            // Under the notch the slope's entries name ladder sizes; a host
            // lists one set of labels, so each names both.
            if (index == kFilterSlopeType) {
                label.append(" / ").append(ladderSizeNames[k]);
            }
            info.scalePoints.push_back({std::move(label), static_cast<float>(k)});
        }
    }
    return info;
}

float toNormalised(ParameterIndex index, float portValue) noexcept {
    // In a list of three, entry 1 becomes 1 / 2 = 0.5 and entry 2 becomes 1.
    if (portForm(index) == PortForm::entry) {
        // The core's own k / (n - 1), in single precision.
        return portValue / lastEntry(index);
    }
    return portValue;
}

float toPortValue(ParameterIndex index, float normalised) noexcept {
    switch (portForm(index)) {
    case PortForm::entry: {
        // The entry the list selects: trunc(v * (n - 1)), ends included.
        const float clamped = std::clamp(normalised, 0.0f, 1.0f);
        const float entry =
            static_cast<float>(saturatingTruncate<std::uint32_t>(clamped * lastEntry(index)));
        return std::min(entry, lastEntry(index));
    }
    case PortForm::toggle:
        return normalised >= 0.5f ? 1.0f : 0.0f;
    case PortForm::normalised:
        break;
    }
    return normalised;
}

} // namespace quor::lv2
