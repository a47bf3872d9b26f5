/*
 * Maps program-change values to factory bank indexes and back, and writes a chosen program into a
 * session. The program count comes from the bank on each call, so the step count, the index range
 * and the value scale agree.
 */
#include "vst3/Vst3Programs.h"

#include "bank/FactoryBank.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cmath>

namespace quor::vst3programs {

using namespace vst3;

int32 programCount() noexcept {
    return static_cast<int32>(FactoryBank::presets().size());
}

bool hasPrograms() noexcept {
    return programCount() > 0;
}

std::size_t programAt(ParamValue value) noexcept {
    // Stays at 0 for an empty bank, so the result is then 0 and callers still need hasPrograms.
    // With five programs, 0.6 gives 2.4 and selects program 2.
    const int32 last = std::max(programCount() - 1, 0);
    const double clamped = std::isnan(value) ? 0.0 : std::clamp(value, 0.0, 1.0);
    return static_cast<std::size_t>(std::lround(clamped * last));
}

ParamValue valueOf(std::size_t program) noexcept {
    const int32 last = programCount() - 1;
    // A single program gets 0.0 instead of a division by zero. Of five, program 3 gives 0.75,
    // which programAt turns back into 3.
    return last > 0 ? static_cast<double>(program) / last : 0.0;
}

ParameterInfo parameterInfo() noexcept {
    ParameterInfo info{};
    info.id = kProgramParamId;
    copyToUtf16(info.title, std::size(info.title), "Program");
    copyToUtf16(info.shortTitle, std::size(info.shortTitle), "Program");
    info.stepCount = std::max(programCount() - 1, 0);
    info.defaultNormalizedValue = 0.0;
    info.unitId = kRootUnitId;
    info.flags = ParameterInfo::kIsProgramChange | ParameterInfo::kIsList;
    return info;
}

void apply(InstrumentSession& session, std::size_t program, bool onAudioThread) noexcept {
    const auto bank = FactoryBank::presets();
    // An index past the end leaves the session unchanged.
    if (program >= bank.size()) {
        return;
    }
    // The order decides only when a parameter is set: its value is looked up by its own index.
    for (const ParameterIndex index : restoreOrder()) {
        session.setParameter(index, bank[program].values[static_cast<std::size_t>(index)],
                             onAudioThread);
    }
}

} // namespace quor::vst3programs
