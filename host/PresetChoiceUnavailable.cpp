// A cross build cannot run the bank's generator, so its quor-render has no
// factory presets; it still reads the patch files under presets/.
#include "host/PresetChoice.h"

#include "host/UsageError.h"

#include <string>

namespace quor {

void PresetChoice::check(std::string_view name) {
    throw UsageError("this build of quor-render has no factory presets: render '" +
                     std::string(name) + "' from its patch file with --patch");
}

void PresetChoice::apply(VstPlugin&, std::string_view name) {
    check(name);
}

void PresetChoice::list(std::ostream& out) {
    out << "this build of quor-render has no factory presets; see the patch files in presets/\n";
}

} // namespace quor
