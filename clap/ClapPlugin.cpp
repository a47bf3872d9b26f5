/*
 * Connects the synthesizer core to a CLAP host: the host calls plain function pointers, and those
 * that need the object recover it from plugin_data and forward to a member function. Notes and
 * parameter values arrive as events in process() or flush() and change one shared instrument.
 * Edits made in the panel change that instrument directly, then wait in a queue until either call
 * sends them to the host. When names or texts change, the host is asked to rescan, at once on the
 * main thread or through pending flags that onMainThread() collects. init() has to run before the
 * panel, the value texts and the host's extensions can be used, and the editor needs guiCreate()
 * before guiSetParent().
 */
#include "clap/ClapPlugin.h"

#include "clap/ClapParameters.h"
#include "core/InstrumentState.h"
#include "core/ProductInfo.h"
#include "gui/PlatformWindowFactory.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <ole2.h>
#endif

namespace quor {

namespace {

constexpr double kDefaultTempo = 140.0;
constexpr std::uint32_t kNumChannels = 2;
// A status byte holds the kind in its high four bits and the channel in its low four: 0x90 | 2 is
// 0x92, a note on for the third channel.
constexpr std::uint8_t kNoteOnStatus = 0x90;
constexpr std::uint8_t kNoteOffStatus = 0x80;
// Strips the channel, so that 0x93 & 0xF0 compares equal to kNoteOnStatus.
constexpr std::uint8_t kStatusKindMask = 0xF0;
constexpr std::uint8_t kDataMask = 0x7F;

#ifdef _WIN32
constexpr const char* kWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kWindowApi = CLAP_WINDOW_API_X11;
#endif

// ProductInfo's texts are string literals, so their views end in a zero.
constexpr const char* cString(std::string_view literal) {
    // The view's length is lost here, so a view of part of a literal would run on to the literal's
    // end.
    return literal.data();
}

// No count travels with this list: the host reads until the null entry, which has to stay last.
constexpr const char* kFeatures[] = {"instrument", "synthesizer", "stereo", nullptr};

// Needs static lifetime, because plugin.desc and descriptor() hand out its address. The fields are
// positional and must follow the order of the struct.
const clap_plugin_descriptor kDescriptor{
    kClapVersion,
    ClapPlugin::kId,
    cString(product::kName),
    cString(product::kVendor),
    "",
    "",
    "",
    cString(product::kVersion),
    cString(product::kDescription),
    kFeatures,
};

// Every entry the host calls: no exception may unwind into the host.
template <typename Result, typename Call> Result guarded(Result fallback, Call&& call) noexcept {
    // Result is deduced from the fallback alone and the call's result is converted to it: a
    // fallback of false makes the whole expression a bool.
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}
// A void call has no result to replace, so an exception simply ends it; whatever it had done by
// then stays done.
template <typename Call> void guardedVoid(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

// Compares the characters, since the host's identifiers need not share an address with ours. A
// null is equal to nothing, not even to another null.
bool equal(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// The cast relies on the id naming the very struct given as Extension; nothing here can check
// that, so the two must be changed together. Null means that the host does not offer the
// extension.
template <typename Extension>
const Extension* hostExtension(const clap_host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) {
        return nullptr;
    }
    return static_cast<const Extension*>(host->get_extension(host, id));
}

// Hosts know a parameter by its id, the core by its index. An id that matches none gives an empty
// optional, which event handling ignores and the query functions report as false.
std::optional<ParameterIndex> indexOfId(clap_id id) {
    return parameterById(id);
}

// Cuts the text to leave room for the closing zero: with a capacity of 4, "Notes" becomes "Not".
// The capacity must be at least 1, because capacity - 1 is unsigned and would wrap; valueToText
// turns away 0 for this reason.
void copyTo(char* destination, std::size_t capacity, std::string_view text) {
    const std::size_t length = std::min(text.size(), capacity - 1);
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (length > 0) {
        std::memcpy(destination, text.data(), length);
    }
    destination[length] = '\0';
}

// Whether a channel (-1 for all) and key event field holds a usable MIDI number.
bool isMidiNumber(std::int16_t value) {
    return value >= 0 && value <= 127;
}

// The result is or-ed into a status byte, so it must fit in four bits: 16 would turn 0x80 into
// 0x90, a note off into a note on. The wildcard -1 and numbers from 16 up become channel 0.
std::uint8_t midiChannel(std::int16_t channel) {
    return static_cast<std::uint8_t>(channel >= 0 && channel < 16 ? channel : 0);
}

} // namespace

// The editor panel's view of the plug-in: values and texts from the core,
// the user's gestures applied at once and handed to the host as events.
class ClapPlugin::Model final : public EditorModel {
public:
    explicit Model(ClapPlugin& owner) : owner(owner) {}

    float value(std::int32_t index) const override { return owner.instrument.getParameter(index); }
    DisplayText readoutText(std::int32_t index) const override {
        return owner.instrument.readoutText(index);
    }
    std::string_view label(std::int32_t index) const override {
        return owner.instrument.label(index);
    }
    bool isResonanceInUse() const override { return owner.instrument.isResonanceInUse(); }
    bool isCentreWidthInUse() const override { return owner.instrument.isCentreWidthInUse(); }

