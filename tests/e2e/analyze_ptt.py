#!/usr/bin/env python3
"""Checks that the radio was keyed exactly while the simulator sounded: one keyed span, from
the lead before the recording's first sounding sample to the tail after its last, each end
within 50 ms, on the steady clock that the recorder and the PTT poller both note.

Usage: analyze_ptt.py RECORDING.raw RECORDING.times PTT.times LEAD_MS TAIL_MS
"""
import sys

from analyze_recording import RATE, check, samples_of_raw

LIMIT = 0.050


def arrival(times_path):
    """(samples so far, time) of each chunk the recorder got."""
    return [(int(n), float(t)) for n, t in (line.split() for line in open(times_path))]


def sample_time(chunks, index):
    """When sample `index` reached the sink: its chunk's arrival, less what came after it."""
    for total, at in chunks:
        if total > index:
            return at - (total - 1 - index) / RATE
    return chunks[-1][1]


def main():
    samples = samples_of_raw(sys.argv[1])
    chunks = arrival(sys.argv[2])
    changes = [(line.split()[0], float(line.split()[1])) for line in open(sys.argv[3])]
    lead, tail = float(sys.argv[4]) / 1000, float(sys.argv[5]) / 1000
    sounding = [i for i, x in enumerate(samples) if x != 0]
    if not check(bool(sounding), "the recording holds the alarm"):
        return 1
    first, last = sample_time(chunks, sounding[0]), sample_time(chunks, sounding[-1])
    states = [s for s, _ in changes]
    good = check(states == ["0", "1", "0"], "the rig unkeyed, keyed once, unkeyed: %s" % states)
    if len(changes) == 3:
        on, off = changes[1][1], changes[2][1]
        good &= check(abs(on - (first - lead)) <= LIMIT,
                      "keyed %.0f ms before the first sample (lead %.0f ms)" % ((first - on) * 1000, lead * 1000))
        good &= check(abs(off - (last + tail)) <= LIMIT,
                      "unkeyed %.0f ms after the last sample (tail %.0f ms)" % ((off - last) * 1000, tail * 1000))
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
