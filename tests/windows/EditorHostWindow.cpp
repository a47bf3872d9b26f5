/*
 * Turns a command line into options and patch settings, and runs the top-level window that serves
 * as parent to a plug-in's editor. becomeDpiAware has to come before the first HostWindow, because
 * a window takes its DPI awareness when it is created. Clicks and painting reach the windows only
 * while pumpMessages runs, so a caller keeps pumping after a click before it looks for the effect.
 * The constructor and resize record the client size, and screenshot measures its copy by that
 * record.
 */
#include "tests/windows/EditorHostWindow.h"

#include "host/HostError.h"
#include "host/PatchFile.h"
#include "tests/hosts/HostScaleCases.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <utility>

namespace quor::wintest {

// Options come in name and value pairs from argv[2] on. A repeated option overwrites the earlier
// value, except --patch, which adds to the list.
EditorHostOptions EditorHostOptions::parse(int argc, char** argv, const std::string& usage) {
    if (argc < 2) {
        throw HostError(usage);
    }
    EditorHostOptions options;
    options.plugin = argv[1];
    for (int i = 2; i < argc; i += 2) {
        const std::string option = argv[i];
        // With PLUGIN --shot a.ppm --click, argc is 5; at i = 4 the value would be argv[5], so
        // this throws.
        if (i + 1 >= argc) {
            throw HostError("missing value after " + option + "\n" + usage);
        }
        const std::string value = argv[i + 1];
        if (option == "--patch") {
            options.patches.push_back(value);
        } else if (option == "--shot") {
            options.shot = value;
        } else if (option == "--shot-after") {
            options.shotAfter = value;
        } else if (option == "--scale") {
            options.scale = std::stod(value);
        } else if (option == "--display-scale") {
            options.displayScale = std::stod(value);
        } else if (option == "--parameter") {
            options.parameter = static_cast<std::uint32_t>(std::stoul(value));
        } else if (option == "--click") {
            POINT point{};
            // sscanf returns the number of fields it converted: "120,45" gives 2, while "120"
            // gives 1 and throws.
            if (std::sscanf(value.c_str(), "%ld,%ld", &point.x, &point.y) != 2) {
                throw HostError("--click needs X,Y");
            }
            options.click = point;
        } else {
            throw HostError("unknown option " + option + "\n" + usage);
        }
    }
    if (options.shot.empty()) {
        throw HostError("no --shot file\n" + usage);
    }
    // Checked after the loop so that the options may come in any order. Callers dereference the
    // parameter once a click is set.
    if (options.click && (!options.parameter || options.shotAfter.empty())) {
        throw HostError("--click needs --parameter and --shot-after");
    }
    return options;
}

// The factor must equal a table entry exactly; there is no rounding or interpolation.
POINT editorSizeAt(double factor) {
    for (const hosttest::HostScaleCase& c : hosttest::kHostScaleCases) {
        if (c.factor == factor) {
            return {c.width, c.height};
        }
    }
    throw HostError("no editor size known for scale " + std::to_string(factor));
}

// Nothing is merged: a parameter set in two files stays in the list twice, the later file's
// setting last.
std::vector<ParameterSetting> loadPatches(const std::vector<std::string>& files) {
    std::vector<ParameterSetting> settings;
    for (const std::string& file : files) {
        for (ParameterSetting& setting : PatchFile::load(file)) {
            settings.push_back(std::move(setting));
        }
    }
    return settings;
}

void pumpMessages() {
    MSG message;
    // The null window takes messages for every window of this thread, the editor's included.
    // PeekMessageW returns at once on an empty queue, which leaves the caller time for the
    // editor's idle calls.
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void becomeDpiAware() {
    using SetContextCall = BOOL(WINAPI*)(HANDLE);
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    // Looked up at run time, so the program still starts on a Windows whose user32 lacks the
    // function.
    const auto setContext = reinterpret_cast<SetContextCall>(
        reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
    // DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2, not in every SDK's headers.
    const auto perMonitorV2 = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-4));
    if (setContext == nullptr || setContext(perMonitorV2) == FALSE) {
        SetProcessDPIAware();
    }
}

namespace {

constexpr const wchar_t* kClassName = L"QuorEditorHostWindow";

LRESULT CALLBACK hostWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // DefWindowProcW would destroy the window here and leave the handle dangling before the
    // destructor runs.
    if (message == WM_CLOSE) {
        return 0; // closed by the program, not by the window system
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace

HostWindow::HostWindow(int width, int height)
    : style(WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN), width(width),
      height(height) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = hostWindowProcedure;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = kClassName;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512)); // IDC_ARROW
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    // A second HostWindow finds the name already registered; that is harmless, as creation uses
    // the existing class.
    RegisterClassW(&windowClass);
    RECT frame{0, 0, width, height};
    // Grows the client rectangle by the frame, so left and top turn negative. With 8-pixel borders
    // and a 31-pixel top, 400 x 300 becomes {-8, -31, 408, 308}, an outer size of 416 x 339.
    AdjustWindowRect(&frame, style, FALSE);
    window =
        CreateWindowExW(WS_EX_TOPMOST, kClassName, L"Quor", style, 40, 40, frame.right - frame.left,
                        frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        throw HostError("cannot create the host window");
    }
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
}

HostWindow::~HostWindow() {
    DestroyWindow(window);
}

void HostWindow::resize(int newWidth, int newHeight) {
    RECT frame{0, 0, newWidth, newHeight};
    AdjustWindowRect(&frame, style, FALSE);
    // The flags keep position, topmost place and focus; the two zeros are ignored.
    SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    width = newWidth;
    height = newHeight;
}

void HostWindow::screenshot(const std::string& path) const {
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    // Four bytes a pixel leave no padding between rows, so pixel i starts at byte i * 4.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP picture = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const bool copied = picture != nullptr && SelectObject(memory, picture) != nullptr &&
                        BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // GDI may batch calls; the copy must be finished before bits is read directly.
    GdiFlush();
    std::vector<unsigned char> rgb;
    if (copied) {
        const auto* pixels = static_cast<const unsigned char*>(bits);
        rgb.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
        for (int i = 0; i < width * height; ++i) {
            // The bitmap stores blue, green, red and an unused byte, and PPM wants red first: 10,
            // 20, 30, 0 is written as 30, 20, 10.
            rgb.push_back(pixels[i * 4 + 2]);
            rgb.push_back(pixels[i * 4 + 1]);
            rgb.push_back(pixels[i * 4 + 0]);
        }
    }
    // The DC goes first, since a bitmap still selected into one cannot be deleted. The failure is
    // thrown only after everything is released.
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
    // Stream errors stick, so this one test also covers a failed open or header.
    if (!file) {
        throw HostError("cannot write " + path);
    }
}

void HostWindow::click(POINT where) const {
    ClientToScreen(window, &where);
    SetForegroundWindow(window);
    SetCursorPos(where.x, where.y);
    // The events carry no position: they land where SetCursorPos has just put the cursor, in
    // screen coordinates.
    INPUT input[2]{};
    input[0].type = INPUT_MOUSE;
    input[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
    input[1].type = INPUT_MOUSE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
    if (SendInput(2, input, sizeof(INPUT)) != 2) {
        throw HostError("SendInput refused the click");
    }
}

} // namespace quor::wintest