    void beginEdit(std::int32_t index) override { gesture(index, HostEdit::kBegin); }
    void performEdit(std::int32_t index, float value) override {
        const Parameter* row = findParameter(index);
        if (row == nullptr) {
            return;
        }
        // Applied before it is queued and then read back, so the host receives the value the
        // instrument now holds, not the one asked for. If the instrument turns the change down,
        // its existing value is what gets queued.
        owner.applyParameter(index, value, true);
        const double clapValue = clapparams::toClap(static_cast<ParameterIndex>(index),
                                                    owner.instrument.getParameter(index));
        owner.pushEdit({HostEdit::kValue, row->id, clapValue});
    }
    void endEdit(std::int32_t index) override { gesture(index, HostEdit::kEnd); }

private:
    // Tells the host where a drag starts and stops and leaves the instrument alone. The 0.0 is
    // filler, as sendEdits() reads the value of a kValue edit only.
    void gesture(std::int32_t index, HostEdit::Kind kind) {
        if (const Parameter* row = findParameter(index)) {
            owner.pushEdit({kind, row->id, 0.0});
        }
    }

    // The plug-in owns this model through its own member, so the reference stays valid for the
    // model's whole life.
    ClapPlugin& owner;
};

// --- Creation ---------------------------------------------------------------------

const clap_plugin_descriptor& ClapPlugin::descriptor() {
    return kDescriptor;
}

// The host gets the address of the clap_plugin inside the object and holds the object through it
// until it calls destroy, which deletes it. A failed allocation gives null instead of an
// exception.
const clap_plugin* ClapPlugin::create(const clap_host* host) {
    if (host == nullptr) {
        return nullptr;
    }
    auto* made = new (std::nothrow) ClapPlugin(host);
    return made != nullptr ? &made->plugin : nullptr;
}

// Valid only for a clap_plugin that create() made, whose plugin_data the constructor pointed at
// the object. Null is not tested.
ClapPlugin& ClapPlugin::self(const clap_plugin* plugin) {
    return *static_cast<ClapPlugin*>(plugin->plugin_data);
}

// The lambdas capture nothing, which is what lets them convert to C function pointers. The host
// keeps the address of the plugin member and plugin_data keeps this, so the object must stay where
// it was created.
ClapPlugin::ClapPlugin(const clap_host* host) : host(host) {
    plugin.desc = &kDescriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin* p) noexcept {
        return guarded(false, [&] { return self(p).init(); });
    };
    plugin.destroy = [](const clap_plugin* p) noexcept {
        // The editor is taken down first, while the object is whole, so that the host's timer no
        // longer refers to it. An exception on the way is swallowed and the delete still happens.
        ClapPlugin* doomed = &self(p);
        guardedVoid([&] { doomed->guiDestroy(); });
        delete doomed;
    };
    plugin.activate = [](const clap_plugin* p, double rate, std::uint32_t, std::uint32_t) noexcept {
        return guarded(false, [&] { return self(p).activate(rate); });
    };
    plugin.deactivate = [](const clap_plugin* p) noexcept { self(p).deactivate(); };
    plugin.start_processing = [](const clap_plugin* p) noexcept {
        return self(p).startProcessing();
    };
    plugin.stop_processing = [](const clap_plugin* p) noexcept { self(p).stopProcessing(); };
    plugin.reset = [](const clap_plugin* p) noexcept { self(p).reset(); };
    plugin.process = [](const clap_plugin* p, const clap_process* process) noexcept {
        if (process == nullptr) {
            return CLAP_PROCESS_ERROR;
        }
        return guarded(CLAP_PROCESS_ERROR, [&] { return self(p).process(*process); });
    };
    plugin.get_extension = [](const clap_plugin* p, const char* id) noexcept {
        return self(p).extension(id);
    };
    plugin.on_main_thread = [](const clap_plugin* p) noexcept {
        guardedVoid([&] { self(p).onMainThread(); });
    };
}

ClapPlugin::~ClapPlugin() {
    // The panel is null if init() never ran.
    if (panel) {
        // The plug-in is going: gestures ending on the way reach nobody.
        panel->silence();
    }
}

// The host's extensions are looked up here and not in the constructor, because CLAP forbids
// calling get_extension before init.
bool ClapPlugin::init() {
    hostParams = hostExtension<clap_host_params>(host, CLAP_EXT_PARAMS);
    hostThreadCheck = hostExtension<clap_host_thread_check>(host, CLAP_EXT_THREAD_CHECK);
    hostTimers = hostExtension<clap_host_timer_support>(host, CLAP_EXT_TIMER_SUPPORT);
    // A table with a function missing is treated as no table, so later code tests one pointer and
    // may then call either function. hostParams is kept as it comes, and its functions are tested
    // where they are called.
    if (hostThreadCheck != nullptr && (hostThreadCheck->is_main_thread == nullptr ||
                                       hostThreadCheck->is_audio_thread == nullptr)) {
        hostThreadCheck = nullptr;
    }
    if (hostTimers != nullptr &&
        (hostTimers->register_timer == nullptr || hostTimers->unregister_timer == nullptr)) {
        hostTimers = nullptr;
    }
    // A second instrument for valueToText(), which has to change settings to learn their texts and
    // must not disturb the one that sounds.
    textInstrument = std::make_unique<Instrument>();
    model = std::make_unique<Model>(*this);
    // The panel is built on the model, so the model has to exist first.
    panel = std::make_unique<EditorPanel>(*model);
    return true;
}

bool ClapPlugin::activate(double sampleRate) {
    // The new rate goes in before the reload below, which would otherwise work out its lengths at
    // the old one.
    instrument.setSampleRate(sampleRate);
    // The core works out envelope and filter lengths when a setting arrives,
    // at the rate of that moment. Hosts load a saved project before they
    // activate: its settings are applied again at the project's rate, so it
    // sounds as it did when saved.
    if (restoredBeforeActivate) {
        restoredBeforeActivate = false;
        InstrumentState::load(instrument, InstrumentState::save(instrument));
    }
    // While this is set, parameter events are taken to arrive on the audio thread, and loadState()
    // asks for no second pass.
    active = true;
    return true;
}

void ClapPlugin::deactivate() {
    active = false;
}

bool ClapPlugin::startProcessing() {
    // While this is set, pushEdit() counts on process() to send the queue and asks for no flush.
    processing = true;
    return true;
}

void ClapPlugin::stopProcessing() {
    processing = false;
}

// The engine has no way to silence a voice at once; the sounding note is
// released, as a choke does.
void ClapPlugin::reset() {
    // lastKey is the key of the latest note on, which may have been released since; -1 means that
    // none has come since the start or the last reset.
    if (lastKey >= 0) {
        instrument.processMidi(kNoteOffStatus, static_cast<std::uint8_t>(lastKey), 0);
        lastKey = -1;
    }
}

void ClapPlugin::onMainThread() {
    // Reads and clears in one atomic step: a flag the audio thread adds at the same moment is
    // either in this batch or kept for the next callback, never lost.
    const std::uint32_t flags = pendingRescan.exchange(0);
    if (flags != 0 && hostParams != nullptr && hostParams->rescan != nullptr) {
        hostParams->rescan(host, flags);
    }
}

// --- Processing ---------------------------------------------------------------------

clap_process_status ClapPlugin::process(const clap_process& process) {
    // The core counts frames in a signed 32-bit number, so the count is capped at 2147483647 to
    // keep the cast in renderTo from turning negative.
    const auto frames = static_cast<std::uint32_t>(
        std::min<std::uint32_t>(process.frames_count, std::numeric_limits<std::int32_t>::max()));
    // A channel the host does not supply stays null and is passed to render() as null, while
    // events are handled as usual.
    float* left = nullptr;
    float* right = nullptr;
    if (process.audio_outputs != nullptr && process.audio_outputs_count > 0) {
        clap_audio_buffer& out = process.audio_outputs[0];
        if (out.data32 != nullptr) {
            left = out.channel_count > 0 ? out.data32[0] : nullptr;
            right = out.channel_count > 1 ? out.data32[1] : nullptr;
        }
        // A set bit would tell the host that a channel holds one repeated value; zero makes no
        // such claim, so it has to read all the samples.
        out.constant_mask = 0;
    }

    // The tempo at frame 0; a free-running host, or one without a tempo,
    // plays at the default.
    const clap_event_transport* transport = process.transport;
    // The flag says whether the tempo field means anything at all; the other tests keep NaN,
    // infinity, zero and negative tempos away from the core.
    const bool hasTempo = transport != nullptr &&
                          (transport->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 &&
                          std::isfinite(transport->tempo) && transport->tempo > 0.0;
    blockTempo = hasTempo ? transport->tempo : kDefaultTempo;

    // Queued edits carry time 0, so they go out at the start of the block.
    sendEdits(process.out_events);

    // Sample-accurate: the block is rendered in runs between event times, each
    // event taking effect from its own frame. An event earlier than the last
    // one (out of order) takes effect where the run has got to; one beyond
    // the block after its last frame.
    std::uint32_t done = 0;
    // done is the first frame not yet rendered and never moves back. With 512 frames and events at
    // 100, 50 and 600, the first call renders 0 to 99, the second nothing, and the third 100 to
    // 511 before its event is handled; the closing call then finds nothing left.
    const auto renderTo = [&](std::uint32_t until) {
        if (until <= done) {
            return;
        }
        const auto count = static_cast<std::int32_t>(until - done);
        // The tempo as the events so far left it; set just before it is
        // heard, so that a transport event at frame 0 is the only tempo of
        // a block without a transport.
        instrument.setTempo(blockTempo);
        // A missing channel must stay null: adding done to it would make a pointer that looks
        // real.
        instrument.render(left != nullptr ? left + done : nullptr,
                          right != nullptr ? right + done : nullptr, count);
        done = until;
    };
    const clap_input_events* in = process.in_events;
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header* event = in->get(in, i);
            if (event == nullptr) {
                continue;
            }
            renderTo(std::min(event->time, frames));
            handleEvent(*event);
        }
    }
    renderTo(frames);
    // renderTo sets the tempo only when it has frames to render. After a transport event at the
    // block's end, or in a block of no frames, the instrument would otherwise keep the old tempo.
    instrument.setTempo(blockTempo);
    // Asks the host to keep calling; no account is kept here of whether a voice still sounds, so
    // the plug-in never offers to sleep.
    return CLAP_PROCESS_CONTINUE;
}

