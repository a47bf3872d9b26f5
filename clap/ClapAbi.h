/*
 * Lets a plug-in and a host built by different compilers talk through plain C structs and tables
 * of function pointers. The host starts at clap_plugin_entry, asks it for a factory by id and gets
 * a clap_plugin from that factory; further tables are fetched from either side by string id
 * through get_extension. While audio runs, clap_process carries the buffers, the transport and the
 * event lists, and every event begins with a clap_event_header. The static_asserts at the end stop
 * the build when a pinned size or offset moves, so a change to a struct has to be matched there
 * and in the format itself.
 */
#pragma once

// The project's own declarations of the CLAP 1.x binary interface (a C ABI),
// written from the format's public documentation: only what Quor uses. The
// layouts are those of the C declarations the format publishes; every struct
// that crosses the boundary has its size and member offsets pinned below for
// the two targets we build, x86-64 Linux (LP64) and x86-64 Windows (LLP64).
// They agree on every struct here: no member is a `long` except the X11
// window id inside clap_window's pointer-sized union, and every other member
// is a fixed-width integer, a bool, a double or a pointer.
//
// Threads, as the format specifies them: [main] the host's main thread,
// [audio] its audio thread, [thread-safe] any.

#include <cstddef>
#include <cstdint>

extern "C" {

// --- Version -----------------------------------------------------------------

struct clap_version {
    // Three 32-bit numbers make 12 bytes aligned to 4. A struct that begins with a version and
    // continues with a pointer therefore has 4 bytes of padding, and the pointer lands at 16.
    std::uint32_t major;
    std::uint32_t minor;
    std::uint32_t revision;
};

// The version of the interface these declarations follow. Hosts accept any
// plug-in whose major version is theirs (1).
inline constexpr clap_version kClapVersion{1, 2, 0};

// A lower bound on the major number alone: 0.9.0 fails, while 1.0.0, 1.2.0 and 2.0.0 pass. Minor
// and revision play no part.
inline constexpr bool clapVersionIsCompatible(const clap_version& version) {
    return version.major >= 1;
}

using clap_id = std::uint32_t;
// All 32 bits set. It stands for "no id", for example in in_place_pair, so no port or parameter
// may take it as its own id.
inline constexpr clap_id CLAP_INVALID_ID = UINT32_MAX;

// Fixed text sizes of the info structs, terminating zero included.
inline constexpr std::size_t CLAP_NAME_SIZE = 256;
// Both sizes are part of the binary layout: the arrays lie inside the info structs, and changing
// one would shift every member behind it. They leave room for 255 and 1023 bytes of text.
inline constexpr std::size_t CLAP_PATH_SIZE = 1024;

// --- Descriptor, host, plug-in -------------------------------------------------

struct clap_plugin_descriptor {
    // The interface version the plug-in was built against. The plug-in's own release is the text
    // in the version member further down.
    clap_version clap_version;
    // Hosts store this id in their projects and pass it to create_plugin, so changing it makes
    // existing projects lose the plug-in.
    const char* id;
    const char* name;
    const char* vendor;
    const char* url;
    const char* manual_url;
    const char* support_url;
    const char* version;
    const char* description;
    const char* const* features; // null-terminated array
};

// Made by the host, handed to create_plugin, and valid for as long as the plug-in lives. The
// functions take the struct itself as their first argument, which is how the host gets back to its
// own state. The request functions only ask: the action follows later, from the host's side.
struct clap_host {
    clap_version clap_version;
    // Belongs to the host; a plug-in passes the struct along and leaves this pointer alone.
    void* host_data;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    // [thread-safe] The host's extension with that id, or null.
    const void* (*get_extension)(const clap_host* host, const char* extension_id);
    // [thread-safe] Deactivate and reactivate the plug-in.
    void (*request_restart)(const clap_host* host);
    // [thread-safe] Activate and start processing.
    void (*request_process)(const clap_host* host);
    // [thread-safe] Call the plug-in's on_main_thread soon.
    void (*request_callback)(const clap_host* host);
};

// Declared ahead because clap_plugin takes a pointer to it, while its definition needs the event
// types further down.
struct clap_process;

// What process() answers.
using clap_process_status = std::int32_t;
// Zero is the failure here, so a status must not be read like the bool results of the neighbouring
// functions. The host discards the block's output.
inline constexpr clap_process_status CLAP_PROCESS_ERROR = 0;
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE = 1;
// From here on the host may stop calling process(): once the output has gone quiet, after the
// tail, or, for SLEEP, at once until an event or input arrives. A synth that answers SLEEP while
// an echo still rings cuts it off.
inline constexpr clap_process_status CLAP_PROCESS_CONTINUE_IF_NOT_QUIET = 2;
inline constexpr clap_process_status CLAP_PROCESS_TAIL = 3;
inline constexpr clap_process_status CLAP_PROCESS_SLEEP = 4;

// One plug-in instance as the host sees it. The calls nest: init, activate, start_processing,
// process for each block, stop_processing, deactivate, destroy. Steps on the main thread and the
// audio thread alternate, so state set up in activate is ready before the audio thread touches it.
struct clap_plugin {
    const clap_plugin_descriptor* desc;
    // Plain function pointers carry no object, so each implementation casts this pointer back to
    // its own instance.
    void* plugin_data; // the plug-in's own
    // [main]
    bool (*init)(const clap_plugin* plugin);
    // Comes after deactivate and ends the instance, this table included; it is also how a host
    // disposes of an instance whose init returned false.
    void (*destroy)(const clap_plugin* plugin);
    // The rate and the frame bounds hold until deactivate, and a block's frames_count stays within
    // them. Buffers can thus be sized here for max_frames_count instead of being allocated on the
    // audio thread.
    bool (*activate)(const clap_plugin* plugin, double sample_rate, std::uint32_t min_frames_count,
                     std::uint32_t max_frames_count);
    void (*deactivate)(const clap_plugin* plugin);
    // [audio]
    bool (*start_processing)(const clap_plugin* plugin);
    void (*stop_processing)(const clap_plugin* plugin);
    // Silences voices and clears delays, filters and envelopes, but leaves parameter values as
    // they are.
    void (*reset)(const clap_plugin* plugin);
    // The process struct and all it points to are the host's and last for this call; nothing from
    // it may be kept for the next block.
    clap_process_status (*process)(const clap_plugin* plugin, const clap_process* process);
    // [thread-safe]
    const void* (*get_extension)(const clap_plugin* plugin, const char* id);
    // [main] After the host's request_callback.
    void (*on_main_thread)(const clap_plugin* plugin);
};

// --- Factory and entry -----------------------------------------------------------

inline constexpr const char* CLAP_PLUGIN_FACTORY_ID = "clap.plugin-factory";

// The host reads the count, looks at descriptors by index below it, then creates by the id found
// in a descriptor. Descriptors stay the plug-in's property.
struct clap_plugin_factory {
    std::uint32_t (*get_plugin_count)(const clap_plugin_factory* factory);
    const clap_plugin_descriptor* (*get_plugin_descriptor)(const clap_plugin_factory* factory,
                                                           std::uint32_t index);
    // Gives null for an unknown id. The instance comes back before its init has run, so work that
    // needs the host's extensions belongs in clap_plugin's init.
    const clap_plugin* (*create_plugin)(const clap_plugin_factory* factory, const clap_host* host,
                                        const char* plugin_id);
};

// The one symbol a plug-in module exports, named `clap_entry`.
struct clap_plugin_entry {
    // Read by the host before it calls any function here, since the version decides whether the
    // rest of the struct can be relied on.
    clap_version clap_version;
    // Comes before get_factory, and deinit comes last, after the instances are destroyed. The path
    // tells the plug-in where it was loaded from, for finding files beside it.
    bool (*init)(const char* plugin_path);
    void (*deinit)();
    // The id decides the real type behind the void pointer: CLAP_PLUGIN_FACTORY_ID means a
    // clap_plugin_factory, the preset discovery ids a clap_preset_discovery_factory. An id that is
    // not supported gets null.
    const void* (*get_factory)(const char* factory_id);
};

// --- Events ---------------------------------------------------------------------

struct clap_event_header {
    // The header is the first member of each event struct, so a header pointer can be cast to the
    // whole event once space_id and type are known. The size lets a reader copy or skip an event
    // it does not understand; a clap_event_note sets 40, a clap_event_midi 24.
    std::uint32_t size; // of the whole event, header included
    std::uint32_t time; // frame within the block
    std::uint16_t space_id;
    std::uint16_t type;
    std::uint32_t flags;
};

// Type numbers have a meaning within their space alone. Compare space_id with this before looking
// at type, or a foreign event numbered 5 would pass for a parameter value.
inline constexpr std::uint16_t CLAP_CORE_EVENT_SPACE_ID = 0;

// Single bits to be combined in the header's flags. IS_LIVE marks what a user plays or turns at
// the moment, as opposed to events from the sequence.
enum : std::uint32_t {
    CLAP_EVENT_IS_LIVE = 1u << 0,
    CLAP_EVENT_DONT_RECORD = 1u << 1,
};

// Consecutive numbers, not bits, and 16 bits wide like the header's type. A header filled with
// zeros reads as a note-on in the core space, so a forgotten type does not show up as an invalid
// event.
enum : std::uint16_t {
    CLAP_EVENT_NOTE_ON = 0,
    CLAP_EVENT_NOTE_OFF = 1,
    CLAP_EVENT_NOTE_CHOKE = 2,
    CLAP_EVENT_NOTE_END = 3,
    CLAP_EVENT_NOTE_EXPRESSION = 4,
    CLAP_EVENT_PARAM_VALUE = 5,
    CLAP_EVENT_PARAM_MOD = 6,
    CLAP_EVENT_PARAM_GESTURE_BEGIN = 7,
    CLAP_EVENT_PARAM_GESTURE_END = 8,
    CLAP_EVENT_TRANSPORT = 9,
    CLAP_EVENT_MIDI = 10,
    CLAP_EVENT_MIDI_SYSEX = 11,
    CLAP_EVENT_MIDI2 = 12,
};

// Note on, off and choke. -1 in note_id, port_index, channel or key is a
// wildcard (for note off and choke: every note matching the rest).
struct clap_event_note {
    // The members up to key end at byte 26. The double has to start on a multiple of 8, so 6 bytes
    // of padding follow and velocity sits at 32.
    clap_event_header header;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    double velocity; // 0 to 1
};

// Sets one parameter from the frame in the header onwards. With -1 in note_id, port_index, channel
// and key it applies to the whole plug-in; other values narrow it to matching notes.
struct clap_event_param_value {
    clap_event_header header;
    clap_id param_id;
    // The pointer the plug-in itself gave in clap_param_info, returned to save a lookup. It can be
    // null, and then param_id has to do.
    void* cookie;
    std::int32_t note_id;
    std::int16_t port_index;
    std::int16_t channel;
    std::int16_t key;
    // In the parameter's own units between min_value and max_value, not normalised: with a range
    // of 20 to 20000, a value of 0.5 is out of range and not the middle.
    double value;
};

// Sent with type GESTURE_BEGIN when the user takes hold of a control and GESTURE_END on release.
// The pair lets a host record the values in between as one movement.
struct clap_event_param_gesture {
    clap_event_header header;
    clap_id param_id;
};

using clap_beattime = std::int64_t; // beats in 1/2^31 units
using clap_sectime = std::int64_t;  // seconds in 1/2^31 units

// Tells which transport fields hold something. Tempo counts when HAS_TEMPO is set, the beat
// positions with HAS_BEATS_TIMELINE, the second positions with HAS_SECONDS_TIMELINE, tsig_num and
// tsig_denom with HAS_TIME_SIGNATURE.
enum : std::uint32_t {
    CLAP_TRANSPORT_HAS_TEMPO = 1u << 0,
    CLAP_TRANSPORT_HAS_BEATS_TIMELINE = 1u << 1,
    CLAP_TRANSPORT_HAS_SECONDS_TIMELINE = 1u << 2,
    CLAP_TRANSPORT_HAS_TIME_SIGNATURE = 1u << 3,
    CLAP_TRANSPORT_IS_PLAYING = 1u << 4,
    CLAP_TRANSPORT_IS_RECORDING = 1u << 5,
    CLAP_TRANSPORT_IS_LOOP_ACTIVE = 1u << 6,
    CLAP_TRANSPORT_IS_WITHIN_PRE_ROLL = 1u << 7,
};

// Used in two ways: clap_process points to one for the state at frame 0, and a change within the
// block arrives as an event of this type in the input list.
struct clap_event_transport {
    clap_event_header header;
    std::uint32_t flags;
    // Fixed point: beat 1.5 is stored as 1.5 x 2147483648 = 3221225472, and dividing by 2147483648
    // gives it back. Integers keep long songs free of rounding drift.
    clap_beattime song_pos_beats;
    clap_sectime song_pos_seconds;
    double tempo;     // beats per minute
    // The tempo moves by this amount each frame until the next transport event. From 120 with an
    // increment of 0.001, frame 512 runs at 120.512.
    double tempo_inc; // per frame
    clap_beattime loop_start_beats;
    clap_beattime loop_end_beats;
    clap_sectime loop_start_seconds;
    clap_sectime loop_end_seconds;
    clap_beattime bar_start;
    std::int32_t bar_number;
    std::uint16_t tsig_num;
    std::uint16_t tsig_denom;
};

// A raw MIDI 1.0 message: the bytes 0x90, 57, 100 strike key 57 on the first channel with velocity
// 100. Messages longer than three bytes travel as the SYSEX type instead.
struct clap_event_midi {
    clap_event_header header;
    std::uint16_t port_index;
    std::uint8_t data[3];
};

// [audio] The block's events, sorted by time.
struct clap_input_events {
    // The list owner's own pointer. Callers pass the list itself to both functions, and the
    // implementation finds its storage here.
    void* ctx;
    std::uint32_t (*size)(const clap_input_events* list);
    // Takes an index below size(). The event stays the list's property, so a plug-in that needs it
    // after the block has to copy the bytes counted in its size.
    const clap_event_header* (*get)(const clap_input_events* list, std::uint32_t index);
};

// [audio] Events the plug-in sends the host; try_push copies the event.
struct clap_output_events {
    void* ctx;
    // Answers false when the event could not be queued, so a caller that must not lose it has to
    // try again later. Events go in by rising time, as the host expects them sorted.
    bool (*try_push)(const clap_output_events* list, const clap_event_header* event);
};

// --- Processing -------------------------------------------------------------------

struct clap_audio_buffer {
    // One array per channel, indexed as data32[channel][frame]. Either this or data64 is filled;
    // 32 bits is the rule unless the port's flags announce 64-bit support.
    float** data32;
    double** data64;
    std::uint32_t channel_count;
    std::uint32_t latency;
    // A hint that permits shortcuts, not a reason to skip writing: the buffer still has to hold
    // every frame. Silence on both sides of a stereo port gives a mask of 3.
    std::uint64_t constant_mask; // bit i: channel i holds one value throughout
};

struct clap_process {
    // A frame counter that goes on across blocks even when the song position jumps, so the
    // distance between two blocks can be told from it.
    std::int64_t steady_time; // -1 when not available
    // Frames in this block, and the limit for event times. With 256 frames and an event at 100, a
    // plug-in renders 0 to 99, applies the event, then renders 100 to 255.
    std::uint32_t frames_count;
    const clap_event_transport* transport; // at frame 0; null for a free-running host
    // Inputs are const and outputs are not: the plug-in writes through the output's channel
    // pointers and may set its constant_mask.
    const clap_audio_buffer* audio_inputs;
    clap_audio_buffer* audio_outputs;
    std::uint32_t audio_inputs_count;
    std::uint32_t audio_outputs_count;
    // Parameter changes, notes and transport changes arrive together in this one list, so reading
    // it once from front to back keeps their relative order.
    const clap_input_events* in_events;
    const clap_output_events* out_events;
};

// --- Extension: audio ports ------------------------------------------------------------

inline constexpr const char* CLAP_EXT_AUDIO_PORTS = "clap.audio-ports";
// Port types are compared as text, not by address, since host and plug-in each have their own copy
// of the string. The channel count has to agree: 1 for mono, 2 for stereo.
inline constexpr const char* CLAP_PORT_MONO = "mono";
inline constexpr const char* CLAP_PORT_STEREO = "stereo";

// Bits for clap_audio_port_info's flags. The main port is the one at index 0 of its direction.
enum : std::uint32_t {
    CLAP_AUDIO_PORT_IS_MAIN = 1u << 0,
    CLAP_AUDIO_PORT_SUPPORTS_64BITS = 1u << 1,
    CLAP_AUDIO_PORT_PREFERS_64BITS = 1u << 2,
    CLAP_AUDIO_PORT_REQUIRES_COMMON_SAMPLE_SIZE = 1u << 3,
};

// The host provides this struct and the plug-in fills it in, so name is copied into the array,
// while port_type is a mere pointer and needs text that outlives the call.
struct clap_audio_port_info {
    clap_id id;
    char name[CLAP_NAME_SIZE];
    std::uint32_t flags;
    std::uint32_t channel_count;
    const char* port_type;
    // The id of the port in the other direction that may share its buffer with this one, or
    // CLAP_INVALID_ID. A plug-in that names a port must cope with input and output being the same
    // memory.
    clap_id in_place_pair;
};

struct clap_plugin_audio_ports {
    // [main]
    std::uint32_t (*count)(const clap_plugin* plugin, bool is_input);
    // Indices count separately for inputs and outputs, from 0 to below count() for the same
    // is_input. False means that there is no such port and info holds nothing usable.
    bool (*get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                clap_audio_port_info* info);
};

// --- Extension: note ports ---------------------------------------------------------------

inline constexpr const char* CLAP_EXT_NOTE_PORTS = "clap.note-ports";

// Ways to write note events. A port that takes the CLAP dialect is sent clap_event_note, one that
// takes MIDI gets clap_event_midi, so the bits declared must match the event types process()
// handles.
enum : std::uint32_t {
    CLAP_NOTE_DIALECT_CLAP = 1u << 0,
    CLAP_NOTE_DIALECT_MIDI = 1u << 1,
    CLAP_NOTE_DIALECT_MIDI_MPE = 1u << 2,
    CLAP_NOTE_DIALECT_MIDI2 = 1u << 3,
};

struct clap_note_port_info {
    clap_id id;
    // A combination of the dialect bits: CLAP and MIDI together give 3. preferred_dialect below
    // names a single one of them.
    std::uint32_t supported_dialects;
    std::uint32_t preferred_dialect;
    char name[CLAP_NAME_SIZE];
};

struct clap_plugin_note_ports {
    // [main]
    std::uint32_t (*count)(const clap_plugin* plugin, bool is_input);
    bool (*get)(const clap_plugin* plugin, std::uint32_t index, bool is_input,
                clap_note_port_info* info);
};

// --- Extension: parameters -------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_PARAMS = "clap.params";

using clap_param_info_flags = std::uint32_t;
// Bits to be combined: a stepped parameter that can be automated has 1 + 32 = 33. The PER_ flags
// refine AUTOMATABLE or MODULATABLE and go with that bit. ENUM goes with STEPPED, and
// REQUIRES_PROCESS says that a change has to reach the plug-in through process().
enum : clap_param_info_flags {
    CLAP_PARAM_IS_STEPPED = 1u << 0,
    CLAP_PARAM_IS_PERIODIC = 1u << 1,
    CLAP_PARAM_IS_HIDDEN = 1u << 2,
    CLAP_PARAM_IS_READONLY = 1u << 3,
    CLAP_PARAM_IS_BYPASS = 1u << 4,
    CLAP_PARAM_IS_AUTOMATABLE = 1u << 5,
    CLAP_PARAM_IS_AUTOMATABLE_PER_NOTE_ID = 1u << 6,
    CLAP_PARAM_IS_AUTOMATABLE_PER_KEY = 1u << 7,
    CLAP_PARAM_IS_AUTOMATABLE_PER_CHANNEL = 1u << 8,
    CLAP_PARAM_IS_AUTOMATABLE_PER_PORT = 1u << 9,
    CLAP_PARAM_IS_MODULATABLE = 1u << 10,
    CLAP_PARAM_IS_MODULATABLE_PER_NOTE_ID = 1u << 11,
    CLAP_PARAM_IS_MODULATABLE_PER_KEY = 1u << 12,
    CLAP_PARAM_IS_MODULATABLE_PER_CHANNEL = 1u << 13,
    CLAP_PARAM_IS_MODULATABLE_PER_PORT = 1u << 14,
    CLAP_PARAM_REQUIRES_PROCESS = 1u << 15,
    CLAP_PARAM_IS_ENUM = 1u << 16,
};

struct clap_param_info {
    // Hosts save automation under this id and not under the index, so it has to stay the same
    // across releases even when parameters are added or reordered.
    clap_id id;
    clap_param_info_flags flags;
    // Handed back in parameter events. It may be a pointer to the plug-in's own parameter object
    // or null, and the host does not look behind it.
    void* cookie;
    char name[CLAP_NAME_SIZE];
    // A path with '/' between its levels, by which hosts group parameters into a tree; empty for a
    // parameter outside all groups.
    char module[CLAP_PATH_SIZE];
    // The three limits share the units of the events' value. For a STEPPED parameter they are
    // whole numbers, so 0 to 3 means four choices.
    double min_value;
    double max_value;
    double default_value;
};

struct clap_plugin_params {
    // [main]
    std::uint32_t (*count)(const clap_plugin* plugin);
    // Takes a position from 0 to below count(), whereas the functions after it take the id found
    // in info. Mixing the two goes unnoticed for as long as ids happen to equal positions.
    bool (*get_info)(const clap_plugin* plugin, std::uint32_t param_index, clap_param_info* info);
    bool (*get_value)(const clap_plugin* plugin, clap_id param_id, double* out_value);
    // Writes at most out_buffer_capacity bytes, the terminating zero included, so longer text has
    // to be cut. The value passed need not be the current one: hosts use this to label automation
    // points.
    bool (*value_to_text)(const clap_plugin* plugin, clap_id param_id, double value,
                          char* out_buffer, std::uint32_t out_buffer_capacity);
    // The inverse of value_to_text, for what a user types into the host. False leaves the host
    // with no value to use, which is the answer for text that cannot be read.
    bool (*text_to_value)(const clap_plugin* plugin, clap_id param_id, const char* text,
                          double* out_value);
    // [active ? audio : main] Parameter events while process() is not called.
    void (*flush)(const clap_plugin* plugin, const clap_input_events* in,
                  const clap_output_events* out);
};

using clap_param_rescan_flags = std::uint32_t;
// Tells the host what to read again. After loading a state or a preset VALUES is enough; TEXT
// covers changed value labels and INFO changed names and the like.
enum : clap_param_rescan_flags {
    CLAP_PARAM_RESCAN_VALUES = 1u << 0,
    CLAP_PARAM_RESCAN_TEXT = 1u << 1,
    CLAP_PARAM_RESCAN_INFO = 1u << 2,
    CLAP_PARAM_RESCAN_ALL = 1u << 3, // only while the plug-in is inactive
};

using clap_param_clear_flags = std::uint32_t;

struct clap_host_params {
    // [main]
    void (*rescan)(const clap_host* host, clap_param_rescan_flags flags);
    // Asks the host to drop what it keeps for a parameter, such as its automation, for instance
    // before the parameter is removed.
    void (*clear)(const clap_host* host, clap_id param_id, clap_param_clear_flags flags);
    // [thread-safe] Call flush (or process) soon: the plug-in has events to send.
    void (*request_flush)(const clap_host* host);
};

// --- Extension: state ----------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_STATE = "clap.state";

// Belongs to the host and is valid during load(). A read may deliver fewer bytes than asked for: a
// request for 4000 can bring 1000, so readers loop until they have enough or get 0 or -1.
struct clap_istream {
    void* ctx;
    // Bytes read, 0 at the end, -1 on error.
    std::int64_t (*read)(const clap_istream* stream, void* buffer, std::uint64_t size);
};

// The counterpart for save(). A write may also take part of the data, so writers go on from the
// count returned until everything is out.
struct clap_ostream {
    void* ctx;
    // Bytes written, -1 on error.
    std::int64_t (*write)(const clap_ostream* stream, const void* buffer, std::uint64_t size);
};

// What save() writes is what load() gets back, possibly in a later release of the plug-in, so the
// data needs a form that newer code can still recognise.
struct clap_plugin_state {
    // [main]
    bool (*save)(const clap_plugin* plugin, const clap_ostream* stream);
    // False tells the host that the state was not taken. As the bytes come from a project file,
    // lengths and values in them need checking before use.
    bool (*load)(const clap_plugin* plugin, const clap_istream* stream);
};

// Reports a change that belongs into the project but shows in no parameter. A changed parameter
// value already counts as a change of state.
struct clap_host_state {
    // [main]
    void (*mark_dirty)(const clap_host* host);
};

// --- Extension: latency --------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_LATENCY = "clap.latency";

// The delay in frames that the host makes up for on other tracks. It is expected to hold still
// while the plug-in is active; a change calls for request_restart.
struct clap_plugin_latency {
    // [main]
    std::uint32_t (*get)(const clap_plugin* plugin);
};

// --- Extension: thread check (host) ------------------------------------------------------------

inline constexpr const char* CLAP_EXT_THREAD_CHECK = "clap.thread-check";

// Lets a plug-in assert the thread rules given throughout. The table is optional on the host's
// side, so get_extension may give null.
struct clap_host_thread_check {
    // [thread-safe]
    bool (*is_main_thread)(const clap_host* host);
    bool (*is_audio_thread)(const clap_host* host);
};

// --- Extension: timer support
// ---------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_TIMER_SUPPORT = "clap.timer-support";

// The plug-in's half: the host calls it with the id register_timer wrote, which tells several
// timers of one plug-in apart.
struct clap_plugin_timer_support {
    // [main]
    void (*on_timer)(const clap_plugin* plugin, clap_id timer_id);
};

// The host's half. The period is a request the host may lengthen, so elapsed time should be
// measured and not counted in ticks. A timer is unregistered with the same id before the plug-in
// goes away.
struct clap_host_timer_support {
    // [main]
    bool (*register_timer)(const clap_host* host, std::uint32_t period_ms, clap_id* timer_id);
    bool (*unregister_timer)(const clap_host* host, clap_id timer_id);
};

// --- Extension: GUI
// -------------------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_GUI = "clap.gui";
// Names of window systems, compared as text. The name also decides which member of clap_window's
// union holds the parent window.
inline constexpr const char* CLAP_WINDOW_API_WIN32 = "win32";
inline constexpr const char* CLAP_WINDOW_API_COCOA = "cocoa";
inline constexpr const char* CLAP_WINDOW_API_X11 = "x11";
inline constexpr const char* CLAP_WINDOW_API_WAYLAND = "wayland";

using clap_hwnd = void*;
using clap_nsview = void*;
// An X11 Window id: 64 bits on Linux, 32 on Windows (where it is never used);
// the union below is pointer-sized either way.
using clap_xwnd = unsigned long;

// Read api first, then the union member belonging to it; on a 64-bit target all four share the 8
// bytes at offset 8. The struct itself need not outlive the call, the window behind it must.
struct clap_window {
    const char* api;
    union {
        clap_nsview cocoa;
        clap_xwnd x11;
        clap_hwnd win32;
        void* ptr;
    };
};

struct clap_gui_resize_hints {
    bool can_resize_horizontally;
    bool can_resize_vertically;
    // The two ratio numbers count only when this is true; 3 and 2 then keep a window at 900 by 600
    // or 600 by 400.
    bool preserve_aspect_ratio;
    std::uint32_t aspect_ratio_width;
    std::uint32_t aspect_ratio_height;
};

// An embedded window goes through create, set_scale, get_size, set_parent and show; a floating one
// uses set_transient and suggest_title in place of set_parent. create and destroy come in pairs,
// and the other calls on the window lie between them.
struct clap_plugin_gui {
    // [main] all of them
    bool (*is_api_supported)(const clap_plugin* plugin, const char* api, bool is_floating);
    // Writes through both pointers: the api name, which stays the plug-in's string, and whether it
    // should float. It is a preference, and the host may pick another supported pair.
    bool (*get_preferred_api)(const clap_plugin* plugin, const char** api, bool* is_floating);
    bool (*create)(const clap_plugin* plugin, const char* api, bool is_floating);
    void (*destroy)(const clap_plugin* plugin);
    // The host's display scale, 2.0 for doubled pixels. False says that the plug-in ignored it,
    // for example because it asks the system itself.
    bool (*set_scale)(const clap_plugin* plugin, double scale);
    bool (*get_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*can_resize)(const clap_plugin* plugin);
    bool (*get_resize_hints)(const clap_plugin* plugin, clap_gui_resize_hints* hints);
    // Changes the wished size in place to the nearest one the plug-in can show, without resizing.
    // The host then passes the result to set_size.
    bool (*adjust_size)(const clap_plugin* plugin, std::uint32_t* width, std::uint32_t* height);
    bool (*set_size)(const clap_plugin* plugin, std::uint32_t width, std::uint32_t height);
    bool (*set_parent)(const clap_plugin* plugin, const clap_window* window);
    bool (*set_transient)(const clap_plugin* plugin, const clap_window* window);
    void (*suggest_title)(const clap_plugin* plugin, const char* title);
    bool (*show)(const clap_plugin* plugin);
    bool (*hide)(const clap_plugin* plugin);
};

struct clap_host_gui {
    // [main]
    void (*resize_hints_changed)(const clap_host* host);
    // Asks for a new size of the plug-in's area; true means that the host accepted the request. On
    // false the plug-in stays at its present size.
    bool (*request_resize)(const clap_host* host, std::uint32_t width, std::uint32_t height);
    bool (*request_show)(const clap_host* host);
    bool (*request_hide)(const clap_host* host);
    // Tells of a floating window closed by the user or a lost connection. With was_destroyed true
    // the host answers with the plug-in's destroy, so the remaining state is still released there.
    void (*closed)(const clap_host* host, bool was_destroyed);
};

// --- Factory: preset discovery
// --------------------------------------------------------------------- A host asks the module for
// this factory to index presets without making a plug-in: providers declare where presets live and
// read their metadata.

inline constexpr const char* CLAP_PRESET_DISCOVERY_FACTORY_ID = "clap.preset-discovery-factory/2";
// The id of the same factory in hosts that ask under its draft name. An entry that answers both
// ids with one table serves both kinds of host.
inline constexpr const char* CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT =
    "clap.preset-discovery-factory/draft-2";

using clap_timestamp = std::uint64_t;
// Times are seconds since 1970, and 0 is set aside for "not known".
inline constexpr clap_timestamp CLAP_TIMESTAMP_UNKNOWN = 0;

// For FILE the location is a path. For PLUGIN the presets live inside the module, the location is
// null, and load_key alone tells one preset from another.
enum clap_preset_discovery_location_kind : std::uint32_t {
    CLAP_PRESET_DISCOVERY_LOCATION_FILE = 0,
    CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN = 1,
};

// Bits used both for a whole location and for a single preset; a preset for which set_flags is not
// called takes those of its location.
enum clap_preset_discovery_flags : std::uint32_t {
    CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT = 1u << 0,
    CLAP_PRESET_DISCOVERY_IS_USER_CONTENT = 1u << 1,
    CLAP_PRESET_DISCOVERY_IS_DEMO_CONTENT = 1u << 2,
    CLAP_PRESET_DISCOVERY_IS_FAVORITE = 1u << 3,
};

// Says which plug-in a preset is for: abi names the plug-in format, such as "clap", and id is the
// plug-in's id within that format.
struct clap_universal_plugin_id {
    const char* abi;
    const char* id;
};

// The host's collector for get_metadata. Calls depend on their order: begin_preset opens a preset,
// and the add_ and set_ calls after it describe that one until the next begin_preset.
struct clap_preset_discovery_metadata_receiver {
    void* receiver_data;
    void (*on_error)(const clap_preset_discovery_metadata_receiver* receiver, std::int32_t os_error,
                     const char* error_message);
    // False asks the provider to stop sending presets. load_key is null for a file holding one
    // preset; in a container it names the entry and comes back later in from_location.
    bool (*begin_preset)(const clap_preset_discovery_metadata_receiver* receiver, const char* name,
                         const char* load_key);
    void (*add_plugin_id)(const clap_preset_discovery_metadata_receiver* receiver,
                          const clap_universal_plugin_id* plugin_id);
    void (*set_soundpack_id)(const clap_preset_discovery_metadata_receiver* receiver,
                             const char* soundpack_id);
    void (*set_flags)(const clap_preset_discovery_metadata_receiver* receiver, std::uint32_t flags);
    void (*add_creator)(const clap_preset_discovery_metadata_receiver* receiver,
                        const char* creator);
    void (*set_description)(const clap_preset_discovery_metadata_receiver* receiver,
                            const char* description);
    void (*set_timestamps)(const clap_preset_discovery_metadata_receiver* receiver,
                           clap_timestamp creation_time, clap_timestamp modification_time);
    // Takes the same kind of words as the descriptor's features, so that presets can be filtered
    // by them; called once for each word.
    void (*add_feature)(const clap_preset_discovery_metadata_receiver* receiver,
                        const char* feature);
    void (*add_extra_info)(const clap_preset_discovery_metadata_receiver* receiver, const char* key,
                           const char* value);
};

struct clap_preset_discovery_filetype {
    const char* name;
    const char* description;
    // Written without the leading dot. Hosts offer files with a declared extension to
    // get_metadata.
    const char* file_extension;
};

struct clap_preset_discovery_location {
    std::uint32_t flags;
    const char* name;
    // Takes a value of clap_preset_discovery_location_kind, stored as a plain 32-bit number so
    // that its width is fixed. It decides how the location pointer below is read.
    std::uint32_t kind;
    const char* location;
};

struct clap_preset_discovery_soundpack {
    std::uint32_t flags;
    // The link to presets: set_soundpack_id passes this same text to attach a preset to the pack.
    const char* id;
    const char* name;
    const char* description;
    const char* homepage_url;
    const char* vendor;
    const char* image_path;
    clap_timestamp release_timestamp;
};

struct clap_preset_discovery_provider_descriptor {
    clap_version clap_version;
    const char* id;
    const char* name;
    const char* vendor;
};

// Made by the factory's create and then driven by the host: init once, get_metadata for each
// location or file found, destroy at the end. It works without a plug-in instance.
struct clap_preset_discovery_provider {
    const clap_preset_discovery_provider_descriptor* desc;
    void* provider_data;
    // The place for the declare_ calls on the indexer handed to create; what is declared here
    // decides what the host scans.
    bool (*init)(const clap_preset_discovery_provider* provider);
    void (*destroy)(const clap_preset_discovery_provider* provider);
    // Reads one location and reports through the receiver before returning, so one call can yield
    // a whole bank when the location is the plug-in itself.
    bool (*get_metadata)(const clap_preset_discovery_provider* provider,
                         std::uint32_t location_kind, const char* location,
                         const clap_preset_discovery_metadata_receiver* metadata_receiver);
    const void* (*get_extension)(const clap_preset_discovery_provider* provider,
                                 const char* extension_id);
};

// The host's side of the scan, passed to create. Its strings name the indexing program, which need
// not be the host that later loads the presets.
struct clap_preset_discovery_indexer {
    clap_version clap_version;
    const char* name;
    const char* vendor;
    const char* url;
    const char* version;
    void* indexer_data;
    // The three declare_ functions answer false when the host refuses the declaration, which a
    // provider can pass on as a failed init.
    bool (*declare_filetype)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_filetype* filetype);
    bool (*declare_location)(const clap_preset_discovery_indexer* indexer,
                             const clap_preset_discovery_location* location);
    bool (*declare_soundpack)(const clap_preset_discovery_indexer* indexer,
                              const clap_preset_discovery_soundpack* soundpack);
    const void* (*get_extension)(const clap_preset_discovery_indexer* indexer,
                                 const char* extension_id);
};

