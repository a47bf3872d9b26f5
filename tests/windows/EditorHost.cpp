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
// VST 2 has no call for a host to give a scale. With --display-scale the host
// is DPI-aware on a display of that scale (the caller sets the prefix's DPI):
// the editor must find its window's DPI itself, and ask the host
// (audioMasterSizeWindow) for the size at it, which the host grants.
//
// Usage: quor-editor-host.exe PLUGIN.dll --shot BEFORE.ppm [--patch FILE]...
//            [--display-scale FACTOR] [--click X,Y --parameter INDEX --shot-after AFTER.ppm]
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
    "[--display-scale FACTOR] [--click X,Y --parameter INDEX --shot-after AFTER.ppm]";

// What the plug-in told the host about user edits, in order.
class EditLog : public quor::HostListener {
public:
    void parameterAutomated(int index, float value) override {
        events.push_back("automate " + std::to_string(index) + " " + std::to_string(value));
    }
    void editBegun(int index) override { events.push_back("begin " + std::to_string(index)); }
    void editEnded(int index) override { events.push_back("end " + std::to_string(index)); }
    // The host grants a size as hosts do: its window takes it.
    bool windowSizeAsked(int width, int height) override {
        sizesAsked.emplace_back(width, height);
        if (window == nullptr) {
            return false;
        }
        window->resize(width, height);
        return true;
    }

    std::vector<std::string> events;
    std::vector<std::pair<int, int>> sizesAsked;
    quor::wintest::HostWindow* window = nullptr;
};

// The editor's rect as it answers it now.
POINT editorRect(quor::VstPlugin& plugin) {
    vst::ERect* rect = nullptr;
    if (plugin.dispatch(vst::effEditGetRect, 0, 0, &rect) == 0 || rect == nullptr) {
        throw HostError("the plug-in gives no editor size");
    }
    return {rect->right - rect->left, rect->bottom - rect->top};
}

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
    if (options.scale > 0.0) {
        throw HostError("a VST 2 host gives no scale: --display-scale instead");
    }
    if (options.displayScale > 0.0) {
        quor::wintest::becomeDpiAware();
    }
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
    const POINT size = editorRect(plugin);
    std::cout << "editor size " << size.x << " x " << size.y << "\n";

    quor::wintest::HostWindow window(size.x, size.y);
    log.window = &window;
    if (plugin.dispatch(vst::effEditOpen, 0, 0, window.handle()) == 0) {
        throw HostError("the editor did not open");
    }
    runHostLoop(plugin, std::chrono::milliseconds(1500));
    int failures = 0;
    const POINT shown = editorRect(plugin);
    std::cout << "editor size in the window " << shown.x << " x " << shown.y << "; resizes asked:";
    for (const auto& [askedWidth, askedHeight] : log.sizesAsked) {
        std::cout << " " << askedWidth << " x " << askedHeight;
    }
    std::cout << "\n";
    if (options.displayScale > 0.0) {
        const POINT expected = quor::wintest::editorSizeAt(options.displayScale);
        if (shown.x != expected.x || shown.y != expected.y || log.sizesAsked.empty() ||
            log.sizesAsked.back() !=
                std::make_pair(static_cast<int>(expected.x), static_cast<int>(expected.y))) {
            std::cout << "FAIL: the editor did not take the window's DPI and ask for its size\n";
            ++failures;
        }
    }
    window.screenshot(options.shot);
    std::cout << "screenshot: " << options.shot << "\n";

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