void ClapPlugin::handleEvent(const clap_event_header& event) {
    // Type numbers have a meaning only within their space: another space may use the same number
    // for a different struct.
    if (event.space_id != CLAP_CORE_EVENT_SPACE_ID) {
        return;
    }
    switch (event.type) {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE:
        // The events are read in place through a cast, so the size the header states is checked
        // first, here and in the cases below. An event too short for its type is dropped; a longer
        // one is accepted.
        if (event.size >= sizeof(clap_event_note)) {
            applyNote(reinterpret_cast<const clap_event_note&>(event));
        }
        break;
    case CLAP_EVENT_PARAM_VALUE:
        if (event.size >= sizeof(clap_event_param_value)) {
            applyParamEvent(reinterpret_cast<const clap_event_param_value&>(event));
        }
        break;
    case CLAP_EVENT_TRANSPORT:
        if (event.size >= sizeof(clap_event_transport)) {
            applyTransport(reinterpret_cast<const clap_event_transport&>(event));
        }
        break;
    case CLAP_EVENT_MIDI:
        if (event.size >= sizeof(clap_event_midi)) {
            applyMidi(reinterpret_cast<const clap_event_midi&>(event));
        }
        break;
    default:
        // Expressions, modulation, gestures, SysEx, MIDI 2: ignored, as the
        // VST 2 build ignores all but notes.
        break;
    }
}

