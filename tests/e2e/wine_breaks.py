# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares a recording with the render where Wine's PulseAudio driver stood between them.

Wine's driver keeps only three of its 10 ms periods at the server, whatever a program asks
for, so on a busy machine the server runs dry under it now and then (bench/NOTES.md, "Silences
under Wine"). The server then plays silence and drops what comes too late, and the driver slips
in silence of its own before it goes on. Wine reports each of these underflows. Everywhere
else the recording must equal the render sample for sample: so a part of the render is walked
through the recording, and each place where the two part must be a run of silence in the
recording, after which the render goes on a little further on (what the server dropped), or
frames dropped beside such a silence; and there must be no more such places than Wine reported
underflows. A sample lost or changed, or a silence that Wine did not report, is caught.
"""
import re

import numpy as np

RATE = 22050
# How much of the render must follow whole after a break, to be sure where it goes on.
RESUME = 64
# The stretch of a part's sound by which it is found in the recording.
HEAD = 32
# The most that Wine's driver drops at once: far less than this.
MOST_DROPPED = RATE // 10


def wine_reports(log_text):
    """What Wine's driver says in its log (warnings and trace of its "pulse" channel): how often
    the server ran dry under it, how many frames of silence it slipped in of its own, and how
    often what it held filled its buffer, so that it dropped its oldest frames."""
    underflows = len(re.findall(r"pulse_underflow_callback .*Underflow", log_text))
    slipped = sum(int(n) for n in re.findall(r"prebuffering (\d+) frames of silence", log_text))
    # Its buffer holds twice the length asked for of the stream, whose maximum it names first.
    asked = re.search(r"dump_attr maxlength: (\d+)", log_text)
    full = 0
    if asked:
        buffer_bytes = 2 * int(asked.group(1))
        full = sum(int(n) >= buffer_bytes for n in re.findall(r"pulse_write held: (\d+)", log_text))
    return underflows, slipped, full


def explained(breaks, underflows, full):
    """Whether Wine's log accounts for the breaks: one underflow or one full buffer for each.
    Breaks closer together than the most Wine drops at once are one: the server's silence, what
    it dropped and the silence Wine slipped in after it lie side by side (and where the render
    is nearly silent itself, a silence shows only as frames gone)."""
    places = sorted(i for i, silence, skipped in breaks)
    separate = sum(1 for n, i in enumerate(places) if n == 0 or i - places[n - 1] >= MOST_DROPPED)
    return separate <= underflows + full


def resumes(ref, i, after, first, last):
    """The least k in [first, last) from which the render goes on as `after` does, or None."""
    stop = min(len(ref), i + last + len(after) - 1)
    if i + first + len(after) > stop:
        return None
    window = np.lib.stride_tricks.sliding_window_view(ref[i + first : stop], len(after))
    hits = np.nonzero(np.all(window == after, axis=1))[0]
    return int(first + hits[0]) if len(hits) else None


def locate(recording, part, around, reach):
    """Where the part lies in the recording, nearest `around` (where its first sample would be)
    and within `reach` of it: (the recording's sample, the part's sample) of the first short
    stretch of its sound found whole there, or None. A stretch from its first sound on is tried
    first; a break in it moves the search on."""
    rec = np.asarray(recording)
    ref = np.asarray(part)
    sounding = np.nonzero(ref)[0]
    if len(sounding) == 0:
        return None
    for first in range(int(sounding[0]), min(len(ref) - HEAD, int(sounding[0]) + RATE), HEAD):
        head = ref[first : first + HEAD]
        lo = max(0, around + first - reach)
        hi = min(len(rec) - HEAD, around + first + reach)
        if hi < lo:
            continue
        window = np.lib.stride_tricks.sliding_window_view(rec[lo : hi + HEAD], HEAD)
        hits = lo + np.nonzero(np.all(window == head, axis=1))[0]
        if len(hits):
            return int(hits[np.argmin(np.abs(hits - (around + first)))]), first
    return None


def walk(recording, part, found):
    """Walks the part through the recording from where `locate` found it. Returns the breaks
    as (render sample, silence in the recording, render samples skipped), and None with the
    render sample where the recording leaves the render other than by a silence or a jump. A part found
    only behind its first sound has a break there, of a length not known."""
    rec = np.asarray(recording)
    ref = np.asarray(part)
    at, i = found
    offset = at - i
    sounding = np.nonzero(ref)[0]
    breaks = []
    if i > sounding[0]:
        # Broken before the stretch it was found by: a silence there, or a jump.
        silence = int(np.count_nonzero(rec[max(0, at - (i - int(sounding[0]))) : at] == 0))
        breaks.append((int(sounding[0]), silence, silence))
    while i < len(ref):
        n = min(len(ref) - i, len(rec) - offset - i)
        if n <= 0:
            return None, i
        differ = np.nonzero(rec[offset + i : offset + i + n] != ref[i : i + n])[0]
        if len(differ) == 0:
            if n == len(ref) - i:
                return breaks, None
            return None, i + n
        i += int(differ[0])
        j = offset + i
        if rec[j] != 0:
            # Frames dropped without a silence: the render goes on further on.
            skipped = resumes(ref, i, rec[j : j + RESUME], 1, MOST_DROPPED)
            if skipped is None:
                return None, i
            breaks.append((i, 0, skipped))
            offset -= skipped
            i += skipped
            continue
        silence = 0
        while j + silence < len(rec) and rec[j + silence] == 0:
            silence += 1
        if i + silence >= len(ref):
            # The part ends in the silence: what it still had is lost or silent anyway.
            breaks.append((i, silence, len(ref) - i))
            return breaks, None
        skipped = resumes(ref, i, rec[j + silence : j + silence + RESUME], 0,
                          silence + MOST_DROPPED)
        if skipped is None:
            return None, i
        breaks.append((i, silence, skipped))
        offset += silence - skipped
        i += skipped
    return breaks, None


def shift(breaks, before=None):
    """How much later than the render the recording runs after the breaks (before the render's
    sample `before`, if given): the silence slipped in less what was lost."""
    return sum(s - k for i, s, k in breaks if before is None or i < before)
