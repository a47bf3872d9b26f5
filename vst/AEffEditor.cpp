/*
 * Supplies the do-nothing editor: it gives no size, refuses to open and ignores the other calls.
 */
#include "vst/AEffEditor.h"

namespace quor {

AEffEditor::~AEffEditor() = default;

bool AEffEditor::getRect(vst::ERect** /*rect*/) {
    return false;
}

bool AEffEditor::open(void* /*parent*/) {
    return false;
}

void AEffEditor::close() {}

void AEffEditor::idle() {}

void AEffEditor::setParameter(int /*index*/, float /*value*/) {}

} // namespace quor
