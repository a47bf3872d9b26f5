/*
 * Adapts an InstrumentSession to the CLAP C interface. create() gives the host a C struct whose
 * plugin_data points back at the object, and lambdas turn the host's C calls into member calls.
 * Host events pass through translate() to the session, frame by frame in process() or as plain
 * parameter values in flush(). Editor gestures travel the other way: they change the session at
 * once, wait in the edits queue and leave through sendEdits(). init() has to run before the editor
 * can open, since it looks up the host's extensions and builds the model and panel.
 */
#include "clap/ClapPlugin.h"

#include "clap/ClapParameters.h"
#include "core/ProductInfo.h"
#include "format/SessionEditorModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <new>
#include <string_view>
#include <vector>

namespace quor {

namespace {

// The width reported for the output port; process() still goes by the channel count of the buffer
// it is given.
constexpr std::uint32_t kNumChannels = 2;

#ifdef _WIN32
// The one windowing API the editor accepts. guiSetParent() reads the matching field of clap_window
// under the same #ifdef, so the two must change together.
constexpr const char* kWindowApi = CLAP_WINDOW_API_WIN32;
#else
constexpr const char* kWindowApi = CLAP_WINDOW_API_X11;
#endif

// ProductInfo's texts are string literals, so their views end in a zero.
constexpr const char* cString(std::string_view literal) {
    return literal.data();
}

// The host reads this list up to the null pointer, so nullptr must stay last.
constexpr const char* kFeatures[] = {"instrument", "synthesizer", "stereo", nullptr};

// The initialisers go by position and must keep the field order of clap_plugin_descriptor. The
// object is static because its address is handed out by the factory and by each plug-in.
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
    // Result is deduced from the fallback alone, so whatever call() returns is converted to that
    // type. With false as the fallback, an exception looks to the host like a refusal.
    try {
        return call();
    } catch (...) {
        return fallback;
    }
}
// For entries without a result: the exception ends here and the host sees an ordinary return.
template <typename Call> void guardedVoid(Call&& call) noexcept {
    try {
        call();
    } catch (...) {
    }
}

// Null is unequal to everything, even to another null, so an id the host leaves out matches
// nothing.
bool equal(const char* a, const char* b) {
    return a != nullptr && b != nullptr && std::strcmp(a, b) == 0;
}

// Null means the host lacks the extension. The cast is unchecked, so Extension must be the type
// that goes with id. Function pointers inside the table can still be null; they are tested in
// init() or at the call.
template <typename Extension>
const Extension* hostExtension(const clap_host* host, const char* id) {
    if (host == nullptr || host->get_extension == nullptr) {
        return nullptr;
    }
    return static_cast<const Extension*>(host->get_extension(host, id));
}

// Cuts the text to fit and ends it with a zero: with a capacity of 4, "Attack" becomes "Att".
// capacity must be at least 1, since 0 - 1 would wrap to a huge length; valueToText() refuses 0
// and the other callers pass array sizes.
void copyTo(char* destination, std::size_t capacity, std::string_view text) {
    const std::size_t length = std::min(text.size(), capacity - 1);
    if (length > 0) {
        std::memcpy(destination, text.data(), length);
    }
    destination[length] = '\0';
}

// header.size is the length of the whole event as the host states it; a shorter one may end before
// the fields read here. The cast works because the header is the first member of the event
// structs. Callers must have checked the type already.
template <typename Event> const Event* eventAs(const clap_event_header& header) {
    return header.size >= sizeof(Event) ? reinterpret_cast<const Event*>(&header) : nullptr;
}

} // namespace

// The editor panel's view of the plug-in: the user's gestures applied at
// once and handed to the host as events.
class ClapPlugin::Model final : public SessionEditorModel {
public:
    explicit Model(ClapPlugin& owner) : SessionEditorModel(owner.session), owner(owner) {}

