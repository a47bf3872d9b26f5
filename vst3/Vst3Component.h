#pragma once

#include "format/InstrumentSession.h"
#include "vst3/Vst3Abi.h"
#include "vst3/Vst3RefCount.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <utility>

namespace quor::vst3 {

// The instrument's processor as a VST 3 host sees it: IComponent (buses,
// state) and IAudioProcessor (set-up and process) over the shared instrument
// core, plus IConnectionPoint so that hosts may connect it to the
// controller, though the two have nothing to tell each other: the controller
// follows the component's state through the host (setComponentState) and
// the component hears the controller's edits as parameter changes.
//
// One event input bus (note on and off at their sample offsets), one stereo
// output, no audio input; 32-bit samples only.
//
// Threads: [main thread] set-up, buses, activation and state, which may run
// while the audio thread is in process() (the core's settings are relaxed
// atomics; a state restore is heard from the next rendered frame); [audio
// thread] process(), which takes no lock, allocates nothing and makes no
// system call.
class Vst3Component final : public IComponent,
                            public IAudioProcessor,
                            public IProcessContextRequirements,
                            public IConnectionPoint {
public:
    // Parameter queues one process call takes; a host has one per changed
    // parameter (28 at most), so further ones are hostile and ignored.
    static constexpr std::size_t kMaxQueues = 128;

    Vst3Component() = default;
    Vst3Component(const Vst3Component&) = delete;
    Vst3Component& operator=(const Vst3Component&) = delete;

    // FUnknown [any thread]
    tresult queryInterface(const TUID requested, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPluginBase [main thread]
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent [main thread]
    tresult getControllerClassId(TUID classId) override;
    tresult setIoMode(IoMode mode) override;
    int32 getBusCount(MediaType type, BusDirection dir) override;
    tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) override;
    tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) override;
    tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) override;
    tresult setActive(TBool state) override;
    // The core's state blob; a corrupt or over-long stream is refused and
    // the current state kept.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor
    // [main thread] Only no inputs and one stereo output.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                               SpeakerArrangement* outputs, int32 numOuts) override;
    // [main thread]
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    // [main thread] kSample32 only.
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    // [main thread]
    uint32 getLatencySamples() override;
    // [main thread, processing off] The sample rate reaches the core here.
    tresult setupProcessing(ProcessSetup& setup) override;
    // [main or audio thread] Hosts differ on which.
    tresult setProcessing(TBool state) override;
    // [audio thread] Renders the block in runs split at every note event and
    // parameter point, each taking effect from its own sample offset. With
    // no samples (a host's parameter flush) it applies the changes alone. A
    // block longer than setupProcessing's maximum is refused unrendered.
    tresult process(ProcessData& data) override;
    // [main thread] What can still sound after the last note: the release
    // and the echoes until they vanish; infinite where the feedback never
    // lets them.
    uint32 getTailSamples() override;

    // IProcessContextRequirements [main thread] The tempo alone: the delay
    // follows it, and nothing else of the context is read.
    uint32 getProcessContextRequirements() override { return kNeedTempo; }

    // IConnectionPoint [main thread]
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    tresult notify(IMessage* message) override;

    // For tests that look inside.
    const Instrument& getInstrument() const { return session.instrument(); }

private:
    // The next point of one parameter queue in this block.
    struct QueueCursor {
        IParamValueQueue* queue = nullptr;
        ParameterIndex index = kOsc1Waveform;
        int32 next = 0;
        int32 count = 0;
        int32 offset = 0;
        ParamValue value = 0.0;
    };

    ~Vst3Component() = default;

    // [audio thread]
    static std::pair<float*, float*> outputsOf(ProcessData& data);
    static bool nextEvent(IEventList* events, int32 count, int32& index, Event& event);
    QueueCursor* earliestPoint(int32 queueCount);
    int32 gatherQueues(IParameterChanges* changes, int32 frames);
    // Applies the factory program a program-change queue selects.
    void takeProgramChange(IParamValueQueue& queue);
    bool loadPoint(QueueCursor& cursor, int32 frames);
    static std::optional<SessionEvent> translate(const Event& event, int32 frames);

    RefCount refs;
    InstrumentSession session;
    IConnectionPoint* peer = nullptr;
    std::atomic<bool> active{false};
    std::atomic<bool> processing{false};
    // The longest block the host set up for; 0 before set-up.
    std::atomic<int32> maxBlock{0};
    // [audio thread] The cursors of the block being processed.
    std::array<QueueCursor, kMaxQueues> cursors{};
};

} // namespace quor::vst3
