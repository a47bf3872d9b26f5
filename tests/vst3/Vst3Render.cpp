// quor-vst3-render: loads a Quor.vst3 bundle by path through the VST 3 test
// host, as a host does, and plays a fixed scenario through it: notes and
// parameter queues inside blocks, every pass type, slope and delay feedback
// mode, a tempo change from the process context, blocks of changing size.
// Writes the audio as interleaved float32 (the raw form compare_raw.py
// reads) and, with --texts, every parameter's info and texts in several
// filter modes. The same source builds for Linux (dlopen) and Windows
// (LoadLibrary), so the Windows bundle under wine can be compared with the
// Linux one. It first checks the factory's class ids byte by byte in this
// platform's layout.
//
// Usage: quor-vst3-render BUNDLE OUT.raw [--texts OUT.txt]
// Exit codes: 0 done, 1 the module failed, 2 bad usage.

#include "tests/vst3/Vst3TestHost.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace quor::vst3test;

std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

void writeTexts(FILE* out, const Vst3TestHost& host) {
    const int32 count = host.parameterCount();
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (host.controller()->getParameterInfo(i, info) != kResultOk) {
            std::fprintf(out, "%d: no info\n", i);
            continue;
        }
        std::fprintf(out,
                     "%d id=%u flags=%d steps=%d title=\"%s\" short=\"%s\" units=\"%s\""
                     " default=%016" PRIx64 " value=%016" PRIx64 "\n",
                     i, info.id, info.flags, info.stepCount, toUtf8(info.title).c_str(),
                     toUtf8(info.shortTitle).c_str(), toUtf8(info.units).c_str(),
                     bitsOf(info.defaultNormalizedValue), bitsOf(host.value(info.id)));
        const int steps = info.stepCount > 0 ? info.stepCount : 8;
        for (int s = 0; s <= steps; ++s) {
            const double v = static_cast<double>(s) / steps;
            const std::string text = host.text(info.id, v);
            const std::optional<double> back = host.parse(info.id, text);
            std::fprintf(out, "  %016" PRIx64 " -> \"%s\" -> %s%016" PRIx64 "\n", bitsOf(v),
                         text.c_str(), back ? "" : "unparsed ", bitsOf(back.value_or(-1.0)));
        }
    }
}

// The factory's class ids, as bytes, against the GUIDs written out for this
// platform: on Windows the COM layout (the first three groups
// little-endian), elsewhere the GUID's bytes in order.
bool classIdsAreRight(const Vst3TestHost& host) {
#ifdef _WIN32
    const char* expected[] = {"D812EE4F028FEE4AB27093D0ECD6C379",
                              "7AFBF17BF8B8D349B5036766CE3C95BE"};
#else
    const char* expected[] = {"4FEE12D88F024AEEB27093D0ECD6C379",
                              "7BF1FB7AB8F849D3B5036766CE3C95BE"};
#endif
    for (int32 i = 0; i < 2; ++i) {
        PClassInfo info{};
        if (host.factory()->getClassInfo(i, &info) != kResultOk) {
            return false;
        }
        std::string hex;
        char two[3];
        for (const char byte : info.cid) {
            std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(byte));
            hex += two;
        }
        if (hex != expected[i]) {
            std::fprintf(stderr, "quor-vst3-render: class %d has id %s, not %s\n", i, hex.c_str(),
                         expected[i]);
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 5 && std::strcmp(argv[3], "--texts") == 0)) {
        std::fprintf(stderr, "usage: quor-vst3-render BUNDLE OUT.raw [--texts OUT.txt]\n");
        return 2;
    }
    Vst3TestHost host(argv[1], Vst3TestHost::Options{});
    if (!host.ok() || host.start(44100.0, 2048) != kResultOk) {
        std::fprintf(stderr, "quor-vst3-render: %s\n",
                     host.ok() ? "the processor was not started" : host.error().c_str());
        return 1;
    }
    if (!classIdsAreRight(host)) {
        return 1;
    }
    constexpr ParamID kPassType = 502;
    if (argc == 5) {
        FILE* texts = std::fopen(argv[4], "wb");
        if (texts == nullptr) {
            return 1;
        }
        for (int pass = 0; pass <= 3; ++pass) {
            host.controller()->setParamNormalized(kPassType, pass / 3.0);
            std::fprintf(texts, "== pass type %d\n", pass);
            writeTexts(texts, host);
        }
        host.controller()->setParamNormalized(kPassType, 0.0);
        std::fclose(texts);
    }

    FILE* out = std::fopen(argv[2], "wb");
    if (out == nullptr) {
        return 1;
    }
    std::vector<float> interleaved(2 * 2048);
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.sampleRate = 44100.0;
    const int32 sizes[] = {512, 64, 2048, 1, 777, 1024, 300, 2000};
    const int16 keys[] = {45, 52, 57, 60, 64, 40, 69, 48};
    for (int block = 0; block < 160; ++block) {
        const int32 frames = sizes[block % 8];
        EventList events;
        ParameterChanges changes;
        if (block == 0) {
            changes.add(601, 0, 1.0);       // delay on
            changes.add(606, 0, 0.35);      // mix
            changes.add(201, 0, 3.0 / 4.0); // osc 2 saw
            changes.add(504, 0, 0.6);       // cutoff
            changes.add(505, 0, 0.7);       // resonance
        }
        if (block % 10 == 0) {
            events.noteOn(frames / 3, keys[(block / 10) % 8],
                          static_cast<float>(0.3 + 0.07 * (block % 7)));
        }
        if (block % 10 == 7) {
            events.noteOff(frames / 2, keys[(block / 10) % 8]);
        }
        if (block % 20 == 5) {
            const int stage = block / 20;                          // 0..7
            changes.add(502, frames / 4, (stage % 4) / 3.0);       // pass type
            changes.add(503, frames / 4, ((stage / 2) % 3) / 2.0); // slope
            changes.add(506, frames / 4, 0.2 + 0.1 * stage);       // width
            changes.add(603, frames / 2, (stage % 3) / 2.0);       // feedback mode
            changes.add(602, frames / 2, (stage % 8) / 7.0);       // delay time
        }
        if (block % 4 == 2) {
            changes.add(504, frames / 5, 0.3 + 0.05 * (block % 11));
            changes.add(504, frames - 1, 0.35 + 0.05 * (block % 7));
        }
        context.tempo = block < 80 ? 140.0 : 97.0;
        if (host.process(frames, &events, &changes, &context) != kResultOk) {
            std::fprintf(stderr, "quor-vst3-render: process failed\n");
            return 1;
        }
        context.projectTimeSamples += frames;
        for (int32 i = 0; i < frames; ++i) {
            interleaved[static_cast<std::size_t>(2 * i)] = host.left[static_cast<std::size_t>(i)];
            interleaved[static_cast<std::size_t>(2 * i + 1)] =
                host.right[static_cast<std::size_t>(i)];
        }
        std::fwrite(interleaved.data(), sizeof(float), static_cast<std::size_t>(2 * frames), out);
    }
    std::fclose(out);
    return 0;
}
