/*
 * Reads a Standard MIDI File into one time-ordered list of channel messages and one of tempo
 * changes. load() checks the file and reads it into memory, and parse() hands the bytes to a
 * MidiFileReader, which decodes the header and then each declared track. Reads go through a Cursor
 * that refuses to pass its limit, so damaged lengths end in a MidiFileError with a byte offset.
 * Tracks are decoded one after another and merged by sorting at the end.
 */
#include "host/MidiFile.h"

#include "host/HostError.h"
#include "host/MidiFileError.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace quor {

namespace {

// Larger than any song; keeps a wrong path (a disk image) from being read whole.
constexpr std::uintmax_t kLargestFile = 64u * 1024u * 1024u;

std::string hexByte(std::uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Expects a channel status, 0x80 to 0xEF; the low four bits are the channel and are masked off, so
// 0x93 is "note-on". Within that range the default case is reached by 0xE0 to 0xEF alone.
const char* messageName(std::uint8_t status) {
    switch (status & 0xF0) {
    case 0x80:
        return "note-off";
    case 0x90:
        return "note-on";
    case 0xA0:
        return "key-pressure";
    case 0xB0:
        return "controller";
    case 0xC0:
        return "program-change";
    case 0xD0:
        return "channel-pressure";
    default:
        return "pitch-bend";
    }
}

// Reads big-endian numbers and variable-length quantities from [position,
// limit) and reports every attempt to read past the limit as a broken file.
class Cursor {
public:
    // The start must not lie beyond the end: remaining() subtracts unsigned numbers and would
    // wrap. From there byte() and skip() check before they move, so position never passes limit.
    Cursor(std::span<const std::uint8_t> bytes, std::size_t start, std::size_t end)
        : data(bytes), position(start), limit(std::min(end, bytes.size())) {}

    std::size_t offset() const noexcept { return position; }
    bool atEnd() const noexcept { return position >= limit; }
    std::size_t remaining() const noexcept { return limit - position; }

    // Looks without advancing, which lets readTrack decide whether a byte is a status or already
    // the first data byte.
    std::uint8_t peek(const char* what) const {
        if (position >= limit) {
            throw MidiFileError(std::string("data ends inside ") + what, position);
        }
        return data[position];
    }
    std::uint8_t byte(const char* what) {
        const std::uint8_t value = peek(what);
        ++position;
        return value;
    }
    // The count may be at most 4, or the top bytes would be shifted out. The two bytes 01 E0 give
    // 1 * 256 + 224 = 480.
    std::uint32_t bigEndian(int count, const char* what) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) {
            value = (value << 8) | byte(what);
        }
        return value;
    }
    // At most four bytes of seven bits each, as the format allows.
    std::uint32_t variableLength(const char* what) {
        const std::size_t start = position;
        std::uint32_t value = 0;
        // The top bit says that another byte follows. 81 48 gives 1 * 128 + 72 = 200. Four bytes
        // hold 28 bits, so the value cannot overflow.
        for (int i = 0; i < 4; ++i) {
            const std::uint8_t part = byte(what);
            value = (value << 7) | (part & 0x7Fu);
            if ((part & 0x80u) == 0) {
                return value;
            }
        }
        throw MidiFileError(std::string("variable-length number longer than 4 bytes in ") + what,
                            start);
    }
    void skip(std::uint32_t count, const char* what) {
        // Compares with what is left instead of adding to position first, so a huge declared count
        // cannot wrap around. The error points at the limit, where the data stops.
        if (count > remaining()) {
            throw MidiFileError(std::string("data ends inside ") + what + " (" +
                                    std::to_string(count) + " bytes declared, " +
                                    std::to_string(remaining()) + " left)",
                                limit);
        }
        position += count;
    }

private:
    std::span<const std::uint8_t> data;
    std::size_t position;
    std::size_t limit;
};

} // namespace

// Builds one MidiFile and is good for a single read(), which moves the result out. It views the
// bytes without copying them, so they must stay alive until read() returns.
class MidiFileReader {
public:
    explicit MidiFileReader(std::span<const std::uint8_t> bytes) : data(bytes) {}

