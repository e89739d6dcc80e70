#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the program's icon from the console's own look: the panel's grey plate with its raised
# edge, the code display above, a lit readiness lamp, and the red "Alarm" key that releases the
# call. The SVG is the source; the PNGs for the desktop's sizes are rendered from it by
# rsvg-convert (Debian package librsvg2-bin), which writes no date into them, so every run gives
# the same bytes.
#
# Windows' programs carry the same sizes in one icon.ico (each size a PNG in it, as Windows has
# read them since Vista).
#
#     tools/make_icon.sh            writes resources/icon/icon.svg, icon-SIZE.png and icon.ico
#     tools/make_icon.sh --check    remakes them in a temporary folder and compares
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
target=$here/../resources/icon
sizes=(16 32 48 64 128 256)
command -v rsvg-convert >/dev/null ||
    { echo "make_icon.sh: rsvg-convert (librsvg2-bin) fehlt" >&2; exit 1; }

check=false
if [ "${1:-}" = --check ]; then
    check=true
    out=$(mktemp -d /tmp/marrekstal-icon.XXXXXX)
    trap 'rm -rf "$out"' EXIT
else
    out=$target
    mkdir -p "$out"
fi

# 256 units square. The plate and the keys have the panel's bevel: light upper and left edges,
# dark lower and right ones. The colours are the panel's: silver, the key's red, the lamp's
# yellow, the display's grey.
cat >"$out/icon.svg" <<'SVG'
<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256">
  <title>Marrekstal Simulator</title>
  <rect x="12" y="20" width="232" height="216" rx="18" fill="#808080"/>
  <rect x="12" y="20" width="228" height="212" rx="18" fill="#ffffff"/>
  <rect x="16" y="24" width="224" height="208" rx="15" fill="#c0c0c0"/>
  <rect x="36" y="44" width="124" height="44" fill="#ffffff"/>
  <rect x="36" y="44" width="120" height="40" fill="#808080"/>
  <rect x="40" y="48" width="116" height="36" fill="#5a5a5a"/>
  <circle cx="202" cy="66" r="25" fill="#808080"/>
  <circle cx="202" cy="66" r="21" fill="#ffff00"/>
  <circle cx="195" cy="59" r="7" fill="#ffffb0"/>
  <rect x="36" y="112" width="184" height="104" fill="#000000"/>
  <rect x="36" y="112" width="180" height="100" fill="#ffffff"/>
  <rect x="40" y="116" width="176" height="96" fill="#800000"/>
  <rect x="40" y="116" width="172" height="92" fill="#ff0000"/>
  <rect x="40" y="116" width="172" height="6" fill="#ff8080"/>
</svg>
SVG

for size in "${sizes[@]}"; do
    rsvg-convert --width "$size" --height "$size" --format png \
        --output "$out/icon-$size.png" "$out/icon.svg"
done

python3 - "$out" "${sizes[@]}" <<'ICO'
import struct, sys
folder, sizes = sys.argv[1], [int(size) for size in sys.argv[2:]]
images = [open(f"{folder}/icon-{size}.png", "rb").read() for size in sizes]
# The header (reserved, type 1 for an icon, count), then one entry per image: width and height
# (0 for 256), no palette, reserved, 1 plane, 32 bits, its length and where it starts.
ico = struct.pack("<HHH", 0, 1, len(images))
offset = 6 + 16 * len(images)
for size, image in zip(sizes, images):
    side = 0 if size == 256 else size
    ico += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
open(f"{folder}/icon.ico", "wb").write(ico + b"".join(images))
ICO

if $check; then
    for name in icon.svg icon.ico "${sizes[@]/%/.png}"; do
        case $name in icon.*) ;; *) name=icon-$name ;; esac
        cmp -s "$out/$name" "$target/$name" ||
            { echo "make_icon.sh: $name ist nicht mehr, was das Skript macht" >&2; exit 1; }
    done
    echo "make_icon.sh: das Symbol ist, was das Skript macht"
fi
