/*
 * Plays the host of a plug-in: input bytes choose which calls are made and with what arguments,
 * and the first broken rule is kept as the session's fault. The constructor creates the effect,
 * opens it and switches it on; run() then performs one operation per step until the input, the
 * call budget or the plug-in's good behaviour ends; the destructor closes the effect. Opcodes go
 * through dispatch(), while parameter and audio calls go straight to the effect and count
 * themselves. The static callback has no session argument, so it finds its session through a
 * thread-local pointer that is set around every call into the plug-in.
 */
#include "tests/fuzz/HostSession.h"

#include "plugin/PluginEntry.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace quor::fuzz {

namespace {

// The session whose plug-in is calling back: the plug-in calls its host
// during creation, before the descriptor is known here.
thread_local HostSession* activeSession = nullptr;

// A NaN no plug-in computes: output slots that must stay unwritten hold it.
constexpr std::uint32_t kUnwrittenBits = 0x7FC0DEADu;

// Also the limit for the size given with effSetChunk, which therefore never reaches past the
// scratch buffer.
constexpr std::size_t kScratchBytes = 4096;
// Far larger than the largest bound in the table below, so that a text running over its bound
// lands in bytes that askText can inspect.
constexpr std::size_t kTextBufferBytes = 1024;

// A byte modulo kNumOperations (11) picks the operation: 18 gives 7, kProcess. Inserting, removing
// or reordering entries changes what every stored input does.
enum Operation : std::uint8_t {
    kSetParameter,
    kSetParameterInRange,
    kGetParameter,
    kAskText,
    kChangeSampleRate,
    kSendEvents,
    kSendNote,
    kProcess,
    kProcessAgain, // blocks are the main thing a host does
    kUseEditor,
    kOtherOpcode,
    kNumOperations
};

// The bound of 0 given for effCanDo is not used as a limit, since askText handles that opcode on a
// path of its own.
struct TextOpcode {
    std::int32_t opcode;
    std::size_t bound; // bytes the plug-in may write, terminator included
};

// The texts of the interface and the structures the property opcodes fill in
// (128 bytes of pin properties, 156 of parameter properties).
constexpr std::array<TextOpcode, 12> kTextOpcodes{{{vst::effGetParamLabel, 24},
                                                   {vst::effGetParamDisplay, 24},
                                                   {vst::effGetParamName, 24},
                                                   {vst::effGetEffectName, 64},
                                                   {vst::effGetVendorString, 64},
                                                   {vst::effGetProductString, 64},
                                                   {vst::effGetProgramName, 24},
                                                   {vst::effGetProgramNameIndexed, 24},
                                                   {vst::effGetInputProperties, 128},
                                                   {vst::effGetOutputProperties, 128},
                                                   {vst::effGetParameterProperties, 156},
                                                   {vst::effCanDo, 0}}};

using FloatLimits = std::numeric_limits<float>;
using DoubleLimits = std::numeric_limits<double>;

// The last three are the neighbours of range edges: the next float above 1, the next below 1 and
// the next below 0.5.
constexpr std::array<float, 18> kSpecialValues{FloatLimits::quiet_NaN(),
                                               -FloatLimits::quiet_NaN(),
                                               FloatLimits::infinity(),
                                               -FloatLimits::infinity(),
                                               1e30f,
                                               -1e30f,
                                               FloatLimits::max(),
                                               -FloatLimits::max(),
                                               FloatLimits::denorm_min(),
                                               -0.0f,
                                               0.0f,
                                               0.5f,
                                               1.0f,
                                               2.0f,
                                               -1.0f,
                                               1.0000001f,
                                               0.99999994f,
                                               0.49999997f};

constexpr std::array<double, 15> kSpecialTempi{0.0,
                                               -1.0,
                                               DoubleLimits::quiet_NaN(),
                                               DoubleLimits::infinity(),
                                               -DoubleLimits::infinity(),
                                               1e-300,
                                               1e300,
                                               20.0,
                                               140.0,
                                               1000.0,
                                               1e-30,
                                               123.456,
                                               DoubleLimits::denorm_min(),
                                               60.0,
                                               30.0};

// 44100.4 and 44100.5 lie on either side of a rounding edge, and 4.3e9 is just too large for an
// unsigned 32-bit integer.
constexpr std::array<float, 17> kSpecialRates{0.0f,
                                              -1.0f,
                                              FloatLimits::quiet_NaN(),
                                              FloatLimits::infinity(),
                                              1.0f,
                                              8000.0f,
                                              22050.0f,
                                              44100.0f,
                                              44100.4f,
                                              44100.5f,
                                              48000.0f,
                                              96000.0f,
                                              192000.0f,
                                              384000.0f,
                                              1e9f,
                                              4.3e9f,
                                              FloatLimits::max()};

// The index is one byte modulo the table size, so with 18 entries byte 20 picks entry 2, and an
// exhausted input picks entry 0. Adding an entry shifts the choices of existing inputs, and
// entries past the 256th could not be reached.
template <typename T, std::size_t N> T pick(const std::array<T, N>& table, ByteReader& in) {
    return table[in.byte() % N];
}

// A quarter of the selector bytes give a special value, a quarter any bit pattern, and half an
// even spread over [0, 1], where word 0 gives 0 and 65535 gives exactly 1.
float anyValue(ByteReader& in) {
    switch (in.byte() % 4) {
    case 0:
        return pick(kSpecialValues, in);
    case 1:
        return in.floatBits();
    default:
        return static_cast<float>(in.word()) / 65535.0f;
    }
}

// One selector byte in eight gives any 32-bit index; the others give -128 to 127, so that both
// real indices and ones just outside the range come up often.
std::int32_t anyIndex(ByteReader& in) {
    switch (in.byte() % 8) {
    case 0:
        return std::bit_cast<std::int32_t>(in.u32());
    default:
        return in.signedByte();
    }
}

double anyTempo(ByteReader& in) {
    switch (in.byte() % 3) {
    case 0:
        return pick(kSpecialTempi, in);
    case 1:
        return in.doubleBits();
    default:
        // Steps of 1/64 from 0 to just under 1024: word 7680 gives 120.0.
        return static_cast<double>(in.word()) / 64.0;
    }
}

float anyRate(ByteReader& in) {
    switch (in.byte() % 3) {
    case 0:
        return pick(kSpecialRates, in);
    case 1:
        return in.floatBits();
    default:
        // Whole rates from 0 to 399999.
        return static_cast<float>(in.u32() % 400000u);
    }
}

// The marker is a NaN and so unequal even to itself; only its bits can identify it.
bool isUnwritten(float sample) {
    return std::bit_cast<std::uint32_t>(sample) == kUnwrittenBits;
}

// An event list in the interface's layout, with room for any number of
// entries: the header, then one pointer per entry. The events themselves
// live in fixed slots large enough for the largest kind.
class EventListBuilder {
public:
    // All storage gets its full size here and never grows, so pointers into it stay valid while
    // the builder lives. Nothing checks the capacity later: callers must add at most that many
    // entries.
    explicit EventListBuilder(std::size_t capacity)
        : words(2 + capacity, 0), storage(capacity), sysexBytes(256, 0) {}

