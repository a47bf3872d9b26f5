/*
 * Plays the CLAP host for tests: it loads the built module with dlopen, creates one plug-in
 * instance and fetches that instance's extensions. EventList stores the events of a block and
 * exposes them as the C list the plug-in reads during process or flush. Calls back from the
 * plug-in land in C function tables whose lambdas find their ClapTestHost through the host or list
 * pointer, and record requests and output events in its public members. The constructor's steps
 * depend on each other, and the destructor undoes them in reverse. A test activates, then starts
 * processing, before it asks for blocks.
 */
#include "tests/clap/ClapTestHost.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace quor::claptest {

// --- EventList ----------------------------------------------------------------------

EventList::EventList() {
    // The C list keeps a pointer to this object, so an EventList must stay where it was built;
    // that is why copying is deleted. The lambdas capture nothing, which lets them convert to
    // plain function pointers.
    list.ctx = this;
    list.size = [](const clap_input_events* l) {
        return static_cast<const EventList*>(l->ctx)->size();
    };
    list.get = [](const clap_input_events* l, std::uint32_t index) {
        return static_cast<const EventList*>(l->ctx)->at(index);
    };
}

// The returned pointer aims into the event's own heap block. Adding more events leaves it valid,
// since growing the outer vector moves the inner ones without moving their contents, but clear()
// ends its life.
const clap_event_header* EventList::at(std::uint32_t index) const {
    if (index >= events.size()) {
        return nullptr;
    }
    return reinterpret_cast<const clap_event_header*>(events[index].data());
}

void EventList::addBytes(const void* bytes, std::size_t size) {
    // Rounds up to whole 8-byte words so the tail of the struct fits: 20 bytes give 27 / 8 = 3
    // words. The word type gives the alignment that the cast in at() and the doubles inside events
    // need.
    std::vector<std::uint64_t> storage((size + 7) / 8);
    std::memcpy(storage.data(), bytes, size);
    events.push_back(std::move(storage));
}

