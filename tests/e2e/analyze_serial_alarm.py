#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a recording of the sound server's sink during a serial target alarm against what
marrekstal-render wrote for the same keys: the decoder reads each target's code twice, in the
order given, and every sounding part of the render (calls, double tone, clip) is found in the
recording in the same order, sample for sample.

Usage: analyze_serial_alarm.py RECORDING.raw RENDER.wav CODE...
"""
import struct
import subprocess
import sys
import wave

RATE = 22050
GAP = RATE // 10  # a run of this many zero samples separates two sounding parts
# Live, the double tone is stopped by the real clock 5 s after its start event: its end may
# come a little earlier or later than in virtual time.
CLOCK_SLACK = RATE // 20


def samples_of_raw(path):
    data = open(path, "rb").read()
    return data[: len(data) // 2 * 2]


def samples_of_wav(path):
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2
        return w.readframes(w.getnframes())


def values(data):
    return struct.unpack("<%dh" % (len(data) // 2), data)


def sounding_parts(samples):
    """(start, end) of each run of sound, split at GAP zeros or more, without the zeros."""
    parts, start, zeros = [], None, 0
    for i, s in enumerate(samples):
        if s != 0:
            if start is None:
                start = i
            zeros = 0
            end = i + 1
        elif start is not None:
            zeros += 1
            if zeros >= GAP:
                parts.append((start, end))
                start, zeros = None, 0
    if start is not None:
        parts.append((start, end))
    return parts


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    return condition


def main():
    recording, render = samples_of_raw(sys.argv[1]), samples_of_wav(sys.argv[2])
    codes = sys.argv[3:]
    good = True

    out = subprocess.run(["multimon-ng", "-q", "-t", "raw", "-a", "ZVEI1", "-"], input=recording,
                         capture_output=True, timeout=120).stdout.decode()
    # The double tone and the wake call read as single tones ("ZVEI1: F"); the calls are the
    # five-digit reads.
    reads = [line.strip() for line in out.splitlines()
             if line.startswith("ZVEI1: ") and len(line.strip()) == 12]
    expected = ["ZVEI1: %s" % code for code in codes for _ in range(2)]
    good &= check(reads == expected, "the decoder reads %s (%s)" % (expected, reads))

    parts = sounding_parts(values(render))
    good &= check(len(parts) >= 2 * len(codes), "the render has %d sounding parts" % len(parts))
    cursor = 0
    for number, (start, end) in enumerate(parts, 1):
        part = render[2 * start : 2 * end]
        found = recording.find(part[:512], cursor)
        while found >= 0 and found % 2:
            found = recording.find(part[:512], found + 1)
        if not check(found >= 0, "part %d (%.3f s long) is in the recording after the one before"
                     % (number, (end - start) / RATE)):
            good = False
            continue
        live = recording[found : found + len(part)]
        same = 0
        while same < len(live) // 2 and live[2 * same : 2 * same + 2] == part[2 * same : 2 * same + 2]:
            same += 1
        length = end - start
        if same == length:
            good &= check(True, "part %d equals the render sample by sample (%d samples)" % (number, length))
        else:
            cut = length - same <= CLOCK_SLACK and all(v == 0 for v in values(live[2 * same :]))
            good &= check(cut and length > 4 * RATE,
                          "part %d equals the render for %d of %d samples%s" % (
                              number, same, length, ", then stops by the clock" if cut else ""))
        cursor = found + 2 * same
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