    // Stores the address and not a copy, so the event must outlive the call that receives the
    // list.
    void add(const void* event) { slot(count++) = reinterpret_cast<std::uintptr_t>(event); }
    void addNull() { slot(count++) = 0; }
    std::array<std::uint8_t, 48>& eventStorage(std::size_t i) { return storage[i]; }
    char* sysexData() { return sysexBytes.data(); }
    // Writes the declared count as given, without comparing it with the entries added. The result
    // points into this builder and is valid only as long as it is.
    vst::VstEvents* list(std::int32_t declared) {
        auto* events = reinterpret_cast<vst::VstEvents*>(words.data());
        events->numEvents = declared;
        return events;
    }
    std::size_t size() const { return count; }

private:
    std::uintptr_t& slot(std::size_t i) { return words[2 + i]; }

    // Two words for the header, then the entry pointers, so entry i is word 2 + i. Words not yet
    // filled are zero and read as null entries.
    std::vector<std::uintptr_t> words;
    std::vector<std::array<std::uint8_t, 48>> storage;
    std::vector<char> sysexBytes;
    std::size_t count = 0;
};

} // namespace

HostSession::HostSession()
    : left(kMaxBlock), right(kMaxBlock), scratch(kScratchBytes / sizeof(std::uint64_t)) {
    // Set by hand because dispatch() needs an effect and there is none yet. The previous pointer
    // is put back, so a session made inside another leaves the outer one in place.
    HostSession* const previous = activeSession;
    activeSession = this;
    effect = enterPlugin(&HostSession::hostCallback);
    activeSession = previous;
    if (effect == nullptr) {
        // The object stays usable without an effect: run() then performs no step and returns this
        // fault, and the destructor sends nothing.
        fail("the entry point gave no effect");
        return;
    }
    // The rate and block size are announced before processing is switched on. These four calls
    // already count towards the session's call budget.
    dispatch(vst::effOpen);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, 44100.0f);
    dispatch(vst::effSetBlockSize, 0, kMaxBlock);
    dispatch(vst::effMainsChanged, 0, 1);
}

