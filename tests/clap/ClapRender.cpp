// quor-clap-render: loads a Quor.clap by path, as a host does, and plays a
// fixed scenario through it: notes and parameter moves inside blocks, every
// pass type, slope and delay feedback mode, a tempo change from the
// transport, blocks of changing size. Writes the audio as interleaved
// float32 (the raw form compare_raw.py reads) and, with --texts, every
// parameter's info and texts in several filter modes. The same source builds
// for Linux (dlopen) and Windows (LoadLibrary), so the Windows build's
// Quor.clap under wine can be compared with the Linux one.
//
// Usage: quor-clap-render MODULE OUT.raw [--texts OUT.txt]
// Exit codes: 0 done, 1 the module failed, 2 bad usage.

#include "clap/ClapAbi.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#ifdef _WIN32
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace {

constexpr double kRate = 44100.0;
// Promised to activate() as the largest block and used to size the buffers, so no entry of sizes
// in main may exceed it.
constexpr std::uint32_t kMaxBlock = 2048;

// Returns null if the module can't be loaded or doesn't export clap_entry. The symbol is a struct,
// not a function, so its address is the result. The module's handle is dropped, which leaves it
// loaded until the program ends.
const void* loadEntry(const char* path) {
#ifdef _WIN32
    HMODULE module = LoadLibraryA(path);
    if (module == nullptr) {
        return nullptr;
    }
    return reinterpret_cast<const void*>(GetProcAddress(module, "clap_entry"));
#else
    void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
    return module != nullptr ? dlsym(module, "clap_entry") : nullptr;
#endif
}

// One block's events, each in storage of its own.
struct Events {
    // 64-bit words keep each event aligned for the doubles inside it. When the outer vector grows,
    // the inner ones are moved but their data stays put.
    std::vector<std::vector<std::uint64_t>> stored;
    // The list's context is this very object, so an Events must stay where it was made: in a copy,
    // the list would still read from the original.
    clap_input_events list{
        this,
        [](const clap_input_events* l) {
            return static_cast<std::uint32_t>(static_cast<const Events*>(l->ctx)->stored.size());
        },
        [](const clap_input_events* l, std::uint32_t i) {
            const auto& s = static_cast<const Events*>(l->ctx)->stored;
            return i < s.size() ? reinterpret_cast<const clap_event_header*>(s[i].data()) : nullptr;
        }};
    // Copies the event's bytes into whole words, rounding up: 41 bytes would take 6 words. The
    // event must be plain data with its header first, because the list hands it out as a
    // clap_event_header. Events are returned in the order added, so callers add them in order of
    // time, as CLAP requires.
    template <typename E> void add(const E& event) {
        std::vector<std::uint64_t> bytes((sizeof event + 7) / 8);
        std::memcpy(bytes.data(), &event, sizeof event);
        stored.push_back(std::move(bytes));
    }
    void note(std::uint16_t type, std::uint32_t time, std::int16_t key, double velocity) {
        clap_event_note e{};
        e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
        e.note_id = -1;
        e.channel = 0;
        e.key = key;
        e.velocity = velocity;
        add(e);
    }
    void param(std::uint32_t time, clap_id id, double value) {
        clap_event_param_value e{};
        e.header = {sizeof e, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
        e.param_id = id;
        // In CLAP, -1 in these four fields matches anything, so the value applies to the whole
        // plug-in and not to one note.
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = value;
        add(e);
    }
};

// Printing the bits makes two output files comparable without any decimal rounding: 1.0 is written
// as 3ff0000000000000.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Writes each parameter's info, then takes values across its range to text and back. The texts
// depend on the plug-in's current state, which is why main calls this once for each pass type.
void writeTexts(FILE* out, const clap_plugin* plugin, const clap_plugin_params* params) {
    const std::uint32_t count = params->count(plugin);
    for (std::uint32_t i = 0; i < count; ++i) {
        clap_param_info info{};
        if (!params->get_info(plugin, i, &info)) {
            std::fprintf(out, "%u: no info\n", i);
            continue;
        }
        double value = 0.0;
        params->get_value(plugin, info.id, &value);
        std::fprintf(out,
                     "%u id=%u flags=%u name=\"%s\" min=%016" PRIx64 " max=%016" PRIx64
                     " default=%016" PRIx64 " value=%016" PRIx64 "\n",
                     i, info.id, info.flags, info.name, bitsOf(info.min_value),
                     bitsOf(info.max_value), bitsOf(info.default_value), bitsOf(value));
        // A maximum above 1 is treated as a count of whole steps: a range of 0 to 3 is tried at 0,
        // 1, 2 and 3. Other ranges are cut into eighths, giving nine values from the minimum to
        // the maximum.
        const int steps = info.max_value > 1.0 ? static_cast<int>(info.max_value) : 8;
        for (int s = 0; s <= steps; ++s) {
            const double v = info.min_value + (info.max_value - info.min_value) * s / steps;
            char text[CLAP_NAME_SIZE] = {};
            const bool shown = params->value_to_text(plugin, info.id, v, text, sizeof text);
            // Stays at -1.0 when there is no text to parse, so an unparsed line still prints a
            // definite value.
            double back = -1.0;
            const bool parsed = shown && params->text_to_value(plugin, info.id, text, &back);
            std::fprintf(out, "  %016" PRIx64 " -> \"%s\" -> %s%016" PRIx64 "\n", bitsOf(v),
                         shown ? text : "<none>", parsed ? "" : "unparsed ", bitsOf(back));
        }
    }
}

} // namespace

// Takes the plug-in through its life in the order CLAP demands: entry init, factory, create, init,
// activate, start processing, then the blocks, and the same steps undone at the end. The texts are
// written first if asked for, then the audio.
int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--texts") == 0)) {
        std::fprintf(stderr, "usage: quor-clap-render MODULE OUT.raw [--texts OUT.txt]\n");
        return 2;
    }
    const auto* entry = static_cast<const clap_plugin_entry*>(loadEntry(argv[1]));
    if (entry == nullptr || !entry->init(argv[1])) {
        std::fprintf(stderr, "quor-clap-render: no clap_entry in %s\n", argv[1]);
        return 1;
    }
    const auto* factory =
        static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    clap_host host{};
    host.clap_version = kClapVersion;
    host.name = "quor-clap-render";
    host.vendor = "Varnel";
    host.url = "";
    host.version = "1";
    // The host offers no extensions and the request callbacks below do nothing, so the plug-in has
    // to play the scenario without any help from a main thread.
    host.get_extension = [](const clap_host*, const char*) -> const void* { return nullptr; };
    host.request_restart = [](const clap_host*) {};
    host.request_process = [](const clap_host*) {};
    host.request_callback = [](const clap_host*) {};
    const clap_plugin* plugin =
        factory != nullptr ? factory->create_plugin(factory, &host, "com.varnel.quor") : nullptr;
    if (plugin == nullptr || !plugin->init(plugin)) {
        std::fprintf(stderr, "quor-clap-render: the plug-in was not made\n");
        return 1;
    }
    const auto* params =
        static_cast<const clap_plugin_params*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
    if (params == nullptr || !plugin->activate(plugin, kRate, 1, kMaxBlock) ||
        !plugin->start_processing(plugin)) {
        std::fprintf(stderr, "quor-clap-render: no params, or not activated\n");
        return 1;
    }

    if (argc == 5) {
        FILE* texts = std::fopen(argv[4], "wb");
        if (texts == nullptr) {
            return 1;
        }
        // Steps of 1.0 are exact in a double, so the loop runs for exactly 0, 1, 2 and 3.
        for (double pass = 0.0; pass <= 3.0; pass += 1.0) {
            Events events;
            events.param(0, 502, pass);
            // flush applies the change without rendering audio, so the texts can be read in each
            // mode before the first block.
            params->flush(plugin, &events.list, nullptr);
            std::fprintf(texts, "== pass type %g\n", pass);
            writeTexts(texts, plugin, params);
        }
        Events back;
        // Puts the pass type back to 0, so the audio doesn't begin in the last mode the texts
        // used.
        back.param(0, 502, 0.0);
        params->flush(plugin, &back.list, nullptr);
        std::fclose(texts);
    }

    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        return 1;
    }
    std::vector<float> left(kMaxBlock);
    std::vector<float> right(kMaxBlock);
    std::vector<float> interleaved(2 * kMaxBlock);
    float* channels[2] = {left.data(), right.data()};
    // Two channels of 32-bit float; the 64-bit pointer stays null. The same buffers serve every
    // block, so each block's samples must be written out before the next process call.
    clap_audio_buffer buffer{channels, nullptr, 2, 0, 0};
    clap_event_transport transport{};
    transport.header = {sizeof transport, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    transport.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_IS_PLAYING;
    const std::uint32_t sizes[] = {512, 64, 2048, 1, 777, 1024, 300, 2000};
    const int keys[] = {45, 52, 57, 60, 64, 40, 69, 48};
    // The eight sizes add up to 6726 frames and are gone through 20 times: 134520 frames, about 3
    // seconds, or 1076160 bytes in the file.
    for (int block = 0; block < 160; ++block) {
        const std::uint32_t frames = sizes[block % 8];
        Events events;
        if (block == 0) {
            events.param(0, 601, 1.0);  // delay on
            events.param(0, 606, 0.35); // mix
            events.param(0, 201, 3.0);  // osc 2 saw
            events.param(0, 504, 0.6);  // cutoff
            events.param(0, 505, 0.7);  // resonance
        }
        // A note starts in every tenth block and ends seven blocks later. Both blocks give the
        // same block / 10 and so the same key: block 10 starts key 52 at frame 682 of 2048, and
        // block 17 ends it at frame 32 of 64.
        if (block % 10 == 0) {
            events.note(CLAP_EVENT_NOTE_ON, frames / 3,
                        static_cast<std::int16_t>(keys[(block / 10) % 8]),
                        0.3 + 0.07 * (block % 7));
        }
        if (block % 10 == 7) {
            events.note(CLAP_EVENT_NOTE_OFF, frames / 2,
                        static_cast<std::int16_t>(keys[(block / 10) % 8]), 0.0);
        }
        // Runs in blocks 5, 25 and so on up to 145, one stage each. Stage 5 gives pass type 1,
        // slope 2, width 0.7, feedback mode 2 and delay time 5. The changes at a quarter of the
        // block are added before those at half, which keeps the list in order of time.
        if (block % 20 == 5) {
            const int stage = block / 20;                     // 0..7
            events.param(frames / 4, 502, stage % 4);         // pass type
            events.param(frames / 4, 503, (stage / 2) % 3);   // slope
            events.param(frames / 4, 506, 0.2 + 0.1 * stage); // width
            events.param(frames / 2, 603, stage % 3);         // feedback mode
            events.param(frames / 2, 602, stage % 8);         // delay time
        }
        if (block % 4 == 2) {
            // Moves the cutoff on the block's last frame, 2047 or 299 for the sizes this condition
            // meets, so the change governs just one sample of its own block. It is added last
            // because no other event comes later.
            events.param(frames - 1 > 0 ? frames - 1 : 0, 504, 0.3 + 0.05 * (block % 11));
        }
        // The tempo drops halfway through the blocks, while the delay is on, so the change of
        // delay length is part of the recording.
        transport.tempo = block < 80 ? 140.0 : 97.0;
        clap_process process{};
        // -1 tells the plug-in that no steady time is available.
        process.steady_time = -1;
        process.frames_count = frames;
        process.transport = &transport;
        process.audio_outputs = &buffer;
        process.audio_outputs_count = 1;
        process.in_events = &events.list;
        if (plugin->process(plugin, &process) != CLAP_PROCESS_CONTINUE) {
            std::fprintf(stderr, "quor-clap-render: process failed\n");
            return 1;
        }
        for (std::uint32_t i = 0; i < frames; ++i) {
            interleaved[2 * i] = left[i];
            interleaved[2 * i + 1] = right[i];
        }
        // Writes only this block's part; beyond it the buffer still holds samples from an earlier,
        // longer block.
        std::fwrite(interleaved.data(), sizeof(float), 2 * frames, out);
    }
    std::fclose(out);
    // Processing must stop before deactivation, and the plug-in must be destroyed before deinit
    // closes the entry it came from.
    plugin->stop_processing(plugin);
    plugin->deactivate(plugin);
    plugin->destroy(plugin);
    entry->deinit();
    return 0;
}
