/*
 * Runs the MIDI reader over files built in memory and compares what it hands out, or how it fails.
 * Good files come from a table with the expected messages and tempo changes; broken ones from a
 * second table with the exact byte offset and a part of the message. A further test cuts a good
 * file at each possible length, and the last goes through load() and real paths. The expected
 * offsets depend on the layout MidiBuilder produces, so a change there moves them.
 */
#include "host/MidiFile.h"
#include "host/HostError.h"
#include "host/MidiFileError.h"
#include "tests/host/MidiBuilder.h"
#include "tests/host/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

namespace quor {
namespace {

using testing::MidiBuilder;
using Track = MidiBuilder::Track;

// The header is 14 bytes and a chunk header 8, so the first track's events
// start here.
constexpr std::size_t kFirstEvent = 22;

// The number of bytes is also the expected message size: two for a program change, three for a
// note.
struct Expected {
    std::uint64_t tick;
    std::vector<std::uint8_t> bytes;
};

// An empty tempo list means that the reader must report no changes at all, not a default tempo.
struct ReadCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::vector<Expected> messages;
    std::vector<TempoChange> tempi;
};

// Ticks are absolute here, while the builder takes deltas: deltas of 10, 10 and 5 become ticks 10,
// 20 and 25. Messages are expected with their status byte restored, so the bare {62, 91} after a
// 0x93 note comes back as {0x93, 62, 91}. A note-on with velocity 0 is passed on unchanged. In the
// format 1 case both tracks play at tick 480, and the earlier track goes first.
std::vector<ReadCase> readCases() {
    return {
        {"format 0, note on and off",
         MidiBuilder::file(0, 480, {Track{}.noteOn(0, 0, 60, 100).noteOff(480, 0, 60).end()}),
         {{0, {0x90, 60, 100}}, {480, {0x80, 60, 64}}},
         {}},
        {"running status carries the status byte, also across channels' data",
         MidiBuilder::file(0, 96,
                           {Track{}
                                .noteOn(0, 3, 60, 90)
                                .delta(10)
                                .raw({62, 91})
                                .delta(10)
                                .raw({60, 0})
                                .delta(5)
                                .raw({0xC3, 7})
                                .delta(0)
                                .raw({8})
                                .end()}),
         {{0, {0x93, 60, 90}},
          {10, {0x93, 62, 91}},
          {20, {0x93, 60, 0}},
          {25, {0xC3, 7}},
          {25, {0xC3, 8}}},
         {}},
        {"sysex, escape and meta events are skipped, data bytes above 0x7F included",
         MidiBuilder::file(0, 480,
                           {Track{}
                                .meta(0, 0x03, {'L', 'e', 'a', 'd'})
                                .sysex(0, {0x7E, 0x90, 0xFF, 0xF7})
                                .delta(0)
                                .raw({0xF7, 0x02, 0x90, 0x80})
                                .noteOn(12, 0, 64, 1)
                                .meta(0, 0x58, {4, 2, 24, 8})
                                .noteOff(12, 0, 64)
                                .end()}),
         {{12, {0x90, 64, 1}}, {24, {0x80, 64, 64}}},
         {}},
        {"format 1: tracks merged by time, track order within a tick, tempo from any track",
         MidiBuilder::file(
             1, 480,
             {Track{}.tempo(0, 600000).tempo(960, 400000).end(),
              Track{}.noteOn(480, 0, 60, 100).noteOff(480, 0, 60).end(),
              Track{}.noteOn(0, 1, 48, 80).noteOn(480, 1, 50, 80).tempo(0, 300000).end()}),
         {{0, {0x91, 48, 80}},
          {480, {0x90, 60, 100}},
          {480, {0x91, 50, 80}},
          {960, {0x80, 60, 64}}},
         {{0, 600000}, {480, 300000}, {960, 400000}}},
        {"events after end-of-track and unknown chunks are ignored",
         [] {
             // The second note follows the end-of-track event within the same chunk, so its bytes
             // are counted in the chunk length but must not be read as a message.
             auto bytes = MidiBuilder::file(
                 0, 480, {Track{}.noteOn(0, 0, 60, 100).end().noteOn(0, 0, 61, 100)});
             // An unknown chunk between header and track.
             const std::vector<std::uint8_t> alien{'X', 'Y', 'Z', 'W', 0, 0, 0, 2, 0x90, 0x90};
             // Offset 14 is the first byte after the header, where the track chunk would otherwise
             // begin.
             bytes.insert(bytes.begin() + 14, alien.begin(), alien.end());
             return bytes;
         }(),
         {{0, {0x90, 60, 100}}},
         {}},
        {"a header longer than six bytes",
         [] {
             auto bytes = MidiBuilder::file(0, 480, {Track{}.noteOn(7, 0, 60, 100).end()});
             // Byte 7 is the lowest byte of the header length. Raising it from 6 to 8 announces
             // the two extra bytes inserted below, which the reader must skip to find the track.
             bytes[7] = 8;
             bytes.insert(bytes.begin() + 14, {0xAA, 0xBB});
             return bytes;
         }(),
         {{7, {0x90, 60, 100}}},
         {}},
        {"four-byte delta times",
         MidiBuilder::file(0, 480, {Track{}.noteOn(0x0FFFFFFF, 0, 60, 100).end()}),
         {{0x0FFFFFFF, {0x90, 60, 100}}},
         {}},
    };
}

// Sizes are asserted before the loops that index by them, so a missing message or byte ends the
// test instead of reading past the end.
TEST(MidiFileTest, ReadsMessagesAndTempoChanges) {
    for (const ReadCase& c : readCases()) {
        // Adds the case name to the failures reported within this round of the loop.
        SCOPED_TRACE(c.name);
        const MidiFile file = MidiFile::parse(c.file);
        ASSERT_EQ(file.messages().size(), c.messages.size());
        for (std::size_t i = 0; i < c.messages.size(); ++i) {
            const MidiMessage& got = file.messages()[i];
            EXPECT_EQ(got.tick, c.messages[i].tick) << "message " << i;
            ASSERT_EQ(got.size, c.messages[i].bytes.size()) << "message " << i;
            for (std::size_t b = 0; b < got.size; ++b) {
                EXPECT_EQ(got.bytes[b], c.messages[i].bytes[b]) << "message " << i << " byte " << b;
            }
        }
        ASSERT_EQ(file.tempoChanges().size(), c.tempi.size());
        for (std::size_t i = 0; i < c.tempi.size(); ++i) {
            EXPECT_EQ(file.tempoChanges()[i].tick, c.tempi[i].tick);
            EXPECT_EQ(file.tempoChanges()[i].microsecondsPerQuarter,
                      c.tempi[i].microsecondsPerQuarter);
        }
    }
}

TEST(MidiFileTest, ReadsTheTimeDivision) {
    const MidiFile quarters = MidiFile::parse(MidiBuilder::file(1, 960, {Track{}.end()}));
    EXPECT_EQ(quarters.format(), 1);
    EXPECT_EQ(quarters.ticksPerQuarter(), 960);
    // Exactly one of the two time bases is set. The other reads as zero, here and in the SMPTE
    // file below.
    EXPECT_EQ(quarters.smpteFramesPerSecond(), 0);

    // -25 frames per second, 40 ticks per frame: millisecond ticks.
    const MidiFile smpte = MidiFile::parse(MidiBuilder::file(0, 0xE728, {Track{}.end(100)}));
    // The high byte 0xE7 is -25 as a signed byte and the low byte 0x28 is 40, which makes 25 * 40
    // = 1000 ticks per second.
    EXPECT_EQ(smpte.ticksPerQuarter(), 0);
    EXPECT_EQ(smpte.smpteFramesPerSecond(), 25);
    EXPECT_EQ(smpte.ticksPerFrame(), 40);
    // The track holds no messages, so this tick comes from the delta time of the end-of-track
    // event.
    EXPECT_EQ(smpte.lastTick(), 100u);
}

// The offset counts from the start of the file, not of the track.
struct BrokenCase {
    const char* name;
    std::vector<std::uint8_t> file;
    std::size_t offset;
    const char* problem; // a part of the message
};

// Takes its bytes by value, so the good file that several cases share stays unchanged. Calls can
// be nested to alter two bytes.
std::vector<std::uint8_t> withByte(std::vector<std::uint8_t> bytes, std::size_t at,
                                   std::uint8_t value) {
    bytes[at] = value;
    return bytes;
}

// Meant for shortening: a larger size would append zeros.
std::vector<std::uint8_t> cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// A bad field is reported at its first byte, even if another byte was altered: format 2 is set at
// byte 9 but reported at 8. Data that stops early is reported where the next byte was missing: 00
// 90 3C fills offsets 22 to 24, so the error lies at 25, or kFirstEvent + 3. An overlong delta
// time is reported where it starts, and a bad tempo at its first data byte, after the delta, FF,
// 51 and the length.
std::vector<BrokenCase> brokenCases() {
    // Thirty bytes: the header takes 0 to 13 with the format at 8, the track count at 10 and the
    // division at 12. The track chunk starts at 14, has its length at 18 and holds eight bytes of
    // events from 22.
    const auto good = MidiBuilder::file(0, 480, {Track{}.noteOn(0, 0, 60, 100).end()});
    // Wraps one track in a valid format 0 file, so that the events are the only thing wrong with
    // it.
    const auto track = [](Track t) { return MidiBuilder::file(0, 480, {t}); };
    return {
        {"empty file", {}, 0, "not a Standard MIDI File"},
        {"another format", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, 0, "not a Standard MIDI File"},
        {"header cut short", cut(good, 10), 10, "ends inside the header"},
        {"header chunk too short", withByte(good, 7, 4), 4, "shorter than 6"},
        {"format 2", withByte(good, 9, 2), 8, "format 2 is not supported"},
        {"format 0 with two tracks", withByte(good, 11, 2), 10, "must have 1 track"},
        {"no tracks", withByte(good, 11, 0), 10, "no tracks"},
        {"division 0", withByte(withByte(good, 12, 0), 13, 0), 12, "0 ticks per quarter"},
        {"SMPTE rate -23", withByte(good, 12, 0xE9), 12, "SMPTE time division of 23"},
        {"chunk longer than the file", withByte(good, 19, 200), 18, "runs past the end"},
        {"fewer tracks than declared", withByte(withByte(good, 9, 1), 11, 3), good.size(),
         "holds 1 of the 3 tracks"},
        {"chunk header cut short",
         cut(MidiBuilder::file(1, 480, {Track{}.end(), Track{}.end()}), 30), 30,
         "ends inside a chunk header"},
        {"data byte without running status", track(Track{}.delta(0).raw({60, 100}).end()),
         kFirstEvent + 1, "no running status"},
        {"meta event ends running status",
         track(Track{}.noteOn(0, 0, 60, 1).meta(0, 0x01, {}).delta(0).raw({60, 1})),
         kFirstEvent + 9, "no running status"},
        {"status byte among data bytes", track(Track{}.delta(0).raw({0x90, 60, 0x80}).end()),
         kFirstEvent + 3, "inside a note-on message"},
        {"delta time of five bytes", track(Track{}.raw({0xFF, 0xFF, 0xFF, 0xFF, 0x7F}).end()),
         kFirstEvent, "longer than 4 bytes"},
        {"track ends inside a note", track(Track{}.delta(0).raw({0x90, 60})), kFirstEvent + 3,
         "ends inside note-on"},
        {"tempo with two bytes", track(Track{}.meta(0, 0x51, {7, 0xA1}).end()), kFirstEvent + 4,
         "set-tempo event with 2 data bytes"},
        {"tempo of zero", track(Track{}.tempo(0, 0).end()), kFirstEvent + 4, "0 microseconds"},
        {"sysex longer than its track", track(Track{}.delta(0).raw({0xF0, 0x20, 1, 2, 3})),
         kFirstEvent + 6, "ends inside a system-exclusive event"},
        {"meta cut inside its length", track(Track{}.delta(0).raw({0xFF, 0x01, 0x81})),
         kFirstEvent + 4, "ends inside a meta event length"},
        {"system common status", track(Track{}.delta(0).raw({0xF3, 1}).end()), kFirstEvent + 1,
         "0xF3 does not belong"},
    };
}

TEST(MidiFileTest, BrokenFilesNameTheProblemAndItsOffset) {
    for (const BrokenCase& c : brokenCases()) {
        SCOPED_TRACE(c.name);
        try {
            MidiFile::parse(c.file);
            ADD_FAILURE() << "parsed without complaint";
        } catch (const MidiFileError& error) {
            // The offset must be right both as a number on the error and in the text of its
            // message.
            EXPECT_EQ(error.offset(), c.offset) << error.what();
            EXPECT_NE(std::string(error.what()).find(c.problem), std::string::npos) << error.what();
            EXPECT_NE(std::string(error.what()).find("at byte offset " + std::to_string(c.offset)),
                      std::string::npos);
        }
    }
}

// No shorter piece may pass as a complete file. The header declares two tracks, so even a cut
// exactly between the chunks leaves one missing, and the last byte belongs to the final
// end-of-track event.
TEST(MidiFileTest, EveryTruncationIsReportedWithinTheData) {
    const auto file = MidiBuilder::file(
        1, 480,
        {Track{}.tempo(0, 500000).meta(0, 0x03, {'x'}).end(), Track{}
                                                                  .sysex(0, {1, 2, 0xF7})
                                                                  .noteOn(0, 0, 60, 100)
                                                                  .delta(10)
                                                                  .raw({62, 100})
                                                                  .noteOff(100, 0, 60)
                                                                  .end()});
    // Starts with no bytes at all and stops one short of the whole file.
    for (std::size_t size = 0; size < file.size(); ++size) {
        SCOPED_TRACE("first " + std::to_string(size) + " bytes");
        // A copy of exactly this length, so the bytes that were cut off aren't lying behind the
        // data.
        const std::vector<std::uint8_t> part(file.begin(), file.begin() + static_cast<long>(size));
        try {
            MidiFile::parse(part);
            ADD_FAILURE() << "a cut file parsed";
        } catch (const MidiFileError& error) {
            // Equal is allowed: an error at the very end points to the first missing byte.
            EXPECT_LE(error.offset(), size);
        }
    }
    // Shows that the failures above came from the cut and not from the file itself.
    EXPECT_NO_THROW(MidiFile::parse(file));
}

TEST(MidiFileTest, LoadNamesTheFile) {
    const testing::TemporaryFolder folder;
    EXPECT_THROW(MidiFile::load(folder / "no-such-song.mid"), HostError);
    // A folder exists but can't be read as a song, and must fail in the same way as a missing
    // file.
    EXPECT_THROW(MidiFile::load(folder.path()), HostError);

    const auto path = folder / "broken.mid";
    // The track stops after the key of a note-on, with the velocity missing.
    MidiBuilder::write(path, MidiBuilder::file(0, 480, {Track{}.delta(0).raw({0x90, 60})}));
    try {
        MidiFile::load(path);
        ADD_FAILURE() << "a broken file loaded";
    } catch (const MidiFileError& error) {
        // Errors from parsing must gain the path when the bytes came from a file, and keep their
        // offset.
        EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
        EXPECT_EQ(error.offset(), kFirstEvent + 3);
    }
}

} // namespace
} // namespace quor