void ClapPlugin::applyNote(const clap_event_note& note) {
    const std::uint8_t channel = midiChannel(note.channel);
    if (note.header.type == CLAP_EVENT_NOTE_ON) {
        // A note on has to name its key: the wildcard -1 is dropped here, though a note off may
        // use it.
        if (!isMidiNumber(note.key)) {
            return;
        }
        instrument.processMidi(kNoteOnStatus | channel, static_cast<std::uint8_t>(note.key),
                               clapparams::noteOnVelocity(note.velocity));
        // Kept for a wildcard note off and for reset(), which both need a definite key to put in
        // the MIDI message.
        lastKey = note.key;
        return;
    }
    // Note off and choke: the key, or for the wildcard the sounding one.
    int key = -1;
    if (isMidiNumber(note.key)) {
        key = note.key;
    } else if (note.key == -1) {
        key = lastKey;
    }
    // Reached for a key such as 200 or -2, and for a wildcard when no note on has come. After a
    // note on for key 60, a wildcard releases 60.
    if (key < 0) {
        return;
    }
    // A choke goes out as a note off with velocity 0; the event's own velocity counts for a true
    // note off only.
    const std::uint8_t velocity = note.header.type == CLAP_EVENT_NOTE_OFF
                                      ? clapparams::noteOffVelocity(note.velocity)
                                      : std::uint8_t{0};
    instrument.processMidi(kNoteOffStatus | channel, static_cast<std::uint8_t>(key), velocity);
}

void ClapPlugin::applyMidi(const clap_event_midi& midi) {
    instrument.processMidi(midi.data[0], midi.data[1], midi.data[2]);
    // In MIDI a note on with velocity 0 is a note off, so it must not replace lastKey. The bytes
    // 0x93, 60, 100 set it to 60, while 0x93, 60, 0 leave it as it was.
    if ((midi.data[0] & kStatusKindMask) == kNoteOnStatus && (midi.data[2] & kDataMask) != 0) {
        lastKey = midi.data[1] & kDataMask;
    }
}

void ClapPlugin::applyTransport(const clap_event_transport& transport) {
    // An unusable tempo leaves the block's current one in force and does not bring back the
    // default. The value is only stored here; the instrument gets it before the next run is
    // rendered.
    if ((transport.flags & CLAP_TRANSPORT_HAS_TEMPO) != 0 && std::isfinite(transport.tempo) &&
        transport.tempo > 0.0) {
        blockTempo = transport.tempo;
    }
}

void ClapPlugin::applyParamEvent(const clap_event_param_value& event) {
    const std::optional<ParameterIndex> index = indexOfId(event.param_id);
    if (!index) {
        return;
    }
    // A value that toNormalised() turns down is dropped, and the parameter keeps its setting.
    if (const std::optional<float> value = clapparams::toNormalised(*index, event.value)) {
        // process() runs on the audio thread, and so does flush while active.
        applyParameter(*index, *value, !active.load(std::memory_order_relaxed));
    }
}

void ClapPlugin::flush(const clap_input_events* in, const clap_output_events* out) {
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header* event = in->get(in, i);
            // Only parameter values mean anything outside a block.
            if (event != nullptr && event->space_id == CLAP_CORE_EVENT_SPACE_ID &&
                event->type == CLAP_EVENT_PARAM_VALUE) {
                // Goes through handleEvent() for its size check.
                handleEvent(*event);
            }
        }
    }
    // This is how panel edits reach the host while process() is not running; pushEdit() asks for a
    // flush to bring it about.
    sendEdits(out);
}

void ClapPlugin::sendEdits(const clap_output_events* out) {
    // Leaves before anything is popped, so that without a usable output the edits stay queued for
    // the next call that has one.
    if (out == nullptr || out->try_push == nullptr) {
        return;
    }
    HostEdit edit;
    // process() and flush() both drain this queue. CLAP does not let a host run the two at the
    // same time, so there is one reader at any moment.
    while (edits.pop(edit)) {
        if (edit.kind == HostEdit::kValue) {
            clap_event_param_value event{};
            // The fields are size, time, space, type and flags. The size is that of the whole
            // event and not of the header, since a receiver uses it to tell whether it may read
            // the rest.
            event.header = {sizeof(clap_event_param_value), 0, CLAP_CORE_EVENT_SPACE_ID,
                            CLAP_EVENT_PARAM_VALUE, 0};
            event.param_id = edit.id;
            event.cookie = nullptr;
            // In these four fields -1 is CLAP's wildcard: the value applies to the whole plug-in
            // and not to single notes.
            event.note_id = -1;
            event.port_index = -1;
            event.channel = -1;
            event.key = -1;
            event.value = edit.value;
            out->try_push(out, &event.header);
        } else {
            clap_event_param_gesture event{};
            event.header = {sizeof(clap_event_param_gesture), 0, CLAP_CORE_EVENT_SPACE_ID,
                            edit.kind == HostEdit::kBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                          : CLAP_EVENT_PARAM_GESTURE_END,
                            0};
            event.param_id = edit.id;
            out->try_push(out, &event.header);
        }
    }
}