    void beginEdit(std::int32_t index) override { gesture(index, HostEdit::kBegin); }
    void performEdit(std::int32_t index, float value) override {
        const Parameter* row = findParameter(index);
        if (row == nullptr) {
            return;
        }
        const auto parameter = static_cast<ParameterIndex>(index);
        owner.session.setParameter(parameter, value);
        // Read back after the set, so the host is told the value the session holds, not the one
        // the panel asked for, and on the CLAP scale: an entry index for a list.
        const double clapValue = clapparams::toClap(parameter, owner.session.value(parameter));
        owner.pushEdit({HostEdit::kValue, row->id, clapValue});
    }
    void endEdit(std::int32_t index) override { gesture(index, HostEdit::kEnd); }

private:
    // Begin and end carry no value; the 0.0 is a filler that sendEdits() does not read for them.
    // An index without a table row is ignored.
    void gesture(std::int32_t index, HostEdit::Kind kind) {
        if (const Parameter* row = findParameter(index)) {
            owner.pushEdit({kind, row->id, 0.0});
        }
    }

    ClapPlugin& owner;
};

// --- Creation ---------------------------------------------------------------------

const clap_plugin_descriptor& ClapPlugin::descriptor() {
    return kDescriptor;
}

// Returns the struct embedded in the new object. The host owns it from here and ends it through
// plugin.destroy. A failed allocation gives null, while an exception from the constructor goes on
// to the caller.
const clap_plugin* ClapPlugin::create(const clap_host* host) {
    if (host == nullptr) {
        return nullptr;
    }
    auto* made = new (std::nothrow) ClapPlugin(host);
    return made != nullptr ? &made->plugin : nullptr;
}

// The constructor sets plugin_data before the struct can leave it, so this holds from create()
// until destroy. Going through the void pointer also turns the host's const struct back into an
// object that can be changed.
ClapPlugin& ClapPlugin::self(const clap_plugin* plugin) {
    return *static_cast<ClapPlugin*>(plugin->plugin_data);
}

// Only fills in the struct. The host's callbacks are off limits while a plug-in is being created,
// so looking up extensions waits for init(). The lambdas capture nothing, which is what lets them
// become plain C function pointers.
ClapPlugin::ClapPlugin(const clap_host* host) : host(host) {
    plugin.desc = &kDescriptor;
    plugin.plugin_data = this;
    plugin.init = [](const clap_plugin* p) noexcept {
        return guarded(false, [&] { return self(p).init(); });
    };
    plugin.destroy = [](const clap_plugin* p) noexcept {
        // The editor is closed first and under its own guard, so an exception on the way does not
        // keep the delete from running.
        ClapPlugin* doomed = &self(p);
        guardedVoid([&] { doomed->guiDestroy(); });
        delete doomed;
    };
    // The host's smallest and largest block sizes are left unused; only the sample rate reaches
    // the session.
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
    // Detached before the members are destroyed, so that a late parameterChanged() cannot arrive
    // at an object that is half gone.
    session.setListener(nullptr);
    if (panel) {
        // The plug-in is going: gestures ending on the way reach nobody.
        panel->silence();
    }
}

bool ClapPlugin::init() {
    hostParams = hostExtension<clap_host_params>(host, CLAP_EXT_PARAMS);
    hostThreadCheck = hostExtension<clap_host_thread_check>(host, CLAP_EXT_THREAD_CHECK);
    hostTimers = hostExtension<clap_host_timer_support>(host, CLAP_EXT_TIMER_SUPPORT);
    hostPresetLoad = hostExtension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD);
    // Some hosts know preset loading only by its older id, so that one is tried second.
    if (hostPresetLoad == nullptr) {
        hostPresetLoad = hostExtension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
    }
    hostGui = hostExtension<clap_host_gui>(host, CLAP_EXT_GUI);
    // A table that lacks a needed function is dropped whole here, and in the two checks below, so
    // later code only has to test the table pointer. hostParams is kept even with gaps: its
    // functions are tested where they are called.
    if (hostGui != nullptr && hostGui->request_resize == nullptr) {
        hostGui = nullptr;
    }
    if (hostThreadCheck != nullptr && (hostThreadCheck->is_main_thread == nullptr ||
                                       hostThreadCheck->is_audio_thread == nullptr)) {
        hostThreadCheck = nullptr;
    }
    if (hostTimers != nullptr &&
        (hostTimers->register_timer == nullptr || hostTimers->unregister_timer == nullptr)) {
        hostTimers = nullptr;
    }
    // The panel is built on the model, so the model has to exist first.
    model = std::make_unique<Model>(*this);
    panel = std::make_unique<EditorPanel>(*model);
    // Set last: parameterChanged() uses the panel and the host's tables, which are in place by
    // now.
    session.setListener(this);
    return true;
}

