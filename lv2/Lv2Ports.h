#pragma once

#include "core/ParameterTable.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The instrument as LV2 hosts see it: its URIs, its ports and how a control
// port's value stands for the parameter's normalised value. The plug-in, its
// UI, the Turtle generator and the tests all read this one description, so
// the bundle's data and the binaries cannot disagree.
namespace quor::lv2 {

inline constexpr const char* kPluginUri = "urn:varnel:quor";
inline constexpr const char* kUiUri = "urn:varnel:quor#ui";

// Port indices: the event input, the two outputs, then one control input
// per parameter in the core's order (port kFirstParameterPort + i is
// parameter i).
inline constexpr std::uint32_t kEventsPort = 0;
inline constexpr std::uint32_t kLeftOutPort = 1;
inline constexpr std::uint32_t kRightOutPort = 2;
inline constexpr std::uint32_t kFirstParameterPort = 3;
inline constexpr std::uint32_t kNumPorts = kFirstParameterPort + kNumParams;

inline constexpr std::uint32_t portOf(ParameterIndex index) {
    return kFirstParameterPort + static_cast<std::uint32_t>(index);
}
// The parameter a port controls, or -1 for the other ports and beyond.
inline constexpr std::int32_t parameterOfPort(std::uint32_t port) {
    return port >= kFirstParameterPort && port < kNumPorts
               ? static_cast<std::int32_t>(port - kFirstParameterPort)
               : -1;
}

// How a parameter's control port holds its value. Each form reaches the
// engine exactly as the VST 2 build's normalised value does:
//  - entry: an integer k in 0..n-1 naming entry k of an n-entry list; it
//    stands for k / (n - 1), the value the list itself reads back;
//  - toggle: 0 or 1, the normalised value itself;
//  - normalised: the 0..1 value itself.
enum class PortForm { entry, toggle, normalised };

// A named value of an entry port.
struct ScalePoint {
    std::string label;
    float value;
};

struct ControlPortInfo {
    ParameterIndex parameter;
    const char* symbol;
    const char* name;
    PortForm form;
    float minimum;
    float maximum;
    float defaultValue; // as a port value
    // The LV2 unit's URI where the port value is the engine's quantity in it
    // exactly; empty otherwise.
    std::string_view unit;
    std::vector<ScalePoint> scalePoints;
    // What the value means where the name alone does not say; may be empty.
    std::string_view comment;
};

PortForm portForm(ParameterIndex index) noexcept;
ControlPortInfo controlPortInfo(ParameterIndex index);

// [any thread] The normalised value a port value stands for. Port values a
// host should never send (NaN, infinities, out of range) pass through the
// same arithmetic, so the core meets them as the VST 2 build meets a bad
// normalised value: a list picks its nearest end, a switch reads NaN as off,
// and any other NaN is dropped.
float toNormalised(ParameterIndex index, float portValue) noexcept;
// [any thread] The port value that stands for a normalised value: the entry
// it selects, the switch state, or the value itself.
float toPortValue(ParameterIndex index, float normalised) noexcept;

} // namespace quor::lv2
