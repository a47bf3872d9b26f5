/*
 * Declares the data structures, ids and pure virtual interfaces through which a VST 3 host and a
 * plug-in call each other across a binary boundary. Control starts at the exported factory
 * function. The factory describes its classes and creates objects by id, and queryInterface then
 * moves between the interfaces of one object. Audio, events and parameter changes reach the
 * processor together in one ProcessData per block, while edits and resize requests travel back
 * through IComponentHandler and IPlugFrame. The compile-time checks at the end pin struct sizes
 * and offsets, but they cannot see the order of virtual functions, so that order has to be kept by
 * hand.
 */
#pragma once

// The project's own declarations of the VST 3 binary interface, written from
// the format's public documentation: only what Quor and its test host use.
// Both sides include this one header and nothing else of each other.
//
// The boundary is C++ objects whose first word points at a table of virtual
// functions in declaration order, so every interface below declares exactly
// the format's functions, in the format's order, with no virtual destructor
// (which would add slots). On x86-64 there is one calling convention, so the
// Windows __stdcall marker the format names is moot.
//
// Structs: the format packs its structs to 16 on 64-bit Windows and leaves
// them at the compiler's natural alignment elsewhere; with no member wider
// than 8 bytes both mean natural alignment, which is what we declare, and the
// layouts are pinned at the bottom for x86-64 Linux (LP64) and Windows
// (LLP64). No member is a `long`, so the two agree.
//
// Interface and class ids: the 16 bytes of a TUID are the GUID's bytes in
// plain order everywhere except Windows, where they follow the COM GUID layout
// (the first three groups little-endian), so a Windows TUID can be passed as
// a COM GUID. inlineUid() applies that rule; result codes differ the same way.
//
// Threads, as the format states them: [main thread] the host's UI thread,
// [audio thread] its processing thread, [any thread] either.

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quor::vst3 {

// The sizes and offsets checked at the end assume 8-byte pointers. With 4-byte ones, structs such
// as ProcessData and AudioBusBuffers would come out smaller.
static_assert(sizeof(void*) == 8, "only the 64-bit interface is declared");

// --- Basic types ---------------------------------------------------------------

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t; // UTF-16 text
using TChar = char16;
using String128 = TChar[128];
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using CString = const char8*;
using TUID = char[16];
using Uid = std::array<char, 16>;

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
using TSamples = int64;
using TQuarterNotes = double;
using MediaType = int32;
using BusDirection = int32;
using BusType = int32;
using IoMode = int32;
using UnitID = int32;
using Speaker = uint64;
using SpeakerArrangement = uint64;
using FileDescriptor = int;
using TimerInterval = uint64;
using NoteExpressionTypeID = uint32;
using NoteExpressionValue = double;

// --- Ids -------------------------------------------------------------------------

#if defined(_WIN32)
inline constexpr bool kComCompatible = true;
#else
// A constant rather than a macro, so both branches of inlineUid() are compiled on each platform
// and the check at the end can use it in an ordinary expression.
inline constexpr bool kComCompatible = false;
#endif

// The TUID of the GUID l1-l2hi-l2lo-l3hi-l3lo l4 (four 32-bit words as the
// format writes them), in the byte order of this platform.
constexpr Uid inlineUid(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    // Picks one byte out of a word: for 0x7A4D811C a shift of 24 gives 0x7A and a shift of 0 gives
    // 0x1C. Where char is signed, bytes above 0x7F become negative (0xAE is -82), so compare them
    // with other char values and not with plain integers.
    auto byte = [](uint32 word, int shift) { return static_cast<char>((word >> shift) & 0xFFu); };
    if (kComCompatible) {
        // The words 0x7A4D811C and 0x52114A1F become 1C 81 4D 7A, 11 52, 1F 4A. The second word
        // holds two 16-bit groups, and each is reversed on its own, so the word as a whole is not.
        // The last eight bytes are the same as in the other branch.
        return {byte(l1, 0),  byte(l1, 8),  byte(l1, 16), byte(l1, 24), byte(l2, 16), byte(l2, 24),
                byte(l2, 0),  byte(l2, 8),  byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
                byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
    }
    // Highest byte first in all four words: 0x7A4D811C and 0x52114A1F become 7A 4D 81 1C 52 11 4A
    // 1F.
    return {byte(l1, 24), byte(l1, 16), byte(l1, 8),  byte(l1, 0),  byte(l2, 24), byte(l2, 16),
            byte(l2, 8),  byte(l2, 0),  byte(l3, 24), byte(l3, 16), byte(l3, 8),  byte(l3, 0),
            byte(l4, 24), byte(l4, 16), byte(l4, 8),  byte(l4, 0)};
}

// Whether a TUID the other side passed (16 bytes, no terminator) is `id`.
inline bool uidEquals(const char* tuid, const Uid& id) {
    // Null matches nothing. The comparison is memcmp because an id may contain zero bytes:
    // FUnknown's begins with eight of them, and a string comparison would stop at the first. The
    // caller must pass 16 readable bytes, as no length is checked.
    return tuid != nullptr && std::memcmp(tuid, id.data(), id.size()) == 0;
}

// --- Result codes ----------------------------------------------------------------

#if defined(_WIN32)
inline constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);     // E_NOINTERFACE
// Success is 0 and kResultFalse is 1 on both platforms; the other codes differ, so compare with
// the names and never with literal numbers.
inline constexpr tresult kResultOk = 0;                                        // S_OK
inline constexpr tresult kResultFalse = 1;                                     // S_FALSE
// The cast keeps the 32-bit pattern and yields a negative tresult: 0x80070057 becomes -2147024809.
inline constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u); // E_INVALIDARG
inline constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);  // E_NOTIMPL
inline constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);   // E_FAIL
inline constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);  // E_UNEXPECTED
inline constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);     // E_OUTOFMEMORY
#else
inline constexpr tresult kNoInterface = -1;
inline constexpr tresult kResultOk = 0;
inline constexpr tresult kResultFalse = 1;
// Positive here, unlike its Windows counterpart. A test for a negative result therefore finds
// kNoInterface but misses this code and the ones below it.
inline constexpr tresult kInvalidArgument = 2;
inline constexpr tresult kNotImplemented = 3;
inline constexpr tresult kInternalError = 4;
inline constexpr tresult kNotInitialized = 5;
inline constexpr tresult kOutOfMemory = 6;
#endif
// Functions that answer yes or no with a tresult, such as canResize(), say yes with 0. Using the
// result directly as a condition reads it backwards, so compare it with kResultTrue.
inline constexpr tresult kResultTrue = kResultOk;