// --- Parameters ---------------------------------------------------------------------

void ClapPlugin::applyParameter(std::int32_t index, float value, bool onMain) {
    // A reference to the live engine: the same questions asked before and after setParameter()
    // give the old and the new state, and the difference tells what the host has to read again.
    const SynthEngine& engine = instrument.getEngine();
    const auto passBefore = engine.getFilterPassType();
    const auto slopeBefore = engine.getFilterSlopeType();
    const bool dampingBefore = engine.isDelayDampingOn();
    // When the instrument reports false, the editor is not updated and no rescan is asked for.
    if (!instrument.setParameter(index, value)) {
        return;
    }
    showInEditor(index, onMain);
    const auto passAfter = engine.getFilterPassType();
    clap_param_rescan_flags flags = 0;
    // The texts of other parameters depend on these three settings, so a change to one of them
    // makes texts stale whose own values did not move.
    if (passAfter != passBefore || engine.getFilterSlopeType() != slopeBefore ||
        engine.isDelayDampingOn() != dampingBefore) {
        flags |= CLAP_PARAM_RESCAN_TEXT;
    }
    // The notch renames the slope and width parameters.
    if ((passBefore == kPassNotch) != (passAfter == kPassNotch)) {
        // Set only on a move into or out of the notch. A change between two other pass types
        // leaves the names alone and asks for the texts only.
        flags |= CLAP_PARAM_RESCAN_INFO;
    }
    if (flags != 0) {
        requestRescan(flags, onMain);
    }
}

void ClapPlugin::requestRescan(clap_param_rescan_flags flags, bool onMain) {
    if (hostParams == nullptr || hostParams->rescan == nullptr) {
        return;
    }
    // CLAP allows rescan on the main thread only; from elsewhere the request has to be left for
    // onMainThread().
    if (isMainThread(onMain)) {
        hostParams->rescan(host, flags);
        return;
    }
    // Adds to flags still waiting, so a text and an info request made before the callback become
    // one rescan with both. They are stored before the callback is asked for, so that it finds
    // them.
    pendingRescan.fetch_or(flags);
    if (host->request_callback != nullptr) {
        host->request_callback(host);
    }
}

bool ClapPlugin::isMainThread(bool assumed) const {
    // The host's own answer overrides the caller's assumption, which counts only when the host
    // offers no usable thread check.
    if (hostThreadCheck != nullptr) {
        return hostThreadCheck->is_main_thread(host);
    }
    return assumed;
}

std::uint32_t ClapPlugin::paramCount() const {
    return kNumParams;
}

bool ClapPlugin::paramInfo(std::uint32_t index, clap_param_info& info) const {
    // This range test is what lets row be used below without a null test.
    if (index >= static_cast<std::uint32_t>(kNumParams)) {
        return false;
    }
    const Parameter* row = findParameter(static_cast<std::int32_t>(index));
    const auto parameter = static_cast<ParameterIndex>(index);
    const clapparams::Range range = clapparams::rangeOf(parameter);
    info = clap_param_info{};
    // Hosts store the id with projects and automation, so it has to stay the same for a parameter
    // even if its index changes.
    info.id = row->id;
    info.flags = clapparams::flagsOf(parameter);
    info.cookie = nullptr;
    // Asked of the instrument and not of the table, because the notch changes some names;
    // applyParameter() sends the info flag when that happens.
    copyTo(info.name, sizeof info.name, instrument.name(parameter));
    info.module[0] = '\0';
    info.min_value = range.min;
    info.max_value = range.max;
    info.default_value = range.defaultValue;
    return true;
}

bool ClapPlugin::paramValue(clap_id id, double& value) const {
    const std::optional<ParameterIndex> index = indexOfId(id);
    if (!index) {
        return false;
    }
    // Reads the live instrument, so it already includes panel edits that are still in the queue.
    value = clapparams::toClap(*index, instrument.getParameter(*index));
    return true;
}