namespace {
// The size must be that of the whole event struct, not of the header, because it tells the reader
// how many bytes belong to the event. Flags stay 0.
clap_event_header header(std::uint16_t type, std::size_t size, std::uint32_t time) {
    return {static_cast<std::uint32_t>(size), time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}
} // namespace

void EventList::noteOn(std::uint32_t time, std::int16_t key, double velocity,
                       std::int16_t channel) {
    clap_event_note note{};
    note.header = header(CLAP_EVENT_NOTE_ON, sizeof note, time);
    // A note_id of -1 means the host gave this note no id, so it is matched by port, channel and
    // key.
    note.note_id = -1;
    note.port_index = 0;
    note.channel = channel;
    note.key = key;
    note.velocity = velocity;
    add(note);
}

void EventList::noteOff(std::uint32_t time, std::int16_t key, double velocity) {
    clap_event_note note{};
    note.header = header(CLAP_EVENT_NOTE_OFF, sizeof note, time);
    note.note_id = -1;
    note.channel = 0;
    note.key = key;
    note.velocity = velocity;
    add(note);
}

void EventList::choke(std::uint32_t time, std::int16_t key) {
    clap_event_note note{};
    note.header = header(CLAP_EVENT_NOTE_CHOKE, sizeof note, time);
    note.note_id = -1;
    // Channel -1 is a wildcard: the choke reaches the key on whichever channel it sounds, unlike
    // noteOff, which names channel 0.
    note.channel = -1;
    note.key = key;
    add(note);
}

void EventList::param(std::uint32_t time, clap_id id, double value) {
    clap_event_param_value event{};
    event.header = header(CLAP_EVENT_PARAM_VALUE, sizeof event, time);
    event.param_id = id;
    // With -1 in all four note fields the change addresses the parameter as a whole rather than
    // the modulation of a single note.
    event.note_id = -1;
    event.port_index = -1;
    event.channel = -1;
    event.key = -1;
    event.value = value;
    add(event);
}

void EventList::midi(std::uint32_t time, std::uint8_t status, std::uint8_t data1,
                     std::uint8_t data2) {
    clap_event_midi event{};
    event.header = header(CLAP_EVENT_MIDI, sizeof event, time);
    event.data[0] = status;
    event.data[1] = data1;
    event.data[2] = data2;
    add(event);
}

void EventList::tempo(std::uint32_t time, double bpm) {
    clap_event_transport event{};
    event.header = header(CLAP_EVENT_TRANSPORT, sizeof event, time);
    // Only the tempo is flagged as present, so the zeroed song position, loop and bar fields are
    // not to be read as real values.
    event.flags = CLAP_TRANSPORT_HAS_TEMPO;
    event.tempo = bpm;
    add(event);
}

// --- Host -----------------------------------------------------------------------------

ClapTestHost& ClapTestHost::of(const clap_host* host) {
    return *static_cast<ClapTestHost*>(host->host_data);
}

const void* ClapTestHost::hostExtension(const clap_host* host, const char* id) {
    // The tables are static and shared by all hosts, which is why they hold no state and each
    // lambda that records something goes through of(h).
    static const clap_host_params params{
        [](const clap_host* h, clap_param_rescan_flags flags) { of(h).rescans.push_back(flags); },
        [](const clap_host*, clap_id, clap_param_clear_flags) {},
        [](const clap_host* h) { ++of(h).flushRequests; },
    };
    // The main thread is the one that constructed this ClapTestHost. Any other thread counts as
    // the audio thread, so with this extension on offer, processing on the constructing thread is
    // reported as off the audio thread.
    static const clap_host_thread_check threadCheck{
        [](const clap_host* h) { return std::this_thread::get_id() == of(h).mainThread; },
        [](const clap_host* h) { return std::this_thread::get_id() != of(h).mainThread; },
    };
    static const clap_host_timer_support timerSupport{
        [](const clap_host* h, std::uint32_t periodMs, clap_id* id) {
            // A refused registration uses up no id and leaves the list of timers as it was.
            if (id == nullptr || periodMs == 0) {
                return false;
            }
            ClapTestHost& self = of(h);
            *id = self.nextTimer++;
            self.timers.push_back(*id);
            return true;
        },
        [](const clap_host* h, clap_id id) {
            auto& timers = of(h).timers;
            const auto found = std::find(timers.begin(), timers.end(), id);
            // An id that was never registered, or was already removed, is answered with false.
            if (found == timers.end()) {
                return false;
            }
            timers.erase(found);
            return true;
        },
    };
    static const clap_host_state state{[](const clap_host*) {}};
    static const clap_host_gui gui{
        [](const clap_host*) {},
        [](const clap_host* h, std::uint32_t width, std::uint32_t height) {
            // Every size is accepted and noted, but nothing is resized here; a test that wants the
            // new size applied must do so itself.
            of(h).resizeRequests.emplace_back(width, height);
            return true;
        },
        [](const clap_host*) { return false; },
        [](const clap_host*) { return false; },
        [](const clap_host*, bool) {},
    };
    static const clap_host_preset_load presetLoad{
        [](const clap_host* h, std::uint32_t, const char*, const char* key, std::int32_t,
           const char*) { of(h).presetErrors.emplace_back(key != nullptr ? key : ""); },
        [](const clap_host* h, std::uint32_t, const char*, const char* key) {
            of(h).presetsLoaded.emplace_back(key != nullptr ? key : "");
        },
    };
    // Extensions tied to an option answer null when it is off, the CLAP way of saying that the
    // host lacks them, so a test can see how the plug-in copes without them.
    const ClapTestHost& self = of(host);
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) {
        return &params;
    }
    if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0 && self.options.threadCheck) {
        return &threadCheck;
    }
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0 && self.options.timers) {
        return &timerSupport;
    }
    if (std::strcmp(id, CLAP_EXT_STATE) == 0) {
        return &state;
    }
    if (std::strcmp(id, CLAP_EXT_GUI) == 0 && self.options.gui) {
        return &gui;
    }
    if (std::strcmp(id, CLAP_EXT_PRESET_LOAD) == 0) {
        return &presetLoad;
    }
    return nullptr;
}

