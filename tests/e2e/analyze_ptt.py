#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the radio was keyed while the simulator sounded: each keyed span from at least the
lead before its first sounding sample to at least the tail after its last, never early by more
than the proxy's own 2 ms, on the steady clock that the recorder and the rigctld proxy both note.
The sound card does not say how long the sound server holds a sound (from nothing, just after it
woke, to a device period once it plays on), so the radio errs on the safe side by up to that
period: each end within a period and 10 ms of its sound. The sound of a span is what sounded
between the key-down before it and the key-up after it.

SKIP keyed spans before them are left out (the dialog's Test, which sounds nothing).

With --lead-at-least the key-up is only held to come no later than the lead before the first
sample: for a sound server that holds a stream's start longer than a card can know (Wine's
driver, bench/NOTES.md), where the radio is keyed that much longer ahead; the tail is held as
always.

Usage: analyze_ptt.py [--lead-at-least] RECORDING.raw RECORDING.times PTT.times LEAD_MS TAIL_MS
       [SPANS [SKIP]]
"""
import sys

from analyze_recording import RATE, check, samples_of_raw

EARLY = 0.002
LATE = 1024 / RATE + 0.010  # the card's device period, and 10 ms


def sink_clock(times_path):
    """When sample 0 reached the sink. Each chunk reaches the recorder late, by the monitor's
    latency and the recorder's wake-up, never early: the least late chunk sets the clock."""
    chunks = [(int(n), float(t)) for n, t in (line.split() for line in open(times_path))]
    return min(at - total / RATE for total, at in chunks)


def main():
    lead_at_least = "--lead-at-least" in sys.argv
    if lead_at_least:
        sys.argv.remove("--lead-at-least")
    samples = samples_of_raw(sys.argv[1])
    start = sink_clock(sys.argv[2])
    changes = [(line.split()[0], float(line.split()[1])) for line in open(sys.argv[3])]
    lead, tail = float(sys.argv[4]) / 1000, float(sys.argv[5]) / 1000
    spans = int(sys.argv[6]) if len(sys.argv) > 6 else 1
    skip = int(sys.argv[7]) if len(sys.argv) > 7 else 0
    changes = changes[:1] + changes[1 + 2 * skip:]
    sounding = [start + i / RATE for i, x in enumerate(samples) if x != 0]
    if not check(bool(sounding), "the recording holds the sound"):
        return 1
    states = [s for s, _ in changes]
    good = check(states == ["0"] + ["1", "0"] * spans,
                 "the rig unkeyed, then keyed and unkeyed %d times: %s" % (spans, states))
    if not good:
        return 1
    keyed = [(changes[1 + 2 * i][1], changes[2 + 2 * i][1]) for i in range(spans)]
    for i, (on, off) in enumerate(keyed):
        after = keyed[i - 1][1] if i > 0 else float("-inf")
        before = keyed[i + 1][0] if i + 1 < spans else float("inf")
        heard = [t for t in sounding if after < t < before]
        if not check(bool(heard), "span %d: sound while keyed" % (i + 1)):
            good = False
            continue
        first, last = heard[0], heard[-1] + 1 / RATE
        good &= check(-EARLY <= (first - lead) - on <= (float("inf") if lead_at_least else LATE),
                      "span %d: keyed %.1f ms before the first sample (lead %.0f ms)"
                      % (i + 1, (first - on) * 1000, lead * 1000))
        good &= check(-EARLY <= off - (last + tail) <= LATE,
                      "span %d: unkeyed %.1f ms after the last sample (tail %.0f ms)"
                      % (i + 1, (off - last) * 1000, tail * 1000))
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