// Changes the scratch instrument although the method is const, so two calls must not overlap; CLAP
// makes this call on the main thread only.
bool ClapPlugin::valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) const {
    const std::optional<ParameterIndex> index = indexOfId(id);
    if (!index || buffer == nullptr || capacity == 0 || !textInstrument) {
        return false;
    }
    const std::optional<float> normalised = clapparams::toNormalised(*index, value);
    if (!normalised) {
        return false;
    }
    // A text may depend on other settings (the filter mode, the band's
    // centre): the scratch instrument takes them all, then the value.
    Instrument& shown = *textInstrument;
    for (const ParameterIndex each : restoreOrder()) {
        shown.setParameter(each, instrument.getParameter(each));
    }
    // The loop above copies parameters only; these kept values are held beside them and have to be
    // carried over separately.
    shown.restoreKept(instrument.keptResonance(), instrument.keptCentreWidth(),
                      instrument.keptPoleRadius());
    // Goes in last, so that copying the current settings cannot overwrite the value being asked
    // about.
    shown.setParameter(*index, *normalised);
    const DisplayText text = shown.displayText(*index);
    DisplayText whole;
    whole.append(text.view());
    const std::string_view label = shown.label(*index);
    // The unit follows continuous values only: a text 12.5 with a label ms gives "12.5 ms". A lone
    // "-" stays without a unit.
    if (parameterTable[static_cast<std::size_t>(*index)].kind == ParameterKind::continuous &&
        !label.empty() && text.view() != "-") {
        whole.append(" ").append(label);
    }
    copyTo(buffer, capacity, whole.view());
    return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* text, double& value) const {
    const std::optional<ParameterIndex> index = indexOfId(id);
    if (!index || text == nullptr) {
        return false;
    }
    // The text as value_to_text writes it, or as a user types it: with the
    // unit, without it, or the core's own form.
    std::optional<float> normalised = instrument.parseText(*index, text);
    const std::string_view label = instrument.label(*index);
    const std::string_view whole(text);
    // Tried only after the full text has failed. With a label ms, "12.5 ms" is parsed again as
    // "12.5 ", its space left to parseText(). The size test keeps a text that is nothing but the
    // unit from being cut to nothing.
    if (!normalised && !label.empty() && whole.size() > label.size() && whole.ends_with(label)) {
        normalised = instrument.parseText(*index, whole.substr(0, whole.size() - label.size()));
    }
    if (!normalised) {
        return false;
    }
    value = clapparams::toClap(*index, *normalised);
    return true;
}

// --- State --------------------------------------------------------------------------

bool ClapPlugin::saveState(const clap_ostream* stream) const {
    // CLAP saves and loads state on the main thread; a host that says this is another thread is
    // refused.
    if (stream == nullptr || stream->write == nullptr || !isMainThread(true)) {
        return false;
    }
    const std::vector<std::uint8_t> blob = InstrumentState::save(instrument);
    std::size_t written = 0;
    // A stream may take fewer bytes than it is offered: if 60 of 100 are taken, the next call
    // offers the 40 that start at offset 60.
    while (written < blob.size()) {
        const std::int64_t wrote =
            stream->write(stream, blob.data() + written, blob.size() - written);
        // Zero would make the loop run for ever, a negative number reports an error, and more than
        // was offered would carry written past the end of the blob.
        if (wrote <= 0 || static_cast<std::uint64_t>(wrote) > blob.size() - written) {
            return false;
        }
        written += static_cast<std::size_t>(wrote);
    }
    return true;
}

bool ClapPlugin::loadState(const clap_istream* stream) {
    if (stream == nullptr || stream->read == nullptr || !isMainThread(true)) {
        return false;
    }
    // Read to the end, but never past the largest blob the core takes.
    std::vector<std::uint8_t> blob;
    std::uint8_t chunk[4096];
    // Each read may give any number of bytes up to the chunk's size; 0 marks the end of the
    // stream.
    for (;;) {
        const std::int64_t got = stream->read(stream, chunk, sizeof chunk);
        if (got == 0) {
            break;
        }
        // A count above the chunk's size would make the insert below read past the array.
        if (got < 0 || static_cast<std::uint64_t>(got) > sizeof chunk) {
            return false;
        }
        blob.insert(blob.end(), chunk, chunk + got);
        // Tested after each piece, so an oversized stream is given up at most one chunk beyond the
        // limit.
        if (blob.size() > InstrumentState::kMaxSize) {
            return false;
        }
    }
    // The instrument is touched only once the whole blob is in, so a stream that fails halfway
    // leaves the current settings alone.
    if (!InstrumentState::load(instrument, blob).ok) {
        return false;
    }
    // Settings loaded while inactive may have been worked out at another sample rate, so
    // activate() applies them again. A load while active clears the flag.
    restoredBeforeActivate = !active;
    for (const ParameterIndex index : restoreOrder()) {
        showInEditor(index, true);
    }
    // A load can change all that the host has cached: values, texts and the names that depend on
    // the filter type.
    requestRescan(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_INFO, true);
    return true;
}

// --- Editor -------------------------------------------------------------------------

void ClapPlugin::showInEditor(std::int32_t index, bool onMain) {
    if (!panel || !instrument.isInUse(index)) {
        return;
    }
    const float value = instrument.getParameter(index);
    // The caller's claim and the host's answer must both say main thread before a view is touched.
    // Otherwise the value is posted, and onTimer() brings it to the panel later.
    if (onMain && isMainThread(true)) {
        if (panel->isOpen()) {
            panel->showChange(index, value);
        }
    } else {
        panel->postChange(index, value);
    }
}

void ClapPlugin::pushEdit(const HostEdit& edit) {
    // A full queue drops the edit: the instrument has the value already, and
    // the host reads it back at its next rescan or get_value.
    edits.push(edit);
    // With processing stopped, no process() call would come to send the queue, so the host is
    // asked to call flush.
    if (!processing.load(std::memory_order_relaxed) && hostParams != nullptr &&
        hostParams->request_flush != nullptr) {
        hostParams->request_flush(host);
    }
}

