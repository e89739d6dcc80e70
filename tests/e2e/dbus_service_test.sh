#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The console's service on a session bus of the test's own: a key script through Press on the
# real program sounds at the sink exactly as the render tool writes it, State and the signals
# follow the alarm, bad keys press nothing, the key switch's lock and a message box hold for
# scripts as for the mouse, a second launch brings the first one's window forward, and without
# any bus the program runs as before without a word.
# Usage: dbus_service_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop bus

echo "== Press(\"12345 F alarm\"): the sound, State during and after"
start_recording
start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"
expect "State at rest" "$(state_value at_rest),$(state_value code),$(state_value alarm_running)" "true,'',false"
expect "State names the device's ZVEI" "$(state_value tone_system)" "'ZVEI1'"
timeout 60 gdbus monitor --session --dest de.marrekstal.Simulator --object-path /Console \
    >"$E2E_DIR/signals.log" 2>&1 &
monitor=$!
E2E_PIDS+=($monitor)
monitoring() { grep -q "is owned by" "$E2E_DIR/signals.log"; }
wait_for 10 monitoring || fail "gdbus monitor does not listen"
console_call Press "12345 F alarm" >/dev/null || fail "Press refused 12345 F alarm"
# A burst of calls from twenty callers while the alarm goes on air touches nothing of it.
flood=${E2E_BUS_FLOOD:-$(dirname "$simulator")/tests/e2e/bus_flood}
timeout 120 "$flood" state 20 15000 >"$E2E_DIR/flood.out" 2>&1 &
flooding=$!
E2E_PIDS+=($flooding)
transmitting() { [ "$(state_value transmit_lamp)" = true ]; }
wait_for 5 transmitting || fail "the transmit lamp does not light"
get_property() { # name: its value as busctl prints it
    timeout 10 busctl --address="$DBUS_SESSION_BUS_ADDRESS" get-property de.marrekstal.Simulator \
        /de/marrekstal/Simulator/Console de.marrekstal.Simulator.Console1 "$1"
}
expect "the properties during the alarm" "$(get_property Code),$(get_property AlarmRunning)" \
    's "12345",b true'
expect "State during the alarm" \
    "$(state_value alarm_running),$(state_value code),$(state_value letter),$(state_value readiness_lamp),$(state_value receive_lamp)" \
    "true,'12345','F',true,true"
resting() { [ "$(state_value at_rest)" = true ]; }
wait_for 20 resting || fail "the console does not come to rest"
expect "State after the alarm" \
    "$(state_value alarm_running),$(state_value code),$(state_value letter),$(state_value transmit_lamp),$(state_value readiness_lamp)" \
    "false,'','',false,false"
expect "the panel shows rest" "$(console_idle && echo idle)" idle
idle_signal() { grep -q "Console.Idle" "$E2E_DIR/signals.log"; }
wait_for 5 idle_signal || fail "no Idle signal"
stop_pid "$monitor"
expect "the signals in order" "$(grep -o 'Console\.[A-Za-z]* .*' "$E2E_DIR/signals.log" | tr '\n' '|')" \
    "Console.AlarmStarted (['12345'], 'F')|Console.CallSent ('12345',)|Console.Idle ()|"
# The transmit lamp as a property: on, then off.
expect "PropertiesChanged follows the transmit lamp" \
    "$(grep -o "'TransmitLamp': <[a-z]*>" "$E2E_DIR/signals.log" | tr '\n' '|')" \
    "'TransmitLamp': <true>|'TransmitLamp': <false>|"
expect "the properties at rest" "$(get_property Code),$(get_property AtRest)" 's "",b true'
wait "$flooding" || fail "the flood of State calls failed: $(cat "$E2E_DIR/flood.out")"
expect "every State call of the flood answered" "$(cat "$E2E_DIR/flood.out")" "ok 15000"
record_for 0.5
stop_recording
: >"$E2E_DIR/render.ini"
timeout 60 "$render" --settings "$E2E_DIR/render.ini" --keys "12345 F alarm" "$E2E_DIR/render.wav" ||
    fail "marrekstal-render failed"
timeout 120 python3 "$here/analyze_recording.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" \
    zvei-double-tone || fail "the recording does not match the render"
passed=$((passed + 1))

