#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The comparison of a panel's screenshot with its reference: other glyphs pass; one pixel
changed beside the text (a key's ring, a plate), or a picture of another size, fails.

Usage: panel_picture_test.py PANEL_TEXT_AREAS REFERENCE.png
"""
import os
import subprocess
import sys
import tempfile

import numpy as np

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
import panel_picture  # noqa: E402


def saved(picture, path):
    subprocess.run(["convert", "-size", "%dx%d" % (picture.shape[1], picture.shape[0]),
                    "-depth", "8", "rgb:-", path], input=picture.tobytes(), check=True,
                   timeout=60)
    return path


def main():
    areas_tool, reference_path = sys.argv[1], sys.argv[2]
    reference = panel_picture.pixels(reference_path)
    failed = 0
    with tempfile.TemporaryDirectory() as folder:
        areas = os.path.join(folder, "areas.txt")
        with open(areas, "w") as out:
            subprocess.run([areas_tool], stdout=out, check=True, timeout=60)
        mask = panel_picture.text_mask(reference.shape, open(areas).read())
        other_glyphs = reference.copy()
        other_glyphs[mask] = 255 - other_glyphs[mask]
        # The keypad's 1 lies at (24, 88), its caption's place inside its rings from (28, 92).
        ring = reference.copy()
        ring[89, 25] = (0, 0, 0) if tuple(ring[89, 25]) != (0, 0, 0) else (255, 255, 255)
        cases = [("the reference itself", reference, True),
                 ("other glyphs", other_glyphs, True),
                 ("one pixel of the keypad's 1 changed in its ring", ring, False),
                 ("a picture a column narrower", reference[:, :-1].copy(), False)]
        for name, picture, equal in cases:
            shot = saved(picture, os.path.join(folder, "shot.png"))
            result = subprocess.run([sys.executable, os.path.join(here, "panel_picture.py"),
                                     shot, reference_path, areas], capture_output=True,
                                    text=True, timeout=120)
            good = (result.returncode == 0) == equal
            failed += not good
            print("%s  %s: %s" % ("ok  " if good else "FAIL", name, result.stdout.strip()))
        failed += not mask[92, 28] or mask[89, 25]
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
