/*
 * Passes the host's calls on to one InstrumentSession and turns an audio block into an ordered run
 * of session events. process() first gathers the changed parameters' queues into a fixed array of
 * cursors, then merges their points with the note events by sample offset and feeds them to an
 * InstrumentSession::Block. Set-up comes before rendering: setupProcessing gives the session its
 * sample rate and stores the block limit that process() checks, and it is refused while processing
 * is on. The limit and the processing flag are atomics because set-up and rendering may run on
 * different threads. State travels as one blob that the session writes and reads.
 */
#include "vst3/Vst3Component.h"

#include "vst3/Vst3ClassIds.h"
#include "vst3/Vst3Parameters.h"
#include "vst3/Vst3Programs.h"
#include "vst3/Vst3StateStream.h"
#include "vst3/Vst3Text.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace quor::vst3 {

namespace {

constexpr int32 kNumChannels = 2;
// The event bus carries MIDI's sixteen channels.
constexpr int32 kEventChannels = 16;
constexpr uint32 kInfiniteTail = std::numeric_limits<uint32>::max();

bool isAudioOutput(MediaType type, BusDirection dir, int32 index) {
    return type == kAudio && dir == kOutput && index == 0;
}

bool isEventInput(MediaType type, BusDirection dir, int32 index) {
    return type == kEvent && dir == kInput && index == 0;
}

// Both ends are inclusive, so an offset may sit just past the last sample. With 64 frames, -5
// becomes 0 and 900 becomes 64; with 0 frames everything lands on 0. std::clamp needs frames to be
// at least 0, which process() ensures before it passes the number on.
int32 clampOffset(int32 offset, int32 frames) {
    return std::clamp(offset, 0, frames);
}

// Every entry the host calls: no exception may unwind into the host.
template <typename Call> tresult guarded(Call&& call) noexcept {
    try {
        return call();
    } catch (...) {
        return kInternalError;
    }
}

} // namespace

// --- FUnknown -----------------------------------------------------------------------

tresult Vst3Component::queryInterface(const TUID requested, void** obj) {
    if (obj == nullptr) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    // FUnknown is reachable through several bases, so a direct cast would be ambiguous. Going
    // through IComponent each time also gives the host the same pointer for every FUnknown
    // request, which it may compare to tell objects apart.
    if (uidEquals(requested, FUnknown::iid)) {
        *obj = static_cast<IComponent*>(this);
        addRef();
        return kResultOk;
    }
    if (offerInterface<IPluginBase>(requested, this, obj) ||
        offerInterface<IComponent>(requested, this, obj) ||
        offerInterface<IAudioProcessor>(requested, this, obj) ||
        offerInterface<IProcessContextRequirements>(requested, this, obj) ||
        offerInterface<IConnectionPoint>(requested, this, obj)) {
        return kResultOk;
    }
    return kNoInterface;
}

uint32 Vst3Component::addRef() {
    return refs.add();
}

uint32 Vst3Component::release() {
    // The count is kept in a local because the members are gone once the object has deleted
    // itself. The destructor is private, so outside code ends the object's life by releasing it,
    // and the object must come from new.
    const uint32 left = refs.drop();
    if (left == 0) {
        delete this;
    }
    return left;
}

// --- IPluginBase ----------------------------------------------------------------------

tresult Vst3Component::initialize(FUnknown* /*context*/) {
    return kResultOk;
}

tresult Vst3Component::terminate() {
    // Cleared without a release, since connect() took no reference.
    peer = nullptr;
    return kResultOk;
}

// --- IComponent ------------------------------------------------------------------------

tresult Vst3Component::getControllerClassId(TUID classId) {
    if (classId == nullptr) {
        return kInvalidArgument;
    }
    std::memcpy(classId, kControllerClassId.data(), kControllerClassId.size());
    return kResultOk;
}

tresult Vst3Component::setIoMode(IoMode /*mode*/) {
    return kNotImplemented;
}

int32 Vst3Component::getBusCount(MediaType type, BusDirection dir) {
    // Each kind of bus exists only at index 0, so asking for index 0 answers the count: audio
    // output and event input give 1, audio input and event output give 0.
    return isAudioOutput(type, dir, 0) || isEventInput(type, dir, 0) ? 1 : 0;
}

