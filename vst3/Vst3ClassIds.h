#pragma once

#include "vst3/Vst3Abi.h"

namespace quor::vst3 {

// Quor's two classes, as hosts record them in sessions: these ids never
// change. In the plain byte order they read 4FEE12D8-8F02-4AEE-B270-93D0ECD6C379
// and 7BF1FB7A-B8F8-49D3-B503-6766CE3C95BE; inlineUid lays them out as each
// platform's TUID.
inline constexpr Uid kComponentClassId = inlineUid(0x4FEE12D8, 0x8F024AEE, 0xB27093D0, 0xECD6C379);
inline constexpr Uid kControllerClassId = inlineUid(0x7BF1FB7A, 0xB8F849D3, 0xB5036766, 0xCE3C95BE);

inline constexpr const char* kComponentSubCategories = "Instrument|Synth";
inline constexpr const char* kControllerName = "Quor Controller";

} // namespace quor::vst3