ClapTestHost::ClapTestHost(Options options) : options(options) {
    // The host struct and the output list are filled in before the module is loaded, because the
    // plug-in may call back into the host as early as create_plugin or init.
    clapHost.clap_version = kClapVersion;
    clapHost.host_data = this;
    clapHost.name = "Quor CLAP test host";
    clapHost.vendor = "Varnel";
    clapHost.url = "";
    clapHost.version = "1.0";
    clapHost.get_extension = hostExtension;
    clapHost.request_restart = [](const clap_host*) {};
    clapHost.request_process = [](const clap_host*) {};
    clapHost.request_callback = [](const clap_host* h) { ++of(h).callbackRequests; };

    outputList.ctx = this;
    outputList.try_push = [](const clap_output_events* list, const clap_event_header* event) {
        auto& self = *static_cast<ClapTestHost*>(list->ctx);
        // The fields are copied because the event belongs to the plug-in and need not outlive this
        // call. Types other than values and gestures are kept with id 0 and value 0.0.
        OutputEvent recorded{event->type, 0, 0.0};
        if (event->type == CLAP_EVENT_PARAM_VALUE) {
            const auto& value = *reinterpret_cast<const clap_event_param_value*>(event);
            recorded.id = value.param_id;
            recorded.value = value.value;
        } else if (event->type == CLAP_EVENT_PARAM_GESTURE_BEGIN ||
                   event->type == CLAP_EVENT_PARAM_GESTURE_END) {
            recorded.id = reinterpret_cast<const clap_event_param_gesture*>(event)->param_id;
        }
        self.output.push_back(recorded);
        return true;
    };

    // RTLD_NOW makes an unresolved symbol fail here rather than in the middle of a test, and
    // RTLD_LOCAL keeps the module's symbols from serving later loads.
    library = dlopen(kModulePath, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        // Failures are reported without throwing, and the constructor returns early. The extension
        // pointers then stay null, which a caller can check before going on.
        ADD_FAILURE() << "dlopen " << kModulePath << ": " << dlerror();
        return;
    }
    moduleEntry = static_cast<const clap_plugin_entry*>(dlsym(library, "clap_entry"));
    if (moduleEntry == nullptr || !moduleEntry->init(kModulePath)) {
        ADD_FAILURE() << "no clap_entry, or its init failed";
        // Forgetting the entry keeps the destructor from calling deinit on a module whose init did
        // not succeed.
        moduleEntry = nullptr;
        return;
    }
    pluginFactory =
        static_cast<const clap_plugin_factory*>(moduleEntry->get_factory(CLAP_PLUGIN_FACTORY_ID));
    if (pluginFactory == nullptr) {
        ADD_FAILURE() << "no plug-in factory";
        return;
    }
    instance = pluginFactory->create_plugin(pluginFactory, &clapHost, "com.varnel.quor");
    // After a failed init the instance pointer is kept, so the destructor still destroys it.
    if (instance == nullptr || !instance->init(instance)) {
        ADD_FAILURE() << "create_plugin or init failed";
        return;
    }
    // CLAP allows get_extension only once init has succeeded, so the lookups come last.
    const auto ext = [&](const char* id) { return instance->get_extension(instance, id); };
    params = static_cast<const clap_plugin_params*>(ext(CLAP_EXT_PARAMS));
    state = static_cast<const clap_plugin_state*>(ext(CLAP_EXT_STATE));
    presetLoad = static_cast<const clap_plugin_preset_load*>(ext(CLAP_EXT_PRESET_LOAD));
    gui = static_cast<const clap_plugin_gui*>(ext(CLAP_EXT_GUI));
    timerSupport = static_cast<const clap_plugin_timer_support*>(ext(CLAP_EXT_TIMER_SUPPORT));
    audioPorts = static_cast<const clap_plugin_audio_ports*>(ext(CLAP_EXT_AUDIO_PORTS));
    notePorts = static_cast<const clap_plugin_note_ports*>(ext(CLAP_EXT_NOTE_PORTS));
    latency = static_cast<const clap_plugin_latency*>(ext(CLAP_EXT_LATENCY));
}

ClapTestHost::~ClapTestHost() {
    if (instance != nullptr) {
        // The order matters: processing stops before deactivation, the instance goes before its
        // module's deinit, and the library is unmapped last because all the earlier calls run code
        // inside it.
        if (processing) {
            instance->stop_processing(instance);
        }
        if (active) {
            instance->deactivate(instance);
        }
        instance->destroy(instance);
    }
    if (moduleEntry != nullptr) {
        moduleEntry->deinit();
    }
    if (library != nullptr) {
        dlclose(library);
    }
}

bool ClapTestHost::activate(double sampleRate) {
    // Promises the plug-in blocks of 1 to kMaxBlock frames. The result is remembered so that the
    // destructor deactivates only what was activated.
    active = instance->activate(instance, sampleRate, 1, kMaxBlock);
    return active;
}

void ClapTestHost::deactivate() {
    instance->deactivate(instance);
    active = false;
}

bool ClapTestHost::startProcessing() {
    processing = instance->start_processing(instance);
    return processing;
}

void ClapTestHost::stopProcessing() {
    instance->stop_processing(instance);
    processing = false;
}