// Follows the pattern of clap_plugin_factory: count, descriptor by index, then create by the id in
// the descriptor, with null for an unknown one.
struct clap_preset_discovery_factory {
    std::uint32_t (*count)(const clap_preset_discovery_factory* factory);
    const clap_preset_discovery_provider_descriptor* (*get_descriptor)(
        const clap_preset_discovery_factory* factory, std::uint32_t index);
    const clap_preset_discovery_provider* (*create)(const clap_preset_discovery_factory* factory,
                                                    const clap_preset_discovery_indexer* indexer,
                                                    const char* provider_id);
};

// --- Extension: preset load
// --------------------------------------------------------------------------

inline constexpr const char* CLAP_EXT_PRESET_LOAD = "clap.preset-load/2";
// The extension's draft name, for get_extension to answer with the same table as the current one.
inline constexpr const char* CLAP_EXT_PRESET_LOAD_COMPAT = "clap.preset-load.draft/2";

// Receives the kind, location and load_key that discovery reported, so the keys a provider sends
// must be ones this function can find again.
struct clap_plugin_preset_load {
    bool (*from_location)(const clap_plugin* plugin, std::uint32_t location_kind,
                          const char* location, const char* load_key);
};

// How the plug-in reports the outcome of from_location, repeating the three values so that the
// host can tell which preset is meant and mark it in its browser.
struct clap_host_preset_load {
    void (*on_error)(const clap_host* host, std::uint32_t location_kind, const char* location,
                     const char* load_key, std::int32_t os_error, const char* msg);
    void (*loaded)(const clap_host* host, std::uint32_t location_kind, const char* location,
                   const char* load_key);
};

} // extern "C"