// --- Well-known strings ------------------------------------------------------------

inline constexpr const char* kVstAudioEffectClass = "Audio Module Class";
// Category texts have to fit the 32-byte category field of the class structs with their
// terminator; this one takes 27 bytes. Compare such strings by content, since the two sides of the
// boundary hold different copies at different addresses.
inline constexpr const char* kVstComponentControllerClass = "Component Controller Class";
inline constexpr const char* kEditor = "editor"; // createView()'s one view name
inline constexpr const char* kPlatformTypeHWND = "HWND";
inline constexpr const char* kPlatformTypeX11EmbedWindowID = "X11EmbedWindowID";
// The interface version our declarations follow, reported in PClassInfo2.
inline constexpr const char* kVstVersionString = "VST 3.7.9";

// Names the module exports.
inline constexpr const char* kGetPluginFactoryName = "GetPluginFactory";
// The loading side finds these functions by name at run time, so the exported symbols must match
// the strings exactly, without C++ name mangling. The matching function pointer types are declared
// near the end.
inline constexpr const char* kModuleEntryName = "ModuleEntry"; // Linux
inline constexpr const char* kModuleExitName = "ModuleExit";   // Linux
inline constexpr const char* kInitDllName = "InitDll";         // Windows
inline constexpr const char* kExitDllName = "ExitDll";         // Windows

// --- Enumerations ------------------------------------------------------------------

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
// The media type, direction and bus type aliases are all plain int32, so the compiler does not
// notice swapped arguments. kEvent and kOutput are both 1, for example, so getBusCount(kOutput,
// kEvent) compiles and means the same as getBusCount(kEvent, kOutput) only by accident.
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
// Passed in ProcessSetup and ProcessData. These are not the IoModes given to setIoMode(), although
// both lists use 0, 1 and 2.
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

// A speaker is one bit in a 64-bit mask. The literal 1u is only 32 bits wide, so a speaker at bit
// 32 or above would need a 64-bit literal here.
inline constexpr Speaker kSpeakerL = 1u << 0;
inline constexpr Speaker kSpeakerR = 1u << 1;
// 1 | 2 = 3. The number of set bits in an arrangement is its channel count, here two.
inline constexpr SpeakerArrangement kStereo = kSpeakerL | kSpeakerR;
inline constexpr SpeakerArrangement kEmpty = 0;

inline constexpr uint32 kNoTail = 0;
inline constexpr UnitID kRootUnitId = 0;
// The root unit already uses id 0, so "no parent" needs a value outside the normal ids. The root
// unit reports this as its parent.
inline constexpr UnitID kNoParentUnitId = -1;
using ProgramListID = int32;
// Negative so that 0 stays usable as a real list id.
inline constexpr ProgramListID kNoProgramListId = -1;

// IComponentHandler::restartComponent flags.
enum RestartFlags : int32 {
    // The flags can be combined in one call: kParamValuesChanged | kLatencyChanged is 4 | 8 = 12.
    kReloadComponent = 1 << 0,
    kIoChanged = 1 << 1,
    kParamValuesChanged = 1 << 2,
    kLatencyChanged = 1 << 3,
    kParamTitlesChanged = 1 << 4,
    kMidiCCAssignmentChanged = 1 << 5,
    kNoteExpressionChanged = 1 << 6,
    kIoTitlesChanged = 1 << 7,
    kPrefetchableSupportChanged = 1 << 8,
    kRoutingInfoChanged = 1 << 9,
    kKeyswitchChanged = 1 << 10,
};

// --- Factory structs ---------------------------------------------------------------

struct PFactoryInfo {
    // The values go from 1 << 1 straight to 1 << 3. Keep the gap, because the other side tests the
    // bit positions.
    enum FactoryFlags : int32 {
        kNoFlags = 0,
        kClassesDiscardable = 1 << 0,
        kLicenseCheck = 1 << 1,
        kComponentNonDiscardable = 1 << 3,
        kUnicode = 1 << 4,
    };
    static constexpr std::size_t kURLSize = 256;
    static constexpr std::size_t kEmailSize = 128;
    // The array sizes in this struct include the terminating zero, so a name of this kind holds at
    // most 63 bytes of text.
    static constexpr std::size_t kNameSize = 64;

    char8 vendor[kNameSize];
    char8 url[kURLSize];
    char8 email[kEmailSize];
    int32 flags;
};

struct PClassInfo {
    // The largest int32, used as a cardinality to say that the number of instances is not limited.
    static constexpr int32 kManyInstances = 0x7FFFFFFF;
    static constexpr std::size_t kCategorySize = 32;
    static constexpr std::size_t kNameSize = 64;