clap_process_status ClapTestHost::process(std::uint32_t frames, const EventList& events,
                                          const clap_event_transport* transport) {
    float* channels[2] = {left.data(), right.data()};
    clap_audio_buffer out{};
    // Without buffers the output still claims two channels but its channel array is null.
    out.data32 = withBuffers ? channels : nullptr;
    out.channel_count = 2;
    clap_process block{};
    block.steady_time = steadyTime;
    // The clamp keeps a block within the activated maximum and within left and right, which hold
    // kMaxBlock samples each.
    block.frames_count = std::min(frames, kMaxBlock);
    block.transport = transport;
    block.audio_outputs = &out;
    block.audio_outputs_count = 1;
    block.in_events = events.input();
    block.out_events = &outputList;
    steadyTime += frames;
    const clap_process_status status = instance->process(instance, &block);
    // The mask started at zero, so a plug-in that leaves it alone reports no constant channel.
    constantMask = out.constant_mask;
    return status;
}

void ClapTestHost::flush(const EventList& events) {
    params->flush(instance, events.input(), &outputList);
}

double ClapTestHost::value(clap_id id) const {
    // The start value gives a defined result when the plug-in refuses the id without writing; the
    // test is marked failed then, but goes on.
    double value = -1.0;
    EXPECT_TRUE(params->get_value(instance, id, &value)) << "id " << id;
    return value;
}

std::string ClapTestHost::text(clap_id id, double value) const {
    char buffer[CLAP_NAME_SIZE] = {};
    // The marker text lets a test compare against a refusal without a separate flag. name() uses
    // the same one.
    if (!params->value_to_text(instance, id, value, buffer, sizeof buffer)) {
        return "<none>";
    }
    return buffer;
}

std::string ClapTestHost::name(std::uint32_t index) const {
    clap_param_info info{};
    if (!params->get_info(instance, index, &info)) {
        return "<none>";
    }
    return info.name;
}

std::vector<std::uint8_t> ClapTestHost::save() const {
    std::vector<std::uint8_t> bytes;
    // The callback reports how much it took, so the plug-in has to keep writing until it is done:
    // 250 bytes go out as 100, 100 and 50.
    clap_ostream stream{&bytes, [](const clap_ostream* s, const void* data, std::uint64_t size) {
                            auto& out = *static_cast<std::vector<std::uint8_t>*>(s->ctx);
                            // A few bytes at a time, as a host's stream may take them.
                            const std::uint64_t taken = std::min<std::uint64_t>(size, 100);
                            const auto* bytes = static_cast<const std::uint8_t*>(data);
                            out.insert(out.end(), bytes, bytes + taken);
                            return static_cast<std::int64_t>(taken);
                        }};
    EXPECT_TRUE(state->save(instance, &stream));
    return bytes;
}

namespace {
// Borrows the bytes it reads; it lives on the stack of load() for the length of one call.
struct ReadCursor {
    const std::vector<std::uint8_t>* bytes;
    std::size_t position;
};
} // namespace

bool ClapTestHost::load(const std::vector<std::uint8_t>& bytes) const {
    ReadCursor cursor{&bytes, 0};
    clap_istream stream{&cursor, [](const clap_istream* s, void* buffer, std::uint64_t size) {
                            auto& c = *static_cast<ReadCursor*>(s->ctx);
                            const std::uint64_t left = c.bytes->size() - c.position;
                            // Limited by the plug-in's buffer, by what is left and by 77, to force
                            // short reads. A state of 200 bytes arrives as 77, 77 and 46, and the
                            // next read returns 0, the end of the stream.
                            const std::uint64_t taken = std::min<std::uint64_t>({size, left, 77});
                            if (taken == 0) {
                                return std::int64_t{0};
                            }
                            std::memcpy(buffer, c.bytes->data() + c.position, taken);
                            c.position += taken;
                            return static_cast<std::int64_t>(taken);
                        }};
    // The plug-in's verdict is passed on rather than expected to be true, so a refusal does not
    // fail the test by itself.
    return state->load(instance, &stream);
}

void ClapTestHost::runCallbacks() {
    while (callbacksRun < callbackRequests) {
        // Taken before the call, so a request made during on_main_thread raises the counter again
        // and earns another round. Requests that pile up share a call: three waiting requests lead
        // to one, not three.
        callbacksRun = callbackRequests;
        instance->on_main_thread(instance);
    }
}

} // namespace quor::claptest