    MidiFile read() {
        readHeader();
        Cursor chunks(data, headerEnd, data.size());
        int found = 0;
        // Counts track chunks alone, so other chunks do not use up the declared number. Whatever
        // follows the last declared track is not looked at.
        while (found < file.tracks) {
            if (chunks.atEnd()) {
                throw MidiFileError("the file holds " + std::to_string(found) + " of the " +
                                        std::to_string(file.tracks) + " tracks its header declares",
                                    chunks.offset());
            }
            const std::size_t chunkStart = chunks.offset();
            const std::uint32_t type = chunks.bigEndian(4, "a chunk header");
            const std::uint32_t length = chunks.bigEndian(4, "a chunk header");
            const std::size_t bodyStart = chunks.offset();
            // Checked here, ahead of skip(), so that the error can point at the length field, 4
            // bytes into the chunk.
            if (length > chunks.remaining()) {
                throw MidiFileError("chunk of " + std::to_string(length) +
                                        " bytes runs past the end of the file (" +
                                        std::to_string(chunks.remaining()) + " bytes left)",
                                    chunkStart + 4);
            }
            // The chunk cursor moves on by the declared length before the track is decoded with a
            // cursor of its own. An early end-of-track event therefore cannot shift where the next
            // chunk is looked for.
            chunks.skip(length, "a chunk");
            // Chunks of other types are allowed in the format and carry nothing for us.
            if (type == kTrackChunk) {
                readTrack(found, bodyStart, bodyStart + length);
                ++found;
            }
        }
        // Messages arrive track by track, so ticks jump back at each new track. At equal ticks the
        // lower track comes first, and the stable sort keeps file order within a track; a note-off
        // and note-on at the same tick would otherwise be free to swap.
        std::stable_sort(file.channelMessages.begin(), file.channelMessages.end(),
                         [](const MidiMessage& a, const MidiMessage& b) {
                             return a.tick != b.tick ? a.tick < b.tick : a.track < b.track;
                         });
        // Stable as well: of several tempo changes at one tick, the one read last stays last.
        std::stable_sort(
            file.tempi.begin(), file.tempi.end(),
            [](const TempoChange& a, const TempoChange& b) { return a.tick < b.tick; });
        return std::move(file);
    }

private:
    static constexpr std::uint32_t kHeaderChunk = 0x4D546864; // "MThd"
    static constexpr std::uint32_t kTrackChunk = 0x4D54726B;  // "MTrk"

    void readHeader() {
        Cursor cursor(data, 0, data.size());
        // The size test comes first, so a file of under 4 bytes is reported as not being MIDI and
        // not as data that ends early.
        if (data.size() < 4 || cursor.bigEndian(4, "the header") != kHeaderChunk) {
            throw MidiFileError("not a Standard MIDI File (no \"MThd\" header)", 0);
        }
        const std::uint32_t length = cursor.bigEndian(4, "the header");
        // The three fields read below take 6 bytes. This also keeps length - 6 from wrapping
        // further down.
        if (length < 6) {
            throw MidiFileError(
                "header chunk of " + std::to_string(length) + " bytes is shorter than 6", 4);
        }
        // The offsets in the errors build on this one: the track count lies 2 bytes after the
        // format, the time division 4.
        const std::size_t formatOffset = cursor.offset();
        file.fileFormat = static_cast<int>(cursor.bigEndian(2, "the header"));
        file.tracks = static_cast<int>(cursor.bigEndian(2, "the header"));
        const std::uint16_t division =
            static_cast<std::uint16_t>(cursor.bigEndian(2, "the header"));
        if (file.fileFormat > 1) {
            throw MidiFileError("format " + std::to_string(file.fileFormat) +
                                    " is not supported (only formats 0 and 1)",
                                formatOffset);
        }
        if (file.tracks == 0) {
            throw MidiFileError("the header declares no tracks", formatOffset + 2);
        }
        if (file.fileFormat == 0 && file.tracks != 1) {
            throw MidiFileError("a format 0 file must have 1 track, the header declares " +
                                    std::to_string(file.tracks),
                                formatOffset + 2);
        }
        readDivision(division, formatOffset + 4);
        // Longer headers are allowed; their extra bytes are skipped.
        cursor.skip(length - 6, "the header");
        headerEnd = cursor.offset();
    }

    // Fills in one of two time bases and leaves the other's fields alone. With the top bit clear,
    // the value is ticks per quarter note: 0x01E0 is 480.
    void readDivision(std::uint16_t division, std::size_t offset) {
        if ((division & 0x8000u) == 0) {
            if (division == 0) {
                throw MidiFileError("time division of 0 ticks per quarter note", offset);
            }
            file.quarterTicks = division;
            return;
        }
        // With the top bit set, the high byte is the negated frame rate and the low byte the ticks
        // per frame. In 0xE728, 0xE7 read as signed is -25, so 25 frames, and 0x28 is 40 ticks,
        // making 1000 ticks per second.
        const int frames = -static_cast<int>(static_cast<std::int8_t>(division >> 8));
        if (frames != 24 && frames != 25 && frames != 29 && frames != 30) {
            throw MidiFileError("SMPTE time division of " + std::to_string(frames) +
                                    " frames per second (24, 25, 29 or 30 expected)",
                                offset);
        }
        if ((division & 0xFFu) == 0) {
            throw MidiFileError("SMPTE time division of 0 ticks per frame", offset + 1);
        }
        file.smpteFrames = frames;
        file.frameTicks = division & 0xFF;
    }

