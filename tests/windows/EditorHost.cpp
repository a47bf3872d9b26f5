// quor-editor-host: opens the plug-in's editor as a Windows host does, in a
// top-level window of its own, through the interface's edit calls (get rect,
// open, idle, close), and checks what a user would see and do:
//   - takes a screenshot of the window's client area from the screen (GDI),
//     for the caller to compare with the offscreen picture of the same state;
//   - clicks (real mouse input, through the window system) on one light,
//     and checks that its parameter flipped and that the plug-in told the
//     host, inside a begin/end gesture;
//   - takes a second screenshot after the click.
// Screenshots are binary PPM files (P6), the plain RGB pixels.
//
// Usage: quor-editor-host.exe PLUGIN.dll --shot BEFORE.ppm
//            [--patch FILE]... [--click X,Y --parameter INDEX --shot-after AFTER.ppm]
// Exit code 0 when the window opened, the shots were written and the click did
// what it should.

#include "host/HostError.h"
#include "host/HostListener.h"
#include "host/SettingApplier.h"
#include "host/VstPlugin.h"
#include "tests/windows/EditorHostWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using quor::HostError;

using quor::wintest::EditorHostOptions;

constexpr const char* kUsage =
    "usage: quor-editor-host PLUGIN.dll --shot BEFORE.ppm [--patch FILE]... "
    "[--click X,Y --parameter INDEX --shot-after AFTER.ppm]";

// What the plug-in told the host about user edits, in order.
class EditLog : public quor::HostListener {
public:
    void parameterAutomated(int index, float value) override {
        events.push_back("automate " + std::to_string(index) + " " + std::to_string(value));
    }
    void editBegun(int index) override { events.push_back("begin " + std::to_string(index)); }
    void editEnded(int index) override { events.push_back("end " + std::to_string(index)); }

    std::vector<std::string> events;
};

// The host's user-interface loop for a while: messages, and the editor's idle
// about every 15 ms as hosts do.
void runHostLoop(quor::VstPlugin& plugin, std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        quor::wintest::pumpMessages();
        plugin.dispatch(vst::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

int run(const EditorHostOptions& options) {
    EditLog log;
    quor::VstPlugin plugin(options.plugin, &log);
    // The patch as quor-render and quor-editor-png read it: names, units and
    // the filter mode first.
    quor::SettingApplier::apply(
        quor::wintest::loadPatches(options.patches),
        [&plugin](quor::ParameterIndex index, float value) { plugin.setParameter(index, value); });
    if ((plugin.flags() & vst::effFlagsHasEditor) == 0) {
        throw HostError("the plug-in declares no editor");
    }
    vst::ERect* rect = nullptr;
    if (plugin.dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        throw HostError("the plug-in gives no editor size");
    }
    const int width = rect->right - rect->left;
    const int height = rect->bottom - rect->top;
    std::cout << "editor size " << width << " x " << height << "\n";

    const quor::wintest::HostWindow window(width, height);
    if (plugin.dispatch(vst::effEditOpen, 0, 0, window.handle()) == 0) {
        throw HostError("the editor did not open");
    }
    runHostLoop(plugin, std::chrono::milliseconds(1500));
    window.screenshot(options.shot);
    std::cout << "screenshot: " << options.shot << "\n";

    int failures = 0;
    if (options.click) {
        const auto parameter = static_cast<int>(*options.parameter);
        const float before = plugin.getParameter(parameter);
        window.click(*options.click);
        runHostLoop(plugin, std::chrono::milliseconds(1500));
        const float after = plugin.getParameter(parameter);
        std::cout << "parameter " << parameter << ": " << before << " -> " << after
                  << "\nthe plug-in told the host:";
        for (const std::string& event : log.events) {
            std::cout << " [" << event << "]";
        }
        std::cout << "\n";
        const std::string index = std::to_string(parameter);
        const std::vector<std::string> expected{
            "begin " + index, "automate " + index + " " + std::to_string(1.0f - before),
            "end " + index};
        if (after != 1.0f - before) {
            std::cout << "FAIL: the click did not flip the light's parameter\n";
            ++failures;
        }
        if (log.events != expected) {
            std::cout << "FAIL: expected exactly [begin] [automate] [end] for parameter " << index
                      << "\n";
            ++failures;
        }
        window.screenshot(options.shotAfter);
        std::cout << "screenshot after the click: " << options.shotAfter << "\n";
    }
    plugin.dispatch(vst::effEditClose);
    runHostLoop(plugin, std::chrono::milliseconds(100));
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(EditorHostOptions::parse(argc, argv, kUsage));
    } catch (const std::exception& error) {
        std::cerr << "quor-editor-host: " << error.what() << "\n";
        return 1;
    }
}
