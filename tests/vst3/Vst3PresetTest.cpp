// The factory bank through VST 3: a program list on the root unit
// (IUnitInfo) and a program-change parameter; selecting a program sets every
// parameter in the controller and, through the parameter queue, in the
// component, which then plays the instrument's sound.
#include "Vst3TestHost.h"

#include "bank/FactoryBank.h"
#include "tests/bank/TestPhrase.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3Programs.h"
#include "vst3/Vst3Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

namespace quor::vst3test {
namespace {

using quor::testing::TestPhrase;

// Narrows each UTF-16 unit to one char, which is exact only for ASCII text. The loop ends at the
// zero unit, so the text must be terminated; the callers start from zero-filled String128 buffers.
std::string ascii(const char16* text) {
    std::string out;
    for (; *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

// Gives an empty Ref when the controller does not offer IUnitInfo, so callers test the result
// before using it.
Ref<IUnitInfo> unitInfoOf(IEditController* controller) {
    void* obj = nullptr;
    if (controller->queryInterface(IUnitInfo::iid.data(), &obj) != kResultOk) {
        return Ref<IUnitInfo>();
    }
    return Ref<IUnitInfo>(static_cast<IUnitInfo*>(obj));
}

TEST(Vst3Presets, TheRootUnitListsTheBankAsItsPrograms) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    const Ref<IUnitInfo> units = unitInfoOf(host.controller());
    ASSERT_TRUE(units);
    ASSERT_EQ(units->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(units->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    ASSERT_EQ(units->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(units->getProgramListInfo(0, list), kResultOk);
    // The root unit names the list it uses; the ids must match or a host could not get from the
    // unit to its programs.
    EXPECT_EQ(list.id, unit.programListId);
    const auto bank = FactoryBank::presets();
    ASSERT_EQ(list.programCount, static_cast<int32>(bank.size()));
    for (int32 i = 0; i < list.programCount; ++i) {
        String128 name{};
        // A program's index is its position in the bank, so reordering the bank also changes which
        // sound a stored program value selects.
        ASSERT_EQ(units->getProgramName(list.id, i, name), kResultOk);
        EXPECT_EQ(ascii(name), bank[static_cast<std::size_t>(i)].name);
        String128 category{};
        ASSERT_EQ(units->getProgramInfo(list.id, i, "MusicalInstrument", category), kResultOk);
        EXPECT_EQ(ascii(category), bank[static_cast<std::size_t>(i)].category);
    }
    String128 name{};
    // Valid indices run from 0 to programCount - 1, so the count itself is the first that must be
    // refused. The next check pairs a valid index with an unknown list id.
    EXPECT_NE(units->getProgramName(list.id, list.programCount, name), kResultOk);
    EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);

    // One parameter switches them.
    std::vector<ParameterInfo> programParams;
    // Scans every parameter by its flag instead of looking up the known id, so a second
    // program-change parameter would fail the size check.
    for (int32 i = 0; i < host.parameterCount(); ++i) {
        if (host.info(i).flags & ParameterInfo::kIsProgramChange) {
            programParams.push_back(host.info(i));
        }
    }
    ASSERT_EQ(programParams.size(), 1u);
    EXPECT_TRUE(programParams[0].flags & ParameterInfo::kIsList);
    // stepCount counts the intervals between entries, not the entries: 5 programs would have 4
    // steps, at 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_EQ(programParams[0].stepCount, list.programCount - 1);
    EXPECT_EQ(programParams[0].unitId, kRootUnitId);
    EXPECT_EQ(host.text(programParams[0].id, 1.0), std::string(bank.back().name));
}

// Plays the phrase in blocks of at most 256 frames on a host that is already started, and returns
// left and right samples alternating, 2 * frames floats in all.
std::vector<float> playPhrase(Vst3TestHost& host, ParamID programId, double program,
                              std::uint32_t frames) {
    constexpr std::uint32_t kBlock = 256;
    std::vector<float> interleaved;
    const auto notes = TestPhrase::noteEvents();
    // The iterator lives across blocks, so each event is sent once. The events must be in frame
    // order, because the inner loop stops at the first one beyond the block.
    auto next = notes.begin();
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.tempo = TestPhrase::kTempo;
    context.sampleRate = TestPhrase::kSampleRate;
    for (std::uint32_t start = 0; start < frames; start += kBlock) {
        // The last block may be shorter: 198450 frames make 775 full blocks and one of 50.
        const std::uint32_t length = std::min(kBlock, frames - start);
        EventList events;
        ParameterChanges changes;
        // The program goes in at offset 0 of the first block, ahead of the phrase, since this
        // queue is how the component learns of it.
        if (start == 0) {
            changes.add(programId, 0, program);
        }
        // The block's end is exclusive: an event at frame 256 waits for the second block and gets
        // offset 0 there, and one at frame 300 gets offset 44.
        for (; next != notes.end() && next->frame < start + length; ++next) {
            const auto offset = static_cast<int32>(next->frame - start);
            // Any status other than 0x90 is sent as a note-off. Velocities 0 to 127 become 0.0 to
            // 1.0.
            if (next->status == 0x90) {
                events.noteOn(offset, next->key, next->velocity / 127.0f);
            } else {
                events.noteOff(offset, next->key, next->velocity / 127.0f);
            }
        }
        host.process(static_cast<int32>(length), &events, &changes, &context);
        for (std::uint32_t i = 0; i < length; ++i) {
            interleaved.push_back(host.left[i]);
            interleaved.push_back(host.right[i]);
        }
    }
    return interleaved;
}

// Each program gets a new host, so no setting or ringing sound carries over from the one before.
TEST(Vst3Presets, SelectingAProgramSetsItsValuesTellsTheHostAndPlaysItsSound) {
    constexpr std::uint32_t kFrames = 8 * 22050 + 22050;
    const auto bank = FactoryBank::presets();
    for (std::size_t p = 0; p < bank.size(); ++p) {
        SCOPED_TRACE(std::string(bank[p].name));
        Vst3TestHost host;
        ASSERT_TRUE(host.ok()) << host.error();
        const double program = vst3programs::valueOf(p);
        // This reaches the controller alone. The value checks below therefore test it before the
        // component has processed a block; playPhrase later sends the same program to the
        // component.
        ASSERT_EQ(host.controller()->setParamNormalized(vst3programs::kProgramParamId, program),
                  kResultOk);
        EXPECT_EQ(host.value(vst3programs::kProgramParamId), program);
        // The restart call with kParamValuesChanged is what tells a host to read all values again;
        // without it, its display would keep the old program's settings.
        const auto calls = host.handler.calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const HostCall& call) {
            return call.kind == HostCall::restart && (call.flags & kParamValuesChanged);
        }));
        for (std::size_t i = 0; i < parameterTable.size(); ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            // Compared exactly, with no tolerance: the bank's value passes through fromNormalised
            // for its parameter, and the controller must report that same double.
            EXPECT_EQ(host.value(parameterTable[i].id),
                      vst3params::fromNormalised(index, bank[p].values[i]))
                << parameterTable[i].symbol;
        }
        ASSERT_EQ(host.start(TestPhrase::kSampleRate), kResultOk);
        // Vector equality demands the same length and equal samples. Wrapping it in EXPECT_TRUE
        // keeps a failure from printing the samples.
        EXPECT_TRUE(playPhrase(host, vst3programs::kProgramParamId, program, kFrames) ==
                    TestPhrase::render(bank[p].values, kFrames))
            << "the VST 3 component and the instrument differ";
        host.stop();
    }
}

// A .vstpreset file's chunks by id, after its header is checked.
std::map<std::string, std::vector<std::uint8_t>> chunksOf(const std::vector<std::uint8_t>& file) {
    // Reads a little-endian number by starting at its highest byte: the bytes 2C 01 00 00 give
    // 300. Reading past the end throws through at().
    const auto number = [&](std::size_t at, int bytes) {
        std::uint64_t value = 0;
        for (int i = bytes - 1; i >= 0; --i) {
            value = (value << 8) | file.at(at + static_cast<std::size_t>(i));
        }
        return value;
    };
    const auto text = [&](std::size_t at, std::size_t size) {
        return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                           file.begin() + static_cast<std::ptrdiff_t>(at + size));
    };
    std::map<std::string, std::vector<std::uint8_t>> chunks;
    // The header takes 48 bytes: a 4-byte id, a 4-byte version, the class id as 32 hex characters
    // and the 8-byte offset of the chunk list.
    EXPECT_EQ(text(0, 4), "VST3");
    EXPECT_EQ(number(4, 4), 1u);
    EXPECT_EQ(text(8, 32), "4FEE12D88F024AEEB27093D0ECD6C379") << "the component's class";
    const std::size_t list = number(40, 8);
    EXPECT_EQ(text(list, 4), "List");
    const std::size_t count = number(list + 4, 4);
    for (std::size_t i = 0; i < count; ++i) {
        // Entries start after the list's 4-byte id and 4-byte count, and take 20 bytes each: id,
        // 8-byte offset, 8-byte size. Entry 1 thus begins at list + 28, with its offset at list +
        // 32 and its size at list + 40.
        const std::size_t entry = list + 8 + i * 20;
        const std::size_t offset = number(entry + 4, 8);
        const std::size_t size = number(entry + 12, 8);
        // Offsets count from the start of the file. If an id occurs twice, the later chunk
        // replaces the earlier.
        chunks[text(entry, 4)] =
            std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(offset),
                                      file.begin() + static_cast<std::ptrdiff_t>(offset + size));
    }
    return chunks;
}

