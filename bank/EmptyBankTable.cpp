// The bank of a build that cannot run quor-preset-bank.
#include "bank/FactoryBank.h"

namespace quor {

std::span<const FactoryPreset> FactoryBank::presets() noexcept {
    return {};
}

} // namespace quor
