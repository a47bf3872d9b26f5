// The module as a host finds it: its exports, the factory and its class
// infos (all three versions), the fixed class ids in this platform's byte
// order, instances and their interfaces, the buses and what the processor
// accepts.

#include "core/ParameterTable.h"
#include "core/ProductInfo.h"
#include "tests/vst3/Vst3TestHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

namespace quor::vst3test {
namespace {

// Gathers everything the command writes to standard output, in pieces of at most 511 characters,
// and returns it as one string. A pipe that can't be opened gives an empty string, and the exit
// status from pclose is dropped, so a failing command shows up only as text that differs from what
// the caller expects.
std::string run(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) {
        output += buffer;
    }
    pclose(pipe);
    return output;
}

// Takes exactly 16 bytes and looks for no terminator, since an id may hold zero bytes. The cast to
// unsigned char matters where char is signed: the byte D8 would otherwise widen to FFFFFFD8, and
// the three-character buffer would keep just "FF".
std::string bytesOf(const char* tuid) {
    std::string hex;
    char two[3];
    for (int i = 0; i < 16; ++i) {
        std::snprintf(two, sizeof two, "%02X", static_cast<unsigned char>(tuid[i]));
        hex += two;
    }
    return hex;
}

TEST(Vst3Module, ExportsOnlyTheFactoryAndTheModuleEntries) {
    // The third column of nm's output is the symbol's name, and nm sorts by name, so the expected
    // text is in alphabetical order. The whole output is compared, so one more exported symbol
    // adds a line and fails the test. The single quotes keep a path with spaces in one piece.
    const std::string symbols =
        run("nm -D --defined-only '" + moduleFileOf(kBundlePath) + "' | awk '{print $3}'");
    EXPECT_EQ(symbols, "GetPluginFactory\nModuleEntry\nModuleExit\n");
}

TEST(Vst3Module, FactoryInfo) {
    Module module(kBundlePath);
    ASSERT_TRUE(module.loaded()) << module.error();
    PFactoryInfo info{};
    ASSERT_EQ(module.factory()->getFactoryInfo(&info), kResultOk);
    EXPECT_EQ(std::string(info.vendor), product::kVendor);
    EXPECT_NE(info.flags & PFactoryInfo::kUnicode, 0);
    // Looks for the terminator within the field's own size, because reading an unterminated array
    // as a string would run past its end.
    EXPECT_NE(std::memchr(info.url, 0, sizeof info.url), nullptr);
    EXPECT_NE(std::memchr(info.email, 0, sizeof info.email), nullptr);
    EXPECT_NE(module.factory()->getFactoryInfo(nullptr), kResultOk);
}

// The two classes as each version of the class info gives them. The ids
// are written out byte by byte here: on Linux the GUID's bytes in order.
struct ClassCase {
    // 32 upper-case hex digits, the form bytesOf prints; lower-case digits would not compare
    // equal.
    const char* bytes;
    const char* category;
    const char* subCategories;
};
// The rows stand in the factory's own index order, because the test uses one index for both the
// row and the class.
const ClassCase kClasses[] = {
    {"4FEE12D88F024AEEB27093D0ECD6C379", kVstAudioEffectClass, "Instrument|Synth"},
    {"7BF1FB7AB8F849D3B5036766CE3C95BE", kVstComponentControllerClass, ""},
};

TEST(Vst3Module, ClassInfosOneTwoAndThree) {
    Module module(kBundlePath);
    ASSERT_TRUE(module.loaded()) << module.error();
    IPluginFactory* factory = module.factory();
    const Ref<IPluginFactory3> f3 = borrow(factory).query<IPluginFactory3>();
    ASSERT_TRUE(f3);
    ASSERT_EQ(factory->countClasses(), 2);
    for (int32 i = 0; i < 2; ++i) {
        const ClassCase& expected = kClasses[i];
        SCOPED_TRACE(expected.category);
        // The first version is checked against the table and then serves as the reference for the
        // two later ones, so a disagreement between versions shows even in fields the table lacks,
        // such as the name.
        PClassInfo one{};
        ASSERT_EQ(factory->getClassInfo(i, &one), kResultOk);
        EXPECT_EQ(bytesOf(one.cid), expected.bytes);
        EXPECT_EQ(one.cardinality, PClassInfo::kManyInstances);
        EXPECT_STREQ(one.category, expected.category);
        // Only the component must carry the product's name; for the controller any name that isn't
        // empty will do.
        if (i == 0) {
            EXPECT_EQ(std::string(one.name), product::kName);
        } else {
            EXPECT_GT(std::strlen(one.name), 0u);
        }

        PClassInfo2 two{};
        ASSERT_EQ(f3->getClassInfo2(i, &two), kResultOk);
        EXPECT_EQ(std::memcmp(two.cid, one.cid, 16), 0);
        EXPECT_EQ(two.cardinality, one.cardinality);
        EXPECT_STREQ(two.category, one.category);
        EXPECT_STREQ(two.name, one.name);
        EXPECT_STREQ(two.subCategories, expected.subCategories);
        EXPECT_EQ(std::string(two.vendor), product::kVendor);
        EXPECT_EQ(std::string(two.version), product::kVersion);
        // rfind with position 0 can match only at the very start, so this is a prefix test:
        // whatever follows "VST 3" is accepted.
        EXPECT_EQ(std::string(two.sdkVersion).rfind("VST 3", 0), 0u) << two.sdkVersion;

        PClassInfoW wide{};
        ASSERT_EQ(f3->getClassInfoUnicode(i, &wide), kResultOk);
        EXPECT_EQ(std::memcmp(wide.cid, one.cid, 16), 0);
        EXPECT_STREQ(wide.category, one.category);
        EXPECT_EQ(toUtf8(wide.name, PClassInfo::kNameSize), std::string(one.name));
        EXPECT_EQ(wide.classFlags, two.classFlags);
        EXPECT_STREQ(wide.subCategories, expected.subCategories);
        EXPECT_EQ(toUtf8(wide.vendor, 64), product::kVendor);
        EXPECT_EQ(toUtf8(wide.version, 64), product::kVersion);
        EXPECT_EQ(toUtf8(wide.sdkVersion, 64), std::string(two.sdkVersion));
    }
    // The ids the host declares are the same bytes.
    PClassInfo first{};
    factory->getClassInfo(0, &first);
    EXPECT_TRUE(uidEquals(first.cid, kComponentClassId));

    PClassInfo none{};
    PClassInfo2 none2{};
    PClassInfoW noneW{};
    // 2 is the first index past the two classes, -1 tries the lower bound of the signed index, and
    // 1000 lies far outside.
    for (const int32 bad : {2, -1, 1000}) {
        EXPECT_NE(factory->getClassInfo(bad, &none), kResultOk) << bad;
        EXPECT_NE(f3->getClassInfo2(bad, &none2), kResultOk) << bad;
        EXPECT_NE(f3->getClassInfoUnicode(bad, &noneW), kResultOk) << bad;
    }
    EXPECT_NE(factory->getClassInfo(0, nullptr), kResultOk);
    EXPECT_NE(f3->getClassInfo2(0, nullptr), kResultOk);
    EXPECT_NE(f3->getClassInfoUnicode(0, nullptr), kResultOk);
}

TEST(Vst3Module, InstancesAndTheirInterfaces) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    IPluginFactory* factory = host.factory();
    // Starts as a non-null marker, so finding nullptr afterwards proves that the failed call
    // itself cleared the pointer. It is set again before the next case, which would otherwise pass
    // on the null left by this one.
    void* made = reinterpret_cast<void*>(1);
    const Uid unknown = inlineUid(1, 2, 3, 4);
    EXPECT_NE(factory->createInstance(unknown.data(), IComponent::iid.data(), &made), kResultOk);
    EXPECT_EQ(made, nullptr);
    made = reinterpret_cast<void*>(1);
    // Here the class exists but the interface is not one it offers, so a known class id alone must
    // not be enough to get an object.
    EXPECT_NE(factory->createInstance(kComponentClassId.data(), IPlugView::iid.data(), &made),
              kResultOk);
    EXPECT_EQ(made, nullptr);
    EXPECT_NE(factory->createInstance(nullptr, IComponent::iid.data(), &made), kResultOk);
    EXPECT_NE(factory->createInstance(kComponentClassId.data(), nullptr, &made), kResultOk);
    EXPECT_NE(factory->createInstance(kComponentClassId.data(), IComponent::iid.data(), nullptr),
              kResultOk);