tresult Vst3Component::getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) {
    if (!isAudioOutput(type, dir, index) && !isEventInput(type, dir, index)) {
        return kInvalidArgument;
    }
    // Cleared first so that no field keeps what the host's struct held before.
    bus = BusInfo{};
    bus.mediaType = type;
    bus.direction = dir;
    // After the check above the media type alone tells the two buses apart: audio can only be the
    // output, events only the note input.
    bus.channelCount = type == kAudio ? kNumChannels : kEventChannels;
    copyToUtf16(bus.name, std::size(bus.name), type == kAudio ? "Output" : "Notes");
    bus.busType = kMain;
    bus.flags = BusInfo::kDefaultActive;
    return kResultOk;
}

tresult Vst3Component::getRoutingInfo(RoutingInfo& /*inInfo*/, RoutingInfo& /*outInfo*/) {
    return kNotImplemented;
}

tresult Vst3Component::activateBus(MediaType type, BusDirection dir, int32 index, TBool /*state*/) {
    // Both buses are always on: the engine renders whether or not a host
    // listens, so that notes and echoes keep their time.
    return isAudioOutput(type, dir, index) || isEventInput(type, dir, index) ? kResultOk
                                                                             : kInvalidArgument;
}

tresult Vst3Component::setActive(TBool state) {
    active = state != 0;
    // Only switching off reaches the session here; its activate call belongs to setupProcessing,
    // where the sample rate is known.
    if (!active) {
        session.deactivate();
    }
    return kResultOk;
}

tresult Vst3Component::setState(IBStream* state) {
    return guarded([&] {
        std::vector<std::uint8_t> blob;
        // The order matters: the session sees the blob only once it has been read successfully. A
        // failure of either step answers kResultFalse, and an exception becomes kInternalError.
        return readStateBlob(state, blob) && session.loadState(blob) ? kResultOk : kResultFalse;
    });
}

tresult Vst3Component::getState(IBStream* state) {
    return guarded([&] {
        const std::vector<std::uint8_t> blob = session.saveState();
        return writeStateBlob(state, blob) ? kResultOk : kResultFalse;
    });
}

// --- IAudioProcessor --------------------------------------------------------------------

tresult Vst3Component::setBusArrangements(SpeakerArrangement* /*inputs*/, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts) {
    // outputs[0] is read only after the count and the pointer have been checked. A refusal changes
    // nothing, and getBusArrangement goes on reporting stereo.
    const bool ours = numIns == 0 && numOuts == 1 && outputs != nullptr && outputs[0] == kStereo;
    return ours ? kResultTrue : kResultFalse;
}

tresult Vst3Component::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) {
    if (dir != kOutput || index != 0) {
        return kInvalidArgument;
    }
    arr = kStereo;
    return kResultOk;
}

