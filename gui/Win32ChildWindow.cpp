#include "gui/Win32ChildWindow.h"

#include "gui/Win32Instance.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#include <windowsx.h>

#include <cwchar>

namespace quor::gui {

namespace {

// The class is registered while at least one window of it is open and taken
// away with the last, so that nothing of the kit stays behind in the process
// once the editor is closed and the module may be unloaded. Its name carries
// the module's address: two copies of the plug-in loaded side by side each
// have their own. [UI thread]
int classUsers = 0;
wchar_t className[64] = {};

LRESULT CALLBACK windowProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* window = reinterpret_cast<Win32ChildWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (window != nullptr) {
        if (const auto result = window->handleMessage(hwnd, message, wParam, lParam)) {
            return *result;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

bool holdClass() {
    if (classUsers > 0) {
        ++classUsers;
        return true;
    }
    const auto module = static_cast<HINSTANCE>(win32ModuleHandle());
    std::swprintf(className, sizeof className / sizeof className[0], L"QuorFrame%p",
                  static_cast<void*>(module));
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    // No CS_HREDRAW/CS_VREDRAW: the window changes size only with a new
    // frame, which paints it all. No background
    // brush: every paint covers its area with the picture.
    windowClass.lpfnWndProc = &windowProcedure;
    windowClass.hInstance = module;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
        return false;
    }
    classUsers = 1;
    return true;
}

void releaseClass() {
    if (classUsers > 0 && --classUsers == 0) {
        UnregisterClassW(className, static_cast<HINSTANCE>(win32ModuleHandle()));
    }
}

unsigned modifiers(WPARAM keys) {
    unsigned buttons = 0;
    if ((keys & MK_SHIFT) != 0) {
        buttons |= kShift;
    }
    if ((keys & MK_CONTROL) != 0) {
        buttons |= kControl;
    }
    // The message's key flags leave out Alt.
    if (GetKeyState(VK_MENU) < 0) {
        buttons |= kAlt;
    }
    return buttons;
}

// Windows 10 1607 and later; looked up, so that the module still loads on
// an older Windows and on wine versions without it.
UINT dpiOfWindow(HWND hwnd) {
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    static const auto call = reinterpret_cast<GetDpiForWindowCall>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    return call != nullptr && hwnd != nullptr ? call(hwnd) : 0;
}

// Not in every SDK's headers. A top-level window is told of a new DPI with
// the first, its children (ours) with the second, after the parent.
constexpr UINT kDpiChanged = 0x02E0;
constexpr UINT kDpiChangedAfterParent = 0x02E3;
constexpr double kBaseDpi = 96.0;

// Client coordinates, signed: a captured pointer left or above the window
// gives negative ones.
CPoint pointOf(LPARAM lParam) {
    return {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
}

} // namespace

std::unique_ptr<Win32ChildWindow> Win32ChildWindow::open(CFrame& frame, void* parent) {
    const CRect bounds = frame.getFrameBounds();
    if (parent == nullptr || bounds.isEmpty() || IsWindow(static_cast<HWND>(parent)) == 0) {
        return nullptr;
    }
    std::unique_ptr<Win32ChildWindow> window(new Win32ChildWindow(frame));
    window->classHeld = holdClass();
    if (!window->classHeld) {
        return nullptr;
    }
    const HWND hwnd =
        CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0,
                        bounds.width(), bounds.height(), static_cast<HWND>(parent), nullptr,
                        static_cast<HINSTANCE>(win32ModuleHandle()), window.get());
    if (hwnd == nullptr) {
        return nullptr;
    }
    window->hwnd = hwnd;
    window->takeDpi(dpiOfWindow(hwnd));
    frame.setPlatformWindow(window.get());
    window->attached = true;
    return window;
}

Win32ChildWindow::Win32ChildWindow(CFrame& frame) : frame(SharedPointer<CFrame>::share(&frame)) {}

Win32ChildWindow::~Win32ChildWindow() {
    if (attached) {
        frame->setPlatformWindow(nullptr);
    }
    if (hwnd != nullptr) {
        // Cut loose first: the messages that destroying sends (a capture
        // taken away among them) must not reach an object half gone.
        const auto handle = static_cast<HWND>(hwnd);
        SetWindowLongPtrW(handle, GWLP_USERDATA, 0);
        DestroyWindow(handle);
    }
    if (classHeld) {
        releaseClass();
    }
}

void Win32ChildWindow::presentPixels(const CPixelBuffer&, const CRect& area) {
    const CRect inside = area.intersection(frame->getFrameBounds());
    if (hwnd == nullptr || inside.isEmpty()) {
        return;
    }
    const RECT rect{inside.left, inside.top, inside.right, inside.bottom};
    InvalidateRect(static_cast<HWND>(hwnd), &rect, FALSE);
}

void Win32ChildWindow::pump() {
    frame->idle();
}

bool Win32ChildWindow::showFrame(CFrame& next) {
    const CRect bounds = next.getFrameBounds();
    if (hwnd == nullptr || bounds.isEmpty()) {
        return false;
    }
    // A drag in the old frame ends there: the new one never saw its press.
    if (pressed != 0) {
        endDrag();
        ReleaseCapture();
    }
    if (attached) {
        frame->setPlatformWindow(nullptr);
    }
    frame = SharedPointer<CFrame>::share(&next);
    frame->setPlatformWindow(this);
    attached = true;
    const auto handle = static_cast<HWND>(hwnd);
    SetWindowPos(handle, nullptr, 0, 0, bounds.width(), bounds.height(),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(handle, nullptr, FALSE);
    return true;
}

double Win32ChildWindow::displayScale() const {
    // Asked each time: a child is told of a new DPI only when its process is
    // aware per monitor (v2), yet its DPI follows its top-level window's.
    const UINT current = dpiOfWindow(static_cast<HWND>(hwnd));
    return (current != 0 ? current : dpi) / kBaseDpi;
}

double Win32ChildWindow::displayScaleOf(void* window) {
    return dpiOfWindow(static_cast<HWND>(window)) / kBaseDpi;
}

void Win32ChildWindow::takeDpi(unsigned told) {
    if (told != 0) {
        dpi = told;
    }
}

std::optional<std::intptr_t> Win32ChildWindow::handleMessage(void* window, unsigned message,
                                                             std::uintptr_t wParam,
                                                             std::intptr_t lParam) {
    if (hwnd == nullptr) {
        hwnd = window;
    }
    switch (message) {
    case WM_PAINT:
        paint();
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
        press(kLButton, wParam, lParam);
        return 0;
    case WM_MBUTTONDOWN:
        press(kMButton, wParam, lParam);
        return 0;
    case WM_RBUTTONDOWN:
        press(kRButton, wParam, lParam);
        return 0;
    case WM_LBUTTONUP:
        release(kLButton, wParam, lParam);
        return 0;
    case WM_MBUTTONUP:
        release(kMButton, wParam, lParam);
        return 0;
    case WM_RBUTTONUP:
        release(kRButton, wParam, lParam);
        return 0;
    case WM_MOUSEMOVE:
        // Only drags that began with a press here; a hover means nothing.
        if (pressed != 0) {
            lastPoint = pointOf(lParam);
            frame->onMouseMoved(lastPoint, pressed | modifiers(wParam));
        }
        return 0;
    case WM_MOUSEWHEEL: {
        // The point comes in screen coordinates.
        POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        ScreenToClient(static_cast<HWND>(hwnd), &point);
        const float notches =
            static_cast<float>(GET_WHEEL_DELTA_WPARAM(wParam)) / static_cast<float>(WHEEL_DELTA);
        if (frame->onWheel({point.x, point.y}, notches, modifiers(GET_KEYSTATE_WPARAM(wParam)))) {
            return 0;
        }
        // Unused: the default procedure passes it on to the host's window.
        return std::nullopt;
    }
    case kDpiChanged:
        // The new DPI is in both words; the editor rebuilds at its next tick,
        // outside this window's own message.
        takeDpi(LOWORD(wParam));
        return 0;
    case kDpiChangedAfterParent:
        takeDpi(dpiOfWindow(static_cast<HWND>(hwnd)));
        return 0;
    case WM_CAPTURECHANGED:
        // Taken away mid-drag (another window, a dialog): the drag ends
        // here, so that the host sees the gesture closed.
        endDrag();
        return 0;
    case WM_DESTROY:
        // Destroyed with the host's window, before the editor closed.
        endDrag();
        SetWindowLongPtrW(static_cast<HWND>(hwnd), GWLP_USERDATA, 0);
        hwnd = nullptr;
        return 0;
    default:
        return std::nullopt;
    }
}

void Win32ChildWindow::paint() {
    const auto handle = static_cast<HWND>(hwnd);
    PAINTSTRUCT paintStruct{};
    const HDC context = BeginPaint(handle, &paintStruct);
    const CPixelBuffer& pixels = frame->getPixelBuffer();
    const RECT& dirty = paintStruct.rcPaint;
    const CRect area =
        CRect{dirty.left, dirty.top, dirty.right, dirty.bottom}.intersection(pixels.bounds());
    if (context != nullptr && !area.isEmpty()) {
        // A top-down DIB of just the rows to paint, starting at the first of
        // them: drawn whole, whichever corner the call counts rows from.
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = pixels.getWidth();
        info.bmiHeader.biHeight = -area.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        const auto rows = static_cast<UINT>(area.height());
        SetDIBitsToDevice(context, area.left, area.top, static_cast<DWORD>(area.width()), rows,
                          area.left, 0, 0, rows, pixels.row(area.top), &info, DIB_RGB_COLORS);
    }
    EndPaint(handle, &paintStruct);
}

void Win32ChildWindow::press(unsigned button, std::uintptr_t wParam, std::intptr_t lParam) {
    if (pressed == 0) {
        SetCapture(static_cast<HWND>(hwnd));
    }
    pressed |= button;
    lastPoint = pointOf(lParam);
    frame->onMouseDown(lastPoint, button | modifiers(wParam));
}

void Win32ChildWindow::release(unsigned button, std::uintptr_t wParam, std::intptr_t lParam) {
    if ((pressed & button) == 0) {
        return;
    }
    // Cleared before the capture goes, so that the capture's end finds no
    // drag left to close.
    pressed &= ~button;
    lastPoint = pointOf(lParam);
    if (pressed == 0) {
        ReleaseCapture();
    }
    frame->onMouseUp(lastPoint, button | modifiers(wParam));
}

void Win32ChildWindow::endDrag() {
    for (const unsigned button : {kLButton, kMButton, kRButton}) {
        if ((pressed & button) != 0) {
            pressed &= ~button;
            frame->onMouseUp(lastPoint, button);
        }
    }
}

} // namespace quor::gui
