#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the four stored clips in resources/clips/: the announcement "eins" (espeak-ng, a male
# German voice near 150 Hz, over a steady noise floor), the radio sound "funk", the hold "stille"
# and the pager wake call "weck". Needs espeak-ng, sox and python3 (Debian packages espeak-ng,
# sox, python3). Repeatable: sox runs with its fixed seed (-R) and without dither (-D), espeak-ng
# has no randomness, and tools/clip_assemble.py sets lengths and levels exactly; another version
# of espeak-ng may speak slightly differently, and the script stops if the voice no longer fits.
#
#     tools/make_clips.sh [OUTDIR]        (default: resources/clips beside this folder)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
out=${1:-$here/../resources/clips}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for tool in espeak-ng sox python3; do
    command -v "$tool" >/dev/null || { echo "make_clips.sh: $tool is missing" >&2; exit 1; }
done

# The announcement of the control centre. A narrow pitch range keeps the voice between 130 and
# 165 Hz; the speed makes it last about 7.3 s once its pauses are shortened.
text='Achtung, Durchsage der Leitstelle. Brand in einem Wohnhaus, Hauptstraße zwölf. Löschzug Marrekstal bitte ausrücken.'
espeak-ng -m -v de+m3 -p 90 -s 150 -w "$work/speech.wav" \
    "<speak><prosody range=\"low\">$text</prosody></speak>"
# As a receiver passes it: nothing above 4.5 kHz, which also softens the synthesizer's clicks.
sox -R -D "$work/speech.wav" "$work/voice.wav" vol 0.8 sinc -4500

# Noise beds as raw signed 16-bit mono, kept well inside the scale; clip_assemble.py sets
# their levels.
raw=(-R -D -n -c 1 -b 16 -e signed-integer -t raw)
sox "${raw[@]}" -r 22050 "$work/hiss22.raw" synth 8 whitenoise vol 0.25 sinc 80-9000
sox "${raw[@]}" -r 44100 "$work/rush44.raw" synth 1 whitenoise vol 0.25 sinc 150-7000
sox "${raw[@]}" -r 44100 "$work/floor44.raw" synth 15 whitenoise vol 0.25 sinc 20-16000

python3 "$here/clip_assemble.py" "$work" "$out"