tresult Vst3Component::canProcessSampleSize(int32 symbolicSampleSize) {
    // setupProcessing and process() test the size again, so a host that skips this question still
    // cannot render in another format.
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 Vst3Component::getLatencySamples() {
    return 0;
}

tresult Vst3Component::setupProcessing(ProcessSetup& setup) {
    // The rate may only change while the audio thread is away.
    if (processing.load() || setup.symbolicSampleSize != kSample32) {
        return kResultFalse;
    }
    session.activate(setup.sampleRate);
    // A negative maximum is stored as 0, which process() takes as no limit.
    maxBlock = std::max(setup.maxSamplesPerBlock, 0);
    return kResultOk;
}

tresult Vst3Component::setProcessing(TBool state) {
    processing = state != 0;
    return kResultOk;
}

uint32 Vst3Component::getTailSamples() {
    const std::optional<std::uint64_t> tail = session.tailFrames();
    // A finite tail stops at 4294967294, one below the value that means endless. Taking the
    // minimum in 64 bits before the cast also prevents wrapping: 4294967296 frames would otherwise
    // turn into 0.
    return tail ? static_cast<uint32>(std::min<std::uint64_t>(*tail, kInfiniteTail - 1))
                : kInfiniteTail;
}

// --- Processing -------------------------------------------------------------------------

tresult Vst3Component::process(ProcessData& data) {
    // A block longer than the set-up promised may be longer than the
    // host's buffers: nothing is written.
    const int32 limit = maxBlock.load(std::memory_order_relaxed);
    // With a limit of 512, a block of 512 passes and 513 is refused; a limit of 0 lets any length
    // through. The test comes before anything is touched, so a refused block also leaves the
    // silence flags and the session as they were.
    if (data.symbolicSampleSize != kSample32 || (limit > 0 && data.numSamples > limit)) {
        return kInvalidArgument;
    }
    const int32 frames = std::max(data.numSamples, 0);
    const ProcessContext* context = data.processContext;
    // The tempo field means something only when the host sets its valid bit; without it nothing is
    // reported. The report goes ahead of the block's events.
    if (context != nullptr && (context->state & ProcessContext::kTempoValid) != 0) {
        session.reportTempo(context->tempo);
    }
    // Either pointer may be null, and the events below are applied all the same.
    const auto [left, right] = outputsOf(data);
    InstrumentSession::Block block(session, left, right, static_cast<std::uint32_t>(frames));

    // Note events and parameter points in the order of their offsets; a
    // point before an event at the same offset.
    const int32 queueCount = gatherQueues(data.inputParameterChanges, frames);
    IEventList* events = data.inputEvents;
    // A missing list counts as empty, and nextEvent relies on that: it returns on the index test
    // before it would use the null pointer.
    const int32 eventCount = events != nullptr ? std::max(events->getEventCount(), 0) : 0;
    int32 eventIndex = 0;
    Event event{};
    bool eventReady = false;
    for (;;) {
        // A fetched event waits here, perhaps for several rounds, until no point is due at or
        // before its offset.
        if (!eventReady) {
            eventReady = nextEvent(events, eventCount, eventIndex, event);
        }
        QueueCursor* point = earliestPoint(queueCount);
        // With no event waiting, frames + 1 lies beyond any clamped point, so the remaining points
        // still pass the test below. In 64 frames, points at 10 and 32 and a note at 32 come out
        // as point 10, point 32, note; a last point at 64 then passes against 65.
        const int32 eventOffset = eventReady ? clampOffset(event.sampleOffset, frames) : frames + 1;
        if (point != nullptr && point->offset <= eventOffset) {
            if (const std::optional<float> value =
                    vst3params::toNormalised(point->index, point->value)) {
                block.apply(SessionEvent::parameterChange(static_cast<std::uint32_t>(point->offset),
                                                          point->index, *value));
            }
            // Advances even when the value was refused, or the same point would come up for ever.
            // Loading at once keeps the cursor's offset current for the next earliestPoint.
            ++point->next;
            loadPoint(*point, frames);
        } else if (eventReady) {
            if (const std::optional<SessionEvent> note = translate(event, frames)) {
                block.apply(*note);
            }
            // An event that translates to nothing is used up too, so that the next one can be
            // fetched.
            eventReady = false;
        } else {
            break;
        }
    }
    // The silence test reads the session as it stands after the whole block, so the block must be
    // finished first.
    block.finish();
    // Silent only where every further frame is zero until the next event.
    if (left != nullptr && right != nullptr && session.isSilent() &&
        session.trailingZeroFrames() >= static_cast<std::uint64_t>(frames)) {
        // One bit for each channel, left and right. For 256 frames at least 256 trailing zero
        // frames are needed, so the flag covers the whole block and not just its end. A non-null
        // left means that outputsOf found this bus.
        data.outputs[0].silenceFlags = 0b11;
    }
    return kResultOk;
}

std::pair<float*, float*> Vst3Component::outputsOf(ProcessData& data) {
    if (data.outputs == nullptr || data.numOutputs <= 0) {
        return {nullptr, nullptr};
    }
    AudioBusBuffers& out = data.outputs[0];
    // Cleared before the buffers are looked at, so a flag left from an earlier block cannot mark
    // this one silent.
    out.silenceFlags = 0;
    if (out.channelBuffers32 == nullptr) {
        return {nullptr, nullptr};
    }
    return {out.numChannels > 0 ? out.channelBuffers32[0] : nullptr,
            out.numChannels > 1 ? out.channelBuffers32[1] : nullptr};
}

// The next event the list gives, from `index` on. The first it cannot give
// ends the list: a count beyond what the list holds costs nothing more.
bool Vst3Component::nextEvent(IEventList* events, int32 count, int32& index, Event& event) {
    if (index >= count) {
        return false;
    }
    if (events->getEvent(index, event) != kResultOk) {
        index = count;
        return false;
    }
    ++index;
    return true;
}

// Compares only the current point of each queue, so the order holds as long as a queue's own
// offsets ascend. The strict comparison gives ties to the queue gathered first: offsets 8, 3, 3
// yield the second cursor. Null means that all queues are used up.
Vst3Component::QueueCursor* Vst3Component::earliestPoint(int32 queueCount) {
    QueueCursor* earliest = nullptr;
    for (int32 i = 0; i < queueCount; ++i) {
        QueueCursor& cursor = cursors[static_cast<std::size_t>(i)];
        if (cursor.next < cursor.count &&
            (earliest == nullptr || cursor.offset < earliest->offset)) {
            earliest = &cursor;
        }
    }
    return earliest;
}

int32 Vst3Component::gatherQueues(IParameterChanges* changes, int32 frames) {
    if (changes == nullptr) {
        return 0;
    }
    const int32 available = changes->getParameterCount();
    int32 taken = 0;
    for (int32 i = 0; i < available && static_cast<std::size_t>(taken) < kMaxQueues; ++i) {
        // As with events, the first queue the host cannot give ends the list.
        IParamValueQueue* queue = changes->getParameterData(i);
        if (queue == nullptr) {
            break;
        }
        // Applied at once, while the queues are still being gathered, so the block's parameter
        // points come after it and override the program's values. It takes no cursor.
        if (queue->getParameterId() == vst3programs::kProgramParamId) {
            takeProgramChange(*queue);
            continue;
        }
        const std::optional<ParameterIndex> index = parameterById(queue->getParameterId());
        if (!index) {
            continue;
        }
        QueueCursor& cursor = cursors[static_cast<std::size_t>(taken)];
        cursor = QueueCursor{queue, *index, 0, std::max(queue->getPointCount(), 0), 0, 0.0};
        // A queue without a readable point does not raise the count, and the next queue overwrites
        // its slot. The limit therefore counts only queues that have something to play.
        if (loadPoint(cursor, frames)) {
            ++taken;
        }
    }
    return taken;
}

// A program change takes effect from the block's start: its last point is
// the program the host selected.
void Vst3Component::takeProgramChange(IParamValueQueue& queue) {
    const int32 points = queue.getPointCount();
    int32 offset = 0;
    ParamValue value = 0.0;
    // The offset is read because getPoint returns it, but it is not used. Of points 0.0, 0.5 and
    // 1.0 only 1.0 is applied; an empty queue is stopped by the first test, before points - 1
    // could become -1.
    if (points > 0 && vst3programs::hasPrograms() &&
        queue.getPoint(points - 1, offset, value) == kResultOk) {
        vst3programs::apply(session, vst3programs::programAt(value), true);
    }
}

// Reads the cursor's next point; a point the queue cannot give ends the queue.
bool Vst3Component::loadPoint(QueueCursor& cursor, int32 frames) {
    while (cursor.next < cursor.count) {
        int32 offset = 0;
        ParamValue value = 0.0;
        if (cursor.queue->getPoint(cursor.next, offset, value) == kResultOk) {
            cursor.offset = clampOffset(offset, frames);
            cursor.value = value;
            return true;
        }
        // Shortening the count ends this loop and also makes earliestPoint pass the cursor over.
        // If point 2 of 5 fails, the count becomes 2, and points 0 and 1 have already been played.
        cursor.count = cursor.next;
    }
    return false;
}

// A note as the session's; nothing for pressure, expressions, SysEx and
// chords, which Quor ignores as the VST 2 build ignores all but notes.
std::optional<SessionEvent> Vst3Component::translate(const Event& event, int32 frames) {
    if (event.busIndex != 0) {
        return std::nullopt;
    }
    // The same clamp that placed the event in process()'s merge, so its frame agrees with the
    // order in which it is applied.
    const auto frame = static_cast<std::uint32_t>(clampOffset(event.sampleOffset, frames));
    switch (event.type) {
    case Event::kNoteOnEvent:
        return SessionEvent::note(frame, true, event.noteOn.channel, event.noteOn.pitch,
                                  event.noteOn.velocity);
    case Event::kNoteOffEvent:
        return SessionEvent::note(frame, false, event.noteOff.channel, event.noteOff.pitch,
                                  event.noteOff.velocity);
    default:
        return std::nullopt;
    }
}

// --- IConnectionPoint --------------------------------------------------------------------

tresult Vst3Component::connect(IConnectionPoint* other) {
    if (other == nullptr) {
        return kInvalidArgument;
    }
    // One peer at a time: even the same one is refused again until disconnect() or terminate()
    // clears it.
    if (peer != nullptr) {
        return kResultFalse;
    }
    // Not held: nothing is ever sent to it, and holding it would tie the two
    // objects' lifetimes together.
    peer = other;
    return kResultOk;
}

tresult Vst3Component::disconnect(IConnectionPoint* other) {
    if (other == nullptr || other != peer) {
        return kInvalidArgument;
    }
    peer = nullptr;
    return kResultOk;
}

tresult Vst3Component::notify(IMessage* message) {
    return message != nullptr ? kResultFalse : kInvalidArgument;
}

} // namespace quor::vst3
