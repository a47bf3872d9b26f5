#pragma once

#include "vst/AEffEditor.h"

#include <vector>

namespace quor::test {

// An editor that only remembers the parameter changes the effect passed on.
class RecordingEditor : public AEffEditor {
public:
    struct Change {
        int index;
        float value;
    };

    using AEffEditor::AEffEditor;
    void setParameter(int index, float value) override { changes.push_back({index, value}); }

    std::vector<Change> changes;
};

} // namespace quor::test