// guiCreate() relies on this test: it goes on to use hostTimers and panel without testing them for
// null.
bool ClapPlugin::guiApiSupported(const char* api, bool floating) const {
    // The kit has no heartbeat of its own: it needs the host's timers.
    return !floating && equal(api, kWindowApi) && hostTimers != nullptr && panel != nullptr;
}

bool ClapPlugin::guiCreate(const char* api, bool floating) {
    // The kit's views belong to the main thread: a host that says this is
    // another one gets no editor.
    if (guiCreated || !guiApiSupported(api, floating) || !isMainThread(true)) {
        return false;
    }
    clap_id id = CLAP_INVALID_ID;
    // The timer comes first, being the only step whose failure ends the call: at this point there
    // is nothing yet to undo.
    if (!hostTimers->register_timer(host, kTimerPeriodMs, &id)) {
        return false;
    }
#ifdef _WIN32
    // As the VST 2 editor does: the kit's window may need COM on this thread.
    comInitialised = SUCCEEDED(OleInitialize(nullptr));
#endif
    timerId = id;
    // The frame has no window until guiSetParent() is called; onTimer() allows for that.
    frame = panel->open();
    guiCreated = true;
    return true;
}

void ClapPlugin::guiDestroy() {
    // Both the host's gui destroy and the plug-in's own destroy lead here, so a second call has to
    // do nothing.
    if (!guiCreated) {
        return;
    }
    // Cleared before the teardown, so that a timer tick arriving during it returns at once.
    guiCreated = false;
    if (timerId != CLAP_INVALID_ID) {
        hostTimers->unregister_timer(host, timerId);
        timerId = CLAP_INVALID_ID;
    }
    // The panel is told before its views go and again once they are gone. The window is released
    // before the frame, because it was created on that frame.
    panel->closing();
    window.reset();
    frame.reset();
    panel->closed();
#ifdef _WIN32
    // Each successful OleInitialize needs one OleUninitialize, even if OLE was already running on
    // this thread; a failed one needs none. It comes last because the window and frame may use COM
    // until they are gone.
    if (comInitialised) {
        OleUninitialize();
        comInitialised = false;
    }
#endif
}

bool ClapPlugin::guiSetParent(const clap_window* parent) {
    // A window that names no api is taken to be of this platform's kind; one that names another is
    // refused, since the handle is read from this platform's field.
    if (!guiCreated || parent == nullptr || !isMainThread(true) ||
        (parent->api != nullptr && !equal(parent->api, kWindowApi))) {
        return false;
    }
    // A repeated call moves the editor to a new parent. The old window goes first, so that two
    // never share the one frame.
    window.reset();
#ifdef _WIN32
    void* const handle = parent->win32;
#else
    // The X11 Window id travels in the pointer, as the kit takes it.
    void* const handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent->x11));
#endif
    window = gui::createPlatformWindow(*frame, handle);
    return window != nullptr;
}

void ClapPlugin::onTimer(clap_id id) {
    // inTimer turns away a tick that arrives while another is still running, as can happen when
    // handling window messages lets the host's timers fire.
    if (!guiCreated || id != timerId || inTimer || !isMainThread(true)) {
        return;
    }
    // Cleared however the tick ends, so that one failed tick stops none after it.
    struct TickScope {
        bool& flag;
        explicit TickScope(bool& flag) : flag(flag) { flag = true; }
        ~TickScope() { flag = false; }
        TickScope(const TickScope&) = delete;
        TickScope& operator=(const TickScope&) = delete;
    } scope(inTimer);
    // Our own reference: the frame outlives this tick whatever it does.
    const gui::SharedPointer<gui::CFrame> current = frame;
    // Values posted from other threads are passed on first, so that the window work below already
    // sees them.
    panel->applyPosted();
    // Before guiSetParent() there is no window to pump, and the frame alone is kept ticking.
    if (window) {
        window->pump();
    } else if (current) {
        current->idle();
    }
}

// --- Extensions ----------------------------------------------------------------------

const clap_plugin_audio_ports ClapPlugin::audioPorts{
    [](const clap_plugin*, bool isInput) noexcept -> std::uint32_t { return isInput ? 0 : 1; },
    [](const clap_plugin*, std::uint32_t index, bool isInput, clap_audio_port_info* info) noexcept {
        // One output is the whole list, in agreement with the counts reported above; other indices
        // and all inputs are refused.
        if (isInput || index != 0 || info == nullptr) {
            return false;
        }
        *info = clap_audio_port_info{};
        info->id = 0;
        copyTo(info->name, sizeof info->name, "Output");
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        // Must agree with process(), which writes to the first two channels of the first output.
        info->channel_count = kNumChannels;
        info->port_type = CLAP_PORT_STEREO;
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    },
};

const clap_plugin_note_ports ClapPlugin::notePorts{
    [](const clap_plugin*, bool isInput) noexcept -> std::uint32_t { return isInput ? 1 : 0; },
    [](const clap_plugin*, std::uint32_t index, bool isInput, clap_note_port_info* info) noexcept {
        if (!isInput || index != 0 || info == nullptr) {
            return false;
        }
        *info = clap_note_port_info{};
        info->id = 0;
        // handleEvent() takes note events as well as raw MIDI, so both dialects are offered;
        // either would have to go from both places together.
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        copyTo(info->name, sizeof info->name, "Notes");
        return true;
    },
};