    // A raw array, which cannot be assigned from a Uid. Copy the 16 bytes in with memcpy.
    TUID cid;
    int32 cardinality;
    char8 category[kCategorySize];
    char8 name[kNameSize];
};

// PClassInfo2::classFlags for an audio module.
enum ComponentFlags : uint32 {
    // A separate set of bits from PFactoryInfo::FactoryFlags. These describe one class, those the
    // whole factory.
    kDistributable = 1 << 0,
    kSimpleModeSupported = 1 << 1,
};

// Begins with the same fields at the same offsets as PClassInfo, then goes on. The two are still
// not interchangeable as output buffers: getClassInfo2() fills 440 bytes where a PClassInfo has
// only 116.
struct PClassInfo2 {
    static constexpr std::size_t kVendorSize = 64;
    static constexpr std::size_t kVersionSize = 64;
    static constexpr std::size_t kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char8 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char8 vendor[kVendorSize];
    char8 version[kVersionSize];
    char8 sdkVersion[kVersionSize];
};

// The Unicode form of PClassInfo2. Only name, vendor, version and sdkVersion become UTF-16, while
// category and subCategories stay 8-bit. The wider name moves classFlags from offset 116 to 180,
// so neither struct can be read as the other beyond its first 52 bytes.
struct PClassInfoW {
    static constexpr std::size_t kVendorSize = 64;
    static constexpr std::size_t kVersionSize = 64;
    static constexpr std::size_t kSubCategoriesSize = 128;

    TUID cid;
    int32 cardinality;
    char8 category[PClassInfo::kCategorySize];
    char16 name[PClassInfo::kNameSize];
    uint32 classFlags;
    char8 subCategories[kSubCategoriesSize];
    char16 vendor[kVendorSize];
    char16 version[kVersionSize];
    char16 sdkVersion[kVersionSize];
};

// --- Component and processing structs ------------------------------------------------

struct BusInfo {
    enum BusFlags : uint32 { kDefaultActive = 1 << 0 };

    MediaType mediaType;
    BusDirection direction;
    int32 channelCount;
    // 128 UTF-16 units including the terminator, so 256 bytes. A character outside the basic plane
    // takes two units; do not cut a string between them.
    String128 name;
    BusType busType;
    uint32 flags;
};

struct RoutingInfo {
    MediaType mediaType;
    int32 busIndex;
    int32 channel;
};

// Fixes the conditions for the blocks that follow. It is handed over while the component is
// inactive, so buffers can be allocated for maxSamplesPerBlock before audio starts. Four bytes of
// padding precede sampleRate.
struct ProcessSetup {
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    SampleRate sampleRate;
};

// The channels of one bus. ProcessData points at arrays of these, one element per bus.
struct AudioBusBuffers {
    int32 numChannels;
    // One bit per channel, with channel 0 in bit 0. A stereo bus with both channels silent has the
    // value 3.
    uint64 silenceFlags;
    // Both members share the same 8 bytes, and nothing in this struct says which one applies.
    // ProcessData::symbolicSampleSize decides: kSample32 means the float pointers, kSample64 the
    // double ones. Reading the wrong one misinterprets the samples.
    union {
        Sample32** channelBuffers32;
        Sample64** channelBuffers64;
    };
};

struct Chord {
    uint8 keyNote;
    uint8 rootNote;
    int16 chordMask;
};

struct FrameRate {
    uint32 framesPerSecond;
    uint32 flags;
};

// The host's transport and timing for one block. Fields that may be missing have a bit in state;
// test it before reading them, because the memory is there whether or not the host filled it.
struct ProcessContext {
    enum StatesAndFlags : uint32 {
        kPlaying = 1 << 1,
        kCycleActive = 1 << 2,
        kRecording = 1 << 3,
        kSystemTimeValid = 1 << 8,
        kProjectTimeMusicValid = 1 << 9,
        kTempoValid = 1 << 10,
        kBarPositionValid = 1 << 11,
        kCycleValid = 1 << 12,
        kTimeSigValid = 1 << 13,
        kSmpteValid = 1 << 14,
        kClockValid = 1 << 15,
        kContTimeValid = 1 << 17,
        kChordValid = 1 << 18,
    };

    // A mix of transport states and validity bits. For example 2 + 512 + 1024 = 1538 means
    // playing, with projectTimeMusic and tempo valid, but not the time signature.
    uint32 state;
    double sampleRate;
    TSamples projectTimeSamples;
    int64 systemTime;
    TSamples continousTimeSamples; // the format's spelling
    TQuarterNotes projectTimeMusic;
    TQuarterNotes barPositionMusic;
    TQuarterNotes cycleStartMusic;
    TQuarterNotes cycleEndMusic;
    double tempo; // beats per minute
    int32 timeSigNumerator;
    int32 timeSigDenominator;
    Chord chord;
    int32 smpteOffsetSubframes;
    FrameRate frameRate;
    int32 samplesToNextClock;
};

// ProcessData holds only pointers to these, so declaring the names is enough here. The full
// interfaces come later because they use types that are not yet defined, such as Event.
class IParameterChanges;
class IEventList;

// Everything one process() call works on. The pointers are borrowed from the caller for that call,
// so do not keep them afterwards. The five int32 fields take 20 bytes, and 4 bytes of padding
// follow to align the first pointer at 24.
struct ProcessData {
    int32 processMode;
    int32 symbolicSampleSize;
    // At most ProcessSetup::maxSamplesPerBlock. It can be 0, when a host only wants to deliver
    // parameter changes, so code must not assume a first sample exists.
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    // An array of numInputs buses, each with its own channel count; outputs goes with numOutputs
    // in the same way.
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};