echo "== bad keys: refused with the parser's text, nothing pressed"
answer=$(console_call Press "123 quatsch" 2>&1) && fail "Press took bad keys: $answer"
expect "the error" "$(grep -o 'de\.marrekstal\.Simulator\.Error\.InvalidKeys: .*' <<<"$answer")" \
    "de.marrekstal.Simulator.Error.InvalidKeys: unbekannte Taste 'quatsch'"
expect "nothing typed" "$(state_value code)" "''"
# Eleven keys at an operator's pace: ten intervals of 150 ms before the answer.
started=$(date +%s%N)
console_call Press "12345 l 54321" >/dev/null || fail "Press refused 12345 l 54321"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
expect "eleven keys take at least 1500 ms ($elapsed_ms ms)" "$((elapsed_ms >= 1500))" 1
expect "the keys in their order" "$(state_value code)" "'54321'"
stop_simulator

echo "== the key switch locks scripts out as it locks out the mouse"
switch_and_target=$'[Einstellung]\r\nSchl\xfcssel=1\r\nTonsystem=EIA\r\n[KavTal]\r\nZiel5=55555\r\nDoppel5=1\r\nKlartext5=Nord\r\n'
start_simulator "$simulator" "$switch_and_target"
wait_for 10 has_console_service || fail "the service is not on the bus"
expect "State names a further tone system" "$(state_value tone_system)" "'EIA'"
console_call Press "123 schluessel 45" >/dev/null
expect "locked, the keypad takes no digit" "$(state_value locked),$(state_value code)" "true,'123'"
console_call Press "alarm s" >/dev/null
expect "locked, neither the Alarm keys nor the speak key" \
    "$(state_value alarm_running),$(state_value transmit_lamp)" "false,false"
console_call Press "schluessel 45" >/dev/null
expect "opened, the code complete" "$(state_value locked),$(state_value code),$(state_value readiness_lamp)" \
    "false,'12345',true"
console_call Press "l z5" >/dev/null
expect "a target key selected" "$(state_value targets),$(state_value code)" "[5],'55555'"
console_call Press "z5" >/dev/null
expect "and deselected" "$(state_value targets),$(state_value code)" "@ai [],''"
# While the popup menu is open a click would first close it: a script's key is not taken.
open_menu 300 100
answer=$(console_call Press "1") || fail "Press refused 1"
expect "a key while the popup menu is open: ignored" "$(grep -o "'ignored': <[^>]*>" <<<"$answer")" \
    "'ignored': <['Button1']>"
timeout 10 xdotool key Escape
menu_gone() { ! menu_shown; }
wait_for 10 menu_gone || fail "the popup menu does not close"
expect "nothing typed under the menu" "$(state_value code)" "''"

echo "== while a message box holds the program, a script's keys are not taken, as clicks are not"
stop_simulator
(
    export PULSE_SERVER="unix:$E2E_DIR/no-server.sock"  # the release's sound fails: a message
    start_simulator "$simulator" ""
    wait_for 10 has_console_service || fail "the service is not on the bus"
    timeout 60 gdbus monitor --session --dest de.marrekstal.Simulator --object-path /Console \
        >"$E2E_DIR/failed-signals.log" 2>&1 &
    E2E_PIDS+=($!)
    failed_monitor=$!
    wait_for 10 grep -q "is owned by" "$E2E_DIR/failed-signals.log" || fail "gdbus monitor does not listen"
    # Its answer comes while the message that its release brought up is open, and names it.
    release=$(console_call Press "12345 alarm") || fail "the release's Press failed"
    expect "the release's answer: the sound failed" "$(grep -o "'sound_failed': <[a-z]*>" <<<"$release")" \
        "'sound_failed': <true>"
    expect "the release's answer: its message" "$(grep -o "'message': <'Audio Out failed because:" <<<"$release")" \
        "'message': <'Audio Out failed because:"
    has_message_box || fail "no message for the failed sound"
    expect "the message as a property" "$(state_value message | cut -c1-26)" "'Audio Out failed because:"
    stop_pid "$failed_monitor"
    expect "a release whose sound fails: no alarm started, the failure told" \
        "$(grep -o 'Console\.[A-Za-z]*' "$E2E_DIR/failed-signals.log" | tr '\n' '|')" "Console.SoundFailed|"
    answer=$(console_call Press "123") || fail "Press refused 123"
    expect "keys under the message box: ignored" "$(grep -o "'ignored': <[^>]*>" <<<"$answer")" \
        "'ignored': <['Button1', 'Button2', 'Button3']>"
    expect "keys under the message box: nothing typed" "$(state_value code)" "''"
    console_call CloseMessage >/dev/null || fail "CloseMessage failed"
    wait_for 5 no_message_box || fail "CloseMessage does not close the message"
    expect "no message once it is closed" "$(state_value message)" "''"
    console_call Press "123" >/dev/null
    expect "keys once the message is closed" "$(state_value code)" "'123'"
    console_call Reset >/dev/null || fail "Reset failed"
    expect "Reset clears the display" "$(state_value code)" "''"
    stop_simulator
    echo "$passed" >"$E2E_DIR/passed"
)
passed=$(cat "$E2E_DIR/passed")
start_simulator "$simulator" "$switch_and_target"
wait_for 10 has_console_service || fail "the service is not on the bus"