bool ClapPlugin::activate(double sampleRate) {
    session.activate(sampleRate);
    return true;
}

void ClapPlugin::deactivate() {
    session.deactivate();
}

bool ClapPlugin::startProcessing() {
    // pushEdit() reads this to decide whether process() will carry an edit to the host or a flush
    // has to be requested.
    processing = true;
    return true;
}

void ClapPlugin::stopProcessing() {
    processing = false;
}

// The engine has no way to silence a voice at once; the sounding note is
// released, as a choke does.
void ClapPlugin::reset() {
    if (const std::optional<std::uint8_t> key = session.soundingKey()) {
        // The arguments are frame, status byte, key and velocity. With no sounding key there is
        // nothing to release and reset() does nothing.
        session.apply(SessionEvent::midiMessage(0, SessionEvent::kNoteOff, *key, 0));
    }
}

void ClapPlugin::onMainThread() {
    // Takes the collected flags and clears them in one step. A flag added by another thread at
    // that moment is either part of this rescan or stays for the next callback; reading and
    // clearing separately could lose it.
    const std::uint32_t flags = pendingRescan.exchange(0);
    if (flags != 0 && hostParams != nullptr && hostParams->rescan != nullptr) {
        hostParams->rescan(host, flags);
    }
    // Callbacks are requested for rescans as well as for ticks, so the ticker is asked whether a
    // tick is really due.
    if (ticker && ticker->takeDue() && editorWindow) {
        editorWindow->tick();
    }
}

// --- Processing ---------------------------------------------------------------------

clap_process_status ClapPlugin::process(const clap_process& process) {
    // frames_count is unsigned; the cap keeps the block length within the range of a signed 32-bit
    // integer.
    const auto frames =
        std::min<std::uint32_t>(process.frames_count, std::numeric_limits<std::int32_t>::max());
    // A pointer stays null when its channel is missing: a mono buffer gives left only, and a
    // buffer without 32-bit data gives neither. Only the first output port is used.
    float* left = nullptr;
    float* right = nullptr;
    if (process.audio_outputs != nullptr && process.audio_outputs_count > 0) {
        clap_audio_buffer& out = process.audio_outputs[0];
        if (out.data32 != nullptr) {
            left = out.channel_count > 0 ? out.data32[0] : nullptr;
            right = out.channel_count > 1 ? out.data32[1] : nullptr;
        }
        // A set bit tells the host that the whole channel holds one repeated value. Bits left over
        // from before would be wrong for fresh audio, so the mask is cleared first and set again
        // below only for a silent block.
        out.constant_mask = 0;
    }
    const std::uint32_t channelCount =
        process.audio_outputs != nullptr && process.audio_outputs_count > 0
            ? process.audio_outputs[0].channel_count
            : 0;
    // The tempo at the start of the block; changes inside it arrive as transport events and go
    // through translate(). Without the flag the tempo field means nothing.
    if (process.transport != nullptr &&
        (process.transport->flags & CLAP_TRANSPORT_HAS_TEMPO) != 0) {
        session.reportTempo(process.transport->tempo);
    }
    // Passes on what the editor queued since the last block or flush. The session already has
    // these values, so nothing is applied here.
    sendEdits(process.out_events);

    // Sample-accurate: each event takes effect from its own frame.
    InstrumentSession::Block block(session, left, right, frames);
    const clap_input_events* in = process.in_events;
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        // Each event is translated just before it is applied, and the two must stay interleaved. A
        // note off for any key asks the session which key sounds, and translating the whole list
        // first would miss notes from earlier in the same block.
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header* header = in->get(in, i);
            if (header == nullptr) {
                continue;
            }
            if (const std::optional<SessionEvent> event = translate(*header)) {
                block.apply(*event);
            }
        }
    }
    // Must come before the silence tests, which are about the state after the whole block.
    block.finish();
    // Nothing more to play until an event comes: the host may stop calling.
    const bool silent = session.isSilent();
    // Silence at the end is not enough: a note that dies halfway leaves sound in the first frames.
    // The zeros must reach back over the whole block before it is marked constant. One bit stands
    // for each channel, so 2 channels give (1 << 2) - 1 = 3.
    if (silent && session.trailingZeroFrames() >= frames && channelCount > 0) {
        process.audio_outputs[0].constant_mask = (std::uint64_t{1} << channelCount) - 1;
    }
    // Kept for pushEdit(), which has to ask the host for process() again when an edit comes while
    // the plug-in sleeps.
    sleeping.store(silent, std::memory_order_relaxed);
    return silent ? CLAP_PROCESS_SLEEP : CLAP_PROCESS_CONTINUE;
}