    // Decodes one chunk's events, adding up delta times to absolute ticks. The chunk may also end
    // without an end-of-track event, but not between a delta time and its event.
    void readTrack(int track, std::size_t begin, std::size_t end) {
        Cursor cursor(data, begin, end);
        // 64 bits wide because 17 delta times of the largest size would already overflow 32.
        std::uint64_t tick = 0;
        // Zero stands for "none", which no real status can be, since those have the top bit set.
        std::uint8_t runningStatus = 0;
        while (!cursor.atEnd()) {
            tick += cursor.variableLength("a delta time");
            const std::size_t eventOffset = cursor.offset();
            // In 90 3C 40 00 3E 40 the second event, after its delta time 00, starts with 3E. That
            // has no top bit, so 0x90 applies again, and 3E must stay unread as the first data
            // byte.
            std::uint8_t status = cursor.peek("an event");
            if (status & 0x80u) {
                cursor.byte("an event");
            } else if (runningStatus == 0) {
                throw MidiFileError("data byte " + hexByte(status) + " with no running status",
                                    eventOffset);
            } else {
                status = runningStatus;
            }

            if (status == 0xFF) {
                // Meta and system-exclusive events end any running status.
                runningStatus = 0;
                if (readMeta(cursor, tick)) {
                    break;
                }
            } else if (status == 0xF0 || status == 0xF7) {
                runningStatus = 0;
                const std::uint32_t length = cursor.variableLength("a system-exclusive length");
                cursor.skip(length, "a system-exclusive event");
            } else if (status >= 0xF0) {
                throw MidiFileError("status byte " + hexByte(status) +
                                        " does not belong in a MIDI file",
                                    eventOffset);
            } else {
                runningStatus = status;
                readChannelMessage(cursor, status, tick, track);
            }
        }
        // The latest end among the tracks. The delta time before the end-of-track event is
        // included, so a rest after the last note counts.
        file.endTick = std::max(file.endTick, tick);
    }

    // Answers true at the end-of-track event, after which the rest of the chunk is ignored.
    bool readMeta(Cursor& cursor, std::uint64_t tick) {
        const std::uint8_t type = cursor.byte("a meta event");
        const std::uint32_t length = cursor.variableLength("a meta event length");
        const std::size_t dataOffset = cursor.offset();
        // The length is checked before the 3 bytes are read, which keeps the cursor in step with
        // the next event. 07 A1 20 is 500000 microseconds per quarter note, or 120 beats per
        // minute.
        if (type == 0x51) {
            if (length != 3) {
                throw MidiFileError("set-tempo event with " + std::to_string(length) +
                                        " data bytes (3 expected)",
                                    dataOffset);
            }
            const std::uint32_t microseconds = cursor.bigEndian(3, "a set-tempo event");
            if (microseconds == 0) {
                throw MidiFileError("set-tempo event of 0 microseconds per quarter note",
                                    dataOffset);
            }
            // Tempo changes from whichever track go into one list and apply to the whole file.
            file.tempi.push_back(TempoChange{tick, microseconds});
            return false;
        }
        cursor.skip(length, "a meta event");
        return type == 0x2F;
    }

    void readChannelMessage(Cursor& cursor, std::uint8_t status, std::uint64_t tick, int track) {
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure carry one data byte, the other channel messages two,
        // so size ends up as 2 or 3.
        const std::uint8_t dataBytes = (kind == 0xC0 || kind == 0xD0) ? 1 : 2;
        MidiMessage message;
        message.tick = tick;
        message.track = track;
        message.size = static_cast<std::uint8_t>(1 + dataBytes);
        message.bytes[0] = status;
        for (std::uint8_t i = 1; i <= dataBytes; ++i) {
            // Taken before byte() advances, so the error points at the bad byte itself. A set top
            // bit here means a new status began before the message was complete.
            const std::size_t offset = cursor.offset();
            const std::uint8_t value = cursor.byte(messageName(status));
            if (value & 0x80u) {
                throw MidiFileError(std::string("byte ") + hexByte(value) + " inside a " +
                                        messageName(status) +
                                        " message (data bytes are below 0x80)",
                                    offset);
            }
            message.bytes[i] = value;
        }
        file.channelMessages.push_back(message);
    }

    std::span<const std::uint8_t> data;
    std::size_t headerEnd = 0;
    MidiFile file;
};

MidiFile MidiFile::parse(std::span<const std::uint8_t> data) {
    return MidiFileReader(data).read();
}

MidiFile MidiFile::load(const std::filesystem::path& path) {
    const std::string name = "'" + path.string() + "'";
    std::error_code error;
    // False for a missing file as well as for a directory; exists() then picks the wording.
    if (!std::filesystem::is_regular_file(path, error)) {
        throw HostError(
            "cannot read MIDI file " + name +
            (std::filesystem::exists(path, error) ? ": not a regular file" : ": no such file"));
    }
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the buffer is allocated, so its size is bounded. On failure file_size returns
    // a huge value, hence the message looks at the error first.
    if (error || size > kLargestFile) {
        throw HostError("cannot read MIDI file " + name +
                        (error ? ": " + error.message() : ": larger than 64 MiB"));
    }
    std::ifstream stream(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A read that comes up short, say because the file shrank since its size was taken, sets the
    // stream's fail state and is refused too. An empty file passes here and is turned down by
    // readHeader.
    if (!stream ||
        !stream.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        throw HostError("cannot read MIDI file " + name + ": " + std::strerror(errno));
    }
    try {
        return parse(bytes);
    } catch (const MidiFileError& broken) {
        // parse() knows no file name, so it is added here, with the byte offset carried over.
        throw MidiFileError("broken MIDI file " + name + ": " + broken.problem(), broken.offset());
    }
}

} // namespace quor
