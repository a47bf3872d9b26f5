/*
 * Fixes the memory layouts and numbers through which host and plug-in talk across a binary
 * boundary. The plug-in hands over an AEffect whose function pointers the host calls, and calls
 * back through a HostCallback; both directions use an opcode whose meaning decides how index,
 * value, ptr and opt are read. Event lists, time information and the editor rectangle travel as
 * pointers inside those calls. Field order, field widths and enum values must therefore stay as
 * they are, and the assertions at the end stop the build when a checked size or offset moves.
 */
#pragma once

// Our own declarations of the VST 2.4 binary interface, written from its
// public facts: the layouts hosts and plug-ins exchange, and the opcode and
// flag numbers. Only what this project uses is declared. Host and plug-in
// both include this header; nothing else of either side is shared.

#include <cstddef>
#include <cstdint>

namespace vst {

// Declared ahead because the function types below take a pointer to the descriptor, which in turn
// holds pointers of those types.
struct AEffect;

using HostCallback = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                       std::intptr_t value, void* ptr, float opt);
using DispatcherProc = std::intptr_t (*)(AEffect* effect, std::int32_t opcode, std::int32_t index,
                                         std::intptr_t value, void* ptr, float opt);
using ProcessProc = void (*)(AEffect* effect, float** inputs, float** outputs, std::int32_t frames);
using ProcessDoubleProc = void (*)(AEffect* effect, double** inputs, double** outputs,
                                   std::int32_t frames);
using SetParameterProc = void (*)(AEffect* effect, std::int32_t index, float value);
using GetParameterProc = float (*)(AEffect* effect, std::int32_t index);
using EntryProc = AEffect* (*)(HostCallback host);

// Packs four characters with the first in the highest byte; the array size of 5 counts the
// literal's closing zero, so text of another length does not compile. Going through unsigned char
// keeps a negative char from spreading its sign bits over the other bytes, and shifting as
// unsigned avoids overflow of a signed value.
constexpr std::int32_t fourCharacters(const char (&text)[5]) {
    return static_cast<std::int32_t>(
        (static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) << 24) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 16) |
        (static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 8) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])));
}

// The characters are 0x56, 0x73, 0x74 and 0x50, which gives 0x56737450.
inline constexpr std::int32_t kEffectMagic = fourCharacters("VstP");
inline constexpr std::int32_t kVstVersion = 2400;

// The effect descriptor a plug-in hands to its host.
struct AEffect {
    // Four bytes of padding follow, since the pointer after it is aligned to 8.
    std::int32_t magic;
    DispatcherProc dispatcher;
    ProcessProc process; // the old accumulating call
    SetParameterProc setParameter;
    GetParameterProc getParameter;
    std::int32_t numPrograms;
    std::int32_t numParams;
    std::int32_t numInputs;
    std::int32_t numOutputs;
    // A set of EffectFlags bits joined with OR; an instrument with replacing processing has 256 +
    // 16 = 272.
    std::int32_t flags;
    std::intptr_t reserved1;
    std::intptr_t reserved2;
    std::int32_t initialDelay;
    std::int32_t realQualities;
    std::int32_t offQualities;
    float ioRatio;
    // Lets the plain functions stored in this descriptor find their C++ object again, as they
    // receive no other link to it.
    void* object; // the plug-in's own object
    void* user;   // free for the host
    std::int32_t uniqueID;
    std::int32_t version;
    ProcessProc processReplacing;
    ProcessDoubleProc processDoubleReplacing;
    // Fills the descriptor from offset 136 to its full 192 bytes, so a field added before it must
    // take its bytes from here.
    char future[56];
};

enum EffectFlags : std::int32_t {
    effFlagsHasEditor = 1 << 0,
    effFlagsCanReplacing = 1 << 4,
    effFlagsProgramChunks = 1 << 5,
    effFlagsIsSynth = 1 << 8,
    effFlagsNoSoundInStop = 1 << 9,
    effFlagsCanDoubleReplacing = 1 << 12,
};