// --- Events ----------------------------------------------------------------------------

struct NoteOnEvent {
    int16 channel;
    int16 pitch; // 0..127
    float tuning;
    float velocity; // 0..1
    int32 length;
    // Identifies this one note for later events. It is -1 when the sender gives none, and then
    // channel and pitch have to identify the note.
    int32 noteId;
};

// Not a shortened NoteOnEvent: velocity is at offset 4 here and 8 there, and noteId at 8 instead
// of 16. Reading a note-off through the note-on member of Event would mix up the fields.
struct NoteOffEvent {
    int16 channel;
    int16 pitch;
    float velocity;
    int32 noteId;
    float tuning;
};

struct DataEvent {
    uint32 size;
    uint32 type;
    // Copying the event copies this pointer and not the bytes, so the data must outlive any copy.
    // The same holds for the text pointers in the events below.
    const uint8* bytes;
};

struct PolyPressureEvent {
    int16 channel;
    int16 pitch;
    float pressure;
    int32 noteId;
};

struct NoteExpressionValueEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    NoteExpressionValue value;
};

struct NoteExpressionTextEvent {
    NoteExpressionTypeID typeId;
    int32 noteId;
    // Counts TChar units, not bytes.
    uint32 textLen;
    const TChar* text;
};

struct ChordEvent {
    int16 root;
    int16 bassNote;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

struct ScaleEvent {
    int16 root;
    int16 mask;
    uint16 textLen;
    const TChar* text;
};

// One event of any kind. The header fields end at byte 20, but the union starts at 24 because some
// members hold a pointer or a double. Its largest member, the expression text, takes 24 bytes,
// which makes 48 in all.
struct Event {
    enum EventFlags : uint16 {
        kIsLive = 1 << 0,
        kUserReserved1 = 1 << 14,
        kUserReserved2 = 1 << 15,
    };
    enum EventTypes : uint16 {
        kNoteOnEvent = 0,
        kNoteOffEvent = 1,
        kDataEvent = 2,
        kPolyPressureEvent = 3,
        kNoteExpressionValueEvent = 4,
        kNoteExpressionTextEvent = 5,
        kChordEvent = 6,
        kScaleEvent = 7,
        // The union below has no member for this type, so there is no payload to read for it
        // through these declarations.
        kLegacyMIDICCOutEvent = 65535,
    };

    int32 busIndex;
    // Places the event inside the current block, so it has no meaning once that block is over.
    int32 sampleOffset; // from the start of the block
    TQuarterNotes ppqPosition;
    uint16 flags;
    // Selects the valid member of the union. Check it before touching any of them.
    uint16 type;
    union {
        NoteOnEvent noteOn;
        NoteOffEvent noteOff;
        DataEvent data;
        PolyPressureEvent polyPressure;
        NoteExpressionValueEvent noteExpressionValue;
        NoteExpressionTextEvent noteExpressionText;
        ChordEvent chord;
        ScaleEvent scale;
    };
};

// --- Parameters and views ----------------------------------------------------------------

struct ParameterInfo {
    enum ParameterFlags : int32 {
        kNoFlags = 0,
        kCanAutomate = 1 << 0,
        kIsReadOnly = 1 << 1,
        kIsWrapAround = 1 << 2,
        kIsList = 1 << 3,
        kIsHidden = 1 << 4,
        // The values jump from 1 << 4 to 1 << 15, and kIsBypass is 65536, so the flags do not fit
        // in 16 bits.
        kIsProgramChange = 1 << 15,
        kIsBypass = 1 << 16,
    };

    ParamID id;
    String128 title;
    String128 shortTitle;
    String128 units;
    // With stepCount 3 there are four entries, at normalized values 0, 1/3, 2/3 and 1. A switch
    // has stepCount 1. Do not divide by this without handling 0 first.
    int32 stepCount; // 0 continuous, else the number of steps (entries - 1)
    ParamValue defaultNormalizedValue;
    UnitID unitId;
    int32 flags;
};

struct ViewRect {
    int32 left;
    int32 top;
    int32 right;
    int32 bottom;
};

// --- Interfaces ----------------------------------------------------------------------------
// Each declares its functions in the format's table order. The destructors
// are protected and non-virtual: objects are released, never deleted through
// an interface, and a virtual destructor would add table slots.

class FUnknown {
public:
    // The well-known COM IUnknown id. Its first two words are zero, so its bytes are the same in
    // both byte orders.
    static constexpr Uid iid = inlineUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
    // An object that implements several of these interfaces contains one table pointer per
    // interface branch, each at its own address. Because obj is a void**, nothing converts the
    // pointer afterwards: cast to exactly the requested interface before storing it, or the caller
    // will use the wrong table. By the COM rule, a successful call also adds a reference that the
    // caller must release.
    virtual tresult queryInterface(const TUID requested, void** obj) = 0;
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

protected:
    ~FUnknown() = default;
};

// Adds table slots 3 and 4 after the three of FUnknown. Interfaces derived from this one start
// their own functions at slot 5. initialize() comes before other use of the object, and
// terminate() ends it.
class IPluginBase : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

protected:
    ~IPluginBase() = default;
};

class IPluginFactory : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
    virtual tresult getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 countClasses() = 0;
    virtual tresult getClassInfo(int32 index, PClassInfo* info) = 0;
    // cid and requested have a string type but carry 16 raw id bytes without a terminator. Compare
    // them with uidEquals() and do not print or measure them as text.
    virtual tresult createInstance(FIDString cid, FIDString requested, void** obj) = 0;

protected:
    ~IPluginFactory() = default;
};