    TUID controllerId{};
    ASSERT_EQ(host.component()->getControllerClassId(controllerId), kResultOk);
    // A host learns from the component which class to create as its controller, so this id has to
    // match the controller's class id exactly.
    EXPECT_TRUE(uidEquals(controllerId, kControllerClassId));

    // What each object answers to.
    const Ref<IComponent> component = borrow(host.component());
    EXPECT_TRUE(component.query<FUnknown>());
    EXPECT_TRUE(component.query<IPluginBase>());
    EXPECT_TRUE(component.query<IAudioProcessor>());
    // Processor and controller are separate objects: neither may answer to the other's main
    // interface.
    EXPECT_FALSE(component.query<IEditController>());
    EXPECT_FALSE(component.query<IPlugView>());
    const Ref<IEditController> controller = borrow(host.controller());
    EXPECT_TRUE(controller.query<FUnknown>());
    EXPECT_TRUE(controller.query<IPluginBase>());
    EXPECT_FALSE(controller.query<IAudioProcessor>());
    // A handler replaced gets every reference back.
    ASSERT_EQ(host.controller()->setComponentHandler(nullptr), kResultOk);
    // Counted while no handler is set, so a reference the controller took and kept would show as a
    // number above zero.
    EXPECT_EQ(host.handler.references(), 0);
    ASSERT_EQ(host.controller()->setComponentHandler(&host.handler), kResultOk);
    void* nothing = reinterpret_cast<void*>(1);
    EXPECT_EQ(host.component()->queryInterface(unknown.data(), &nothing), kNoInterface);
    EXPECT_EQ(nothing, nullptr);
}

