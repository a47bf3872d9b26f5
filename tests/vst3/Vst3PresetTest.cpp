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
#include <string>

namespace quor::vst3test {
namespace {

using quor::testing::TestPhrase;

std::string ascii(const char16* text) {
    std::string out;
    for (; *text != 0; ++text) {
        out += static_cast<char>(*text);
    }
    return out;
}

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
    EXPECT_EQ(list.id, unit.programListId);
    const auto bank = FactoryBank::presets();
    ASSERT_EQ(list.programCount, static_cast<int32>(bank.size()));
    for (int32 i = 0; i < list.programCount; ++i) {
        String128 name{};
        ASSERT_EQ(units->getProgramName(list.id, i, name), kResultOk);
        EXPECT_EQ(ascii(name), bank[static_cast<std::size_t>(i)].name);
        String128 category{};
        ASSERT_EQ(units->getProgramInfo(list.id, i, "MusicalInstrument", category), kResultOk);
        EXPECT_EQ(ascii(category), bank[static_cast<std::size_t>(i)].category);
    }
    String128 name{};
    EXPECT_NE(units->getProgramName(list.id, list.programCount, name), kResultOk);
    EXPECT_NE(units->getProgramName(list.id + 1, 0, name), kResultOk);

    // One parameter switches them.
    std::vector<ParameterInfo> programParams;
    for (int32 i = 0; i < host.parameterCount(); ++i) {
        if (host.info(i).flags & ParameterInfo::kIsProgramChange) {
            programParams.push_back(host.info(i));
        }
    }
    ASSERT_EQ(programParams.size(), 1u);
    EXPECT_TRUE(programParams[0].flags & ParameterInfo::kIsList);
    EXPECT_EQ(programParams[0].stepCount, list.programCount - 1);
    EXPECT_EQ(programParams[0].unitId, kRootUnitId);
    EXPECT_EQ(host.text(programParams[0].id, 1.0), std::string(bank.back().name));
}

std::vector<float> playPhrase(Vst3TestHost& host, ParamID programId, double program,
                              std::uint32_t frames) {
    constexpr std::uint32_t kBlock = 256;
    std::vector<float> interleaved;
    const auto notes = TestPhrase::noteEvents();
    auto next = notes.begin();
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.tempo = TestPhrase::kTempo;
    context.sampleRate = TestPhrase::kSampleRate;
    for (std::uint32_t start = 0; start < frames; start += kBlock) {
        const std::uint32_t length = std::min(kBlock, frames - start);
        EventList events;
        ParameterChanges changes;
        if (start == 0) {
            changes.add(programId, 0, program);
        }
        for (; next != notes.end() && next->frame < start + length; ++next) {
            const auto offset = static_cast<int32>(next->frame - start);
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

TEST(Vst3Presets, SelectingAProgramSetsItsValuesTellsTheHostAndPlaysItsSound) {
    constexpr std::uint32_t kFrames = 8 * 22050 + 22050;
    const auto bank = FactoryBank::presets();
    for (std::size_t p = 0; p < bank.size(); ++p) {
        SCOPED_TRACE(std::string(bank[p].name));
        Vst3TestHost host;
        ASSERT_TRUE(host.ok()) << host.error();
        const double program = vst3programs::valueOf(p);
        ASSERT_EQ(host.controller()->setParamNormalized(vst3programs::kProgramParamId, program),
                  kResultOk);
        EXPECT_EQ(host.value(vst3programs::kProgramParamId), program);
        const auto calls = host.handler.calls();
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const HostCall& call) {
            return call.kind == HostCall::restart && (call.flags & kParamValuesChanged);
        }));
        for (std::size_t i = 0; i < parameterTable.size(); ++i) {
            const auto index = static_cast<ParameterIndex>(i);
            EXPECT_EQ(host.value(parameterTable[i].id),
                      vst3params::fromNormalised(index, bank[p].values[i]))
                << parameterTable[i].symbol;
        }
        ASSERT_EQ(host.start(TestPhrase::kSampleRate), kResultOk);
        EXPECT_TRUE(playPhrase(host, vst3programs::kProgramParamId, program, kFrames) ==
                    TestPhrase::render(bank[p].values, kFrames))
            << "the VST 3 component and the instrument differ";
        host.stop();
    }
}

} // namespace
} // namespace quor::vst3test