// The entries are positional, in the order count, info, value, value to text, text to value and
// flush. Null result pointers are stopped here, which lets the members take references.
const clap_plugin_params ClapPlugin::params{
    [](const clap_plugin* p) noexcept { return self(p).paramCount(); },
    [](const clap_plugin* p, std::uint32_t index, clap_param_info* info) noexcept {
        return info != nullptr && self(p).paramInfo(index, *info);
    },
    [](const clap_plugin* p, clap_id id, double* value) noexcept {
        return value != nullptr && self(p).paramValue(id, *value);
    },
    [](const clap_plugin* p, clap_id id, double value, char* buffer,
       std::uint32_t capacity) noexcept {
        return guarded(false, [&] { return self(p).valueToText(id, value, buffer, capacity); });
    },
    [](const clap_plugin* p, clap_id id, const char* text, double* value) noexcept {
        return value != nullptr &&
               guarded(false, [&] { return self(p).textToValue(id, text, *value); });
    },
    [](const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) noexcept {
        guardedVoid([&] { self(p).flush(in, out); });
    },
};

// Save comes first, then load. Both build a vector, and guarded() turns a failed allocation into a
// plain false.
const clap_plugin_state ClapPlugin::state{
    [](const clap_plugin* p, const clap_ostream* stream) noexcept {
        return guarded(false, [&] { return self(p).saveState(stream); });
    },
    [](const clap_plugin* p, const clap_istream* stream) noexcept {
        return guarded(false, [&] { return self(p).loadState(stream); });
    },
};

// Zero tells the host to apply no delay compensation.
const clap_plugin_latency ClapPlugin::latency{
    [](const clap_plugin*) noexcept -> std::uint32_t { return 0; },
};

// The entries are positional, so the names above them have to keep to the order of the struct. The
// size is fixed: the resize entries refuse, and set_size succeeds only for the size the panel
// already has.
const clap_plugin_gui ClapPlugin::gui{
    // is_api_supported
    [](const clap_plugin* p, const char* api, bool floating) noexcept {
        return self(p).guiApiSupported(api, floating);
    },
    // get_preferred_api
    [](const clap_plugin*, const char** api, bool* floating) noexcept {
        if (api == nullptr || floating == nullptr) {
            return false;
        }
        *api = kWindowApi;
        *floating = false;
        return true;
    },
    // create
    [](const clap_plugin* p, const char* api, bool floating) noexcept {
        return guarded(false, [&] { return self(p).guiCreate(api, floating); });
    },
    // destroy
    [](const clap_plugin* p) noexcept { guardedVoid([&] { self(p).guiDestroy(); }); },
    // set_scale: the panel is drawn at one size.
    [](const clap_plugin*, double) noexcept { return false; },
    // get_size
    [](const clap_plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
        const ClapPlugin& plugin = self(p);
        // The size comes from the panel, which init() makes, so the host can ask for it before a
        // window exists.
        if (width == nullptr || height == nullptr || !plugin.panel) {
            return false;
        }
        *width = static_cast<std::uint32_t>(plugin.panel->width());
        *height = static_cast<std::uint32_t>(plugin.panel->height());
        return true;
    },
    // can_resize
    [](const clap_plugin*) noexcept { return false; },
    // get_resize_hints
    [](const clap_plugin*, clap_gui_resize_hints*) noexcept { return false; },
    // adjust_size
    [](const clap_plugin*, std::uint32_t*, std::uint32_t*) noexcept { return false; },
    // set_size: only the size it has.
    [](const clap_plugin* p, std::uint32_t width, std::uint32_t height) noexcept {
        const ClapPlugin& plugin = self(p);
        return plugin.panel && width == static_cast<std::uint32_t>(plugin.panel->width()) &&
               height == static_cast<std::uint32_t>(plugin.panel->height());
    },
    // set_parent
    [](const clap_plugin* p, const clap_window* window) noexcept {
        return guarded(false, [&] { return self(p).guiSetParent(window); });
    },
    // set_transient: embedded only.
    [](const clap_plugin*, const clap_window*) noexcept { return false; },
    // suggest_title
    [](const clap_plugin*, const char*) noexcept {},
    // show, hide: the child window shows while the host shows its parent.
    [](const clap_plugin* p) noexcept { return self(p).guiCreated; },
    [](const clap_plugin* p) noexcept { return self(p).guiCreated; },
};

// The host passes the id of the timer that fired, and onTimer() ignores one that is not the
// editor's.
const clap_plugin_timer_support ClapPlugin::timerSupport{
    [](const clap_plugin* p, clap_id id) noexcept { guardedVoid([&] { self(p).onTimer(id); }); },
};

// The tables are static and shared by all instances, so the addresses stay valid whatever becomes
// of this object. Null tells the host that an extension is not offered.
const void* ClapPlugin::extension(const char* id) const {
    if (equal(id, CLAP_EXT_AUDIO_PORTS)) {
        return &audioPorts;
    }
    if (equal(id, CLAP_EXT_NOTE_PORTS)) {
        return &notePorts;
    }
    if (equal(id, CLAP_EXT_PARAMS)) {
        return &params;
    }
    if (equal(id, CLAP_EXT_STATE)) {
        return &state;
    }
    if (equal(id, CLAP_EXT_LATENCY)) {
        return &latency;
    }
    if (equal(id, CLAP_EXT_GUI)) {
        return &gui;
    }
    if (equal(id, CLAP_EXT_TIMER_SUPPORT)) {
        return &timerSupport;
    }
    return nullptr;
}

} // namespace quor