// Extends the table of IPluginFactory at its end, so a host that knows only the older interface
// can use the same pointer. This is why additions belong in a derived interface and never in an
// existing one.
class IPluginFactory2 : public IPluginFactory {
public:
    static constexpr Uid iid = inlineUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
    virtual tresult getClassInfo2(int32 index, PClassInfo2* info) = 0;

protected:
    ~IPluginFactory2() = default;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
    static constexpr Uid iid = inlineUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
    virtual tresult getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    // Lets the host pass its context to the factory itself, separately from the one each object
    // gets in initialize().
    virtual tresult setHostContext(FUnknown* context) = 0;

protected:
    ~IPluginFactory3() = default;
};

class IBStream : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
    enum IStreamSeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
    // The count is signed 32-bit, and a call may deliver fewer bytes than asked for. Check
    // numBytesRead, and loop if the whole amount is needed.
    virtual tresult read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
    virtual tresult write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
    virtual tresult seek(int64 pos, int32 mode, int64* result) = 0;
    virtual tresult tell(int64* pos) = 0;

protected:
    ~IBStream() = default;
};

class IHostApplication : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
    virtual tresult getName(String128 name) = 0;
    // Unlike the factory's version, the ids are not const here. A constexpr iid has to be copied
    // into a local TUID before it can be passed.
    virtual tresult createInstance(TUID cid, TUID requested, void** obj) = 0;

protected:
    ~IHostApplication() = default;
};

class IComponent : public IPluginBase {
public:
    static constexpr Uid iid = inlineUid(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
    // The parameter is really a char*: the function writes 16 bytes through it, and sizeof inside
    // it would give 8.
    virtual tresult getControllerClassId(TUID classId) = 0;
    virtual tresult setIoMode(IoMode mode) = 0;
    virtual int32 getBusCount(MediaType type, BusDirection dir) = 0;
    // Reference parameters cross the boundary as plain addresses on both platforms. Changing one
    // to pass by value would alter the binary interface even though the callers might still
    // compile.
    virtual tresult getBusInfo(MediaType type, BusDirection dir, int32 index, BusInfo& bus) = 0;
    virtual tresult getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
    virtual tresult activateBus(MediaType type, BusDirection dir, int32 index, TBool state) = 0;
    // TBool is an 8-bit integer and not a bool, so treat any nonzero value as true.
    virtual tresult setActive(TBool state) = 0;
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;

protected:
    ~IComponent() = default;
};

class IAudioProcessor : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
    // Each pointer is an array whose length is the count that follows it, with one arrangement per
    // bus.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                       SpeakerArrangement* outputs, int32 numOuts) = 0;
    virtual tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) = 0;
    virtual tresult canProcessSampleSize(int32 symbolicSampleSize) = 0;
    // A changed value is announced to the host with kLatencyChanged through restartComponent().
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(TBool state) = 0;
    // Runs on the audio thread with a deadline, so it should avoid locks, allocation and file
    // access.
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

// Which fields of ProcessContext the processor reads; a host may leave the
// others unset.
class IProcessContextRequirements : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x2A654303, 0xEF764E3D, 0x95B5FE83, 0x730EF6D0);
    // These bits are numbered differently from ProcessContext::StatesAndFlags: kNeedTempo is 1 <<
    // 6, while kTempoValid is 1 << 10. Never test one set against the other.
    enum Flags : uint32 {
        kNeedSystemTime = 1 << 0,
        kNeedContinousTimeSamples = 1 << 1,
        kNeedProjectTimeMusic = 1 << 2,
        kNeedBarPositionMusic = 1 << 3,
        kNeedCycleMusic = 1 << 4,
        kNeedSamplesToNextClock = 1 << 5,
        kNeedTempo = 1 << 6,
        kNeedTimeSignature = 1 << 7,
        kNeedChord = 1 << 8,
        kNeedFrameRate = 1 << 9,
        kNeedTransportState = 1 << 10,
    };
    virtual uint32 getProcessContextRequirements() = 0;

protected:
    ~IProcessContextRequirements() = default;
};
static_assert(sizeof(IProcessContextRequirements) == sizeof(void*));

// The changes of one parameter within a block, as points of sample offset and normalized value.
// Valid indexes run from 0 to getPointCount() - 1.
class IParamValueQueue : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
    virtual ParamID getParameterId() = 0;
    virtual int32 getPointCount() = 0;
    virtual tresult getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
    virtual tresult addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;

protected:
    ~IParamValueQueue() = default;
};

class IParameterChanges : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
    virtual int32 getParameterCount() = 0;
    // Returns a pointer instead of a result code, so null is the only way it can report that there
    // is no such queue. Check it before use.
    virtual IParamValueQueue* getParameterData(int32 index) = 0;
    // id is passed as an address because it is a reference. Taking it by value would look harmless
    // in source but break the call between the two sides. index receives the position of the
    // queue.
    virtual IParamValueQueue* addParameterData(const ParamID& id, int32& index) = 0;

protected:
    ~IParameterChanges() = default;
};

class IEventList : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
    virtual int32 getEventCount() = 0;
    // Fills a caller-provided Event. Any bytes or text it points to still belong to the event's
    // source.
    virtual tresult getEvent(int32 index, Event& e) = 0;
    virtual tresult addEvent(Event& e) = 0;

protected:
    ~IEventList() = default;
};

class IComponentHandler : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
    // An edit is a bracket: beginEdit(), any number of performEdit() calls, then endEdit() for the
    // same id. Hosts use it to record one gesture, so an unmatched begin leaves the parameter
    // held.
    virtual tresult beginEdit(ParamID id) = 0;
    virtual tresult performEdit(ParamID id, ParamValue valueNormalized) = 0;
    virtual tresult endEdit(ParamID id) = 0;
    virtual tresult restartComponent(int32 flags) = 0;