// Dispatcher opcodes: host to plug-in.
enum EffectOpcode : std::int32_t {
    // The gaps in the numbering belong to opcodes that are not declared here; do not close them by
    // renumbering.
    effOpen = 0,
    effClose = 1,
    effSetProgram = 2,
    effGetProgram = 3,
    effSetProgramName = 4,
    effGetProgramName = 5,
    effGetParamLabel = 6,
    effGetParamDisplay = 7,
    effGetParamName = 8,
    effSetSampleRate = 10,
    effSetBlockSize = 11,
    effMainsChanged = 12,
    // ptr is the address of an ERect pointer: the plug-in stores a pointer there, so its rectangle
    // must outlive the call.
    effEditGetRect = 13,
    effEditOpen = 14,
    effEditClose = 15,
    effEditIdle = 19,
    effGetChunk = 23,
    effSetChunk = 24,
    effProcessEvents = 25,
    effCanBeAutomated = 26,
    effString2Parameter = 27,
    effGetProgramNameIndexed = 29,
    effGetInputProperties = 33,
    effGetOutputProperties = 34,
    effGetPlugCategory = 35,
    effSetSpeakerArrangement = 42,
    effSetBypass = 44,
    effGetEffectName = 45,
    effGetVendorString = 47,
    effGetProductString = 48,
    effGetVendorVersion = 49,
    effVendorSpecific = 50,
    effCanDo = 51,
    effGetTailSize = 52,
    effGetParameterProperties = 56,
    effGetVstVersion = 58,
    effEditKeyDown = 59,
    effEditKeyUp = 60,
    effSetEditKnobMode = 61,
    effStartProcess = 71,
    effStopProcess = 72,
    effSetProcessPrecision = 77,
};

// Host-callback opcodes: plug-in to host.
enum HostOpcode : std::int32_t {
    audioMasterAutomate = 0,
    audioMasterVersion = 1,
    audioMasterCurrentId = 2,
    audioMasterIdle = 3,
    audioMasterWantMidi = 6,
    audioMasterGetTime = 7,
    audioMasterProcessEvents = 8,
    audioMasterIOChanged = 13,
    // The width goes in index and the height in value, as AudioEffectX::sizeWindow sends them.
    audioMasterSizeWindow = 15,
    audioMasterGetSampleRate = 16,
    audioMasterGetBlockSize = 17,
    audioMasterGetCurrentProcessLevel = 23,
    audioMasterGetVendorString = 32,
    audioMasterGetProductString = 33,
    audioMasterGetVendorVersion = 34,
    audioMasterCanDo = 37,
    audioMasterUpdateDisplay = 42,
    audioMasterBeginEdit = 43,
    audioMasterEndEdit = 44,
};

enum PlugCategory : std::int32_t {
    kPlugCategUnknown = 0,
    kPlugCategEffect = 1,
    kPlugCategSynth = 2,
    kPlugCategAnalysis = 3,
    kPlugCategMastering = 4,
    kPlugCategSpacializer = 5,
    kPlugCategRoomFx = 6,
    kPlugSurroundFx = 7,
    kPlugCategRestoration = 8,
    kPlugCategOfflineProcess = 9,
    kPlugCategShell = 10,
    kPlugCategGenerator = 11,
};

// The text calls carry no buffer size, so the writer has to keep to these limits itself.
inline constexpr std::size_t kVstMaxParamStrLen = 8;
inline constexpr std::size_t kVstMaxVendorStrLen = 64;
inline constexpr std::size_t kVstMaxProductStrLen = 64;
inline constexpr std::size_t kVstMaxEffectNameLen = 32;

// Time information the host answers to audioMasterGetTime.
struct VstTimeInfo {
    double samplePos;
    double sampleRate;
    double nanoSeconds;
    double ppqPos;
    double tempo;
    double barStartPos;
    double cycleStartPos;
    double cycleEndPos;
    std::int32_t timeSigNumerator;
    std::int32_t timeSigDenominator;
    std::int32_t smpteOffset;
    std::int32_t smpteFrameRate;
    std::int32_t samplesToNextClock;
    // Holds TimeInfoFlags bits. Test the matching bit before using a field, for example
    // kVstTempoValid before tempo, as the host may leave the others unfilled.
    std::int32_t flags;
};

