// The interface layer on its own: opcode dispatch, the host services, editor
// ownership, and that nothing thrown crosses into the host.

#include "vst/AudioEffectX.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace quor {
namespace {

using Log = std::vector<std::string>;

// Shared by the host callback and the probes of one test.
Log* hostLog = nullptr;
vst::VstTimeInfo hostTime{};

// Logs each call as opcode, index, value and opt, with opt in the six decimals of std::to_string.
// A test can thus compare whole strings: opcode 0 for index 2 with opt 0.75 reads "host 0 2 0
// 0.750000".
std::intptr_t probeHost(vst::AEffect* /*effect*/, std::int32_t opcode, std::int32_t index,
                        std::intptr_t value, void* /*ptr*/, float opt) {
    // The tests without the fixture run with a null hostLog, so host calls made there are answered
    // but leave no entry.
    if (hostLog != nullptr) {
        hostLog->push_back("host " + std::to_string(opcode) + " " + std::to_string(index) + " " +
                           std::to_string(value) + " " + std::to_string(opt));
    }
    return opcode == vst::audioMasterGetTime ? reinterpret_cast<std::intptr_t>(&hostTime) : 1;
}

// Writes its entry when its owner's members are destroyed, which makes the order of destruction
// visible in the log. It keeps a reference, so the log has to outlive it, and a copy would add an
// entry of its own.
struct Tracer {
    Log& log;
    std::string name;
    ~Tracer() { log.push_back(name + " gone"); }
};

class ProbeEditor : public AEffEditor {
public:
    ProbeEditor(AudioEffect* effect, Log& log) : AEffEditor(effect), tracer{log, "editor"} {}
    bool getRect(vst::ERect** rect) override {
        *rect = &size;
        return true;
    }
    bool open(void* parent) override {
        openedWith = parent;
        return true;
    }
    void close() override { tracer.log.push_back("editor close"); }
    void idle() override { tracer.log.push_back("editor idle"); }

    vst::ERect size{0, 0, 375, 600};
    void* openedWith = nullptr;
    Tracer tracer;
};

// Stands for a plugin with 0 programs and 4 parameters. Once throwing is set, the overrides that
// check it throw instead of returning, which leaves it to the interface layer to catch.
class ProbeEffect : public AudioEffectX {
public:
    ProbeEffect(Log& log, bool synth) : AudioEffectX(&probeHost, 0, 4), member{log, "member"} {
        isSynth(synth);
    }

    void open() override { note("open"); }
    void close() override {
        note("close");
        if (throwing) {
            throw std::runtime_error("close");
        }
    }
    void suspend() override { note("suspend"); }
    void resume() override {
        note("resume");
        // The base class does the asking for MIDI. Calling it after note puts "resume" ahead of
        // the host entry, the order ResumeAsksAnInstrumentForMidi expects.
        AudioEffectX::resume();
    }
    void setParameter(std::int32_t index, float value) override {
        note("set " + std::to_string(index) + " " + std::to_string(value));
        if (throwing) {
            throw std::runtime_error("set");
        }
    }
    float getParameter(std::int32_t /*index*/) const override {
        if (throwing) {
            throw std::runtime_error("get");
        }
        return 0.25f;
    }
    void getParameterName(std::int32_t /*index*/, char* text) const override {
        text[0] = 'n';
        text[1] = '\0';
    }
    void processReplacing(float** /*inputs*/, float** outputs, std::int32_t frames) override {
        if (throwing) {
            throw std::runtime_error("process");
        }
        // Puts the frame count into the first sample, so a test can read from the output which
        // count arrived: 4 frames give 4.0f. The outputs must hold at least one channel with one
        // sample.
        outputs[0][0] = static_cast<float>(frames);
    }
    std::int32_t processEvents(vst::VstEvents* /*events*/) override {
        if (throwing) {
            throw std::bad_alloc();
        }
        return 1;
    }

    using AudioEffect::setFlag;
    using AudioEffectX::isSynth;

