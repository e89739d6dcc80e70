#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The panel as a screen reader and the keyboard alone reach it, on the real accessibility stack:
# at-spi2-core's bus and registry on the run's own session bus, read with pyatspi. The tree holds
# every control of the base model and of the /400 variant with role, name and state, as the
# tables say; an alarm composed and released through the keys' press actions, and one made with
# Tab and Space alone, sound at the sink as the render tool writes them; the display's text and
# the lamps' and keys' states are told as they change; a locked panel's keys do not take a press;
# the menu opens by Shift+F10; and a settings box ticked through its action is saved.
# Usage: accessibility_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

# Debian's own interpreter, which holds pyatspi.
reader() { timeout 60 /usr/bin/python3 "$here/atspi_reader.py" "$@"; }
panel_title='Marrekstal Simulator - v2.7'
settings_title='Marrekstal Simulator - Einstellungen'

start_desktop reader

# What the reader hears of the panel, against a table; the difference on failure.
expect_tree() { # table, what
    reader tree "$panel_title" >"$E2E_DIR/tree.txt" || fail "the reader cannot read the panel"
    diff -u "$here/$1" "$E2E_DIR/tree.txt" >"$E2E_DIR/tree.diff" ||
        fail "$2 does not read as $1: $(cat "$E2E_DIR/tree.diff")"
    passed=$((passed + 1))
}
# One line of the tree: role|name|description|states of the control of that name.
tree_line() {
    local tree
    tree=$(reader tree "$panel_title") && grep -F -m1 "|$1|" <<<"$tree"
}
# What the reader heard of one source (name or description): the texts inserted, as
# "offset:text", or the new values of one state, as 1 or 0.
heard_text() { # source
    awk -F'|' -v source="$1" '$1 == "object:text-changed:insert" && ($2 == source || $3 == source) \
        { printf "%s%s:%s", sep, $4, $5; sep = " " }' "$E2E_DIR/heard.txt"
}
heard_state() { # state, source
    awk -F'|' -v type="object:state-changed:$1" -v source="$2" \
        '$1 == type && ($2 == source || $3 == source) { printf "%s%s", sep, $4; sep = " " }' \
        "$E2E_DIR/heard.txt"
}
# The alarm that just sounded equals the render of the same keys.
expect_alarm_as_rendered() { # what
    wait_for 30 console_idle || fail "$1: the console did not come back to rest"
    record_for 0.5
    stop_recording
    python3 "$here/analyze_recording.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" \
        zvei-double-tone || fail "$1 does not sound as the render"
    passed=$((passed + 1))
}

"$render" --keys "12345 F alarm" "$E2E_DIR/render.wav" || fail "marrekstal-render failed"
# The base model, with its key switch.
base_ini=$'[Einstellung]\r\nSchl\xfcssel=1\r\n'

echo "== the base model's tree"
start_recording
start_simulator "$simulator" "$base_ini"
expect_tree accessible_panel_base.txt "the base model"
echo "ok"

echo "== an alarm through the press actions, its changes told"
reader listen "$panel_title" 1 1 2 3 4 5 >"$E2E_DIR/heard.txt" || fail "the reader could not press the digits"
expect "the digits the display tells" "$(heard_text Rufnummer)" "0:1 1:2 2:3 3:4 4:5"
# Each picture of the lamp and of its twin on the second panel tells it.
expect "the readiness lamp tells it is lit" \
    "$(heard_state checked 'Alarm freigegeben: an' | tr ' ' '\n' | sort -u)" 1
expect "the readiness lamp reads lit" "$(tree_line 'Alarm freigegeben: an')" \
    "image|Alarm freigegeben: an||checked,sensitive"
expect "the left Alarm key takes a press" "$(heard_state sensitive 'linke Alarmtaste')" 1
expect "the right Alarm key takes a press" "$(heard_state sensitive 'rechte Alarmtaste')" 1
reader listen "$panel_title" 0.5 "F – Feueralarm" >"$E2E_DIR/heard.txt" || fail "the reader could not press F"
expect "the F key" "$(heard_state checked 'F – Feueralarm')" 1
expect "the program display" "$(heard_text Alarmprogramm)" "0:F"
reader press "$panel_title" "Alarm@linke Alarmtaste" "Alarm@rechte Alarmtaste" ||
    fail "the reader could not press the Alarm keys"