// The only place that sends effClose: otherOpcode skips it, so no operation can reach an effect
// that has been closed.
HostSession::~HostSession() {
    if (effect != nullptr) {
        dispatch(vst::effClose);
    }
}

std::intptr_t HostSession::hostCallback(vst::AEffect* /*effect*/, std::int32_t opcode,
                                        std::int32_t /*index*/, std::intptr_t /*value*/,
                                        void* /*ptr*/, float /*opt*/) {
    HostSession* const session = activeSession;
    switch (opcode) {
    case vst::audioMasterVersion:
        return vst::kVstVersion;
    case vst::audioMasterWantMidi:
        return 1;
    case vst::audioMasterGetTime:
        // Without a session on this thread, or when the latest block chose not to answer, the
        // plug-in gets a null time and must cope without one.
        if (session == nullptr || !session->answerTime) {
            return 0;
        }
        // Points at the session's own field, so the address stays valid for the whole session
        // while process() and changeSampleRate() alter what it holds.
        return reinterpret_cast<std::intptr_t>(&session->time);
    default:
        return 0;
    }
}

// Needs a non-null effect. Restoring the previous pointer, rather than clearing it, keeps the one
// set by step() in force for direct calls made later in the same operation.
std::intptr_t HostSession::dispatch(std::int32_t opcode, std::int32_t index, std::intptr_t value,
                                    void* ptr, float opt) {
    ++report.calls;
    HostSession* const previous = activeSession;
    activeSession = this;
    const std::intptr_t answer = effect->dispatcher(effect, opcode, index, value, ptr, opt);
    activeSession = previous;
    return answer;
}

// Keeps the first fault only, as later ones may be mere consequences of it.
void HostSession::fail(const std::string& what) {
    if (report.fault.empty()) {
        report.fault = what;
    }
}

SessionReport HostSession::run(std::span<const std::uint8_t> bytes) {
    ByteReader in(bytes);
    // Each step reads at least its operation byte, so the loop must end. The budget is checked
    // only between steps: a rate change makes up to three calls and can pass the limit by two.
    while (effect != nullptr && report.ok() && !in.empty() && report.calls < kMaxCalls) {
        step(in);
    }
    return report;
}

void HostSession::step(ByteReader& in) {
    // Set here as well as in dispatch(), because setParameter, getParameter and processReplacing
    // are called on the effect directly and the plug-in may call back from them.
    HostSession* const previous = activeSession;
    activeSession = this;
    switch (in.byte() % kNumOperations) {
    case kSetParameter:
        setParameter(in);
        break;
    case kSetParameterInRange:
        setParameterInRange(in);
        break;
    case kGetParameter:
        getParameter(in);
        break;
    case kAskText:
        askText(in);
        break;
    case kChangeSampleRate:
        changeSampleRate(in);
        break;
    case kSendEvents:
        sendEvents(in);
        break;
    case kSendNote:
        sendNote(in);
        break;
    case kProcess:
    case kProcessAgain:
        process(in);
        break;
    case kUseEditor:
        useEditor(in);
        break;
    default:
        otherOpcode(in);
        break;
    }
    activeSession = previous;
}

void HostSession::setParameter(ByteReader& in) {
    // Read before the call and not inside it, since the order in which arguments are evaluated is
    // not fixed and both take bytes from the same reader. The index may be negative or past the
    // last parameter.
    const std::int32_t index = anyIndex(in);
    ++report.calls;
    effect->setParameter(effect, index, anyValue(in));
}

