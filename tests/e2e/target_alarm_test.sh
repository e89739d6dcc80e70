#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A serial target alarm through the real window and a real sound server: two of three
# programmed target keys clicked with xdotool (the higher first), both Alarm keys, the sink
# recorded; the decoder must read both codes in ascending key order, twice each, and every
# sounding part must equal what marrekstal-render writes for the same keys.
# Usage: target_alarm_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the panel with its selected keys is kept there.
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop

# Key 5 (row 1, column 4): F; key 7 (row 1, column 6): not clicked; key 16 (row 2, column 5):
# kind 0, with the wake call off, so the render has only calls and the double tone.
ini=$'[Einstellung]\r\nWeckruf=0\r\n[KavTal]\r\nZiel5=24680\r\nDoppel5=1\r\nKlartext5=Wache\r\n'
ini+=$'Ziel7=11111\r\nDoppel7=1\r\nKlartext7=Nord\r\nZiel16=13579\r\nDoppel16=0\r\nKlartext16=Sued\r\n'

start_recording
start_simulator "$simulator" "$ini"
click_key 5 2  # key 16
click_key 4 1  # key 5
# Selected: red caption (text colour 255) on the key's face.
red_on() { # column row
    local x y
    x=$(key_left "$1") y=$(key_top "$2")
    import -window root "$E2E_DIR/selected.png"
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    convert "$E2E_DIR/selected.png" -crop "50x50+$((X + x))+$((Y + y))" -depth 8 txt:- |
        grep -ci '#FF0000' >/dev/null
}
wait_for 5 red_on 4 1 || fail "key 5 does not show selected"
wait_for 5 red_on 5 2 || fail "key 16 does not show selected"
red_on 6 1 && fail "key 7 shows selected without a click"
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$WINDOW" "$E2E_SCREENSHOTS/target_keys_selected.png"
fi
printf '%s' "$ini" >"$E2E_DIR/render.ini"
"$render" --settings "$E2E_DIR/render.ini" --keys "z16 z5 alarm" "$E2E_DIR/render.wav" ||
    fail "marrekstal-render failed"
click_key 0 3  # left Alarm key
click_key 9 3  # right Alarm key: the release
# Recorded for as long as the render sounds from the release, and a second more.
record_for "$(awk -v s="$(wav_seconds "$E2E_DIR/render.wav")" 'BEGIN { print s + 1 }')"
stop_recording
python3 "$here/analyze_serial_alarm.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" 24680 13579 ||
    fail "the recording does not match"

# Idle again, and the sent keys take a click once more.
lamp_dark() { [ "$(window_pixel $(($1 + 4)) $((32 + 4)))" = "192,192,192" ]; }
wait_for 5 lamp_dark 224 || fail "transmit lamp still lit"
click_key 4 1
wait_for 5 red_on 4 1 || fail "key 5 cannot be selected after the serial alarm"
stop_simulator
echo "1 passed, 0 failed"