enum TimeInfoFlags : std::int32_t {
    kVstTransportChanged = 1,
    kVstTransportPlaying = 1 << 1,
    kVstNanosValid = 1 << 8,
    kVstPpqPosValid = 1 << 9,
    kVstTempoValid = 1 << 10,
    kVstBarsValid = 1 << 11,
    kVstCyclePosValid = 1 << 12,
    kVstTimeSigValid = 1 << 13,
    kVstSmpteValid = 1 << 14,
    kVstClockValid = 1 << 15,
};

enum EventType : std::int32_t {
    kVstMidiType = 1,
    kVstSysExType = 6,
};

// The header every event shares.
struct VstEvent {
    // Tells which structure the event really is, so read it before casting to VstMidiEvent or
    // VstMidiSysexEvent.
    std::int32_t type;
    std::int32_t byteSize;
    // Position of the event in samples, counted from the start of the block about to be processed.
    std::int32_t deltaFrames;
    std::int32_t flags;
    char data[16];
};

// Repeats the four header fields of VstEvent in the same order, so that type can be read through
// either structure.
struct VstMidiEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t noteLength;
    std::int32_t noteOffset;
    // Raw MIDI bytes, status first. Where char is signed, status 0x90 reads as -112, so convert to
    // unsigned char before comparing or masking.
    char midiData[4];
    char detune;
    char noteOffVelocity;
    char reserved1;
    char reserved2;
};

struct VstMidiSysexEvent {
    std::int32_t type;
    std::int32_t byteSize;
    std::int32_t deltaFrames;
    std::int32_t flags;
    std::int32_t dumpBytes;
    std::intptr_t resvd1;
    // Points to dumpBytes bytes kept outside the event; copying the structure copies the pointer
    // and not the message.
    char* sysexDump;
    std::intptr_t resvd2;
};

// An event list: numEvents pointers follow the header. Hosts allocate longer
// lists than the two slots declared here.
struct VstEvents {
    std::int32_t numEvents;
    std::intptr_t reserved;
    // Loop up to numEvents and not to the declared 2. Copying a VstEvents by value would likewise
    // drop the pointers after the second.
    VstEvent* events[2];
};

// The editor's size, as the host asks for it with effEditGetRect.
struct ERect {
    // The order is top, left, bottom, right, unlike the left-first rectangles of many libraries:
    // {0, 0, 300, 500} is 500 wide and 300 high. Sixteen bits limit an edge to 32767.
    std::int16_t top;
    std::int16_t left;
    std::int16_t bottom;
    std::int16_t right;
};

// The offsets below rest on 8-byte pointers; with 4-byte ones dispatcher would sit at 4 instead of
// 8.
static_assert(sizeof(void*) == 8, "the plug-in is built for 64-bit hosts");
static_assert(sizeof(AEffect) == 192);
static_assert(offsetof(AEffect, dispatcher) == 8);
static_assert(offsetof(AEffect, setParameter) == 24);
static_assert(offsetof(AEffect, numPrograms) == 40);
static_assert(offsetof(AEffect, flags) == 56);
static_assert(offsetof(AEffect, initialDelay) == 80);
static_assert(offsetof(AEffect, object) == 96);
static_assert(offsetof(AEffect, uniqueID) == 112);
static_assert(offsetof(AEffect, processReplacing) == 120);
static_assert(offsetof(AEffect, future) == 136);
// Eight doubles make 64 bytes and six 32-bit integers 24, which gives 88 without padding.
static_assert(sizeof(VstTimeInfo) == 88);
static_assert(offsetof(VstTimeInfo, tempo) == 32);
static_assert(offsetof(VstTimeInfo, flags) == 84);
static_assert(sizeof(VstEvent) == 32);
static_assert(sizeof(VstMidiEvent) == 32);
static_assert(offsetof(VstMidiEvent, midiData) == 24);
static_assert(sizeof(VstMidiSysexEvent) == 48);
// Five integers end at 20, padding brings resvd1 to 24, and the pointer follows at 32.
static_assert(offsetof(VstMidiSysexEvent, sysexDump) == 32);
static_assert(offsetof(VstEvents, events) == 16);
static_assert(sizeof(ERect) == 8);

} // namespace vst
