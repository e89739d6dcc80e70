#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A paste into the target key editor through the real window and the X server's clipboard: ten
# digits copied from the list's text line and pasted over the address keep their first five,
# and exactly those reach kavtal.ini.
# Usage: editor_paste_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop

start_simulator "$simulator" $'[Einstellung]\r\nZielEditor=1\r\n'
click_key 6 1  # key 7, never programmed: both fields hold "0"
editor_shown() { xwininfo -root -tree | grep ' 400x266+' | grep -q -v 'has no name'; }
wait_for 10 editor_shown || fail "the editor did not appear"
editor=$(xwininfo -root -tree | grep ' 400x266+' | grep -v 'has no name' | awk '{print $1}' | head -n1)

# Into the list's text line, which takes any length, and from there onto the clipboard.
timeout 10 xdotool mousemove --window "$editor" $((164 + 10)) $((80 + 10)) click 1
timeout 10 xdotool key --clearmodifiers ctrl+a
timeout 10 xdotool type --delay 30 1234567890
timeout 10 xdotool key --clearmodifiers ctrl+a ctrl+c
# Over the whole address.
timeout 10 xdotool mousemove --window "$editor" $((32 + 10)) $((80 + 10)) click 1
timeout 10 xdotool key --clearmodifiers ctrl+a ctrl+v
timeout 10 xdotool mousemove --window "$editor" $((320 + 36)) $((232 + 12)) click 1  # Schließen

printf '%s' $'[Einstellung]\r\nZielEditor=1\r\n[KavTal]\r\nZiel7=12345\r\nKlartext7=0\r\n' >"$E2E_DIR/expected.ini"
saved() { cmp -s "$E2E_DIR/app/kavtal.ini" "$E2E_DIR/expected.ini"; }
wait_for 10 saved || {
    od -c "$E2E_DIR/app/kavtal.ini" | tail -n 8 >&2
    fail "kavtal.ini does not hold the first five pasted digits"
}
stop_simulator
echo "1 passed, 0 failed"
