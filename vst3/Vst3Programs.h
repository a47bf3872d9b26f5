#pragma once

#include "format/InstrumentSession.h"
#include "vst3/Vst3Abi.h"

#include <cstddef>
#include <optional>

namespace quor::vst3programs {

// The factory bank as VST 3 shows it: one program list on the root unit and
// a program-change parameter after the instrument's own, whose value k / (n - 1)
// selects program k. A build whose bank is empty has neither.

inline constexpr vst3::ParamID kProgramParamId = 900;
inline constexpr vst3::ProgramListID kProgramListId = 1;

// [any thread]
vst3::int32 programCount() noexcept;
bool hasPrograms() noexcept;
// The program a program-change value selects, and the value of a program.
std::size_t programAt(vst3::ParamValue value) noexcept;
vst3::ParamValue valueOf(std::size_t program) noexcept;
// The program-change parameter's info.
vst3::ParameterInfo parameterInfo() noexcept;

// [any thread] Sets every parameter to the program's values, in the order a
// restore uses.
void apply(InstrumentSession& session, std::size_t program, bool onAudioThread) noexcept;

} // namespace quor::vst3programs
