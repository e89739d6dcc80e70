#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The comparison under Wine: a recording whose only breaks are of the kinds Wine's driver makes
(silence slipped in, the server's silence over what it dropped, frames dropped from a full
buffer) equals the render apart from them, each counted, and passes only where Wine's log
accounts for every one; a sample changed is caught whatever the log says.

Usage: wine_breaks_test.py MARREKSTAL-RENDER
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wine_breaks  # noqa: E402

RATE = wine_breaks.RATE
CALL = 28672  # the ZVEI call's samples
WAIT = 600 * RATE // 1000
LEAD = 3000  # the recording's silence before the call
IN_CALL = LEAD + 5000  # within the call's second tone
IN_DOUBLE_TONE = LEAD + CALL + WAIT + 40000


def slipped_in(rec, at, n):
    return np.insert(rec, at, np.zeros(n, dtype=rec.dtype))


def ran_dry(rec, at, silent, dropped):
    """The server plays `silent` samples of silence where the sound was, of which it drops
    `dropped` (the rest follows the silence)."""
    return np.concatenate([rec[:at], np.zeros(silent, dtype=rec.dtype), rec[at + dropped :]])


def changed(rec, at):
    rec = rec.copy()
    rec[at] += 1
    return rec


def main():
    with tempfile.TemporaryDirectory() as folder:
        render_wav = os.path.join(folder, "render.wav")
        subprocess.run([sys.argv[1], "--keys", "12345 F alarm", render_wav], check=True,
                       timeout=60)
        with wave.open(render_wav) as w:
            render = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(np.int32)
    recording = np.concatenate([np.zeros(LEAD, dtype=np.int32), render,
                                np.zeros(RATE // 2, dtype=np.int32)])
    parts = [render[:CALL], render[CALL + WAIT :]]
    starts = [LEAD, LEAD + CALL + WAIT]
    # (case, recording, breaks counted in the call and the double tone, or None: caught
    # whatever Wine's log says; a recording with breaks passes only where the log reports them)
    cases = [
        ("whole", recording, [0, 0]),
        ("Wine slips in 15 ms of silence within the call", slipped_in(recording, IN_CALL, 331),
         [1, 0]),
        ("the server runs dry in the double tone, and Wine slips in silence after it",
         slipped_in(ran_dry(recording, IN_DOUBLE_TONE, 100, 100), IN_DOUBLE_TONE + 100, 50),
         [0, 1]),
        ("the server runs dry right at the call's first sound",
         ran_dry(recording, LEAD + 1, 40, 40), [1, 0]),
        ("silence slipped in before the double tone only delays it",
         slipped_in(recording, LEAD + CALL + 100, 331), [0, 0]),
        ("one sample of silence slipped in", slipped_in(recording, IN_DOUBLE_TONE, 1), [0, 1]),
        ("one sample lost in the call", np.delete(recording, IN_CALL), [1, 0]),
        ("Wine drops 221 frames in the double tone",
         np.delete(recording, range(IN_DOUBLE_TONE, IN_DOUBLE_TONE + 221)), [0, 1]),
        ("the server drops more than its silence is long", ran_dry(recording, IN_CALL, 34, 64),
         [1, 0]),
        ("frames dropped 5 ms before the server's silence",
         slipped_in(np.delete(recording, range(IN_CALL, IN_CALL + 21)), IN_CALL + 110, 220),
         [1, 0]),
        ("one sample changed in the double tone", changed(recording, IN_DOUBLE_TONE), None),
    ]
    failed = 0
    for case, heard, expected in cases:
        counted, all_breaks = [], []
        for part, start in zip(parts, starts):
            found = wine_breaks.locate(heard, part, start, RATE // 10)
            breaks, _ = wine_breaks.walk(heard, part, found) if found else (None, None)
            counted.append(None if breaks is None else len(breaks))
            all_breaks += breaks or []
        if expected is None:
            good = None in counted
        else:
            # Breaks that lie together are one, and a report of Wine's must stand for each.
            ones = sum(e > 0 for e in expected)
            good = (None not in counted and wine_breaks.explained(all_breaks, ones, 0)
                    and wine_breaks.explained(all_breaks, 0, ones)
                    and (ones == 0 or not wine_breaks.explained(all_breaks, ones - 1, 0)))
        failed += not good
        print("%s  %s: breaks %s" % ("ok  " if good else "FAIL", case, counted))
    log = ("0100:trace:pulse:dump_attr maxlength: 2648\n"
           "0114:trace:pulse:pulse_write held: 1136, avail: 0\n"
           "011c:trace:pulse:pulse_write held: 5296, avail: 0\n"
           "0114:warn:pulse:pulse_underflow_callback 0x7f54bc00e5f0: Underflow\n"
           "0114:trace:pulse:pulse_write prebuffering 331 frames of silence\n"
           "0114:trace:pulse:pulse_write held: 2020, avail: 2208\n"
           "0114:warn:pulse:pulse_underflow_callback 0x7f54bc00e5f0: Underflow\n"
           "0114:trace:pulse:pulse_write prebuffering 47 frames of silence\n")
    reports = wine_breaks.wine_reports(log)
    failed += reports != (2, 378, 1)
    print("%s  Wine's log: %s underflows, %s frames slipped in, buffer full %s times" % (
        "ok  " if reports == (2, 378, 1) else "FAIL", *reports))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
