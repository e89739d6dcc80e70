#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The settings dialog through the real window: opened from the popup menu, boxes ticked with
# real clicks, saved with "Schließen"; kavtal.ini then holds the sixteen keys in their order
# and the panel shows the new variant at once; the menu's "Schließen" ends the program with
# the dialog still open.
# Usage: settings_dialog_test.sh MARREKSTAL MARREKSTAL-RENDER
# With E2E_SCREENSHOTS=folder the screenshot of the dialog is kept there.
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
start_desktop

face() { window_pixel $(($(key_left "$1") + 5)) $(($(key_top "$2") + 5)); }
title='^Marrekstal Simulator - Einstellungen$'
dialog_shown() { xdotool search --onlyvisible --name "$title"; }
# A box of the dialog, by its top edge and left edge (the square's middle is clicked).
# The pause after each is the operator's own pace from box to box.
tick() { xdotool mousemove --window "$DIALOG" $(($2 + 6)) $(($1 + 7)) click 1; sleep 0.2; }
dialog_painted() { window_painted "$DIALOG"; }

start_simulator "$simulator" -
# The popup menu on the panel's free area, its first item "Einstellungen".
open_menu 300 20
xdotool key Down Return
wait_for 10 dialog_shown || fail "the settings dialog did not appear"
DIALOG=$(dialog_shown | head -n1)
MAIN=$WINDOW  # the geometry's shell form sets WINDOW too
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
main_x=$X main_y=$Y
eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
WINDOW=$MAIN
expect "dialog size" "${WIDTH}x${HEIGHT}" 400x266
expect "centred on the main window" "$X,$Y" "$((main_x + 100)),$((main_y + 51))"
wait_for 5 dialog_painted || fail "the settings dialog is not painted"
if [ -n "${E2E_SCREENSHOTS:-}" ]; then
    mkdir -p "$E2E_SCREENSHOTS"
    import -window "$DIALOG" "$E2E_SCREENSHOTS/settings_dialog.png"
fi

# The console stays usable while the dialog is open: five digits of the keypad's left column
# (the dialog covers the others) light the readiness lamp.
for key in "0 0" "0 1" "0 2" "0 0" "0 1"; do click_key $key; done
expect_soon "readiness lamp with the dialog open" 255,0,0 window_pixel 108 36

tick 61 16   # R7400/200 B4/H (Bayerische Ausführung)
tick 93 16   # R7400/400 (Zielwahlzusatz)
tick 109 16  # Schlüsselschalter
tick 140 16  # Probealarm
tick 172 16  # ABC-Alarm
tick 204 88  # 3 Sek. Warteschleife o. Weckruf (ticks Weckruf too)
test ! -e "$E2E_DIR/app/kavtal.ini" || fail "ticking wrote the file before Schließen"
xdotool mousemove --window "$DIALOG" 356 244 click 1  # Schließen
wait_for 10 bash -c "! xdotool search --onlyvisible --name '$title'" ||
    fail "the dialog did not hide after Schließen"

expected=$(printf '%s\r\n' '[Einstellung]' Bayern=1 Probe=1 Warnung=0 ABC=1 Weckruf=1 \
    Warteschleife=1 $'Schl\xfcssel=1' Durchsage=0 Entwarnung=0 R7400-200=0 Update=0 CCIR=0 \
    Vorkennung=0 R7400-400=1 R7400-100=0 ZielEditor=0 | od -An -tx1)
expect "kavtal.ini holds the sixteen keys in order" "$(od -An -tx1 <"$E2E_DIR/app/kavtal.ini")" \
    "$expected"
passed=$((passed + 1))

# The panel changed at once: 1200 wide for /400, the yellow K key, P and A uncovered, E covered.
wait_for 5 bash -c "xdotool getwindowgeometry '$WINDOW' | grep -q 'Geometry: 1200x369'" ||
    fail "the window did not widen to 1200: $(xdotool getwindowgeometry "$WINDOW")"
eval "$(xdotool getwindowgeometry --shell "$MAIN")"
# It grows on its right, and moves left as far as the 1280 px screen asks.
expect "the window on the screen" "$X,$Y" "$((main_x + 1200 > 1280 ? 1280 - 1200 : main_x)),$main_y"
expect_soon "K key" 255,255,0 face 6 3
expect "P key uncovered" "$(face 5 3)" 0,0,255
expect "A key uncovered" "$(face 7 3)" 0,0,255
expect "E key covered" "$(face 8 3)" 192,192,192
expect "bracket line of the Bavarian variant" "$(window_pixel 300 237)" 128,128,128
expect "the reset put the readiness lamp out" "$(window_pixel 108 36)" 192,192,192

# Shown again: the boxes as they were, without reading the file.
open_menu 300 20
xdotool key Down Return
wait_for 10 dialog_shown || fail "the settings dialog did not appear a second time"
DIALOG=$(dialog_shown | head -n1)
wait_for 5 dialog_painted || fail "the settings dialog is not painted the second time"
ticked() { # the square's middle is dark when ticked
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$DIALOG")"
    import -window root "$E2E_DIR/screen.png"
    convert "$E2E_DIR/screen.png" -crop "1x1+$((X + $2 + 5))+$((Y + $1 + 8))" -depth 8 txt:- |
        grep -q '#000000'
}
ticked 61 16 || fail "the Bavarian box is no longer ticked"
passed=$((passed + 1))
ticked 30 16 && fail "the /100 box is ticked"
passed=$((passed + 1))

# The menu's "Schließen" ends the program even while the dialog is still open.
close_from_menu 20 " with the dialog open"
expect "exit status after Schließen with the dialog open" "$CLOSED_STATUS" 0
stop_simulator
echo "$passed passed, 0 failed"
