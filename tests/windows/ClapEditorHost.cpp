// quor-clap-editor-host: opens Quor.clap's editor as a Windows CLAP host
// does, and checks what a user would see and do. The host creates the GUI
// for the win32 API, gives it a top-level window of its own as the parent
// and drives it with its timer support (the loop calls on_timer every 15 ms,
// between window messages); it records what the plug-in asks of it.
//   - takes a screenshot of the window's client area from the screen (GDI),
//     for the caller to compare with the offscreen picture of the same state;
//   - clicks (real mouse input, through the window system) on one light,
//     flushes the parameters as the plug-in asks (request_flush) and checks
//     that the host heard a gesture begin, the light's new value and the
//     gesture's end, as output events;
//   - takes a second screenshot after the click.
// Screenshots are binary PPM files (P6), the plain RGB pixels.
// With --display-scale the host is DPI-aware and its display is at that
// scale (the caller sets the prefix's DPI): the host's own set_scale must be
// refused, as the win32 API leaves the scale to the window, and the plug-in
// must find the window's DPI itself and ask the host (request_resize) for
// the size of the panel at it. (--scale has no meaning here: a win32 CLAP
// host has no scale to give.)
//
// Usage: quor-clap-editor-host.exe QUOR.clap --shot BEFORE.ppm [--patch FILE]...
//            [--display-scale FACTOR] [--click X,Y --parameter ID --shot-after AFTER.ppm]
// Exit code 0 when the window opened, the shots were written and the click
// did what it should.

#include "clap/ClapAbi.h"
#include "core/ParameterTable.h"
#include "host/HostError.h"
#include "host/SettingApplier.h"
#include "tests/windows/EditorHostWindow.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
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
    "usage: quor-clap-editor-host QUOR.clap --shot BEFORE.ppm [--patch FILE]... "
    "[--display-scale FACTOR] [--click X,Y --parameter ID --shot-after AFTER.ppm]";

// What the plug-in asked of the host, and what it sent.
struct HostRecord {
    std::vector<clap_id> timers;
    int flushRequests = 0;
    std::vector<std::string> output;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> resizeRequests;
    // The window the editor is in, which a resize request resizes.
    quor::wintest::HostWindow* window = nullptr;
};
HostRecord record;

const void* hostExtension(const clap_host*, const char* id) {
    static const clap_host_timer_support timers{
        [](const clap_host*, std::uint32_t, clap_id* timer) {
            *timer = static_cast<clap_id>(record.timers.size() + 1);
            record.timers.push_back(*timer);
            return true;
        },
        [](const clap_host*, clap_id) { return true; },
    };
    static const clap_host_params params{
        [](const clap_host*, clap_param_rescan_flags) {},
        [](const clap_host*, clap_id, clap_param_clear_flags) {},
        [](const clap_host*) { ++record.flushRequests; },
    };
    static const clap_host_gui gui{
        [](const clap_host*) {},
        [](const clap_host*, std::uint32_t width, std::uint32_t height) {
            record.resizeRequests.emplace_back(width, height);
            if (record.window != nullptr) {
                record.window->resize(static_cast<int>(width), static_cast<int>(height));
            }
            return true;
        },
        [](const clap_host*) { return false; },
        [](const clap_host*) { return false; },
        [](const clap_host*, bool) {},
    };
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) {
        return &timers;
    }
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) {
        return &gui;
    }
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) {
        return &params;
    }
    return nullptr;
}