// --- Layouts
// -------------------------------------------------------------------------------------- The same
// on x86-64 Linux and Windows: 8-byte pointers and doubles, 4-byte alignment of 32-bit integers, a
// 1-byte bool.

namespace quor::clap_layout {

// Checked first, since a 32-bit build would otherwise fail in dozens of offset checks below
// without naming the cause.
static_assert(sizeof(void*) == 8 && sizeof(double) == 8 && sizeof(bool) == 1,
              "the CLAP layouts below are those of 64-bit targets");

// Pins one member's offset at compile time; the semicolon comes from the place of use. First
// members are left out, as they are at 0 in any case.
#define QUOR_CLAP_LAYOUT(type, member, offset) static_assert(offsetof(type, member) == (offset))

static_assert(sizeof(clap_version) == 12 && alignof(clap_version) == 4);
QUOR_CLAP_LAYOUT(clap_version, minor, 4);
QUOR_CLAP_LAYOUT(clap_version, revision, 8);

// 16 bytes for the version with its padding and nine pointers of 8 give 88. The sum shows an added
// or lost member, and the offsets show two that changed places.
static_assert(sizeof(clap_plugin_descriptor) == 88);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, id, 16);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, name, 24);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, vendor, 32);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, url, 40);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, manual_url, 48);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, support_url, 56);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, version, 64);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, description, 72);
QUOR_CLAP_LAYOUT(clap_plugin_descriptor, features, 80);