protected:
    ~IComponentHandler() = default;
};

class IPlugView;

class IEditController : public IPluginBase {
public:
    static constexpr Uid iid = inlineUid(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
    // Gives the controller the component's state, so that its parameters can follow the processor.
    // It is a different stream from the one that setState() below receives.
    virtual tresult setComponentState(IBStream* state) = 0;
    // IComponent declares setState() and getState() with the same signatures. A class that derives
    // from both interfaces has one override serving both tables and cannot tell which one was
    // called.
    virtual tresult setState(IBStream* state) = 0;
    virtual tresult getState(IBStream* state) = 0;
    virtual int32 getParameterCount() = 0;
    virtual tresult getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
    // The text goes into a buffer of 128 UTF-16 units including the terminator. The array size in
    // the signature is not enforced, so the writer has to keep to it.
    virtual tresult getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                          String128 string) = 0;
    virtual tresult getParamValueByString(ParamID id, TChar* string,
                                          ParamValue& valueNormalized) = 0;
    virtual ParamValue normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
    virtual ParamValue plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
    virtual ParamValue getParamNormalized(ParamID id) = 0;
    virtual tresult setParamNormalized(ParamID id, ParamValue value) = 0;
    virtual tresult setComponentHandler(IComponentHandler* handler) = 0;
    // Null means no view. Otherwise the caller receives a reference and must release it.
    virtual IPlugView* createView(FIDString name) = 0;

protected:
    ~IEditController() = default;
};

class IAttributeList : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
    using AttrID = const char*;
    virtual tresult setInt(AttrID id, int64 value) = 0;
    virtual tresult getInt(AttrID id, int64& value) = 0;
    virtual tresult setFloat(AttrID id, double value) = 0;
    virtual tresult getFloat(AttrID id, double& value) = 0;
    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // The size is in bytes, not characters: for a String128 buffer pass 256, not 128.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // Hands back a pointer instead of filling a buffer. Copy the data if it is needed after the
    // list has changed or been released.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

protected:
    ~IAttributeList() = default;
};

class IMessage : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    virtual IAttributeList* getAttributes() = 0;

protected:
    ~IMessage() = default;
};

// A unit groups parameters; the root unit may carry a program list, which
// hosts list and switch through the program-change parameter.
struct UnitInfo {
    UnitID id;
    // kNoParentUnitId for the root unit, whose own id is kRootUnitId.
    UnitID parentUnitId;
    String128 name;
    // kNoProgramListId when the unit has no programs.
    ProgramListID programListId;
};

struct ProgramListInfo {
    ProgramListID id;
    String128 name;
    // Program indexes for this list run from 0 to programCount - 1.
    int32 programCount;
};

class IUnitInfo : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x3D4BD6B5, 0x913A4FD2, 0xA886E768, 0xA5EB92C1);
    virtual int32 getUnitCount() = 0;
    virtual tresult getUnitInfo(int32 unitIndex, UnitInfo& info) = 0;
    virtual int32 getProgramListCount() = 0;
    virtual tresult getProgramListInfo(int32 listIndex, ProgramListInfo& info) = 0;
    virtual tresult getProgramName(ProgramListID listId, int32 programIndex, String128 name) = 0;
    virtual tresult getProgramInfo(ProgramListID listId, int32 programIndex, CString attributeId,
                                   String128 attributeValue) = 0;
    // The answer is a tresult, so yes is kResultTrue, which is 0.
    virtual tresult hasProgramPitchNames(ProgramListID listId, int32 programIndex) = 0;
    virtual tresult getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                        String128 name) = 0;
    virtual UnitID getSelectedUnit() = 0;
    virtual tresult selectUnit(UnitID unitId) = 0;
    virtual tresult getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                 UnitID& unitId) = 0;
    // One argument serves two kinds of id. Both are int32, so the type does not tell a list id
    // from a unit id.
    virtual tresult setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data) = 0;

protected:
    ~IUnitInfo() = default;
};

// Lets the two halves of a plug-in exchange messages without knowing each other's classes. Each
// side is given the other with connect(), and must drop that pointer on disconnect().
class IConnectionPoint : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

protected:
    ~IConnectionPoint() = default;
};

// The view and its frame refer to each other, so one of the two has to be declared ahead.
class IPlugFrame;

class IPlugView : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x5BC32507, 0xD06049EA, 0xA6151B52, 0x2B755B29);
    virtual tresult isPlatformTypeSupported(FIDString type) = 0;
    // The type string says how to read parent. For HWND it is the window handle; for
    // X11EmbedWindowID it is the numeric window id carried in a pointer, which must not be
    // dereferenced.
    virtual tresult attached(void* parent, FIDString type) = 0;
    // Undoes attached(). The parent window must not be used after this call.
    virtual tresult removed() = 0;
    virtual tresult onWheel(float distance) = 0;
    virtual tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) = 0;
    virtual tresult getSize(ViewRect* size) = 0;
    virtual tresult onSize(ViewRect* newSize) = 0;
    virtual tresult onFocus(TBool state) = 0;
    virtual tresult setFrame(IPlugFrame* frame) = 0;
    virtual tresult canResize() = 0;
    // Takes a proposed rectangle and adjusts it in place to one the view can accept.
    virtual tresult checkSizeConstraint(ViewRect* rect) = 0;

protected:
    ~IPlugView() = default;
};

