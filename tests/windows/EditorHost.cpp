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
#include "host/PatchFile.h"
#include "host/SettingApplier.h"
#include "host/VstPlugin.h"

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

struct Options {
    std::string plugin;
    std::vector<std::string> patches;
    std::string shot;
    std::optional<POINT> click;
    int parameter = -1;
    std::string shotAfter;
};

Options parseOptions(int argc, char** argv) {
    if (argc < 2) {
        throw HostError("usage: quor-editor-host PLUGIN.dll --shot BEFORE.ppm [--patch FILE]... "
                        "[--click X,Y --parameter INDEX --shot-after AFTER.ppm]");
    }
    Options options;
    options.plugin = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--patch") {
            options.patches.push_back(value);
        } else if (option == "--shot") {
            options.shot = value;
        } else if (option == "--shot-after") {
            options.shotAfter = value;
        } else if (option == "--parameter") {
            options.parameter = std::stoi(value);
        } else if (option == "--click") {
            POINT point{};
            if (std::sscanf(value.c_str(), "%ld,%ld", &point.x, &point.y) != 2) {
                throw HostError("--click needs X,Y");
            }
            options.click = point;
        } else {
            throw HostError("unknown option " + option);
        }
    }
    if (options.shot.empty()) {
        throw HostError("no --shot file");
    }
    if (options.click && (options.parameter < 0 || options.shotAfter.empty())) {
        throw HostError("--click needs --parameter and --shot-after");
    }
    return options;
}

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

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CLOSE) {
        return 0; // closed by the program, not by the window system
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The host's user-interface loop for a while: messages, and the editor's idle
// about every 15 ms as hosts do.
void runHostLoop(quor::VstPlugin& plugin, std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        plugin.dispatch(vst::effEditIdle);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

// The client area as the screen shows it, written as PPM.
void screenshot(HWND window, int width, int height, const std::string& path) {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool copied = picture != nullptr && SelectObject(memory, picture) != nullptr &&
                        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    std::vector<unsigned char> rgb;
    if (copied) {
        const auto* pixels = static_cast<const unsigned char*>(bits);
        rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (int i = 0; i < width * height; ++i) {
            // Blue, green, red, unused.
            rgb.push_back(pixels[i * 4 + 2]);
            rgb.push_back(pixels[i * 4 + 1]);
            rgb.push_back(pixels[i * 4 + 0]);
        }
    }
    DeleteDC(memory);
    if (picture != nullptr) {
        DeleteObject(picture);
    }
    ReleaseDC(nullptr, screen);
    if (!copied) {
        throw HostError("cannot copy the window from the screen");
    }
    std::ofstream file(path, std::ios::binary);
    file << "P6\n" << width << ' ' << height << "\n255\n";
    file.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    if (!file) {
        throw HostError("cannot write " + path);
    }
}

void click(HWND window, POINT where) {
    ClientToScreen(window, &where);
    SetForegroundWindow(window);
    SetCursorPos(where.x, where.y);
    INPUT input[2]{};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(2, input, sizeof(INPUT)) != 2) {
        throw HostError("SendInput refused the click");
    }
}

int run(const Options& options) {
    EditLog log;
    quor::VstPlugin plugin(options.plugin, &log);
    // The patch as quor-render and quor-editor-png read it: names, units and
    // the filter mode first.
    std::vector<quor::ParameterSetting> settings;
    for (const std::string& patch : options.patches) {
        for (quor::ParameterSetting& setting : quor::PatchFile::load(patch)) {
            settings.push_back(std::move(setting));
        }
    }
    quor::SettingApplier::apply(settings, [&plugin](quor::ParameterIndex index, float value) {
        plugin.setParameter(index, value);
    });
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

    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"QuorEditorHost";
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassW(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT frame{0, 0, width, height};
    AdjustWindowRect(&frame, style, FALSE);
    HWND window = CreateWindowExW(WS_EX_TOPMOST, L"QuorEditorHost", L"Quor", style, 40, 40,
                                  frame.right - frame.left, frame.bottom - frame.top, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr) {
        throw HostError("cannot create the host window (error " + std::to_string(GetLastError()) +
                        ")");
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    if (plugin.dispatch(vst::effEditOpen, 0, 0, window) == 0) {
        DestroyWindow(window);
        throw HostError("the editor did not open");
    }
    runHostLoop(plugin, std::chrono::milliseconds(1500));
    screenshot(window, width, height, options.shot);
    std::cout << "screenshot: " << options.shot << "\n";

    int failures = 0;
    if (options.click) {
        const float before = plugin.getParameter(options.parameter);
        click(window, *options.click);
        runHostLoop(plugin, std::chrono::milliseconds(1500));
        const float after = plugin.getParameter(options.parameter);
        std::cout << "parameter " << options.parameter << ": " << before << " -> " << after
                  << "\nthe plug-in told the host:";
        for (const std::string& event : log.events) {
            std::cout << " [" << event << "]";
        }
        std::cout << "\n";
        const std::string index = std::to_string(options.parameter);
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
        screenshot(window, width, height, options.shotAfter);
        std::cout << "screenshot after the click: " << options.shotAfter << "\n";
    }
    plugin.dispatch(vst::effEditClose);
    runHostLoop(plugin, std::chrono::milliseconds(100));
    DestroyWindow(window);
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(parseOptions(argc, argv));
    } catch (const std::exception& error) {
        std::cerr << "quor-editor-host: " << error.what() << "\n";
        return 1;
    }
}
