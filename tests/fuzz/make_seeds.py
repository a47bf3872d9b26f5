#!/usr/bin/env python3
"""Writes the seed inputs of the host-call fuzzer into corpus/.

Each seed is a short host session in the byte format HostSession reads: one
operation byte, then that operation's arguments. The seeds only give the
fuzzer a start in the states that sound (a note, the delay, the filter
types); it finds the rest itself.
"""
import os
import struct

SET, SET_IN_RANGE, GET, TEXT, RATE, EVENTS, NOTE, PROCESS, PROCESS2, EDITOR, OTHER = range(11)


def in_range(index, value):
    return bytes([SET_IN_RANGE, index, round(value * 255)])


def note(on, key, velocity=100, channel=0):
    return bytes([NOTE, 0 if on else 1, channel, key, velocity])


def block(frames, tempo=None, time=True):
    mode = (1 if time else 0) | 2 | (4 if tempo is not None else 0)
    out = bytes([PROCESS]) + struct.pack("<HB", frames, mode)
    if tempo is not None:
        out += bytes([2]) + struct.pack("<H", round(tempo * 64))
    return out


def rate(hz, resume=True):
    return bytes([RATE, 2]) + struct.pack("<I", hz) + bytes([1 if resume else 0])


vst_get_chunk, vst_can_do = 23, 51


def other(opcode, question=b""):
    # index 0, value 0, the zeroed buffer, opt 0; then the text if any
    out = bytes([OTHER, opcode, 1, 0, 0, 0, 1, 2, 0, 0])
    if question:
        out += bytes([len(question)]) + question
    return out


def text(choice, index):
    return bytes([TEXT, choice, 1, index & 0xFF])


SEEDS = {
    "seed-note": note(True, 60) + block(512) * 4 + note(False, 60) + block(512) * 2,
    "seed-delay-tempo": in_range(21, 1.0) + in_range(22, 0.0) + in_range(23, 1.0)
    + note(True, 64) + block(1024, 120.0) + block(1024, 60.0) + note(False, 64)
    + block(2048, 90.0) + block(2048, 45.0),
    "seed-filter-types": note(True, 48) + in_range(15, 1.0) + in_range(17, 1.0)
    + in_range(19, 0.9) + block(300) + in_range(16, 2 / 3) + in_range(20, 0.5) + block(300)
    + in_range(16, 1.0) + in_range(20, 1.0) + block(300) + in_range(16, 1 / 3)
    + in_range(18, 0.1) + block(300),
    "seed-texts": b"".join(text(c, i) for c in range(3) for i in (0, 16, 20, 25, 28)),
    "seed-rates": note(True, 72) + rate(96000) + block(4096) + rate(22050) + block(7)
    + rate(192000) + block(4096, 20.0),
    "seed-events": bytes([EVENTS, 4, 0, 0, 0, 0x90, 60, 100, 0, 2, 8, 3, 0, 0, 0, 0x80, 60,
                          0, 0, 0, 1]) + block(256),
    "seed-envelopes": in_range(6, 0.5) + in_range(9, 0.5) + in_range(10, 1.0)
    + in_range(11, 0.4) + note(True, 55) + block(4096) + note(False, 55) + block(4096),
    "seed-editor-and-opcodes": bytes([EDITOR, 0, EDITOR, 1, EDITOR, 2, EDITOR, 3])
    + in_range(16, 1.0) + bytes([EDITOR, 1, EDITOR, 2])
    + other(vst_get_chunk) + other(vst_can_do, b"receiveVstMidiEvent") + block(64),
}

if __name__ == "__main__":
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")
    os.makedirs(folder, exist_ok=True)
    for name, data in SEEDS.items():
        with open(os.path.join(folder, name), "wb") as seed:
            seed.write(data)