// Values in [0, 1] on real indices, as an editor or a sane host sends them:
// the way into the states that sound.
void HostSession::setParameterInRange(ByteReader& in) {
    // The modulo needs a plug-in with at least one parameter, and one byte reaches only the first
    // 256.
    const auto index = static_cast<std::int32_t>(in.byte() % effect->numParams);
    // 0 gives 0.0, 51 gives 0.2 and 255 gives exactly 1.0.
    const float value = static_cast<float>(in.byte()) / 255.0f;
    ++report.calls;
    effect->setParameter(effect, index, value);
}

void HostSession::getParameter(ByteReader& in) {
    ++report.calls;
    effect->getParameter(effect, anyIndex(in));
}

void HostSession::askText(ByteReader& in) {
    const TextOpcode text = pick(kTextOpcodes, in);
    const std::int32_t index = anyIndex(in);
    std::array<char, kTextBufferBytes> buffer{};
    const char canary = static_cast<char>(0xA5);
    // Any byte that no longer holds this value has been written by the plug-in.
    buffer.fill(canary);
    if (text.opcode == vst::effCanDo) {
        // A question rather than an answer: the plug-in only reads it.
        const std::size_t length = in.byte() % 64;
        for (std::size_t i = 0; i < length; ++i) {
            // Setting the lowest bit keeps every byte non-zero, so the question has exactly the
            // chosen length: 0 becomes 1 and 0x40 becomes 0x41.
            buffer[i] = static_cast<char>(in.byte() | 1);
        }
        buffer[length] = '\0';
        // The whole buffer is compared, so a write behind the terminator is noticed too.
        const std::array<char, kTextBufferBytes> asked = buffer;
        dispatch(text.opcode, index, 0, buffer.data());
        if (buffer != asked) {
            fail("effCanDo wrote into the host's question");
        }
        return;
    }
    dispatch(text.opcode, index, 0, buffer.data());
    // For a parameter name, with a bound of 24, bytes 24 to 1023 must still hold the fill value.
    const auto beyond = std::find_if(buffer.begin() + static_cast<std::ptrdiff_t>(text.bound),
                                     buffer.end(), [&](char c) { return c != canary; });
    if (beyond != buffer.end()) {
        fail("opcode " + std::to_string(text.opcode) + " index " + std::to_string(index) +
             " wrote past byte " + std::to_string(text.bound));
        return;
    }
    // An untouched first byte means the plug-in gave no text, which is allowed. An empty text does
    // write its terminator there and passes the search below.
    const bool written = buffer[0] != canary;
    const auto end = buffer.begin() + static_cast<std::ptrdiff_t>(text.bound);
    // The limit of 64 leaves out the property structures (128 and 156 bytes), which are not texts
    // and need no terminator.
    if (written && text.bound <= 64 && std::find(buffer.begin(), end, '\0') == end) {
        fail("opcode " + std::to_string(text.opcode) + " index " + std::to_string(index) +
             " left its text unterminated");
    }
}

// As the interface requires, the rate changes only while processing is off.
void HostSession::changeSampleRate(ByteReader& in) {
    const float rate = anyRate(in);
    dispatch(vst::effMainsChanged, 0, 0);
    dispatch(vst::effSetSampleRate, 0, 0, nullptr, rate);
    // The time information repeats the rate exactly as sent, even when it is a NaN or negative, so
    // both sources agree.
    time.sampleRate = static_cast<double>(rate);
    // One time in four processing stays off, so that later operations also meet a plug-in that is
    // switched off.
    if (in.byte() % 4 != 0) {
        dispatch(vst::effMainsChanged, 0, 1);
    }
}

