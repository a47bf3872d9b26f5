#pragma once

#include "gui/CControl.h"
#include "gui/CControlListener.h"

#include <cstdio>
#include <string>
#include <vector>

namespace quor::gui::test {

// Writes down every listener call as text, in order: "begin 7",
// "changed 7 0.5", "end 7" (tag, then the value at the time of the call).
class RecordingListener : public CControlListener {
public:
    void valueChanged(CDrawContext* context, CControl* control) override {
        contexts.push_back(context);
        char text[64];
        std::snprintf(text, sizeof text, "changed %d %g", control->getTag(),
                      static_cast<double>(control->getValue()));
        calls.emplace_back(text);
    }
    void controlBeginEdit(CControl* control) override {
        calls.push_back("begin " + std::to_string(control->getTag()));
    }
    void controlEndEdit(CControl* control) override {
        calls.push_back("end " + std::to_string(control->getTag()));
    }

    std::vector<std::string> calls;
    std::vector<CDrawContext*> contexts;
};

} // namespace quor::gui::test