TEST(Vst3Module, BusesAndWhatTheProcessorAccepts) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    IComponent* c = host.component();
    IAudioProcessor* p = host.processor();
    EXPECT_EQ(c->getBusCount(kAudio, kInput), 0);
    EXPECT_EQ(c->getBusCount(kAudio, kOutput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kInput), 1);
    EXPECT_EQ(c->getBusCount(kEvent, kOutput), 0);
    BusInfo bus{};
    ASSERT_EQ(c->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
    EXPECT_EQ(bus.mediaType, kAudio);
    EXPECT_EQ(bus.direction, kOutput);
    EXPECT_EQ(bus.channelCount, 2);
    EXPECT_EQ(bus.busType, kMain);
    EXPECT_NE(bus.flags & BusInfo::kDefaultActive, 0u);
    EXPECT_FALSE(toUtf8(bus.name).empty());
    ASSERT_EQ(c->getBusInfo(kEvent, kInput, 0, bus), kResultOk);
    EXPECT_EQ(bus.mediaType, kEvent);
    EXPECT_EQ(bus.direction, kInput);
    EXPECT_GE(bus.channelCount, 1);
    // There are no audio inputs, so even index 0 is out of range. The next cases try one past the
    // single output, an event output that doesn't exist, a negative index and an unknown media
    // type.
    EXPECT_NE(c->getBusInfo(kAudio, kInput, 0, bus), kResultOk);
    EXPECT_NE(c->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);
    EXPECT_NE(c->getBusInfo(kEvent, kOutput, 0, bus), kResultOk);
    EXPECT_NE(c->getBusInfo(kAudio, kOutput, -1, bus), kResultOk);
    EXPECT_NE(c->getBusInfo(7, kOutput, 0, bus), kResultOk);
    EXPECT_NE(c->activateBus(kAudio, kOutput, 3, 1), kResultOk);

    SpeakerArrangement stereo = kStereo;
    SpeakerArrangement mono = kSpeakerL;
    // With a count of zero the input pointer may be null, which is how a host describes an
    // instrument without audio inputs.
    EXPECT_EQ(p->setBusArrangements(nullptr, 0, &stereo, 1), kResultOk);
    EXPECT_NE(p->setBusArrangements(nullptr, 0, &mono, 1), kResultOk);
    EXPECT_NE(p->setBusArrangements(&stereo, 1, &stereo, 1), kResultOk);
    // Read after the refused mono and one-input requests, so it also shows that a refusal leaves
    // the stereo output in place.
    SpeakerArrangement arrangement = 0;
    ASSERT_EQ(p->getBusArrangement(kOutput, 0, arrangement), kResultOk);
    EXPECT_EQ(arrangement, kStereo);
    EXPECT_NE(p->getBusArrangement(kInput, 0, arrangement), kResultOk);

    EXPECT_EQ(p->canProcessSampleSize(kSample32), kResultOk);
    EXPECT_NE(p->canProcessSampleSize(kSample64), kResultOk);
    EXPECT_EQ(p->getLatencySamples(), 0u);
    ProcessSetup doubles{kRealtime, kSample64, 512, 48000.0};
    EXPECT_NE(p->setupProcessing(doubles), kResultOk);
    // Comes after the refused 64-bit setup on purpose: the processor must still start normally.
    EXPECT_EQ(host.start(48000.0), kResultOk);

    // The one field of the process context it reads: the tempo.
    const Ref<IProcessContextRequirements> requirements =
        borrow(p).query<IProcessContextRequirements>();
    ASSERT_TRUE(requirements);
    // Compared for equality rather than tested as a bit, so asking the host for any further field
    // fails too.
    EXPECT_EQ(requirements->getProcessContextRequirements(),
              static_cast<uint32>(IProcessContextRequirements::kNeedTempo));
}