void HostSession::sendEvents(ByteReader& in) {
    const std::size_t count = in.byte() % 17;
    EventListBuilder builder(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::array<std::uint8_t, 48>& raw = builder.eventStorage(i);
        switch (in.byte() % 5) {
        case 0:
        case 1: {
            vst::VstMidiEvent midi{};
            midi.type = vst::kVstMidiType;
            midi.byteSize = static_cast<std::int32_t>(sizeof(midi));
            // Offsets run from -32768 to 32767 (word 0xFFFF gives -1), so events may lie before
            // the block or beyond its end.
            midi.deltaFrames = std::bit_cast<std::int16_t>(in.word());
            for (char& byte : midi.midiData) {
                byte = static_cast<char>(in.byte());
            }
            std::memcpy(raw.data(), &midi, sizeof(midi));
            builder.add(raw.data());
            break;
        }
        case 2: {
            vst::VstMidiSysexEvent sysex{};
            sysex.type = vst::kVstSysExType;
            sysex.byteSize = static_cast<std::int32_t>(sizeof(sysex));
            const std::uint8_t length = in.byte();
            sysex.dumpBytes = length;
            // An odd length comes with a null pointer, so 7 announces seven bytes that are not
            // there. Even lengths, at most 254, fit the 256 zero bytes that all sysex events of
            // the list share.
            sysex.sysexDump = (length & 1) != 0 ? nullptr : builder.sysexData();
            std::memcpy(raw.data(), &sysex, sizeof(sysex));
            builder.add(raw.data());
            break;
        }
        case 3:
            builder.addNull();
            break;
        default:
            // Any type and any contents, in an event of the common size.
            for (std::size_t b = 0; b < sizeof(vst::VstEvent); ++b) {
                raw[b] = in.byte();
            }
            builder.add(raw.data());
            break;
        }
    }
    // A list may declare fewer entries than it holds, never more.
    const auto declared = static_cast<std::int32_t>(count - (count > 0 ? in.byte() % 2 : 0));
    // An exhausted input reads 0 here and so sends the null list.
    const bool nullList = in.byte() % 16 == 0;
    dispatch(vst::effProcessEvents, 0, 0, nullList ? nullptr : builder.list(declared));
}

// Sends a well-formed note-on or note-off at offset 0, the way to sounding voices that the
// arbitrary lists of sendEvents seldom find.
void HostSession::sendNote(ByteReader& in) {
    vst::VstMidiEvent midi{};
    midi.type = vst::kVstMidiType;
    midi.byteSize = static_cast<std::int32_t>(sizeof(midi));
    midi.midiData[0] = static_cast<char>((in.byte() % 2 == 0 ? 0x90 : 0x80) | (in.byte() & 0x0F));
    // MIDI data bytes have seven bits, so the top bit is cleared for both the note and the
    // velocity.
    midi.midiData[1] = static_cast<char>(in.byte() & 0x7F);
    midi.midiData[2] = static_cast<char>(in.byte() & 0x7F);
    EventListBuilder builder(1);
    builder.add(&midi);
    dispatch(vst::effProcessEvents, 0, 0, builder.list(1));
}

void HostSession::process(ByteReader& in) {
    // Both ends are possible: a block of no frames and one of exactly kMaxBlock.
    int frames = in.word() % (kMaxBlock + 1);
    // Bit 0 answers time requests, bit 1 sets just the tempo flag instead of arbitrary flags, bit
    // 2 reads a new tempo, bits 3 and 4 withhold the left and right channel, and bits 5 and 6
    // together withhold the output array. So 0x0B answers with a valid-tempo flag, keeps the
    // earlier tempo and gives no left channel.
    const std::uint8_t mode = in.byte();
    answerTime = (mode & 1) != 0;
    time.flags = (mode & 2) != 0 ? vst::kVstTempoValid : std::bit_cast<std::int32_t>(in.u32());
    if ((mode & 4) != 0) {
        time.tempo = anyTempo(in);
    }
    const bool leftGiven = (mode & 8) == 0;
    const bool rightGiven = (mode & 16) == 0;
    const bool noOutputs = (mode & 0x60) == 0x60;
    // Cuts the block to what remains of the frame budget. Since the total never exceeds
    // kMaxFrames, the difference cannot go negative; once it is 0, further blocks are empty.
    frames = static_cast<int>(std::min<std::int64_t>(frames, kMaxFrames - report.frames));

    const float unwritten = std::bit_cast<float>(kUnwrittenBits);
    // The whole buffers are refilled, not just this block's frames, so that checkBlock can tell
    // new writes from samples of an earlier block.
    std::fill(left.begin(), left.end(), unwritten);
    std::fill(right.begin(), right.end(), unwritten);
    std::array<float*, 2> outputs{leftGiven ? left.data() : nullptr,
                                  rightGiven ? right.data() : nullptr};
    ++report.calls;
    effect->processReplacing(effect, nullptr, noOutputs ? nullptr : outputs.data(), frames);
    report.frames += frames;
    checkBlock(frames, leftGiven && !noOutputs, rightGiven && !noOutputs);
}

