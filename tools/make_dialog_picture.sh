#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the dialogs' background picture resources/pictures/dialog.jpg: a greyscale photograph
# look of 400 x 266, a mushroom-shaped siren on its mast at the lower right before a plain grey
# sky, framed by a thin dark border. Drawn by ImageMagick (Debian package imagemagick) from
# shapes and noise; repeatable, since the noise runs from a fixed seed and no date or profile
# is written into the file.
#
#     tools/make_dialog_picture.sh [OUTFILE]   (default: resources/pictures/dialog.jpg)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/../resources/pictures/dialog.jpg}
command -v convert >/dev/null || { echo "make_dialog_picture.sh: convert (imagemagick) is missing" >&2; exit 1; }

# Siren: the mast stands at x 330 and rises from the bottom edge to the housing; the housing
# is a short drum with the rotor's vent slots, the roof a flat dome with a dark rim beneath.
mast='fill gray22 rectangle 326,176 334,266  fill gray38 rectangle 326,176 328,266'
clamp='fill gray18 rectangle 318,196 342,202  fill gray18 rectangle 320,236 340,241'
drum='fill gray30 rectangle 303,148 357,177  fill gray44 rectangle 303,148 313,177'
slots='fill gray12 rectangle 309,153 312,172 rectangle 319,153 322,172 rectangle 329,153 332,172 rectangle 339,153 342,172 rectangle 349,153 351,172'
rim='fill gray16 ellipse 330,148 50,7 0,360'
dome='fill gray34 ellipse 330,147 50,25 180,360  fill gray46 ellipse 318,140 26,12 180,360'
knob='fill gray20 rectangle 327,117 333,123  fill gray20 ellipse 330,117 5,3 0,360'

convert -seed 4711 \
    -size 400x266 gradient:gray86-gray66 \
    \( -size 400x266 xc:gray50 -attenuate 0.5 +noise Gaussian -blur 0x14 -auto-level \
       -evaluate multiply 0.08 \) -compose plus -composite \
    -draw "$mast" -draw "$clamp" -draw "$drum" -draw "$slots" -draw "$rim" -draw "$dome" \
    -draw "$knob" \
    -blur 0x0.7 \
    -attenuate 0.25 +noise Gaussian \
    -shave 2x2 -bordercolor gray15 -border 2x2 \
    -colorspace Gray -type Grayscale -strip -quality 88 -sampling-factor 1x1 \
    "$out"
