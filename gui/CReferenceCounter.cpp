/*
 * Deletes a counted object, through its virtual destructor, with its last reference.
 */
#include "gui/CReferenceCounter.h"

namespace quor::gui {

void CReferenceCounter::forget() noexcept {
    if (--references == 0) {
        delete this;
    }
}

} // namespace quor::gui