// With 100 frames and only the left channel given, left samples 0 to 99 must be finite, while the
// rest of left and all of right must still hold the marker.
void HostSession::checkBlock(int frames, bool leftGiven, bool rightGiven) {
    const auto count = static_cast<std::size_t>(frames);
    for (const auto& [channel, given] :
         {std::pair{&left, leftGiven}, std::pair{&right, rightGiven}}) {
        const std::vector<float>& samples = *channel;
        for (std::size_t i = 0; i < samples.size(); ++i) {
            const bool inside = given && i < count;
            // The marker is itself not finite, so this one test catches both missing and bad
            // samples; only the message tells them apart.
            if (inside && !std::isfinite(samples[i])) {
                fail(isUnwritten(samples[i]) ? "a frame of the block was left unwritten"
                                             : "the output is not finite");
                return;
            }
            if (!inside && !isUnwritten(samples[i])) {
                fail("the plug-in wrote outside the block");
                return;
            }
        }
    }
}

void HostSession::useEditor(ByteReader& in) {
    switch (in.byte() % 4) {
    case 0: {
        // Starts as null so that a plug-in answering yes without setting the pointer is caught. An
        // answer of 0 is accepted as having no rectangle.
        vst::ERect* rect = nullptr;
        if (dispatch(vst::effEditGetRect, 0, 0, &rect) != 0) {
            if (rect == nullptr || rect->right <= rect->left || rect->bottom <= rect->top) {
                fail("effEditGetRect answered yes without a usable rectangle");
            }
        }
        break;
    }
    case 1:
        dispatch(vst::effEditIdle);
        break;
    case 2:
        // May come without any open before it, as may the idle call, so the plug-in must accept
        // both at any time.
        dispatch(vst::effEditClose);
        break;
    default:
        // No parent window: the editor must not take a null for one.
        dispatch(vst::effEditOpen, 0, 0, nullptr);
        break;
    }
}

// The remaining opcodes, each with arguments a host can give safely: numbers,
// a zero-terminated text, or a zeroed buffer large enough for any structure
// the opcode may point at. Unknown opcodes get the buffer too.
void HostSession::otherOpcode(ByteReader& in) {
    // Cleared each time because an earlier opcode may have written into it.
    std::fill(scratch.begin(), scratch.end(), 0);
    void* const buffer = scratch.data();
    const std::uint8_t choice = in.byte();
    std::int32_t opcode = choice;
    const std::int32_t index = anyIndex(in);
    // A signed 16-bit number: word 0xFFFF gives -1.
    std::intptr_t value = std::bit_cast<std::int16_t>(in.word());
    void* ptr = in.byte() % 8 == 0 ? nullptr : buffer;
    const float opt = anyValue(in);
    switch (opcode) {
    case vst::effClose:
    case vst::effEditOpen:
    case vst::effProcessEvents:
        // Handled by their own operations; effClose ends the session there.
        return;
    case vst::effSetProgramName:
    case vst::effString2Parameter:
    case vst::effCanDo: {
        auto* text = static_cast<char*>(buffer);
        const std::size_t length = in.byte() % 64;
        for (std::size_t i = 0; i < length; ++i) {
            // Zero bytes are allowed and end the text early. At most 63 are written, so the
            // cleared buffer supplies the terminator.
            text[i] = static_cast<char>(in.byte());
        }
        ptr = text;
        break;
    }
    case vst::effSetChunk:
        // At most 4095, so the announced size stays within the buffer. The pointer may still be
        // the null chosen above.
        value = static_cast<std::intptr_t>(in.word() % kScratchBytes);
        break;
    case vst::effSetSpeakerArrangement:
        // Both arguments point at speaker arrangements.
        value = reinterpret_cast<std::intptr_t>(buffer);
        ptr = buffer;
        break;
    case vst::effSetBlockSize:
        // Replaces the 16-bit value with a far wider one, so that huge and negative block sizes
        // are tried.
        value = static_cast<std::intptr_t>(in.u64());
        break;
    default:
        break;
    }
    dispatch(opcode, index, value, ptr, opt);
}

SessionReport runHostSession(std::span<const std::uint8_t> bytes) {
    // A fresh plug-in for each input. The report is returned by value before the destructor sends
    // effClose, so that last call is not in its count.
    HostSession session;
    return session.run(bytes);
}

} // namespace quor::fuzz
