#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Measures a rendered five-tone call on its own, without the program's table: where the
first call, the pause and the second call begin and end, to the sample; the frequency of every
tone from its zero crossings; and where each tone gives way to the next, to the sample.

Usage: analyze_call.py CALL.wav TONE_MS CODE F0,F1,...,F9,REPEAT
Exit 0 when every slot is within 0.5 % of its frequency and every length is exact.
"""
import math
import sys

from analyze_recording import RATE, samples_of_wav


def slot_length(tone_ms):
    """22050 / 1000 x ms to the nearest, halves to even, as the device rounds."""
    return round(RATE * tone_ms / 1000)


def indices(code):
    out = []
    for i, c in enumerate(code):
        d = int(c) if c.isdigit() else 0
        out.append(10 if i and d == out[-1] else d)
    return out


def zero_run_after(samples, start, run=50):
    """The first index from `start` where `run` zeros in a row begin."""
    zeros = 0
    for i in range(start, len(samples)):
        zeros = zeros + 1 if samples[i] == 0 else 0
        if zeros == run:
            return i - run + 1
    return len(samples)


def frequency(samples, first, end):
    """Hz from the zero crossings between first and end, each placed between its two samples."""
    crossings = []
    for n in range(first, end - 1):
        a, b = samples[n], samples[n + 1]
        if a == 0 and b == 0:
            continue
        if (a < 0 <= b) or (a > 0 >= b):
            crossings.append(n + a / (a - b))
    if len(crossings) < 3:
        return 0.0
    return (len(crossings) - 1) / 2 / ((crossings[-1] - crossings[0]) / RATE)


def sine(n, f):
    return round(16000 * math.sin(2 * math.pi * f * n / RATE))


def change_points(samples, f_before, f_after, around, reach):
    """Where the next tone may begin: before it the samples follow the one tone, from it on the
    other (each sine counted from the call's first sample, as the device keeps its phase). More
    than one place only where a sample fits both sines."""
    return [at for at in range(around - reach, around + reach + 1)
            if all(abs(samples[n] - sine(n, f_before)) <= 1 for n in range(at - 8, at)) and
            all(abs(samples[n] - sine(n, f_after)) <= 1 for n in range(at, at + 8))]


def main():
    wav, tone_ms, code, table = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
    tones = [int(f) for f in table.split(",")]
    expected = [tones[i] for i in indices(code)]
    samples = samples_of_wav(wav)
    length = slot_length(tone_ms)
    faults = []

    # Where a tone meets silence; a tone's own sample that happens to be 0 leaves the
    # boundary open by that sample, so each is a range of the places the signal allows.
    def tone_of(a, b):
        return round(frequency(samples, a, b))

    pause = zero_run_after(samples, 0)
    f = tone_of(pause - length + 3, pause - 3)
    pause_range = [pause, pause]
    while samples[pause_range[1]] == 0 and sine(pause_range[1], f) == 0:
        pause_range[1] += 1
    second = next(i for i in range(pause, len(samples)) if samples[i] != 0)
    f = tone_of(second + 3, second + length - 3)
    second_range = [second, second]
    while samples[second_range[0] - 1] == 0 and sine(second_range[0] - 1, f) == 0:
        second_range[0] -= 1
    end = zero_run_after(samples, second)
    f = tone_of(end - length + 3, end - 3)
    end_range = [end, end]
    while samples[end_range[1]] == 0 and sine(end_range[1], f) == 0:
        end_range[1] += 1
    for what, found, at in (("first call's end", pause_range, 5 * length),
                            ("second call's start", second_range, 13 * length),
                            ("second call's end", end_range, 18 * length)):
        if not found[0] <= at <= found[1]:
            faults.append("%s at %s, not %d (5, 13 and 18 slots of %d)" % (what, found, at, length))
    second = 13 * length

    for call, start in (("first", 0), ("second", second)):
        measured = []
        for k in range(5):
            a, b = start + k * length, start + (k + 1) * length
            f = frequency(samples, a + 3, b - 3)
            measured.append(round(f))
            if abs(f - expected[k]) > 0.005 * expected[k]:
                faults.append("%s call, tone %d: %.1f Hz, not %d Hz" % (call, k + 1, f, expected[k]))
        for k in range(1, 5):
            places = change_points(samples, measured[k - 1], measured[k], start + k * length,
                                   length // 3)
            if start + k * length not in places or len(places) > 2:
                faults.append("%s call: tone %d begins at %s, not %d" %
                              (call, k + 1, places, start + k * length))
    for fault in faults:
        print("FAIL: %s %s %s: %s" % (wav, tone_ms, code, fault), file=sys.stderr)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
