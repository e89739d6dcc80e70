#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The key switch through the real window: locked, the keypad refuses clicks and the padlock is
# red; opened, the padlock is grey and the keypad takes the code again.
# Usage: settings_key_switch_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the screenshot of the locked panel is kept there.
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
start_desktop

key_switch() { xdotool mousemove --window "$WINDOW" 553 57 click 1; }
padlock() { window_pixel 548 61; }  # inside the padlock's body
readiness() { window_pixel 108 36; }
type_code() { for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done; }

start_simulator "$simulator" $'[Einstellung]\r\nSchl\xfcssel=1\r\nProbe=1\r\n'
expect "open at start: grey padlock" "$(padlock)" 128,128,128

key_switch
expect_soon "locked: red padlock" 255,0,0 padlock
type_code
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$WINDOW" "$E2E_SCREENSHOTS/panel_locked.png"
fi

# The window takes its clicks in order: once the padlock shows the switch open again, the
# clicks on the locked keypad before it have been taken.
key_switch
expect_soon "open again: grey padlock" 128,128,128 padlock
expect "the locked keypad refused the clicks, and opening typed nothing" "$(readiness)" 192,192,192
type_code
expect_soon "the keypad takes the code again" 255,0,0 readiness

# Locking a ready console leaves it ready, with the Alarm keys refusing the release.
key_switch
expect_soon "locked while ready: red padlock" 255,0,0 padlock
expect "locked while ready: the lamp stays" "$(readiness)" 255,0,0
click_key 0 3
click_key 9 3
# Opened again after the two Alarm keys: a release they had made would have disabled the window,
# and the switch would stay locked.
key_switch
expect_soon "open after the Alarm keys: grey padlock" 128,128,128 padlock
expect "no call: the transmit lamp stays dark" "$(window_pixel 228 36)" 192,192,192
stop_simulator
echo "$passed passed, 0 failed"
