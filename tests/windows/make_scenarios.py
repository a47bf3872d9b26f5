#!/usr/bin/env python3
"""Writes the short songs and patches that the Windows build is compared on.

Between them the scenarios play every filter pass type, every slope (and
ladder size), every delay feedback mode, the filter envelope's sweep, every
waveform (the sine on both oscillators), and a tempo drop under a running
delay. Each is a second or two, so
a run under wine stays quick.

Writes NAME.mid and NAME.patch for every scenario into OUTPUT_DIR, and
scenarios.txt listing "NAME SONG PATCH" lines. Standard library only; the
same bytes on every run.
Usage: make_scenarios.py OUTPUT_DIR
"""

import os
import struct
import sys

PPQ = 480


def variable_length(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def meta(kind, data):
    return bytes([0xFF, kind]) + variable_length(len(data)) + data


def tempo(bpm):
    return meta(0x51, round(60_000_000 / bpm).to_bytes(3, "big"))


def song(notes, tempi):
    """notes: (start tick, length ticks, key, velocity); tempi: (tick, bpm).
    One track; at equal ticks tempo first, then note-offs, then note-ons."""
    events = [(tick, 0, tempo(bpm)) for tick, bpm in tempi]
    for start, length, key, velocity in notes:
        events.append((start, 2, bytes([0x90, key, velocity])))
        events.append((start + length, 1, bytes([0x80, key, 0])))
    body = bytearray()
    now = 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        body += variable_length(tick - now) + data
        now = tick
    body += variable_length(0) + b"\xff\x2f\x00"
    header = b"MThd" + struct.pack(">IHHH", 6, 0, 1, PPQ)
    return header + b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


# Three detached notes and a legato pair (the second note-on arrives before the
# first note-off, so last-note priority and the held note's release both play).
PHRASE = [
    (0, 200, 45, 110),
    (240, 200, 57, 80),
    (480, 300, 64, 127),
    (720, 200, 52, 96),
]
# Enough notes at 140 and then at 70 beats per minute for the delay's echoes
# to be heard moving to the slower grid.
TEMPO_DROP_NOTES = [(i * 240, 120, 48 + (i % 4) * 5, 100) for i in range(8)]
TEMPO_DROP = [(0, 140.0), (960, 70.0)]

COMMON = """Osc 1 Waveform = 0.75
Osc 2 Waveform = 0.25
Osc 2 Pan = 0.8
Osc 2 Amp = 0.6
Osc Attack = 0.2
Osc Decay = 0.5
Osc Sustain = 0.7
Osc Release = 0.45
"""

DELAY_OFF = "Delay On = 0\n"


def filter_patch(pass_type, slope, cutoff, extra=""):
    # Pass and slope come first: the names and meanings of 17 and 20 follow them.
    return (COMMON + "Filter On = 1\n16 = %s\n17 = %s\n18 = %s\n" % (pass_type, slope, cutoff)
            + extra + DELAY_OFF)


def delay_patch(mode, time, damp, mix):
    return (COMMON + "Filter On = 0\nDelay On = 1\nDelay Time = %s\nDelay Fb Mode = %s\n"
            "Delay Feedback = 0.6\nDelay Fb Damp = %s\nDelay Mix = %s\n" % (time, mode, damp, mix))


SCENARIOS = [
    # name, notes, tempi, patch
    ("low-6db", PHRASE, [(0, 140.0)], filter_patch(0, 0, 0.6)),
    ("low-12db-resonant", PHRASE, [(0, 140.0)], filter_patch(0, 0.5, 0.55, "19 = 0.8\n")),
    ("low-24db-resonant", PHRASE, [(0, 140.0)], filter_patch(0, 1, 0.5, "19 = 0.95\n")),
    ("high-6db", PHRASE, [(0, 140.0)], filter_patch(1.0 / 3, 0, 0.4)),
    ("high-12db-resonant", PHRASE, [(0, 140.0)], filter_patch(1.0 / 3, 0.5, 0.5, "19 = 0.7\n")),
    ("high-24db", PHRASE, [(0, 140.0)], filter_patch(1.0 / 3, 1, 0.6)),
    ("band-1", PHRASE, [(0, 140.0)], filter_patch(2.0 / 3, 0, 0.55, "20 = 0.3\n")),
    ("band-2", PHRASE, [(0, 140.0)], filter_patch(2.0 / 3, 0.5, 0.6, "20 = 0.5\n")),
    ("band-4", PHRASE, [(0, 140.0)], filter_patch(2.0 / 3, 1, 0.65, "20 = 0.7\n")),
    ("notch-1", PHRASE, [(0, 140.0)], filter_patch(1, 0, 0.5, "20 = 0.2\n")),
    ("notch-2", PHRASE, [(0, 140.0)], filter_patch(1, 0.5, 0.6, "20 = 0.6\n")),
    ("notch-4", PHRASE, [(0, 140.0)], filter_patch(1, 1, 0.7, "20 = 0.9\n")),
    # The filter envelope moves the cutoff on every sample: the coefficients
    # are designed anew each time, through the mathematics library.
    ("filter-sweep", PHRASE, [(0, 140.0)],
     filter_patch(0, 1, 0.85, "19 = 0.6\nFilter EG On = 1\nFilter Attack = 0.4\n"
                  "Filter Decay = 0.6\nFilter Sustain = 0.2\nFilter Release = 0.5\n")),
    # Both oscillators on the sine table, the one table built through sin().
    ("sines", PHRASE, [(0, 140.0)],
     "Osc 1 Waveform = 0\nOsc 2 Waveform = 0\nOsc 1 Pan = 0.1\nOsc 2 Pan = 0.9\n"
     "Osc Attack = 0.1\nOsc Release = 0.4\nFilter On = 1\n16 = 0\n17 = 0.5\n18 = 0.7\n"
     "19 = 0.5\nFilter EG On = 1\nFilter Attack = 0.3\nFilter Decay = 0.5\n"
     "Filter Sustain = 0.4\n" + DELAY_OFF),
    ("waveforms", PHRASE, [(0, 140.0)],
     "Osc 1 Waveform = 0.5\nOsc 2 Waveform = 1\nOsc 2 Amp = 0.3\nOsc 1 Pan = 0.3\n"
     "Osc Release = 0.3\nFilter On = 0\n" + DELAY_OFF),
    ("delay-none", PHRASE, [(0, 140.0)], delay_patch(0, 0.2857143, 0, 0.5)),
    ("delay-cross", PHRASE, [(0, 140.0)], delay_patch(0.5, 1.0 / 7, 0.3, 0.6)),
    ("delay-ping-pong", PHRASE, [(0, 140.0)], delay_patch(1, 3.0 / 7, 0.6, 0.3)),
    ("tempo-drop", TEMPO_DROP_NOTES, TEMPO_DROP, delay_patch(1, 3.0 / 7, 0.2, 0.5)),
]


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    lines = []
    for name, notes, tempi, patch in SCENARIOS:
        song_path = os.path.join(folder, name + ".mid")
        patch_path = os.path.join(folder, name + ".patch")
        with open(song_path, "wb") as out:
            out.write(song(notes, tempi))
        with open(patch_path, "w", encoding="utf-8", newline="\n") as out:
            out.write(patch)
        lines.append("%s %s %s\n" % (name, song_path, patch_path))
    with open(os.path.join(folder, "scenarios.txt"), "w", encoding="utf-8") as out:
        out.writelines(lines)
    return 0


if __name__ == "__main__":
    sys.exit(main())
