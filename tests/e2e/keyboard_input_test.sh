#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The computer keyboard and the mouse on the real window, with real X events from xdotool:
# keypad digits enter the code, top-row digits nothing, Esc clears; F presses the F key and
# both Ctrl keys release the alarm, which the sink hears as the render tool writes it; a drag on
# the panel moves the window by the pointer's path, a press on a key does not; the popup menu's
# "Schließen" ends the program. Under a window manager the system's own move carries the
# window, and the keys work after it.
# Usage: keyboard_input_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
need_tools openbox xprop

start_desktop

# The readiness lamp's fill, and the black pixels of the code display (none when it is empty).
readiness() { window_pixel 108 36; }
ready() { [ "$(readiness)" = "255,0,0" ]; }
not_ready() { [ "$(readiness)" = "192,192,192" ]; }
display_ink() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    import -window root "$E2E_DIR/screen.png"
    convert "$E2E_DIR/screen.png" -crop "100x37+$((X + 322))+$((Y + 58))" -depth 8 txt:- |
        grep -c '#000000' || true
}
display_empty() { [ "$(display_ink)" -eq 0 ]; }
display_shows() { [ "$(display_ink)" -gt 0 ]; }
# The F key is down when its outer ring's top edge is black.
f_key_down() { [ "$(window_pixel $(($(key_left 4) + 25)) "$(key_top 3)")" = "0,0,0" ]; }
window_at() {
    local x y
    eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
    echo "$X,$Y"
}
# Where the window must be after a drag by 30,55 from $1.
dragged_from() { echo "$((${1%,*} + 30)),$((${1#*,} + 55))"; }

# Drags the panel's top plate by 40,30 and then -10,25; the pause between the steps is the
# operator's hand moving.
drag_panel() { # pause
    xdotool mousemove --window "$WINDOW" 300 12 mousedown 1
    sleep "$1"
    xdotool mousemove_relative -- 40 30
    sleep "$1"
    xdotool mousemove_relative -- -10 25
    sleep "$1"
    xdotool mouseup 1
}

start_recording
start_simulator "$simulator" ""
xdotool windowfocus "$WINDOW" 2>/dev/null || true
xdotool mousemove --window "$WINDOW" 300 12 click 1
focused() { [ "$(xdotool getwindowfocus)" = "$WINDOW" ]; }
wait_for 5 focused || fail "the window does not have the keyboard"

echo "== digits: the top row enters nothing, the keypad enters the code, Esc clears"
# The window takes its keys in order: once the first keypad digit shows, the top-row digits
# before it have been taken, and five of them would have made the console ready.
xdotool key --delay 60 1 2 3 4 5 KP_1
wait_for 5 display_shows || fail "the first keypad digit does not show"
not_ready || fail "top-row digits made the console ready ($(readiness))"
xdotool key --delay 60 KP_2 KP_3 KP_4 KP_5
wait_for 5 ready || fail "five keypad digits did not make the console ready ($(readiness))"
xdotool key Escape
wait_for 5 not_ready || fail "Esc did not clear ($(readiness))"
display_empty || fail "Esc left the display full"
echo "ok"

echo "== F and both Ctrl keys: the call, then the double tone"
xdotool key --delay 60 KP_1 KP_2 KP_3 KP_4 KP_5
wait_for 5 ready || fail "not ready for the alarm"
xdotool key f
wait_for 5 f_key_down || fail "F did not press the F key"
# The pauses are the operator's hands: the second Ctrl key a moment after the first, both held.
xdotool keydown Control_L
sleep 0.2
xdotool keydown Control_R
sleep 0.3
xdotool keyup Control_R keyup Control_L
# The call, the wait and the double tone, then the lamps dark again.
wait_for 30 console_idle || fail "the console did not come back to rest"
record_for 0.5
stop_recording
"$render" --keys "12345 F alarm" "$E2E_DIR/render.wav" || fail "marrekstal-render failed"
python3 "$here/analyze_recording.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" \
    zvei-double-tone || fail "the keyboard's alarm does not sound as the render"

echo "== the window moves with a drag on the panel, not with a key"
before=$(window_at)
drag_panel 0.1
expect_soon "a drag by 30,55 from $before" "$(dragged_from "$before")" window_at
after=$(window_at)
# A press on a key dragged as far: that the window stays shows only by waiting, as long as
# the operator's hand takes.
xdotool mousemove --window "$WINDOW" $(($(key_left 2) + 25)) $(($(key_top 3) + 25)) mousedown 1
sleep 0.1
xdotool mousemove_relative -- 30 30
sleep 0.1
xdotool mouseup 1
sleep 0.3
[ "$(window_at)" = "$after" ] || fail "a press on a key moved the window to $(window_at)"
echo "ok"

echo "== the menu's Schließen ends the program"
close_from_menu 12 ""
[ "$CLOSED_STATUS" -eq 0 ] || fail "the program ended with status $CLOSED_STATUS"
echo "ok"

echo "== under a window manager: the system's move, and the keys work after it"
HOME="$E2E_DIR" openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
E2E_PIDS+=($!)
wait_for 20 xprop -root _NET_SUPPORTING_WM_CHECK || fail "openbox did not start"
# openbox announces itself a moment before it takes the map requests over, and a window mapped
# in between is never shown. It is ready once a window of its own, mapped after that, shows.
probe_shown() { timeout 5 xdotool search --onlyvisible --name '^wm-probe$' >/dev/null; }
wm_ready() {
    timeout 5 xmessage -name wm-probe -title wm-probe probe >/dev/null 2>&1 &
    local probe=$! shown=1
    wait_for 2 probe_shown && shown=0
    kill "$probe" 2>/dev/null
    wait "$probe" 2>/dev/null
    return $shown
}
wait_for 20 wm_ready || fail "openbox shows no window"
start_simulator "$simulator" ""
before=$(window_at)
drag_panel 0.2
expect_soon "the window manager's move by 30,55 from $before" "$(dragged_from "$before")" window_at
xdotool key --delay 60 KP_1 KP_2 KP_3 KP_4 KP_5
wait_for 5 ready || fail "after the move the keypad enters nothing ($(readiness))"
stop_simulator
echo "ok"
echo "5 passed, 0 failed"
