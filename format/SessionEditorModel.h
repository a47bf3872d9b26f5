#pragma once

#include "editor/EditorModel.h"
#include "format/InstrumentSession.h"

namespace quor {

// The editor panel's view of a session: values and texts read through to
// the instrument it plays. A format adds what a gesture tells its host.
class SessionEditorModel : public EditorModel {
public:
    explicit SessionEditorModel(const InstrumentSession& session) : session(session) {}

    // [any thread]
    float value(std::int32_t index) const override;
    DisplayText readoutText(std::int32_t index) const override {
        return session.instrument().readoutText(index);
    }
    std::string_view label(std::int32_t index) const override {
        return session.instrument().label(index);
    }
    bool isResonanceInUse() const override { return session.instrument().isResonanceInUse(); }
    bool isCentreWidthInUse() const override { return session.instrument().isCentreWidthInUse(); }

private:
    const InstrumentSession& session;
};

} // namespace quor