// A CLAP event as the session's; nothing for those Quor ignores (expressions,
// modulation, gestures, SysEx, MIDI 2), as the VST 2 build ignores all but
// notes.
std::optional<SessionEvent> ClapPlugin::translate(const clap_event_header& header) const {
    // Event type numbers are unique only within their space, so an event from another space could
    // pass for a note in the switch below.
    if (header.space_id != CLAP_CORE_EVENT_SPACE_ID) {
        return std::nullopt;
    }
    const std::uint32_t frame = header.time;
    switch (header.type) {
    case CLAP_EVENT_NOTE_ON:
    case CLAP_EVENT_NOTE_OFF:
    case CLAP_EVENT_NOTE_CHOKE: {
        const auto* note = eventAs<clap_event_note>(header);
        if (note == nullptr) {
            return std::nullopt;
        }
        const bool on = header.type == CLAP_EVENT_NOTE_ON;
        // A note off or choke for any key (-1) releases the sounding one.
        int key = note->key;
        // With key 60 sounding, a note off for -1 becomes one for 60. If nothing sounds, key stays
        // -1 and is passed to SessionEvent::note() as it is, like the -1 of a note on.
        if (!on && key == -1) {
            const std::optional<std::uint8_t> sounding = session.soundingKey();
            key = sounding ? *sounding : -1;
        }
        // CLAP gives the velocity field no meaning for a choke, so a fixed 0 is used instead of
        // what it happens to hold.
        const double velocity = header.type == CLAP_EVENT_NOTE_CHOKE ? 0.0 : note->velocity;
        return SessionEvent::note(frame, on, note->channel, key, velocity);
    }
    case CLAP_EVENT_PARAM_VALUE: {
        const auto* change = eventAs<clap_event_param_value>(header);
        const std::optional<ParameterIndex> index =
            change != nullptr ? parameterById(change->param_id) : std::nullopt;
        // An event that is too short and an id that is not in the table both end here.
        if (!index) {
            return std::nullopt;
        }
        // The host's value is on the CLAP scale, so a list sends an entry index. A value that is
        // not a number gives nothing and is dropped before it can reach the session.
        const std::optional<float> value = clapparams::toNormalised(*index, change->value);
        if (!value) {
            return std::nullopt;
        }
        return SessionEvent::parameterChange(frame, *index, *value);
    }
    case CLAP_EVENT_TRANSPORT: {
        const auto* transport = eventAs<clap_event_transport>(header);
        // Tempo is the one part of the transport used here; an event without it changes nothing.
        if (transport == nullptr || (transport->flags & CLAP_TRANSPORT_HAS_TEMPO) == 0) {
            return std::nullopt;
        }
        return SessionEvent::tempoChange(frame, transport->tempo);
    }
    case CLAP_EVENT_MIDI: {
        const auto* midi = eventAs<clap_event_midi>(header);
        if (midi == nullptr) {
            return std::nullopt;
        }
        return SessionEvent::midiMessage(frame, midi->data[0], midi->data[1], midi->data[2]);
    }
    default:
        return std::nullopt;
    }
}

void ClapPlugin::flush(const clap_input_events* in, const clap_output_events* out) {
    if (in != nullptr && in->size != nullptr && in->get != nullptr) {
        const std::uint32_t count = in->size(in);
        for (std::uint32_t i = 0; i < count; ++i) {
            const clap_event_header* header = in->get(in, i);
            // Only parameter values mean anything outside a block.
            if (header == nullptr || header->type != CLAP_EVENT_PARAM_VALUE) {
                continue;
            }
            // translate() also filters out unknown ids and values that are not numbers. The
            // event's frame is not used, since there is no block to place it in.
            if (const std::optional<SessionEvent> event = translate(*header)) {
                // While active, flush runs on the audio thread.
                session.setParameter(event->parameter, event->value, session.isActive());
            }
        }
    }
    // This is how edits reach the host while it is not processing, after pushEdit() has requested
    // the flush.
    sendEdits(out);
}