static_assert(sizeof(clap_host) == 88);
QUOR_CLAP_LAYOUT(clap_host, host_data, 16);
QUOR_CLAP_LAYOUT(clap_host, name, 24);
QUOR_CLAP_LAYOUT(clap_host, vendor, 32);
QUOR_CLAP_LAYOUT(clap_host, url, 40);
QUOR_CLAP_LAYOUT(clap_host, version, 48);
QUOR_CLAP_LAYOUT(clap_host, get_extension, 56);
QUOR_CLAP_LAYOUT(clap_host, request_restart, 64);
QUOR_CLAP_LAYOUT(clap_host, request_process, 72);
QUOR_CLAP_LAYOUT(clap_host, request_callback, 80);

// Twelve pointers of 8 bytes. Most of the functions differ in type, but init and start_processing
// share one, so swapping those would compile and be caught by their offsets here.
static_assert(sizeof(clap_plugin) == 96);
QUOR_CLAP_LAYOUT(clap_plugin, plugin_data, 8);
QUOR_CLAP_LAYOUT(clap_plugin, init, 16);
QUOR_CLAP_LAYOUT(clap_plugin, destroy, 24);
QUOR_CLAP_LAYOUT(clap_plugin, activate, 32);
QUOR_CLAP_LAYOUT(clap_plugin, deactivate, 40);
QUOR_CLAP_LAYOUT(clap_plugin, start_processing, 48);
QUOR_CLAP_LAYOUT(clap_plugin, stop_processing, 56);
QUOR_CLAP_LAYOUT(clap_plugin, reset, 64);
QUOR_CLAP_LAYOUT(clap_plugin, process, 72);
QUOR_CLAP_LAYOUT(clap_plugin, get_extension, 80);
QUOR_CLAP_LAYOUT(clap_plugin, on_main_thread, 88);
static_assert(sizeof(clap_process_status) == 4);

