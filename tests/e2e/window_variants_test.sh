#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The real window under Xvfb in the device variants that kavtal.ini selects: its size and
# place, and the keys, covers and plates that show, read off the screen by their colours.
# Usage: window_variants_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the screenshots of the window are kept there.
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
start_desktop

# A key's face: inside its two rings, off the caption.
face() { window_pixel $(($(key_left "$1") + 5)) $(($(key_top "$2") + 5)); }

shoot() {
    [ -n "${E2E_SCREENSHOTS:-}" ] || return 0
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$WINDOW" "$E2E_SCREENSHOTS/$1.png"
}

silver=192,192,192 blue=0,0,255 yellow=255,255,0 grey=128,128,128

echo "== no settings file: /300, 601 wide, centred, F the only function key"
start_simulator "$simulator" -
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
expect "size" "${WIDTH}x${HEIGHT}" 601x369
expect "centred" "$X,$Y" "$(((1280 - 601) / 2)),$(((1024 - 369) / 2))"
expect "F key" "$(face 4 3)" "$blue"
for column in 5 6 7 8; do expect "cover in column $column" "$(face "$column" 3)" "$silver"; done
expect "no bracket over the function keys" "$(window_pixel 300 237)" "$silver"
test ! -e "$E2E_DIR/app/kavtal.ini" || fail "reading created kavtal.ini"
shoot panel_300
stop_simulator

echo "== the /400 extension: 1200 wide"
start_simulator "$simulator" $'[Einstellung]\r\nR7400-400=1\r\nProbe=1\r\nWarnung=1\r\nABC=1\r\nEntwarnung=1\r\nSchl\xfcssel=1\r\n'
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
expect "size" "${WIDTH}x${HEIGHT}" 1200x369
for column in 4 5 6 7 8; do expect "function key in column $column" "$(face "$column" 3)" "$blue"; done
shoot panel_400
stop_simulator

echo "== Bavarian variant: the yellow K key and the bracket"
start_simulator "$simulator" $'[Einstellung]\r\nBayern=1\r\n'
expect "K key" "$(face 6 3)" "$yellow"
expect "bracket line" "$(window_pixel 300 237)" "$grey"
expect "target keys 5 to 10 hidden" "$(face 5 1)" "$silver"
shoot panel_bayern
stop_simulator

echo "$passed passed, 0 failed"