expect_alarm_as_rendered "the alarm by press actions"
echo "ok"

echo "== a locked panel's keys take no press"
reader press "$panel_title" "Schlüsselschalter" || fail "the reader could not turn the key switch"
expect_soon "the key switch" "push button|Schlüsselschalter|gesperrt|checked,sensitive,focusable" \
    tree_line "Schlüsselschalter"
expect "the key 1" "$(tree_line 1)" "push button|1||focusable"
expect "a target key" "$(tree_line 'Zieltaste 5')" "push button|Zieltaste 5||focusable"
reader press "$panel_title" "Schlüsselschalter" || fail "the reader could not open the panel"
expect_soon "the key 1 again" "push button|1||sensitive,focusable" tree_line 1
echo "ok"

echo "== the keyboard alone: Tab and Space, the menu by Shift+F10"
start_recording
xdotool windowfocus "$WINDOW" 2>/dev/null || true
xdotool mousemove --window "$WINDOW" 300 12 click 1
focused() { [ "$(xdotool getwindowfocus)" = "$WINDOW" ]; }
wait_for 5 focused || fail "the window does not have the keyboard"
# The key switch, then the keypad row by row; the speak key ends the first row. The reader
# follows the focus.
xdotool key --delay 80 Tab Tab
expect_soon "the focus after two Tabs" "push button|1||sensitive,focusable,focused" tree_line 1
xdotool key --delay 80 space Tab space Tab space Tab Tab space Tab space
expect_soon "the code typed by Tab and Space" "label|12345|Rufnummer|sensitive" tree_line 12345
# Back to the F key past the start of the order, then to the left Alarm key and on to the right.
xdotool key --delay 80 shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab \
    shift+Tab
timeout 20 import -window root "$E2E_DIR/focus.png" 2>/dev/null || true
xdotool key --delay 80 space shift+Tab shift+Tab shift+Tab space Tab Tab Tab Tab space
expect_alarm_as_rendered "the alarm by the keyboard alone"
xdotool key shift+F10
wait_for 10 menu_shown || fail "Shift+F10 did not open the popup menu"
xdotool key s
wait_for 10 bash -c "! kill -0 $SIMULATOR_PID" || fail "the program still runs after Schließen"
echo "ok"

echo "== the /400 variant's tree, and a settings box ticked by its action"
start_simulator "$simulator" $'[Einstellung]\r\nR7400-400=1\r\nProbe=0\r\nWarnung=1\r\nABC=1\r\nEntwarnung=1\r\nSchl\xfcssel=1\r\n'
expect_tree accessible_panel_400.txt "the /400 variant"
xdotool windowfocus "$WINDOW" 2>/dev/null || true
xdotool mousemove --window "$WINDOW" 300 12 click 1
wait_for 5 focused || fail "the window does not have the keyboard"
xdotool key shift+F10
wait_for 10 menu_shown || fail "Shift+F10 did not open the popup menu"
xdotool key e
reader listen "$settings_title" 0.5 "Probealarm" >"$E2E_DIR/heard.txt" ||
    fail "the reader could not tick Probealarm"
expect "the box tells its tick" "$(heard_state checked Probealarm)" 1
reader press "$settings_title" "Schließen" || fail "the reader could not close the settings"
saved() { grep -q $'^Probe=1\r$' "$E2E_DIR/app/kavtal.ini"; }
wait_for 10 saved || fail "the file does not hold the ticked box: $(cat -A "$E2E_DIR/app/kavtal.ini")"
passed=$((passed + 1))
expect_soon "the P key, fitted" "push button|P – Probealarm||focusable" tree_line "P – Probealarm"
stop_simulator
echo "ok"
echo "$passed passed, 0 failed"