class IPlugFrame : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x367FAF01, 0xAFA94693, 0x8D4DA2A0, 0xED0882A3);
    // A request from the view to the host. The host answers by calling the view's onSize(),
    // possibly before this call returns, so the view must be ready for re-entry.
    virtual tresult resizeView(IPlugView* view, ViewRect* newSize) = 0;

protected:
    ~IPlugFrame() = default;
};

// The host's scale for a view's content (its UI scale, or a monitor's),
// which the view then takes and reports through IPlugFrame::resizeView. A
// view offers it through queryInterface; hosts call it before or after
// attaching, and again whenever the scale changes.
class IPlugViewContentScaleSupport : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x65ED9690, 0x8AC44525, 0x8AADEF7A, 0x72EA703F);
    using ScaleFactor = float;
    virtual tresult setContentScaleFactor(ScaleFactor factor) = 0;

protected:
    ~IPlugViewContentScaleSupport() = default;
};

// Linux only in practice: the host's run loop, which the view's frame also
// answers for, so a view needs no thread of its own.
class IEventHandler : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x561E65C9, 0x13A0496F, 0x813A2C35, 0x654D7983);
    // Called when the descriptor is ready. It returns nothing, so errors have to be dealt with
    // inside the handler.
    virtual void onFDIsSet(FileDescriptor fd) = 0;

protected:
    ~IEventHandler() = default;
};

class ITimerHandler : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x10BDD94F, 0x41424774, 0x821FAD8F, 0xECA72CA9);
    virtual void onTimer() = 0;

protected:
    ~ITimerHandler() = default;
};

class IRunLoop : public FUnknown {
public:
    static constexpr Uid iid = inlineUid(0x18C35366, 0x97764F1A, 0x9C5B8385, 0x7A871389);
    // The loop keeps calling the handler until it is unregistered, so unregister it before the
    // handler is destroyed or the descriptor closed. Unregistering takes only the handler; the
    // timer functions below pair up in the same way.
    virtual tresult registerEventHandler(IEventHandler* handler, FileDescriptor fd) = 0;
    virtual tresult unregisterEventHandler(IEventHandler* handler) = 0;
    virtual tresult registerTimer(ITimerHandler* handler, TimerInterval milliseconds) = 0;
    virtual tresult unregisterTimer(ITimerHandler* handler) = 0;

protected:
    ~IRunLoop() = default;
};

// --- Module entry points -------------------------------------------------------------------

extern "C" {
using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void* sharedLibraryHandle); // Linux
using ModuleExitProc = bool (*)();                           // Linux
using InitDllProc = bool (*)();                              // Windows
using ExitDllProc = bool (*)();                              // Windows
}

// --- Layouts ---------------------------------------------------------------------------------

static_assert(sizeof(char16) == 2 && sizeof(double) == 8 && sizeof(int) == 4);
static_assert(sizeof(TUID) == 16 && sizeof(Uid) == 16);
static_assert(sizeof(String128) == 256);

// 64 + 256 + 128 bytes of text and 4 of flags make 452, with no padding.
static_assert(sizeof(PFactoryInfo) == 452);
static_assert(offsetof(PFactoryInfo, url) == 64 && offsetof(PFactoryInfo, email) == 320 &&
              offsetof(PFactoryInfo, flags) == 448);

static_assert(sizeof(PClassInfo) == 116);
static_assert(offsetof(PClassInfo, cardinality) == 16 && offsetof(PClassInfo, category) == 20 &&
              offsetof(PClassInfo, name) == 52);

// The 116 bytes shared with PClassInfo, 4 of flags, 128 of subcategories and three texts of 64
// make 440.
static_assert(sizeof(PClassInfo2) == 440);
static_assert(offsetof(PClassInfo2, classFlags) == 116 &&
              offsetof(PClassInfo2, subCategories) == 120 && offsetof(PClassInfo2, vendor) == 248 &&
              offsetof(PClassInfo2, version) == 312 && offsetof(PClassInfo2, sdkVersion) == 376);

// The UTF-16 name takes 128 bytes, from 52 to 180. The three UTF-16 texts at the end take 128
// bytes each, which gives 568 + 128 = 696.
static_assert(sizeof(PClassInfoW) == 696);
static_assert(offsetof(PClassInfoW, category) == 20 && offsetof(PClassInfoW, name) == 52 &&
              offsetof(PClassInfoW, classFlags) == 180 &&
              offsetof(PClassInfoW, subCategories) == 184 && offsetof(PClassInfoW, vendor) == 312 &&
              offsetof(PClassInfoW, version) == 440 && offsetof(PClassInfoW, sdkVersion) == 568);

static_assert(sizeof(BusInfo) == 276);
static_assert(offsetof(BusInfo, direction) == 4 && offsetof(BusInfo, channelCount) == 8 &&
              offsetof(BusInfo, name) == 12 && offsetof(BusInfo, busType) == 268 &&
              offsetof(BusInfo, flags) == 272);

static_assert(sizeof(RoutingInfo) == 12);

static_assert(sizeof(ProcessSetup) == 24);
static_assert(offsetof(ProcessSetup, symbolicSampleSize) == 4 &&
              offsetof(ProcessSetup, maxSamplesPerBlock) == 8 &&
              offsetof(ProcessSetup, sampleRate) == 16);

static_assert(sizeof(AudioBusBuffers) == 24);
static_assert(offsetof(AudioBusBuffers, silenceFlags) == 8 &&
              offsetof(AudioBusBuffers, channelBuffers32) == 16 &&
              offsetof(AudioBusBuffers, channelBuffers64) == 16);

