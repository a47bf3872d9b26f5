#pragma once

// What the Windows editor hosts of the plug-in formats share (VST 2's
// quor-editor-host, CLAP's quor-clap-editor-host, VST 3's
// quor-vst3-editor-host): their command line, the patch files it names, and
// the host's top-level window, with a screenshot of its client area from
// the screen and a real mouse click into it through the window system.

#include "host/SettingApplier.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quor::wintest {

// PROGRAM MODULE --shot BEFORE.ppm [--patch FILE]...
//     [--scale FACTOR | --display-scale FACTOR]
//     [--click X,Y --parameter ID --shot-after AFTER.ppm]
struct EditorHostOptions {
    std::string plugin;
    std::vector<std::string> patches;
    // The scale the host asks for through its format's call; 0 for none.
    double scale = 0.0;
    // The scale of the display the caller made (its DPI over 96), for a
    // DPI-aware host that leaves the scale to the plug-in's window; 0 for none.
    double displayScale = 0.0;
    std::string shot;
    std::optional<POINT> click;
    std::optional<std::uint32_t> parameter;
    std::string shotAfter;

    // Throws HostError with `usage` when the line makes no sense.
    static EditorHostOptions parse(int argc, char** argv, const std::string& usage);
};

// The editor's size at a scale, from the table every format's tests share;
// throws HostError for a factor the table does not hold.
POINT editorSizeAt(double factor);

// The settings of the patch files, in order, as quor-render and
// quor-editor-png read them (names, units and the filter mode first).
std::vector<ParameterSetting> loadPatches(const std::vector<std::string>& files);

// Window messages until the queue is empty. [main thread]
void pumpMessages();

// Makes this process's windows aware of their monitor's DPI (per monitor,
// the second version where Windows has it), as a DPI-aware host is: the
// window system then gives their DPI to the plug-in's window instead of
// scaling its pixels. Before any window. [main thread]
void becomeDpiAware();

// The host's top-level window with a client area of the given size, shown
// on top. [main thread]
class HostWindow {
public:
    HostWindow(int width, int height);
    ~HostWindow();
    HostWindow(const HostWindow&) = delete;
    HostWindow& operator=(const HostWindow&) = delete;

    HWND handle() const { return window; }
    // Gives the client area another size, as a host does when its plug-in
    // asks. [main thread]
    void resize(int newWidth, int newHeight);
    // The client area as the screen shows it, written as a binary PPM (P6).
    void screenshot(const std::string& path) const;
    // A left click at `where` in the client area, as real mouse input.
    void click(POINT where) const;

private:
    HWND window = nullptr;
    DWORD style;
    int width;
    int height;
};

} // namespace quor::wintest
