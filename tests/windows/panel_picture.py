#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares a screenshot of the panel with its reference picture, equal apart from the glyphs:
every pixel outside the places where the panel shows text (panel_text_areas prints them from
the panel's own layout) must be the reference's exactly. The text itself is drawn by another
font engine under Windows, so only its places are left out, never a key's rings, a lamp, a
line or a plate. With a third picture's name, the differences are drawn into it, red on grey.

Usage: panel_picture.py SCREENSHOT.png REFERENCE.png AREAS.txt [DIFFERENCES.png]
"""
import subprocess
import sys

import numpy as np


def pixels(path):
    """The picture as rows of RGB values, through ImageMagick."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          check=True, timeout=60).stdout.split()
    width, height = int(size[0]), int(size[1])
    raw = subprocess.run(["convert", path, "-depth", "8", "rgb:-"], capture_output=True,
                         check=True, timeout=60).stdout
    return np.frombuffer(raw, dtype=np.uint8).reshape(height, width, 3)


def text_mask(shape, areas_text):
    mask = np.zeros(shape[:2], dtype=bool)
    for line in areas_text.splitlines():
        if line.strip():
            left, top, width, height = (int(v) for v in line.split())
            mask[max(0, top) : max(0, top + height), max(0, left) : max(0, left + width)] = True
    return mask


def main():
    shot, reference = pixels(sys.argv[1]), pixels(sys.argv[2])
    if shot.shape != reference.shape:
        print("FAIL the screenshot is %dx%d, the reference %dx%d"
              % (shot.shape[1], shot.shape[0], reference.shape[1], reference.shape[0]))
        return 1
    mask = text_mask(shot.shape, open(sys.argv[3]).read())
    differ = np.any(shot != reference, axis=2) & ~mask
    rows, columns = np.nonzero(differ)
    if len(sys.argv) > 4:
        picture = np.where(mask[..., None], 96, reference // 2 + 64).astype(np.uint8)
        picture[differ] = (255, 0, 0)
        subprocess.run(["convert", "-size", "%dx%d" % (shot.shape[1], shot.shape[0]), "-depth",
                        "8", "rgb:-", sys.argv[4]], input=picture.tobytes(), check=True,
                       timeout=60)
    compared = int(mask.size - np.count_nonzero(mask))
    if len(rows):
        print("FAIL %d of the %d pixels outside the text differ, first at %s" % (
            len(rows), compared, ", ".join("(%d, %d)" % (x, y)
                                           for y, x in list(zip(rows, columns))[:8])))
        return 1
    print("ok   the panel equals the reference apart from its text (%d pixels compared, %d "
          "left out)" % (compared, int(np.count_nonzero(mask))))
    return 0


if __name__ == "__main__":
    sys.exit(main())