static_assert(sizeof(Chord) == 4 && sizeof(FrameRate) == 8);
// samplesToNextClock ends at 108. Four bytes of tail padding round the size up to a multiple of 8.
static_assert(sizeof(ProcessContext) == 112);
static_assert(offsetof(ProcessContext, sampleRate) == 8 &&
              offsetof(ProcessContext, projectTimeSamples) == 16 &&
              offsetof(ProcessContext, systemTime) == 24 &&
              offsetof(ProcessContext, continousTimeSamples) == 32 &&
              offsetof(ProcessContext, projectTimeMusic) == 40 &&
              offsetof(ProcessContext, barPositionMusic) == 48 &&
              offsetof(ProcessContext, cycleStartMusic) == 56 &&
              offsetof(ProcessContext, cycleEndMusic) == 64 &&
              offsetof(ProcessContext, tempo) == 72 &&
              offsetof(ProcessContext, timeSigNumerator) == 80 &&
              offsetof(ProcessContext, timeSigDenominator) == 84 &&
              offsetof(ProcessContext, chord) == 88 &&
              offsetof(ProcessContext, smpteOffsetSubframes) == 92 &&
              offsetof(ProcessContext, frameRate) == 96 &&
              offsetof(ProcessContext, samplesToNextClock) == 104);

static_assert(sizeof(ProcessData) == 80);
static_assert(offsetof(ProcessData, symbolicSampleSize) == 4 &&
              offsetof(ProcessData, numSamples) == 8 && offsetof(ProcessData, numInputs) == 12 &&
              offsetof(ProcessData, numOutputs) == 16 && offsetof(ProcessData, inputs) == 24 &&
              offsetof(ProcessData, outputs) == 32 &&
              offsetof(ProcessData, inputParameterChanges) == 40 &&
              offsetof(ProcessData, outputParameterChanges) == 48 &&
              offsetof(ProcessData, inputEvents) == 56 &&
              offsetof(ProcessData, outputEvents) == 64 &&
              offsetof(ProcessData, processContext) == 72);

static_assert(sizeof(NoteOnEvent) == 20);
static_assert(offsetof(NoteOnEvent, pitch) == 2 && offsetof(NoteOnEvent, tuning) == 4 &&
              offsetof(NoteOnEvent, velocity) == 8 && offsetof(NoteOnEvent, length) == 12 &&
              offsetof(NoteOnEvent, noteId) == 16);
static_assert(sizeof(NoteOffEvent) == 16);
static_assert(offsetof(NoteOffEvent, pitch) == 2 && offsetof(NoteOffEvent, velocity) == 4 &&
              offsetof(NoteOffEvent, noteId) == 8 && offsetof(NoteOffEvent, tuning) == 12);
// The packed int16 pairs matter here: two of them, a float and an int32 make the 12 bytes of the
// pressure event.
static_assert(sizeof(DataEvent) == 16 && sizeof(PolyPressureEvent) == 12);
// The text event has 12 bytes of integers, then 4 of padding before its pointer, hence 24 instead
// of 20.
static_assert(sizeof(NoteExpressionValueEvent) == 16 && sizeof(NoteExpressionTextEvent) == 24);
static_assert(sizeof(ChordEvent) == 16 && sizeof(ScaleEvent) == 16);
static_assert(sizeof(Event) == 48);
static_assert(offsetof(Event, sampleOffset) == 4 && offsetof(Event, ppqPosition) == 8 &&
              offsetof(Event, flags) == 16 && offsetof(Event, type) == 18 &&
              offsetof(Event, noteOn) == 24 && offsetof(Event, noteOff) == 24);

// The three strings take 768 bytes after the 4-byte id, so stepCount is at 772 and the double
// falls on 776, already a multiple of 8. No padding is needed.
static_assert(sizeof(ParameterInfo) == 792);
static_assert(offsetof(ParameterInfo, title) == 4 && offsetof(ParameterInfo, shortTitle) == 260 &&
              offsetof(ParameterInfo, units) == 516 && offsetof(ParameterInfo, stepCount) == 772 &&
              offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
              offsetof(ParameterInfo, unitId) == 784 && offsetof(ParameterInfo, flags) == 788);

static_assert(sizeof(ViewRect) == 16);

static_assert(sizeof(UnitInfo) == 268);
static_assert(offsetof(UnitInfo, parentUnitId) == 4 && offsetof(UnitInfo, name) == 8 &&
              offsetof(UnitInfo, programListId) == 264);
static_assert(sizeof(ProgramListInfo) == 264);
static_assert(offsetof(ProgramListInfo, name) == 4 &&
              offsetof(ProgramListInfo, programCount) == 260);
// Shows that no data member or second table pointer has slipped in. It does not check how many
// functions the table has or their order.
static_assert(sizeof(IUnitInfo) == sizeof(void*));

// An interface object is one table pointer, so the host's pointer to it and
// ours agree.
static_assert(sizeof(FUnknown) == sizeof(void*) && sizeof(IComponent) == sizeof(void*) &&
              sizeof(IRunLoop) == sizeof(void*));
static_assert(sizeof(IPlugViewContentScaleSupport) == sizeof(void*) &&
              sizeof(IPlugViewContentScaleSupport::ScaleFactor) == 4);

// The byte order rule, on one id whose groups differ in every byte.
static_assert(kComCompatible
                  ? (IPluginFactory::iid[0] == char(0x1C) && IPluginFactory::iid[4] == char(0x11) &&
                     IPluginFactory::iid[6] == char(0x1F) && IPluginFactory::iid[8] == char(0xAE))
                  : (IPluginFactory::iid[0] == char(0x7A) && IPluginFactory::iid[4] == char(0x52) &&
                     IPluginFactory::iid[6] == char(0x4A) && IPluginFactory::iid[8] == char(0xAE)));

} // namespace quor::vst3