static_assert(sizeof(clap_plugin_factory) == 24);
QUOR_CLAP_LAYOUT(clap_plugin_factory, get_plugin_descriptor, 8);
QUOR_CLAP_LAYOUT(clap_plugin_factory, create_plugin, 16);

static_assert(sizeof(clap_plugin_entry) == 40);
QUOR_CLAP_LAYOUT(clap_plugin_entry, init, 16);
QUOR_CLAP_LAYOUT(clap_plugin_entry, deinit, 24);
QUOR_CLAP_LAYOUT(clap_plugin_entry, get_factory, 32);

// The alignment is pinned too: at 4, an event without 8-byte members needs no rounding to 8, which
// is why a gesture below is 20 bytes and not 24.
static_assert(sizeof(clap_event_header) == 16 && alignof(clap_event_header) == 4);
QUOR_CLAP_LAYOUT(clap_event_header, time, 4);
QUOR_CLAP_LAYOUT(clap_event_header, space_id, 8);
QUOR_CLAP_LAYOUT(clap_event_header, type, 10);
QUOR_CLAP_LAYOUT(clap_event_header, flags, 12);

static_assert(sizeof(clap_event_note) == 40);
QUOR_CLAP_LAYOUT(clap_event_note, note_id, 16);
QUOR_CLAP_LAYOUT(clap_event_note, port_index, 20);
QUOR_CLAP_LAYOUT(clap_event_note, channel, 22);
QUOR_CLAP_LAYOUT(clap_event_note, key, 24);
QUOR_CLAP_LAYOUT(clap_event_note, velocity, 32);