echo "== a second launch brings the first one's window forward and ends"
first=$(pgrep -P "$SIMULATOR_PID" -x marrekstal)
owner() { console_call Press "" >/dev/null && timeout 10 gdbus call --session --dest org.freedesktop.DBus \
    --object-path /org/freedesktop/DBus --method org.freedesktop.DBus.GetConnectionUnixProcessID \
    de.marrekstal.Simulator | sed 's/^(uint32 //; s/,)$//'; }
# The first window under another (its info dialog): the second launch raises it above.
open_menu 300 100
timeout 10 xdotool key i
info_shown() { timeout 5 xdotool search --onlyvisible --name '^Marrekstal Simulator - Info$' >/dev/null; }
wait_for 10 info_shown || fail "the info dialog does not open"
# The simulator's window at the top of the screen's stack (xwininfo lists the top first).
topmost() { timeout 5 xwininfo -root -children | grep -m1 -o '"Marrekstal Simulator - [^"]*"'; }
expect "the info dialog above the console" "$(topmost)" '"Marrekstal Simulator - Info"'
mkdir -p "$E2E_DIR/second"
cp "$simulator" "$E2E_DIR/second/marrekstal"
second_status=0
SDL_AUDIODRIVER=dummy timeout 30 "$E2E_DIR/second/marrekstal" >"$E2E_DIR/second.log" 2>&1 || second_status=$?
expect "the second launch ends at once" "$second_status" 0
expect "the second launch says nothing" "$(cat "$E2E_DIR/second.log")" ""
expect_soon "the first window brought forward" '"Marrekstal Simulator - v2.7"' topmost
expect "one window" "$(timeout 5 xdotool search --onlyvisible --name '^Marrekstal Simulator - v2.7$' | wc -l)" 1
expect "the first instance keeps the name" "$(owner)" "$first"
console_call Press "l" >/dev/null
expect "the first still answers" "$(state_value code)" "''"
# Quit() ends it as the menu's "Schließen" does: at once, with exit 0 and without a word.
console_call Quit >/dev/null || fail "Quit failed"
wait_for 10 bash -c "! kill -0 $SIMULATOR_PID" || fail "the program still runs after Quit"
quit_status=0
wait "$SIMULATOR_PID" || quit_status=$?
expect "Quit: exit" "$quit_status" 0
expect "Quit: not a word" "$(grep -v '^QStandardPaths:' "$E2E_DIR/marrekstal.log")" ""

echo "== without a session bus the program runs as before, without a word"
(
    unset DBUS_SESSION_BUS_ADDRESS
    start_simulator "$simulator" ""
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done  # 1 2 3 4 5
    ready() { ! lamp_dark 104; }
    wait_for 5 ready || fail "no bus: the clicked code does not make the console ready"
    expect "no bus: the program runs" "$(kill -0 "$SIMULATOR_PID" && echo running)" running
    expect "no bus: not a word" "$(cat "$E2E_DIR/marrekstal.log")" ""
    stop_simulator
    echo "$passed" >"$E2E_DIR/passed"
)
passed=$(cat "$E2E_DIR/passed")

echo "$passed passed, 0 failed"