    void note(const std::string& what) { member.log.push_back(what); }
    bool throwing = false;
    // A member of the derived class goes before the members of its bases, so "member gone" marks
    // the moment when the derived part ends.
    Tracer member;
};

// The fixture holds the effect by plain pointer: effClose deletes it, so it has to come from new
// and be closed exactly once.
class AudioEffectTest : public ::testing::Test {
protected:
    void SetUp() override {
        hostLog = &log;
        probe = new ProbeEffect(log, true);
        effect = probe->getAeffect();
    }
    void TearDown() override {
        // A test that closes the effect itself sets effect to null, which keeps this from
        // dispatching to a deleted effect.
        if (effect != nullptr) {
            effect->dispatcher(effect, vst::effClose, 0, 0, nullptr, 0.0f);
        }
        // The log belongs to the fixture, so the global has to let go of it here; otherwise the
        // next test without a fixture would write through a dangling pointer.
        hostLog = nullptr;
    }
    std::intptr_t dispatch(std::int32_t opcode, std::int32_t index = 0, std::intptr_t value = 0,
                           void* ptr = nullptr, float opt = 0.0f) {
        return effect->dispatcher(effect, opcode, index, value, ptr, opt);
    }
    bool logged(const std::string& entry) const {
        return std::find(log.begin(), log.end(), entry) != log.end();
    }

    Log log;
    ProbeEffect* probe = nullptr;
    vst::AEffect* effect = nullptr;
};

TEST_F(AudioEffectTest, DescriptorPointsBackAndCarriesTheDefaults) {
    EXPECT_EQ(effect->magic, vst::kEffectMagic);
    EXPECT_EQ(effect->object, static_cast<AudioEffect*>(probe));
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->numParams, 4);
    EXPECT_EQ(effect->numPrograms, 0);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_NE(effect->process, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
}

TEST_F(AudioEffectTest, DispatchesHostOpcodesToTheOperations) {
    dispatch(vst::effOpen);
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 48000.0f);
    dispatch(vst::effSetBlockSize, 0, 512);
    EXPECT_TRUE(logged("open"));
    EXPECT_TRUE(logged("suspend"));
    EXPECT_EQ(probe->getSampleRate(), 48000.0f);
    EXPECT_EQ(probe->getBlockSize(), 512);
    // A value too large for 32 bits is held at the maximum. Cutting a 64-bit maximum to its low 32
    // bits would give -1 instead.
    dispatch(vst::effSetBlockSize, 0, std::numeric_limits<std::intptr_t>::max());
    EXPECT_EQ(probe->getBlockSize(), std::numeric_limits<std::int32_t>::max());

    std::array<char, 8> name{};
    dispatch(vst::effGetParamName, 1, 0, name.data());
    EXPECT_STREQ(name.data(), "n");
    // The probe writes into text without looking, so a null buffer has to be turned away before
    // getParameterName is called.
    EXPECT_EQ(dispatch(vst::effGetParamName, 1, 0, nullptr), 0);
    EXPECT_EQ(dispatch(vst::effGetVstVersion), 2400);
    EXPECT_EQ(dispatch(vst::effCanDo, 0, 0, name.data()), 0);
    EXPECT_EQ(dispatch(vst::effGetEffectName, 0, 0, name.data()), 0);
    EXPECT_EQ(dispatch(vst::effGetVendorVersion), 0);
    EXPECT_EQ(dispatch(-7), 0);
    EXPECT_EQ(dispatch(12345), 0);
}

TEST_F(AudioEffectTest, ResumeAsksAnInstrumentForMidi) {
    log.clear();
    dispatch(vst::effMainsChanged, 0, 1);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "resume");
    // rfind from position 0 matches only at the start, so the entry is compared up to the value
    // and the opt that follows is left open.
    EXPECT_EQ(log[1].rfind("host 6 0 1 ", 0), 0u) << log[1];

    probe->isSynth(false);
    log.clear();
    dispatch(vst::effMainsChanged, 0, 1);
    EXPECT_EQ(log, Log{"resume"});
}

