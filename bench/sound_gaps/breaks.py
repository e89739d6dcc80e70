#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Counts the breaks in a recorded ramp (sdl_ramp): runs of inserted silence and jumps.
Usage: breaks.py RECORDING.raw"""
import struct
import sys

data = open(sys.argv[1], "rb").read()
s = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
start = next((i for i, v in enumerate(s) if v != 0), len(s))
end = len(s) - next((i for i, v in enumerate(reversed(s)) if v != 0), len(s))
breaks, silences, i = [], [], start + 1
while i < end:
    if s[i] == 0:
        j = i
        while j < end and s[j] == 0:
            j += 1
        silences.append((i - start, j - i))
        i = j + 1
        continue
    step = (s[i] - s[i - 1]) % 30000
    if step != 1:
        breaks.append(i - start)
    i += 1
print("%d frames of ramp, %d silences inside it (%s), %d other breaks" % (
    end - start, len(silences),
    ", ".join("%.1f ms at %.3f s" % (n / 22.05, at / 22050) for at, n in silences[:8]),
    len(breaks)))
