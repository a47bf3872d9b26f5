// quor-vst3-editor-host: opens the Quor.vst3 bundle's editor as a Windows
// VST 3 host does, through the VST 3 test host (tests/vst3/Vst3TestHost):
// the controller's view attached to a top-level window of the host's own
// ("HWND"), the host's message loop running (the view's heartbeat is a
// timer on that loop). It checks what a user would see and do:
//   - takes a screenshot of the window's client area from the screen (GDI),
//     for the caller to compare with the offscreen picture of the same state;
//   - clicks (real mouse input, through the window system) on one light and
//     checks that the host heard beginEdit, performEdit with the light's
//     new value and endEdit, and that the controller holds the new value;
//   - takes a second screenshot after the click.
// Screenshots are binary PPM files (P6), the plain RGB pixels.
// With --scale the host gives the view that content scale factor before it
// asks for the size, as a host on a monitor of that scale does. With
// --display-scale the host is DPI-aware on a display of that scale (the
// caller sets the prefix's DPI) and gives no factor: the view must find the
// window's DPI itself and ask the frame (resizeView) for the size at it.
//
// Usage: quor-vst3-editor-host.exe QUOR.vst3 --shot BEFORE.ppm [--patch FILE]...
//            [--scale FACTOR | --display-scale FACTOR]
//            [--click X,Y --parameter ID --shot-after AFTER.ppm]
// Exit code 0 when the window opened, the shots were written and the click
// did what it should.

#include "core/ParameterTable.h"
#include "host/HostError.h"
#include "host/SettingApplier.h"
#include "tests/vst3/Vst3TestHost.h"
#include "tests/windows/EditorHostWindow.h"

#include <chrono>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using quor::HostError;
using quor::wintest::EditorHostOptions;
using namespace quor::vst3test;

constexpr const char* kUsage =
    "usage: quor-vst3-editor-host QUOR.vst3 --shot BEFORE.ppm [--patch FILE]... "
    "[--scale FACTOR | --display-scale FACTOR] "
    "[--click X,Y --parameter ID --shot-after AFTER.ppm]";

// The host's main loop for a while: window messages, which carry the view's timer.
void runHostLoop(std::chrono::milliseconds length) {
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        quor::wintest::pumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

std::string describe(const HostCall& call) {
    switch (call.kind) {
    case HostCall::begin:
        return "begin " + std::to_string(call.id);
    case HostCall::perform:
        return "perform " + std::to_string(call.id) + " " + std::to_string(call.value);
    case HostCall::end:
        return "end " + std::to_string(call.id);
    case HostCall::restart:
        return "restart " + std::to_string(call.flags);
    }
    return "?";
}

int run(const EditorHostOptions& options) {
    if (options.displayScale > 0.0) {
        quor::wintest::becomeDpiAware();
    }
    Vst3TestHost host(options.plugin, Vst3TestHost::Options{});
    if (!host.ok()) {
        throw HostError("cannot load " + options.plugin + ": " + host.error());
    }
    if (host.start(44100.0) != kResultOk) {
        throw HostError("the processor did not start");
    }
    // The patch on both sides, as a host sends automation.
    ParameterChanges patch;
    quor::SettingApplier::apply(
        quor::wintest::loadPatches(options.patches), [&](quor::ParameterIndex index, float value) {
            const ParamID id = quor::parameterTable[static_cast<std::size_t>(index)].id;
            host.controller()->setParamNormalized(id, value);
            patch.add(id, 0, value);
        });
    host.process(64, nullptr, &patch);

    const Ref<IPlugView> view(host.controller()->createView(kEditor));
    if (!view || view->isPlatformTypeSupported(kPlatformTypeHWND) != kResultTrue) {
        throw HostError("the controller offers no HWND view");
    }
    if (options.scale > 0.0) {
        const Ref<IPlugViewContentScaleSupport> scaling =
            view.query<IPlugViewContentScaleSupport>();
        if (!scaling ||
            scaling->setContentScaleFactor(static_cast<float>(options.scale)) != kResultTrue) {
            throw HostError("the view takes no content scale factor");
        }
    }
    ViewRect size{};
    if (view->getSize(&size) != kResultOk) {
        throw HostError("the view gives no size");
    }
    const int width = size.right - size.left;
    const int height = size.bottom - size.top;
    std::cout << "editor size " << width << " x " << height << "\n";
    quor::wintest::HostWindow window(width, height);
    // The frame grants a resize as a host does: its window first.
    host.frame.onResize = [&window](int newWidth, int newHeight) {
        window.resize(newWidth, newHeight);
    };
    view->setFrame(&host.frame);
    if (view->attached(window.handle(), kPlatformTypeHWND) != kResultOk) {
        throw HostError("the view did not open in the window");
    }
    runHostLoop(std::chrono::milliseconds(1500));
    int failures = 0;
    if (view->getSize(&size) != kResultOk) {
        throw HostError("the view gives no size");
    }
    std::cout << "editor size in the window " << size.right - size.left << " x "
              << size.bottom - size.top << "; resizes asked:";
    for (const auto& [askedWidth, askedHeight] : host.frame.resizes) {
        std::cout << " " << askedWidth << " x " << askedHeight;
    }
    std::cout << "\n";
    if (options.displayScale > 0.0) {
        const POINT expected = quor::wintest::editorSizeAt(options.displayScale);
        if (size.right - size.left != expected.x || size.bottom - size.top != expected.y ||
            host.frame.resizes.empty() ||
            host.frame.resizes.back() !=
                std::make_pair(static_cast<int32>(expected.x), static_cast<int32>(expected.y))) {
            std::cout << "FAIL: the view did not take the window's DPI and ask for its size\n";
            ++failures;
        }
    }
    window.screenshot(options.shot);
    std::cout << "screenshot: " << options.shot << "\n";

    if (options.click) {
        const ParamID id = *options.parameter;
        const double before = host.value(id);
        host.handler.clear();
        window.click(*options.click);
        runHostLoop(std::chrono::milliseconds(1500));
        const double after = host.value(id);
        std::cout << "parameter " << id << ": " << before << " -> " << after
                  << "\nthe plug-in told the host:";
        std::vector<std::string> heard;
        for (const HostCall& call : host.handler.calls()) {
            heard.push_back(describe(call));
            std::cout << " [" << heard.back() << "]";
        }
        std::cout << "\n";
        const std::vector<std::string> expected{describe({HostCall::begin, id, 0.0, 0}),
                                                describe({HostCall::perform, id, 1.0 - before, 0}),
                                                describe({HostCall::end, id, 0.0, 0})};
        if (after != 1.0 - before) {
            std::cout << "FAIL: the click did not flip the light's parameter\n";
            ++failures;
        }
        if (heard != expected) {
            std::cout << "FAIL: expected exactly [begin] [perform] [end] for parameter " << id
                      << "\n";
            ++failures;
        }
        window.screenshot(options.shotAfter);
        std::cout << "screenshot after the click: " << options.shotAfter << "\n";
    }
    view->removed();
    view->setFrame(nullptr);
    host.frame.onResize = nullptr;
    runHostLoop(std::chrono::milliseconds(100));
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(EditorHostOptions::parse(argc, argv, kUsage));
    } catch (const std::exception& error) {
        std::cerr << "quor-vst3-editor-host: " << error.what() << "\n";
        return 1;
    }
}