TEST_F(AudioEffectTest, CategoryFollowsTheInstrumentFlag) {
    EXPECT_EQ(dispatch(vst::effGetPlugCategory), vst::kPlugCategSynth);
    probe->isSynth(false);
    EXPECT_EQ(dispatch(vst::effGetPlugCategory), vst::kPlugCategUnknown);
}

TEST_F(AudioEffectTest, EveryParameterIndexCanBeAutomated) {
    // With 4 parameters the valid indices are 0 to 3; 4 is the first one past the end.
    const std::array<std::pair<std::int32_t, std::intptr_t>, 6> cases{
        {{0, 1},
         {3, 1},
         {4, 0},
         {-1, 0},
         {std::numeric_limits<std::int32_t>::min(), 0},
         {std::numeric_limits<std::int32_t>::max(), 0}}};
    for (const auto& [index, answer] : cases) {
        EXPECT_EQ(dispatch(vst::effCanBeAutomated, index), answer) << index;
    }
}

TEST_F(AudioEffectTest, AutomatedChangesAreAppliedBeforeTheHostHearsOfThem) {
    log.clear();
    // The order matters to a host that reads the parameter back from inside its callback: told
    // first, it would still get the old value.
    probe->setParameterAutomated(2, 0.75f);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "set 2 0.750000");
    EXPECT_EQ(log[1], "host 0 2 0 0.750000");
}

TEST_F(AudioEffectTest, EditGesturesAndTimeGoToTheHost) {
    log.clear();
    EXPECT_TRUE(probe->beginEdit(3));
    EXPECT_TRUE(probe->endEdit(3));
    EXPECT_EQ(probe->getTimeInfo(vst::kVstTempoValid), &hostTime);
    EXPECT_EQ(log, (Log{"host 43 3 0 0.000000", "host 44 3 0 0.000000", "host 7 0 1024 0.000000"}));
}

// The width in the index and the height in the value, as hosts read them.
TEST_F(AudioEffectTest, AWindowSizeGoesToTheHostWidthFirst) {
    log.clear();
    EXPECT_TRUE(probe->sizeWindow(1200, 750));
    EXPECT_EQ(log, (Log{"host 15 1200 750 0.000000"}));
}

TEST_F(AudioEffectTest, EditOpcodesAnswerZeroWithoutAnEditor) {
    vst::ERect* rect = nullptr;
    EXPECT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(dispatch(vst::effEditOpen), 0);
    EXPECT_EQ(dispatch(vst::effEditClose), 0);
    EXPECT_EQ(dispatch(vst::effEditIdle), 0);
    EXPECT_EQ(effect->flags & vst::effFlagsHasEditor, 0);
}

TEST_F(AudioEffectTest, EditOpcodesReachTheEditor) {
    auto owned = std::make_unique<ProbeEditor>(probe, log);
    // Taken before the move, because the effect owns the editor from setEditor on. The pointer
    // holds until setEditor(nullptr) below.
    ProbeEditor* const editor = owned.get();
    probe->setEditor(std::move(owned));
    EXPECT_NE(effect->flags & vst::effFlagsHasEditor, 0);

    vst::ERect* rect = nullptr;
    EXPECT_EQ(dispatch(vst::effEditGetRect, 0, 0, &rect), 1);
    ASSERT_EQ(rect, &editor->size);
    EXPECT_EQ(dispatch(vst::effEditGetRect, 0, 0, nullptr), 0);
    int window = 0;
    EXPECT_EQ(dispatch(vst::effEditOpen, 0, 0, &window), 1);
    EXPECT_EQ(editor->openedWith, &window);
    EXPECT_EQ(dispatch(vst::effEditIdle), 1);
    EXPECT_EQ(dispatch(vst::effEditClose), 1);
    EXPECT_TRUE(logged("editor idle"));
    EXPECT_TRUE(logged("editor close"));

    probe->setEditor(nullptr);
    EXPECT_EQ(effect->flags & vst::effFlagsHasEditor, 0);
}