// Empties the queue from the front, so a gesture's begin, values and end leave in the order they
// were made. Without a usable output list the edits stay queued for the next process() or flush().
void ClapPlugin::sendEdits(const clap_output_events* out) {
    if (out == nullptr || out->try_push == nullptr) {
        return;
    }
    HostEdit edit;
    while (edits.pop(edit)) {
        if (edit.kind == HostEdit::kValue) {
            clap_event_param_value event{};
            // The header's fields are size, time, space, type and flags. Time 0 places the edit at
            // the start of the block.
            event.header = {sizeof(clap_event_param_value), 0, CLAP_CORE_EVENT_SPACE_ID,
                            CLAP_EVENT_PARAM_VALUE, 0};
            event.param_id = edit.id;
            event.cookie = nullptr;
            // In CLAP -1 stands for any note, port, channel or key: the value belongs to the
            // parameter as a whole and not to one voice.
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

void ClapPlugin::parameterChanged(ParameterIndex index, const Presentation::Change& change,
                                  bool onAudioThread) {
    // The session's statement about the thread is only a starting point; where the host offers a
    // thread check, showInEditor() and requestRescan() let it overrule a claim to be on the main
    // thread.
    const bool onMain = !onAudioThread;
    showInEditor(index, onMain);
    clap_param_rescan_flags flags = 0;
    if (change.values) {
        flags |= CLAP_PARAM_RESCAN_VALUES;
    }
    if (change.texts) {
        flags |= CLAP_PARAM_RESCAN_TEXT;
    }
    // The name is part of clap_param_info, so a new name needs the wider INFO rescan, not just
    // TEXT.
    if (change.names) {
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
    // rescan() belongs to the main thread. Elsewhere the flags are parked for onMainThread().
    if (isMainThread(onMain)) {
        hostParams->rescan(host, flags);
        return;
    }
    // Or-ing keeps what earlier calls left: VALUES followed by TEXT ends in one rescan with both.
    // The flags must be stored before the callback is requested, or onMainThread() could run and
    // find none.
    pendingRescan.fetch_or(flags);
    if (host->request_callback != nullptr) {
        host->request_callback(host);
    }
}

// The host's answer wins when it has a thread check; otherwise the caller's assumption stands.
// Callers passing true are therefore refused only when the host says that this is another thread.
bool ClapPlugin::isMainThread(bool assumed) const {
    if (hostThreadCheck != nullptr) {
        return hostThreadCheck->is_main_thread(host);
    }
    return assumed;
}

bool ClapPlugin::paramInfo(std::uint32_t index, clap_param_info& info) const {
    const Parameter* row = findParameter(static_cast<std::int32_t>(index));
    // The second test uses the unsigned index because the cast above can turn it negative:
    // 4294967295 becomes -1. It keeps such an index out whatever findParameter() makes of it.
    if (row == nullptr || index >= parameterTable.size()) {
        return false;
    }
    const auto parameter = static_cast<ParameterIndex>(index);
    const clapparams::Range range = clapparams::rangeOf(parameter);
    info = clap_param_info{};
    // From here on the host names the parameter by this id and not by its index, so paramValue()
    // and the text functions look it up with parameterById().
    info.id = row->id;
    info.flags = clapparams::flagsOf(parameter);
    info.cookie = nullptr;
    // The name comes from the current instrument and not from the table row, so it can change at
    // run time; parameterChanged() then asks for an INFO rescan.
    copyTo(info.name, sizeof info.name, session.instrument().name(parameter));
    info.module[0] = '\0';
    info.min_value = range.min;
    info.max_value = range.max;
    info.default_value = range.defaultValue;
    return true;
}

bool ClapPlugin::paramValue(clap_id id, double& value) const {
    const std::optional<ParameterIndex> index = parameterById(id);
    if (!index) {
        return false;
    }
    // Read from the session itself, so an editor change shows here even while its event is still
    // queued.
    value = clapparams::toClap(*index, session.value(*index));
    return true;
}

bool ClapPlugin::valueToText(clap_id id, double value, char* buffer, std::uint32_t capacity) const {
    const std::optional<ParameterIndex> index = parameterById(id);
    if (!index || buffer == nullptr || capacity == 0) {
        return false;
    }
    // The host may ask about a value other than the current one, so the text is made from its
    // argument and the session is left as it is. On failure the buffer stays untouched.
    const std::optional<float> normalised = clapparams::toNormalised(*index, value);
    if (!normalised) {
        return false;
    }
    copyTo(buffer, capacity, session.textFor(*index, *normalised, true).view());
    return true;
}

bool ClapPlugin::textToValue(clap_id id, const char* text, double& value) const {
    const std::optional<ParameterIndex> index = parameterById(id);
    if (!index || text == nullptr) {
        return false;
    }
    // The text is read on the session's normalised scale and then converted to the host's. value
    // is written only on success.
    const std::optional<float> normalised = session.parse(*index, text);
    if (!normalised) {
        return false;
    }
    value = clapparams::toClap(*index, *normalised);
    return true;
}

// --- State --------------------------------------------------------------------------

bool ClapPlugin::saveState(const clap_ostream* stream) const {
    if (stream == nullptr || stream->write == nullptr || !isMainThread(true)) {
        return false;
    }
    const std::vector<std::uint8_t> blob = session.saveState();
    std::size_t written = 0;
    // A stream may take fewer bytes than it is offered. If it takes 400 of 1000, the next call
    // offers the remaining 600 from offset 400.
    while (written < blob.size()) {
        const std::int64_t wrote =
            stream->write(stream, blob.data() + written, blob.size() - written);
        // 0 must count as failure, or the loop would never end. A count larger than the offer is
        // refused too, since it would carry written past the end of the blob.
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
    // readBlob() does the reading and calls back for each piece; the lambda only fits the host's
    // stream to its signed capacity.
    const auto blob = InstrumentSession::readBlob([&](void* buffer, std::int64_t capacity) {
        return stream->read(stream, buffer, static_cast<std::uint64_t>(capacity));
    });
    // If the blob cannot be read or the session turns it down, neither the editor nor the host is
    // told to refresh.
    if (!blob || !session.loadState(*blob)) {
        return false;
    }
    for (const ParameterIndex index : restoreOrder()) {
        showInEditor(index, true);
    }
    // Names and texts can change along with the values, so the host is asked to read all three
    // again.
    requestRescan(CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_TEXT | CLAP_PARAM_RESCAN_INFO, true);
    return true;
}

// --- Editor -------------------------------------------------------------------------

void ClapPlugin::showInEditor(ParameterIndex index, bool onMain) {
    // There is no panel before init(), and parameters the current instrument does not use are not
    // shown.
    if (!panel || !session.instrument().isInUse(index)) {
        return;
    }
    const float value = session.value(index);
    // The panel is updated directly only if the caller claims the main thread and the host does
    // not deny it. A closed panel is left alone on this path.
    if (onMain && isMainThread(true)) {
        if (panel->isOpen()) {
            panel->showChange(index, value);
        }
    } else {
        // Off the main thread the change is posted to the panel, so that its views are not touched
        // from here.
        panel->postChange(index, value);
    }
}

void ClapPlugin::pushEdit(const HostEdit& edit) {
    // A full queue drops the edit: the instrument has the value already, and
    // the host reads it back at its next rescan or get_value.
    edits.push(edit);
    // While processing, the next process() sends the queue by itself. Otherwise nothing would
    // fetch it until the host happened to flush, so a flush is requested.
    if (!processing.load(std::memory_order_relaxed) && hostParams != nullptr &&
        hostParams->request_flush != nullptr) {
        hostParams->request_flush(host);
    }
    // A sleeping plug-in must be woken to play the change.
    if (sleeping.load(std::memory_order_relaxed) && host->request_process != nullptr) {
        host->request_process(host);
    }
}

bool ClapPlugin::guiApiSupported(const char* api, bool floating) const {
    return !floating && equal(api, kWindowApi);
}

// The editor needs regular ticks: from the host's timer if it has one, otherwise from an
// EditorTicker that goes through request_callback. A host with neither is refused. guiCreated is
// set last, because the other gui functions take it to mean that editorWindow exists.
bool ClapPlugin::guiCreate(const char* api, bool floating) {
    // The kit's views belong to the main thread: a host that says this is
    // another one gets no editor.
    if (guiCreated || !panel || !guiApiSupported(api, floating) || !isMainThread(true)) {
        return false;
    }
    const std::chrono::milliseconds period(EditorWindowHost::kTickMs);
    if (hostTimers != nullptr) {
        clap_id id = CLAP_INVALID_ID;
        if (!hostTimers->register_timer(host, static_cast<std::uint32_t>(period.count()), &id)) {
            return false;
        }
        // Stored only after the registration succeeded, since guiDestroy() goes by timerId to see
        // whether there is a timer to unregister.
        timerId = id;
    } else if (host->request_callback != nullptr) {
        // The ticker merely asks for a callback; the tick itself happens in onMainThread().
        ticker = std::make_unique<EditorTicker>(period, [this] { host->request_callback(host); });
    } else {
        return false;
    }
    editorWindow = std::make_unique<EditorWindowHost>(
        *panel, [this](int width, int height) { guiResized(width, height); });
    guiCreated = true;
    return true;
}

void ClapPlugin::guiDestroy() {
    // plugin.destroy calls this as well, so it must do nothing when no editor was created or the
    // host has already destroyed it.
    if (!guiCreated) {
        return;
    }
    // Cleared first, so that onTimer() ignores a tick arriving during the steps below. The sources
    // of ticks go next and the window last, because a tick uses editorWindow.
    guiCreated = false;
    if (timerId != CLAP_INVALID_ID) {
        hostTimers->unregister_timer(host, timerId);
        timerId = CLAP_INVALID_ID;
    }
    ticker.reset();
    editorWindow.reset();
}

bool ClapPlugin::guiSetParent(const clap_window* parent) {
    if (!guiCreated || parent == nullptr || !isMainThread(true) ||
        (parent->api != nullptr && !equal(parent->api, kWindowApi))) {
        return false;
    }
    // A host may set a parent more than once; the old window is closed before one is opened in the
    // new parent.
    editorWindow->close();
#ifdef _WIN32
    void* const handle = parent->win32;
#else
    // The X11 Window id travels in the pointer, as the kit takes it.
    void* const handle = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent->x11));
#endif
    return editorWindow->open(handle);
}

bool ClapPlugin::guiSetScale(double scale) {
#ifdef _WIN32
    (void)scale;
    // False tells the host that its scale was not applied.
    return false;
#else
    // The finite test is needed beside the sign test: a value that is not a number compares false
    // with 0 and would get through.
    if (!guiCreated || !std::isfinite(scale) || scale <= 0.0 || !isMainThread(true)) {
        return false;
    }
    editorWindow->setScale(gui::uiScaleFor(scale));
    return true;
#endif
}

// Depends on the panel and not on guiCreated, so the size is known from init() on, before any
// window is open.
bool ClapPlugin::guiSize(std::uint32_t& width, std::uint32_t& height) const {
    if (!panel) {
        return false;
    }
    width = static_cast<std::uint32_t>(panel->width());
    height = static_cast<std::uint32_t>(panel->height());
    return true;
}

void ClapPlugin::guiResized(int width, int height) {
    // init() drops a gui table without request_resize, so the pointer is enough to test here.
    if (hostGui != nullptr) {
        hostGui->request_resize(host, static_cast<std::uint32_t>(width),
                                static_cast<std::uint32_t>(height));
    }
}

void ClapPlugin::onTimer(clap_id id) {
    // CLAP delivers all of a plug-in's timers through this one function, so the id has to be
    // compared.
    if (guiCreated && id == timerId && isMainThread(true)) {
        editorWindow->tick();
    }
}

// --- Extensions ----------------------------------------------------------------------

const clap_plugin_audio_ports ClapPlugin::audioPorts{
    [](const clap_plugin*, bool isInput) noexcept -> std::uint32_t { return isInput ? 0 : 1; },
    [](const clap_plugin*, std::uint32_t index, bool isInput, clap_audio_port_info* info) noexcept {
        // There are no audio inputs and just one output port, matching the count function above.
        if (isInput || index != 0 || info == nullptr) {
            return false;
        }
        *info = clap_audio_port_info{};
        info->id = 0;
        copyTo(info->name, sizeof info->name, "Output");
        info->flags = CLAP_AUDIO_PORT_IS_MAIN;
        info->channel_count = kNumChannels;
        info->port_type = CLAP_PORT_STEREO;
        // No input exists that could share its buffer with this output.
        info->in_place_pair = CLAP_INVALID_ID;
        return true;
    },
};

const clap_plugin_note_ports ClapPlugin::notePorts{
    [](const clap_plugin*, bool isInput) noexcept -> std::uint32_t { return isInput ? 1 : 0; },
    [](const clap_plugin*, std::uint32_t index, bool isInput, clap_note_port_info* info) noexcept {
        // The mirror image of the audio ports: one input and no output.
        if (!isInput || index != 0 || info == nullptr) {
            return false;
        }
        *info = clap_note_port_info{};
        info->id = 0;
        // Both dialects end up in translate(): CLAP notes as note events, MIDI as three raw bytes.
        info->supported_dialects = CLAP_NOTE_DIALECT_CLAP | CLAP_NOTE_DIALECT_MIDI;
        info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
        copyTo(info->name, sizeof info->name, "Notes");
        return true;
    },
};

const clap_plugin_params ClapPlugin::params{
    [](const clap_plugin*) noexcept { return static_cast<std::uint32_t>(parameterTable.size()); },
    [](const clap_plugin* p, std::uint32_t index, clap_param_info* info) noexcept {
        // The null test must stay on the left, as && then keeps the pointer from being
        // dereferenced. The value functions below rely on the same order.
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

const clap_plugin_state ClapPlugin::state{
    [](const clap_plugin* p, const clap_ostream* stream) noexcept {
        // Building or reading the blob allocates memory, so it can throw; the host then sees a
        // failed save or load.
        return guarded(false, [&] { return self(p).saveState(stream); });
    },
    [](const clap_plugin* p, const clap_istream* stream) noexcept {
        return guarded(false, [&] { return self(p).loadState(stream); });
    },
};

// The delay is a constant 0, so there is no latency change to report to the host.
const clap_plugin_latency ClapPlugin::latency{
    [](const clap_plugin*) noexcept -> std::uint32_t { return 0; },
};

// The functions are matched by position and must follow the order of clap_plugin_gui. Some
// neighbours, such as show and hide, have the same signature, so the compiler would not notice a
// swap.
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
    // set_scale
    [](const clap_plugin* p, double scale) noexcept {
        return guarded(false, [&] { return self(p).guiSetScale(scale); });
    },
    // get_size: the panel at its scale.
    [](const clap_plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
        return width != nullptr && height != nullptr && self(p).guiSize(*width, *height);
    },
    // can_resize: only by a change of scale, which the plug-in asks for.
    [](const clap_plugin*) noexcept { return false; },
    // get_resize_hints
    [](const clap_plugin*, clap_gui_resize_hints*) noexcept { return false; },
    // adjust_size: the one size it has.
    [](const clap_plugin* p, std::uint32_t* width, std::uint32_t* height) noexcept {
        // Whatever size the host proposes is overwritten with the panel's own.
        return width != nullptr && height != nullptr && self(p).guiSize(*width, *height);
    },
    // set_size: only the size it has.
    [](const clap_plugin* p, std::uint32_t width, std::uint32_t height) noexcept {
        std::uint32_t ownWidth = 0;
        std::uint32_t ownHeight = 0;
        // A different size is refused instead of being rounded to the nearest fit; without a panel
        // every size is refused.
        return self(p).guiSize(ownWidth, ownHeight) && width == ownWidth && height == ownHeight;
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

// Called at the period registered in guiCreate(), if the host offered timers.
const clap_plugin_timer_support ClapPlugin::timerSupport{
    [](const clap_plugin* p, clap_id id) noexcept { guardedVoid([&] { self(p).onTimer(id); }); },
};

// The tables are static and shared by all instances; the functions in them find their object
// through the plug-in pointer. An unknown or null id gives null, which tells the host that the
// extension is not supported.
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
    // Both ids lead to the same table, just as init() accepts either one from the host.
    if (equal(id, CLAP_EXT_PRESET_LOAD) || equal(id, CLAP_EXT_PRESET_LOAD_COMPAT)) {
        return &presetLoad;
    }
    return nullptr;
}

} // namespace quor
