#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The comparison for a server that converts the rate: a render taken through a 48 kHz stereo
path and back (as a server and its recorder do) fits without a damaged block, and the same
recording with a hole of one sample cut into it (a sample lost, or one of silence slipped in)
is caught, in the call and in the double tone.

Usage: recording_fit_test.py MARREKSTAL-RENDER
"""
import os
import subprocess
import sys
import tempfile
import wave

import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import recording_fit  # noqa: E402

RATE = recording_fit.RATE
CALL = 28672  # the ZVEI call's samples
WAIT = 600 * RATE // 1000
LEAD = 3000  # the recording's silence before the call


def through_a_server(render_wav, folder):
    """The render as a 48 kHz stereo sink's monitor gives it back at 22050 Hz mono, a little
    quieter, within silence."""
    stereo = os.path.join(folder, "sink.wav")
    back = os.path.join(folder, "back.raw")
    subprocess.run(["sox", render_wav, "-r", "48000", "-c", "2", stereo], check=True, timeout=60)
    subprocess.run(["sox", stereo, "-r", str(RATE), "-c", "1", "-t", "raw", "-e", "signed",
                    "-b", "16", back], check=True, timeout=60)
    recorded = np.fromfile(back, dtype="<i2").astype(float) * 0.9
    return np.concatenate([np.zeros(LEAD), recorded, np.zeros(LEAD)])


def main():
    with tempfile.TemporaryDirectory() as folder:
        render_wav = os.path.join(folder, "render.wav")
        subprocess.run([sys.argv[1], "--keys", "12345 F alarm", render_wav], check=True,
                       timeout=60)
        with wave.open(render_wav) as w:
            render = np.frombuffer(w.readframes(w.getnframes()), dtype="<i2").astype(float)
        recording = through_a_server(render_wav, folder)
    failed = 0
    parts = [("the call", render[:CALL], LEAD), ("the double tone", render[CALL + WAIT:],
                                                  LEAD + CALL + WAIT)]
    for name, part, at in parts:
        middle = at + len(part) // 2
        cases = [("whole", recording, False),
                 ("one sample lost", np.delete(recording, middle), True),
                 ("one sample of silence slipped in", np.insert(recording, middle, 0.0), True)]
        for case, heard, hole in cases:
            delay, _, fitted = recording_fit.fit(heard, part, at, RATE // 5)
            bad = recording_fit.damaged_blocks(heard, fitted, delay, len(part))
            # Whole, the render is found where it was put; with a hole, nowhere fits it all.
            good = bool(bad) if hole else not bad and abs(delay - at) < 1
            failed += not good
            print("%s %s, %s: %d damaged blocks, at %+.2f samples" % (
                "ok  " if good else "FAIL", name, case, len(bad), delay - at))
    print("%d passed, %d failed" % (2 * 3 - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
