#!/usr/bin/env python3
"""Writes demo.mid, the demo song for quor-render: about half a minute (15 bars) of a
monophonic bass and lead line for a two-oscillator synthesiser.

The line leaves rests of a dotted eighth and longer, so the tempo-synchronised
delay (set to 3/16 in demo.patch) answers each phrase in the gaps. The tempo
steps up for the second half and slows at the end, and since the host reports
every change, the echoes stay on the beat throughout.

Standard library only; the output is the same bytes on every run.
Usage: python3 make_demo.py [OUTPUT]   (default: demo.mid beside this script)
"""

import os
import struct
import sys

PPQ = 480
EIGHTH = PPQ // 2
SIXTEENTH = PPQ // 4
DOTTED_EIGHTH = 3 * SIXTEENTH


def variable_length(value):
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append(0x80 | (value & 0x7F))
        value >>= 7
    return bytes(reversed(groups))


def track_chunk(events):
    """events: (tick, order, bytes); sorted by tick, then order (offs before ons)."""
    body = bytearray()
    now = 0
    for tick, _, data in sorted(events, key=lambda e: (e[0], e[1])):
        body += variable_length(tick - now) + data
        now = tick
    body += variable_length(0) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def meta(kind, data):
    return bytes([0xFF, kind]) + variable_length(len(data)) + data


def tempo(bpm):
    return meta(0x51, round(60_000_000 / bpm).to_bytes(3, "big"))


def conductor():
    bar = 4 * PPQ
    events = [
        (0, 0, meta(0x03, b"Quor demo")),
        (0, 0, meta(0x58, bytes([4, 2, 24, 8]))),  # 4/4
        (0, 0, tempo(108)),
        (7 * bar, 0, tempo(120)),  # the bass's return pushes on
        (13 * bar, 0, tempo(112)),  # and the last two bars slow down
        (13 * bar + 2 * PPQ, 0, tempo(100)),
        (14 * bar, 0, tempo(88)),
    ]
    return track_chunk(events)


# Phrases as (note, length in ticks, velocity); note None is a rest.
BASS_RIFF = [
    (36, EIGHTH, 112), (36, SIXTEENTH, 80), (None, SIXTEENTH, 0), (48, EIGHTH, 100),
    (None, EIGHTH, 0), (43, DOTTED_EIGHTH, 104), (None, SIXTEENTH, 0), (46, EIGHTH, 96),
    (None, EIGHTH, 0),
]
BASS_TURN = [
    (41, EIGHTH, 110), (41, SIXTEENTH, 78), (None, SIXTEENTH, 0), (53, EIGHTH, 100),
    (None, EIGHTH, 0), (48, DOTTED_EIGHTH, 100), (None, SIXTEENTH, 0), (51, SIXTEENTH, 90),
    (50, SIXTEENTH, 90), (None, EIGHTH, 0),
]
LEAD_CALL = [
    (67, DOTTED_EIGHTH, 100), (70, DOTTED_EIGHTH, 96), (72, EIGHTH, 110),
    (None, PPQ + EIGHTH, 0), (75, SIXTEENTH, 90), (74, SIXTEENTH, 90), (72, EIGHTH, 100),
    (None, PPQ + 5 * EIGHTH, 0),
]
LEAD_ANSWER = [
    (79, EIGHTH, 112), (77, SIXTEENTH, 90), (75, SIXTEENTH, 90), (74, DOTTED_EIGHTH, 104),
    (72, DOTTED_EIGHTH, 100), (None, EIGHTH, 0), (70, PPQ, 96), (67, EIGHTH, 90),
    (None, 3 * PPQ + EIGHTH, 0),
]
ENDING = [
    (60, DOTTED_EIGHTH, 110), (63, DOTTED_EIGHTH, 100), (67, EIGHTH, 100), (72, 2 * PPQ, 120),
    (None, PPQ, 0), (36, 3 * PPQ, 96),
]


def line():
    phrases = (
        [BASS_RIFF, BASS_TURN, BASS_RIFF]
        + [LEAD_CALL, LEAD_ANSWER]
        + [BASS_RIFF, BASS_TURN]
        + [LEAD_CALL, LEAD_ANSWER]
        + [ENDING]
    )
    events = []
    tick = 0
    for phrase in phrases:
        for note, length, velocity in phrase:
            if note is not None:
                # Slightly detached, so each note retriggers the envelopes.
                held = length - 24
                events.append((tick, 1, bytes([0x90, note, velocity])))
                events.append((tick + held, 0, bytes([0x80, note, 0])))
            tick += length
    return track_chunk(events)


def main():
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "demo.mid")
    header = b"MThd" + struct.pack(">IHHH", 6, 1, 2, PPQ)
    with open(target, "wb") as out:
        out.write(header + conductor() + line())


if __name__ == "__main__":
    main()