// The tail a host waits for after the last note: the release alone without
// the delay, the echoes until they vanish with it, and infinite only where
// full feedback never lets them.
TEST(Vst3Module, TheTailIsWhatCanStillSound) {
    Vst3TestHost host;
    ASSERT_TRUE(host.ok()) << host.error();
    ASSERT_EQ(host.start(48000.0), kResultOk);
    IAudioProcessor* p = host.processor();
    // Parameters reach the processor through a process call, so each value goes in at frame 0 of a
    // short block before the tail is read. Settings add up from step to step: the release set
    // first still holds when the delay is switched on.
    const auto set = [&](ParameterIndex index, double value) {
        ParameterChanges changes;
        changes.add(parameterTable[index].id, 0, value);
        host.process(64, nullptr, &changes);
    };
    set(kOscRelease, 0.5);
    const uint32 release = p->getTailSamples();
    EXPECT_GT(release, 0u);
    EXPECT_LT(release, 48000u * 11u); // at most the longest release, 10 s
    set(kDelayOn, 1.0);
    set(kDelayFeedback, 0.5);
    const uint32 echoes = p->getTailSamples();
    EXPECT_GT(echoes, release);
    // The largest uint32 is how VST 3 spells an infinite tail, so an echo that dies away must
    // report less than that.
    EXPECT_LT(echoes, std::numeric_limits<uint32>::max());
    set(kDelayFeedback, 1.0);
    EXPECT_EQ(p->getTailSamples(), std::numeric_limits<uint32>::max());
}

TEST(Vst3Module, LoadsAgainAfterUnloading) {
    for (int round = 0; round < 3; ++round) {
        // Declared inside the loop so that each host is destroyed before the next is built;
        // outside it, the module would not be loaded afresh each round. Playing a note makes every
        // round render as well as load.
        Vst3TestHost host;
        ASSERT_TRUE(host.ok()) << host.error();
        ASSERT_EQ(host.start(44100.0), kResultOk);
        EventList notes;
        notes.noteOn(0, 60);
        EXPECT_EQ(host.process(256, &notes), kResultOk);
    }
}

} // namespace
} // namespace quor::vst3test