// One list of parameter values for flush.
struct ParamEvents {
    std::vector<clap_event_param_value> events;
    clap_input_events list{this,
                           [](const clap_input_events* l) {
                               return static_cast<std::uint32_t>(
                                   static_cast<const ParamEvents*>(l->ctx)->events.size());
                           },
                           [](const clap_input_events* l, std::uint32_t i) {
                               return &static_cast<const ParamEvents*>(l->ctx)->events[i].header;
                           }};
    void add(clap_id id, double value) {
        clap_event_param_value e{};
        e.header = {sizeof e, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = id;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = value;
        events.push_back(e);
    }
};

const clap_output_events outputEvents{
    nullptr, [](const clap_output_events*, const clap_event_header* event) {
        if (event->type == CLAP_EVENT_PARAM_VALUE) {
            const auto& value = *reinterpret_cast<const clap_event_param_value*>(event);
            record.output.push_back("value " + std::to_string(value.param_id) + " " +
                                    std::to_string(value.value));
        } else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                   event->type == CLAP_EVENT_PARAM_GESTURE_END) {
            const auto& gesture = *reinterpret_cast<const clap_event_param_gesture*>(event);
            record.output.push_back(
                std::string(event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin " : "end ") +
                std::to_string(gesture.param_id));
        }
        return true;
    }};

// The host's main loop for a while: messages, the plug-in's timer about every
// 15 ms, and a flush whenever the plug-in asked for one.
void runHostLoop(const clap_plugin* plugin, const clap_plugin_params* params,
                 const clap_plugin_timer_support* timer, std::chrono::milliseconds length) {
    int flushed = 0;
    const ParamEvents none;
    const auto end = std::chrono::steady_clock::now() + length;
    while (std::chrono::steady_clock::now() < end) {
        quor::wintest::pumpMessages();
        for (const clap_id id : record.timers) {
            timer->on_timer(plugin, id);
        }
        if (record.flushRequests > flushed) {
            flushed = record.flushRequests;
            params->flush(plugin, &none.list, &outputEvents);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
    }
}

// A patch's normalised value as the CLAP value of the same setting.
double clapValue(quor::ParameterIndex index, float normalised) {
    const quor::Parameter& row = quor::parameterTable[static_cast<std::size_t>(index)];
    if (row.kind == quor::ParameterKind::list) {
        return std::round(static_cast<double>(normalised) *
                          static_cast<double>(row.entries.size() - 1));
    }
    return static_cast<double>(normalised);
}

int run(const EditorHostOptions& options) {
    if (options.scale > 0.0) {
        throw HostError("a win32 CLAP host gives no scale: --display-scale instead");
    }
    if (options.displayScale > 0.0) {
        quor::wintest::becomeDpiAware();
    }
    HMODULE module = LoadLibraryA(options.plugin.c_str());
    if (module == nullptr) {
        throw HostError("cannot load " + options.plugin);
    }
    const auto* entry =
        reinterpret_cast<const clap_plugin_entry*>(GetProcAddress(module, "clap_entry"));
    if (entry == nullptr || !entry->init(options.plugin.c_str())) {
        throw HostError("no clap_entry");
    }
    const auto* factory =
        static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    clap_host host{};
    host.clap_version = kClapVersion;
    host.name = "quor-clap-editor-host";
    host.vendor = "Varnel";
    host.url = "";
    host.version = "1";
    host.get_extension = hostExtension;
    host.request_restart = [](const clap_host*) {};
    host.request_process = [](const clap_host*) {};
    host.request_callback = [](const clap_host*) {};
    const clap_plugin* plugin = factory->create_plugin(factory, &host, "com.varnel.quor");
    if (plugin == nullptr || !plugin->init(plugin)) {
        throw HostError("the plug-in was not made");
    }
    const auto* params =
        static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    const auto* gui =
        static_cast<const clap_plugin_gui*>(plugin->get_extension(plugin, CLAP_EXT_GUI));
    const auto* timer = static_cast<const clap_plugin_timer_support*>(
        plugin->get_extension(plugin, CLAP_EXT_TIMER_SUPPORT));
    if (params == nullptr || gui == nullptr || timer == nullptr) {
        throw HostError("no params, gui or timer-support extension");
    }
    // The patch as quor-render and quor-editor-png read it: names, units and
    // the filter mode first.
    ParamEvents patch;
    quor::SettingApplier::apply(quor::wintest::loadPatches(options.patches),
                                [&patch](quor::ParameterIndex index, float value) {
                                    patch.add(
                                        quor::parameterTable[static_cast<std::size_t>(index)].id,
                                        clapValue(index, value));
                                });
    params->flush(plugin, &patch.list, &outputEvents);

    if (!gui->is_api_supported(plugin, CLAP_WINDOW_API_WIN32, false) ||
        !gui->create(plugin, CLAP_WINDOW_API_WIN32, false)) {
        throw HostError("the plug-in offers no embedded win32 GUI");
    }
    int failures = 0;
    if (options.displayScale > 0.0 && gui->set_scale(plugin, options.displayScale)) {
        std::cout << "FAIL: set_scale was taken for the win32 API\n";
        ++failures;
    }
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    if (!gui->get_size(plugin, &width, &height)) {
        throw HostError("the plug-in gives no editor size");
    }
    std::cout << "editor size " << width << " x " << height << "\n";

    quor::wintest::HostWindow window(static_cast<int>(width), static_cast<int>(height));
    record.window = &window;
    clap_window parent{};
    parent.api = CLAP_WINDOW_API_WIN32;
    parent.win32 = window.handle();
    if (!gui->set_parent(plugin, &parent) || !gui->show(plugin)) {
        throw HostError("the editor did not open in the window");
    }
    runHostLoop(plugin, params, timer, std::chrono::milliseconds(1500));
    if (!gui->get_size(plugin, &width, &height)) {
        throw HostError("the plug-in gives no editor size");
    }
    std::cout << "editor size in the window " << width << " x " << height << "; resizes asked:";
    for (const auto& [askedWidth, askedHeight] : record.resizeRequests) {
        std::cout << " " << askedWidth << " x " << askedHeight;
    }
    std::cout << "\n";
    if (options.displayScale > 0.0) {
        const POINT expected = quor::wintest::editorSizeAt(options.displayScale);
        if (width != static_cast<std::uint32_t>(expected.x) ||
            height != static_cast<std::uint32_t>(expected.y) || record.resizeRequests.empty() ||
            record.resizeRequests.back() != std::make_pair(width, height)) {
            std::cout << "FAIL: the editor did not take the window's DPI and ask for its size\n";
            ++failures;
        }
    }
    window.screenshot(options.shot);
    std::cout << "screenshot: " << options.shot << "\n";

    if (options.click) {
        double before = -1.0;
        params->get_value(plugin, *options.parameter, &before);
        record.output.clear();
        window.click(*options.click);
        runHostLoop(plugin, params, timer, std::chrono::milliseconds(1500));
        double after = -1.0;
        params->get_value(plugin, *options.parameter, &after);
        std::cout << "parameter " << *options.parameter << ": " << before << " -> " << after
                  << "\nthe plug-in told the host:";
        for (const std::string& event : record.output) {
            std::cout << " [" << event << "]";
        }
        std::cout << "\n";
        const std::string id = std::to_string(*options.parameter);
        const std::vector<std::string> expected{
            "begin " + id, "value " + id + " " + std::to_string(1.0 - before), "end " + id};
        if (after != 1.0 - before) {
            std::cout << "FAIL: the click did not flip the light's parameter\n";
            ++failures;
        }
        if (record.output != expected) {
            std::cout << "FAIL: expected exactly [begin] [value] [end] for parameter " << id
                      << "\n";
            ++failures;
        }
        if (record.flushRequests == 0) {
            std::cout << "FAIL: the plug-in never asked for a flush\n";
            ++failures;
        }
        window.screenshot(options.shotAfter);
        std::cout << "screenshot after the click: " << options.shotAfter << "\n";
    }
    gui->destroy(plugin);
    record.window = nullptr;
    runHostLoop(plugin, params, timer, std::chrono::milliseconds(100));
    plugin->destroy(plugin);
    entry->deinit();
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    try {
        return run(EditorHostOptions::parse(argc, argv, kUsage));
    } catch (const std::exception& error) {
        std::cerr << "quor-clap-editor-host: " << error.what() << "\n";
        return 1;
    }
}