// Two gaps make up the size: 4 bytes after param_id, so that cookie starts at 24, and 6 after key,
// which ends at 42, so that value starts at 48.
static_assert(sizeof(clap_event_param_value) == 56);
QUOR_CLAP_LAYOUT(clap_event_param_value, param_id, 16);
QUOR_CLAP_LAYOUT(clap_event_param_value, cookie, 24);
QUOR_CLAP_LAYOUT(clap_event_param_value, note_id, 32);
QUOR_CLAP_LAYOUT(clap_event_param_value, port_index, 36);
QUOR_CLAP_LAYOUT(clap_event_param_value, channel, 38);
QUOR_CLAP_LAYOUT(clap_event_param_value, key, 40);
QUOR_CLAP_LAYOUT(clap_event_param_value, value, 48);

static_assert(sizeof(clap_event_param_gesture) == 20);
QUOR_CLAP_LAYOUT(clap_event_param_gesture, param_id, 16);

// The header and flags end at 20, and 4 bytes of padding bring the first 64-bit position to 24.
// The last two 16-bit members end at 104 exactly.
static_assert(sizeof(clap_event_transport) == 104);
QUOR_CLAP_LAYOUT(clap_event_transport, flags, 16);
QUOR_CLAP_LAYOUT(clap_event_transport, song_pos_beats, 24);
QUOR_CLAP_LAYOUT(clap_event_transport, song_pos_seconds, 32);
QUOR_CLAP_LAYOUT(clap_event_transport, tempo, 40);
QUOR_CLAP_LAYOUT(clap_event_transport, tempo_inc, 48);
QUOR_CLAP_LAYOUT(clap_event_transport, loop_start_beats, 56);
QUOR_CLAP_LAYOUT(clap_event_transport, loop_end_beats, 64);
QUOR_CLAP_LAYOUT(clap_event_transport, loop_start_seconds, 72);
QUOR_CLAP_LAYOUT(clap_event_transport, loop_end_seconds, 80);
QUOR_CLAP_LAYOUT(clap_event_transport, bar_start, 88);
QUOR_CLAP_LAYOUT(clap_event_transport, bar_number, 96);
QUOR_CLAP_LAYOUT(clap_event_transport, tsig_num, 100);
QUOR_CLAP_LAYOUT(clap_event_transport, tsig_denom, 102);