TEST_F(AudioEffectTest, CloseDeletesTheEffectAndTheEditorAfterItsMembers) {
    probe->setEditor(std::make_unique<ProbeEditor>(probe, log));
    log.clear();
    EXPECT_EQ(dispatch(vst::effClose), 1);
    effect = nullptr;
    // The whole log is compared: the close hook runs while the object is complete, then the
    // derived members go, then the editor held by the base. The editor's destructor thus runs when
    // the derived part is already gone and must not call into it. No "editor close" appears, so
    // effClose does not call the editor's close.
    EXPECT_EQ(log, (Log{"close", "member gone", "editor gone"}));
}

TEST_F(AudioEffectTest, NothingThrownReachesTheHost) {
    probe->throwing = true;
    std::array<float, 4> left{};
    std::array<float, 4> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    EXPECT_NO_THROW(effect->setParameter(effect, 0, 0.5f));
    // 0.0f is the fallback; the probe's own answer would be 0.25f.
    EXPECT_EQ(effect->getParameter(effect, 0), 0.0f);
    EXPECT_NO_THROW(effect->processReplacing(effect, nullptr, outputs.data(), 4));
    vst::VstEvents events{};
    // The probe throws std::bad_alloc here rather than std::runtime_error, so a handler for the
    // latter alone would not do.
    EXPECT_EQ(dispatch(vst::effProcessEvents, 0, 0, &events), 0);
    // A close that throws still frees the object: the host forgets it anyway.
    log.clear();
    EXPECT_EQ(dispatch(vst::effClose), 1);
    effect = nullptr;
    EXPECT_EQ(log, (Log{"close", "member gone"}));
}

TEST_F(AudioEffectTest, ProcessAndParametersReachTheOperations) {
    std::array<float, 4> left{};
    std::array<float, 4> right{};
    std::array<float*, 2> outputs{left.data(), right.data()};
    effect->processReplacing(effect, nullptr, outputs.data(), 4);
    EXPECT_EQ(left[0], 4.0f);
    EXPECT_EQ(effect->getParameter(effect, 1), 0.25f);
    effect->setParameter(effect, 1, 0.5f);
    EXPECT_TRUE(logged("set 1 0.500000"));
}

TEST(AudioEffectEntries, IgnoreADescriptorWithoutAnObject) {
    // Declared before the probe, whose Tracer still writes to it on destruction.
    Log log;
    ProbeEffect probe(log, false);
    vst::AEffect copy = *probe.getAeffect();
    copy.object = nullptr;
    EXPECT_EQ(copy.dispatcher(&copy, vst::effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(copy.dispatcher(nullptr, vst::effClose, 0, 0, nullptr, 0.0f), 0);
    EXPECT_EQ(copy.getParameter(&copy, 0), 0.0f);
    copy.setParameter(&copy, 0, 1.0f);
    // Reaching the probe would write through the null outputs, so returning at all shows that the
    // call stopped early.
    copy.processReplacing(&copy, nullptr, nullptr, 16);
    copy.object = &probe;
    // The object is valid again, so now it is the wrong magic alone that must stop the call.
    copy.magic = 0;
    EXPECT_EQ(copy.dispatcher(&copy, vst::effGetVstVersion, 0, 0, nullptr, 0.0f), 0);
    EXPECT_TRUE(log.empty());
}

TEST(AudioEffectHost, WithoutAHostCallbackTheServicesAnswerZero) {
    class Lonely : public AudioEffectX {
    public:
        Lonely() : AudioEffectX(nullptr, 0, 1) {}
    } lonely;
    EXPECT_EQ(lonely.getTimeInfo(vst::kVstTempoValid), nullptr);
    EXPECT_FALSE(lonely.beginEdit(0));
    EXPECT_EQ(lonely.hostCallback(vst::audioMasterVersion), 0);
    // There is nothing to compare here: the call passes if it returns without going through the
    // null callback.
    lonely.setParameterAutomated(0, 1.0f);
}

} // namespace
} // namespace quor
