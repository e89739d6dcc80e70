#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the picture marrekstal-render drew against the tone plan and against the WAVE file
it wrote for the same keys: every bar of a call at its slot and frequency, each call, double
tone and clip where the render's samples have it, within one sample.

Usage: analyze_timeline.py PICTURE.svg RENDER.wav CALLS [TARGETS]
CALLS: the calls in order, separated by ";", each SET:CODE:ENDING with SET zvei or ccir and
ENDING F1+F2 (a double tone), weck, stille or none; or "speak" for the speak key alone.
TARGETS: the captions of the targets sent, in order, separated by "|".
"""
import sys
import xml.etree.ElementTree as ET

from analyze_recording import RATE, check, first_nonzero, level, samples_of_wav

NS = "{http://www.w3.org/2000/svg}"
FREQUENCIES = {
    "zvei": [2400, 1060, 1160, 1270, 1400, 1530, 1670, 1830, 2000, 2200, 2600],
    "ccir": [1981, 1124, 1197, 1275, 1358, 1446, 1540, 1640, 1747, 1860, 2110],
}
SLOT = {"zvei": 1544, "ccir": 2205}  # samples
BUFFER = 4096  # samples of one buffer of the stream
SLOTS = [0, 1, 2, 3, 4, 13, 14, 15, 16, 17]
ONE = 1.0 / RATE


def indices(code):
    """The tone indices of a code: a digit equal to the one before it is the repeat tone."""
    out = []
    for i, c in enumerate(code):
        d = int(c) if c.isdigit() else 0
        out.append(10 if i and d == out[-1] else d)
    return out


def times(element):
    return float(element.get("data-start")), float(element.get("data-length"))


def label(group):
    return "".join(group.find(NS + "text").itertext())


def silent(samples, start, end):
    return all(x == 0 for x in samples[max(start, 0) : end])


def main():
    svg, wav = ET.parse(sys.argv[1]).getroot(), samples_of_wav(sys.argv[2])
    calls = [] if sys.argv[3] == "speak" else [c.split(":") for c in sys.argv[3].split(";")]
    targets = sys.argv[4].split("|") if len(sys.argv) > 4 else []
    good = True
    bars = sorted((r for r in svg.iter(NS + "rect") if r.get("class", "").startswith("tone")),
                  key=lambda r: float(r.get("data-start")))
    doubles = sorted((r for r in svg.iter(NS + "rect") if r.get("class") == "double-tone"),
                     key=lambda r: (float(r.get("data-start")), int(r.get("data-frequency"))))
    groups = lambda cls: sorted((g for g in svg.iter(NS + "g") if g.get("class") == cls),
                                key=lambda g: float(g.get("data-start")))
    clips, phases = groups("clip"), groups("phase")
    good &= check(len(bars) == 10 * len(calls), "%d tone bars for %d calls" % (len(bars), len(calls)))

    if not calls:
        good &= check(len(clips) == 1 and "funk" in label(clips[0]) and times(clips[0])[0] == 0,
                      "the speak key's clip as one block from 0 s")
        good &= check(not doubles, "no double tone")
        return 0 if good else 1

    for n, (tone_set, code, ending) in enumerate(calls):
        mine = bars[10 * n : 10 * n + 10]
        if len(mine) < 10:
            return 1
        start = times(mine[0])[0]
        slot = SLOT[tone_set] / RATE
        wanted = [FREQUENCIES[tone_set][i] for i in indices(code)] * 2
        got = [int(b.get("data-frequency")) for b in mine]
        good &= check(got == wanted, "call %d (%s): the bars' frequencies %s are the plan's %s"
                      % (n + 1, code, got, wanted))
        placed = all(abs(times(b)[0] - (start + s * slot)) <= ONE and abs(times(b)[1] - slot) <= ONE
                     for b, s in zip(mine, SLOTS))
        good &= check(placed, "call %d: each bar at its slot, %d samples long" % (n + 1, SLOT[tone_set]))
        pauses = [p for p in phases if label(p) == "Pause" and abs(times(p)[0] - (start + 5 * slot)) <= ONE]
        good &= check(len(pauses) == 1 and abs(times(pauses[0])[1] - 8 * slot) <= ONE,
                      "call %d: the pause over the eight silent slots" % (n + 1))
        # A tone starts at phase 0: its first sample is 0, the second the first heard.
        heard = first_nonzero(wav, max(int(start * RATE) - 5, 0))
        good &= check(heard is not None and abs(heard - 1 - start * RATE) <= 1,
                      "call %d starts at %.6f s, the render at sample %s" % (n + 1, start, heard))
        good &= check(silent(wav, int(start * RATE) - 2205, int(start * RATE)),
                      "call %d: silence before it" % (n + 1))
        loudest = all(
            max(FREQUENCIES[tone_set], key=lambda f: level(
                wav[round(times(b)[0] * RATE) : round(sum(times(b)) * RATE)], f))
            == int(b.get("data-frequency")) for b in mine)
        good &= check(loudest, "call %d: in each bar's stretch of the render its frequency is the loudest" % (n + 1))

        # The wait: from the call's last tone, through the silence of its last buffer, to 600 ms
        # after the stream's end, silent in the render; its caption says how long it is.
        after_call = start + 18 * slot
        stream_end = start + -(-SLOT[tone_set] * 18 // BUFFER) * BUFFER / RATE
        waits = [p for p in phases if label(p).startswith("Wartezeit") and times(p)[0] > after_call - 0.1]
        if not check(waits, "call %d: a wait after it" % (n + 1)):
            return 1
        wait_start, wait_length = times(waits[0])
        wait_end = wait_start + wait_length
        good &= check(abs(wait_start - after_call) <= ONE,
                      "call %d: the wait begins at %.6f s, its last tone ends at %.6f s" % (n + 1, wait_start, after_call))
        good &= check(abs(wait_end - stream_end - 0.6) <= ONE,
                      "call %d: the wait ends %.6f s after the stream" % (n + 1, wait_end - stream_end))
        good &= check(label(waits[0]) == "Wartezeit %d ms" % round(wait_length * 1000),
                      "call %d: the wait's caption %r" % (n + 1, label(waits[0])))
        good &= check(silent(wav, round(after_call * RATE), round(wait_end * RATE)),
                      "call %d: the render is silent from its last tone to the wait's end" % (n + 1))
        mine_doubles = [d for d in doubles if abs(times(d)[0] - wait_end) <= ONE]
        mine_clips = [c for c in clips if abs(times(c)[0] - wait_end) <= ONE]
        if ending == "none":
            good &= check(not mine_doubles and not mine_clips, "call %d: nothing after the wait" % (n + 1))
        elif ending in ("weck", "stille"):
            good &= check(len(mine_clips) == 1 and not mine_doubles and ending in label(mine_clips[0]),
                          "call %d: the clip %s as a block from the wait's end" % (n + 1, ending))
            if mine_clips:
                c0, cl = times(mine_clips[0])
                good &= check(not silent(wav, round(c0 * RATE), round((c0 + cl) * RATE)),
                              "call %d: the render sounds within the clip's block" % (n + 1))
        else:
            pair = sorted(int(f) for f in ending.split("+"))
            got_pair = sorted(int(d.get("data-frequency")) for d in mine_doubles)
            good &= check(got_pair == pair, "call %d: double tone %s Hz, drawn %s" % (n + 1, pair, got_pair))
            if mine_doubles:
                d0, dl = times(mine_doubles[0])
                heard = first_nonzero(wav, round(wait_end * RATE) - 5)
                good &= check(heard is not None and abs(heard - 1 - d0 * RATE) <= 1,
                              "call %d: the double tone starts at %.6f s, the render at sample %s"
                              % (n + 1, d0, heard))
                good &= check(abs(dl - 5.0) <= ONE, "call %d: the double tone lasts %.6f s" % (n + 1, dl))
                stretch = wav[round(d0 * RATE) : round((d0 + dl) * RATE)]
                good &= check(all(level(stretch[:RATE], f) > 0.2 for f in pair) or pair == [0, 0],
                              "call %d: the render holds both frequencies there" % (n + 1))
                good &= check(silent(wav, round((d0 + dl) * RATE) + 1, round((d0 + dl + 0.1) * RATE)),
                              "call %d: silence after the double tone's end" % (n + 1))

    captions = [label(g) for g in groups("target")]
    good &= check(captions == targets, "the targets' captions %s, in order" % captions)
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