// The data bytes end at 21, and the header's 4-byte alignment rounds the size up to 24.
static_assert(sizeof(clap_event_midi) == 24);
QUOR_CLAP_LAYOUT(clap_event_midi, port_index, 16);
QUOR_CLAP_LAYOUT(clap_event_midi, data, 18);

static_assert(sizeof(clap_input_events) == 24);
QUOR_CLAP_LAYOUT(clap_input_events, size, 8);
QUOR_CLAP_LAYOUT(clap_input_events, get, 16);
static_assert(sizeof(clap_output_events) == 16);
QUOR_CLAP_LAYOUT(clap_output_events, try_push, 8);

static_assert(sizeof(clap_audio_buffer) == 32);
QUOR_CLAP_LAYOUT(clap_audio_buffer, data64, 8);
QUOR_CLAP_LAYOUT(clap_audio_buffer, channel_count, 16);
QUOR_CLAP_LAYOUT(clap_audio_buffer, latency, 20);
QUOR_CLAP_LAYOUT(clap_audio_buffer, constant_mask, 24);

// frames_count ends at 12, so the transport pointer moves to 16. The two counts share one 8-byte
// slot at 40 and 44.
static_assert(sizeof(clap_process) == 64);
QUOR_CLAP_LAYOUT(clap_process, frames_count, 8);
QUOR_CLAP_LAYOUT(clap_process, transport, 16);
QUOR_CLAP_LAYOUT(clap_process, audio_inputs, 24);
QUOR_CLAP_LAYOUT(clap_process, audio_outputs, 32);
QUOR_CLAP_LAYOUT(clap_process, audio_inputs_count, 40);
QUOR_CLAP_LAYOUT(clap_process, audio_outputs_count, 44);
QUOR_CLAP_LAYOUT(clap_process, in_events, 48);
QUOR_CLAP_LAYOUT(clap_process, out_events, 56);

// The name fills 4 to 260 without a gap. Padding follows channel_count, up to 272 for the pointer,
// and again after in_place_pair, up to a multiple of 8.
static_assert(sizeof(clap_audio_port_info) == 288);
QUOR_CLAP_LAYOUT(clap_audio_port_info, name, 4);
QUOR_CLAP_LAYOUT(clap_audio_port_info, flags, 260);
QUOR_CLAP_LAYOUT(clap_audio_port_info, channel_count, 264);
QUOR_CLAP_LAYOUT(clap_audio_port_info, port_type, 272);
QUOR_CLAP_LAYOUT(clap_audio_port_info, in_place_pair, 280);
static_assert(sizeof(clap_plugin_audio_ports) == 16);
QUOR_CLAP_LAYOUT(clap_plugin_audio_ports, get, 8);

// Three 32-bit numbers and 256 characters, 268 in all. With no pointer inside, the size is not
// rounded up to 272.
static_assert(sizeof(clap_note_port_info) == 268);
QUOR_CLAP_LAYOUT(clap_note_port_info, supported_dialects, 4);
QUOR_CLAP_LAYOUT(clap_note_port_info, preferred_dialect, 8);
QUOR_CLAP_LAYOUT(clap_note_port_info, name, 12);
static_assert(sizeof(clap_plugin_note_ports) == 16);
QUOR_CLAP_LAYOUT(clap_plugin_note_ports, get, 8);