// Looks for each preset under its category's folder by its bank name, so renaming either in the
// bank means renaming the file in the bundle.
TEST(Vst3Presets, TheBundlesPresetFilesRestoreEveryProgram) {
    const std::filesystem::path folder =
        std::filesystem::path(kBundlePath) / "Contents" / "Resources" / "Presets";
    for (const FactoryPreset& preset : FactoryBank::presets()) {
        SCOPED_TRACE(std::string(preset.name));
        std::ifstream in(folder / std::string(preset.category) /
                             (std::string(preset.name) + ".vstpreset"),
                         std::ios::binary);
        // A missing file ends the whole test here, and the presets after it are not tried.
        ASSERT_TRUE(in);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
        auto chunks = chunksOf(file);
        // Counted before use, because operator[] on the map would quietly insert an empty chunk
        // for a missing id.
        ASSERT_EQ(chunks.count("Comp"), 1u);
        ASSERT_EQ(chunks.count("Cont"), 1u);
        Vst3TestHost host;
        ASSERT_TRUE(host.ok()) << host.error();
        // The component's state is loaded first and the controller's own state after it, the order
        // in which a host restores a session.
        ASSERT_EQ(host.loadState(chunks["Comp"]), kResultOk);
        MemoryStream controllerState(chunks["Cont"]);
        ASSERT_EQ(host.controller()->setState(&controllerState), kResultOk);
        for (std::size_t i = 0; i < parameterTable.size(); ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            EXPECT_EQ(host.value(parameterTable[i].id),
                      vst3params::fromNormalised(index, preset.values[i]))
                << parameterTable[i].symbol;
        }
        // Saving must give back the file's chunk byte for byte, so a change to what the component
        // writes also calls for new preset files.
        EXPECT_EQ(host.saveState(), chunks["Comp"]) << "the component holds the preset's state";
    }
}

} // namespace
} // namespace quor::vst3test