// The two texts take 256 and 1024 bytes from offset 16, which puts min_value at 1296; three
// doubles end the struct at 1320.
static_assert(sizeof(clap_param_info) == 1320);
QUOR_CLAP_LAYOUT(clap_param_info, flags, 4);
QUOR_CLAP_LAYOUT(clap_param_info, cookie, 8);
QUOR_CLAP_LAYOUT(clap_param_info, name, 16);
QUOR_CLAP_LAYOUT(clap_param_info, module, 272);
QUOR_CLAP_LAYOUT(clap_param_info, min_value, 1296);
QUOR_CLAP_LAYOUT(clap_param_info, max_value, 1304);
QUOR_CLAP_LAYOUT(clap_param_info, default_value, 1312);
static_assert(sizeof(clap_plugin_params) == 48);
QUOR_CLAP_LAYOUT(clap_plugin_params, get_info, 8);
QUOR_CLAP_LAYOUT(clap_plugin_params, get_value, 16);
QUOR_CLAP_LAYOUT(clap_plugin_params, value_to_text, 24);
QUOR_CLAP_LAYOUT(clap_plugin_params, text_to_value, 32);
QUOR_CLAP_LAYOUT(clap_plugin_params, flush, 40);
static_assert(sizeof(clap_host_params) == 24);
QUOR_CLAP_LAYOUT(clap_host_params, clear, 8);
QUOR_CLAP_LAYOUT(clap_host_params, request_flush, 16);

static_assert(sizeof(clap_istream) == 16 && sizeof(clap_ostream) == 16);
QUOR_CLAP_LAYOUT(clap_istream, read, 8);
QUOR_CLAP_LAYOUT(clap_ostream, write, 8);
static_assert(sizeof(clap_plugin_state) == 16);
QUOR_CLAP_LAYOUT(clap_plugin_state, load, 8);
static_assert(sizeof(clap_host_state) == 8);

static_assert(sizeof(clap_plugin_latency) == 8);
static_assert(sizeof(clap_host_thread_check) == 16);
QUOR_CLAP_LAYOUT(clap_host_thread_check, is_audio_thread, 8);
static_assert(sizeof(clap_plugin_timer_support) == 8);
static_assert(sizeof(clap_host_timer_support) == 16);
QUOR_CLAP_LAYOUT(clap_host_timer_support, unregister_timer, 8);

// The X11 id is 8 bytes on Linux and 4 on Windows; the union is a pointer's
// size on both, so the struct is the same.
static_assert(sizeof(clap_window) == 16);
QUOR_CLAP_LAYOUT(clap_window, x11, 8);
QUOR_CLAP_LAYOUT(clap_window, win32, 8);
// Three one-byte bools, one byte of padding, then two 32-bit numbers at 4 and 8.
static_assert(sizeof(clap_gui_resize_hints) == 12);
QUOR_CLAP_LAYOUT(clap_gui_resize_hints, can_resize_vertically, 1);
QUOR_CLAP_LAYOUT(clap_gui_resize_hints, preserve_aspect_ratio, 2);
QUOR_CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_width, 4);
QUOR_CLAP_LAYOUT(clap_gui_resize_hints, aspect_ratio_height, 8);
// Fifteen function pointers. The offsets are sampled at create, set_parent and hide: the total
// guards the count, the samples the order around them.
static_assert(sizeof(clap_plugin_gui) == 15 * 8);
QUOR_CLAP_LAYOUT(clap_plugin_gui, create, 16);
QUOR_CLAP_LAYOUT(clap_plugin_gui, set_parent, 80);
QUOR_CLAP_LAYOUT(clap_plugin_gui, hide, 112);
static_assert(sizeof(clap_host_gui) == 40);
QUOR_CLAP_LAYOUT(clap_host_gui, closed, 32);

static_assert(sizeof(clap_universal_plugin_id) == 16);
QUOR_CLAP_LAYOUT(clap_universal_plugin_id, id, 8);
// The data pointer and ten functions. Several of these share one signature, such as
// set_soundpack_id, add_creator and add_feature, so the compiler would accept them in the wrong
// order.
static_assert(sizeof(clap_preset_discovery_metadata_receiver) == 11 * 8);
QUOR_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, begin_preset, 16);
QUOR_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_flags, 40);
QUOR_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, set_description, 56);
QUOR_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_feature, 72);
QUOR_CLAP_LAYOUT(clap_preset_discovery_metadata_receiver, add_extra_info, 80);
static_assert(sizeof(clap_preset_discovery_filetype) == 24);
QUOR_CLAP_LAYOUT(clap_preset_discovery_filetype, file_extension, 16);
// Both 32-bit members stand before a pointer, so each is followed by 4 bytes of padding.
static_assert(sizeof(clap_preset_discovery_location) == 32);
QUOR_CLAP_LAYOUT(clap_preset_discovery_location, name, 8);
QUOR_CLAP_LAYOUT(clap_preset_discovery_location, kind, 16);
QUOR_CLAP_LAYOUT(clap_preset_discovery_location, location, 24);
static_assert(sizeof(clap_preset_discovery_soundpack) == 64);
QUOR_CLAP_LAYOUT(clap_preset_discovery_soundpack, id, 8);
QUOR_CLAP_LAYOUT(clap_preset_discovery_soundpack, release_timestamp, 56);
static_assert(sizeof(clap_preset_discovery_provider_descriptor) == 40);
QUOR_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor, id, 16);
QUOR_CLAP_LAYOUT(clap_preset_discovery_provider_descriptor, vendor, 32);
static_assert(sizeof(clap_preset_discovery_provider) == 48);
QUOR_CLAP_LAYOUT(clap_preset_discovery_provider, init, 16);
QUOR_CLAP_LAYOUT(clap_preset_discovery_provider, get_metadata, 32);
QUOR_CLAP_LAYOUT(clap_preset_discovery_provider, get_extension, 40);
// The version takes 16 bytes with its padding, then come four strings, the data pointer and four
// functions, nine slots of 8 in all.
static_assert(sizeof(clap_preset_discovery_indexer) == 88);
QUOR_CLAP_LAYOUT(clap_preset_discovery_indexer, name, 16);
QUOR_CLAP_LAYOUT(clap_preset_discovery_indexer, indexer_data, 48);
QUOR_CLAP_LAYOUT(clap_preset_discovery_indexer, declare_filetype, 56);
QUOR_CLAP_LAYOUT(clap_preset_discovery_indexer, declare_location, 64);
QUOR_CLAP_LAYOUT(clap_preset_discovery_indexer, get_extension, 80);
static_assert(sizeof(clap_preset_discovery_factory) == 24);
QUOR_CLAP_LAYOUT(clap_preset_discovery_factory, create, 16);
static_assert(sizeof(clap_plugin_preset_load) == 8);
static_assert(sizeof(clap_host_preset_load) == 16);
QUOR_CLAP_LAYOUT(clap_host_preset_load, loaded, 8);

#undef QUOR_CLAP_LAYOUT

} // namespace quor::clap_layout
