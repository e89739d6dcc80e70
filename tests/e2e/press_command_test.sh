#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# `marrekstal --press KEYS [--wait]` from a terminal without a display: exit 1 with no bus and
# with no simulator on it, 2 for keys it does not parse, 3 for keys the console did not take,
# 4 for a message a key brought up, 0 once pressed; with --wait it prints its own alarm and each
# call and returns once the console rests, and exits 1 when the simulator ends on the way.
# Usage: press_command_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

# The client as a terminal, a cron job or ssh runs it: no display.
press() { env -u DISPLAY timeout 60 "$simulator" --press "$@"; }
run_press() { # output file, arguments...: the client's exit status in PRESS_STATUS
    local out=$1; shift
    PRESS_STATUS=0
    press "$@" >"$out" 2>"$out.err" || PRESS_STATUS=$?
}
no_simulator="marrekstal: Kein laufender Marrekstal Simulator gefunden."

run_press "$E2E_DIR/nobus" "12345 alarm"
expect "no session bus: exit" "$PRESS_STATUS" 1
expect "no session bus: the message" "$(cat "$E2E_DIR/nobus.err")" \
    "marrekstal: Kein Sitzungsbus: kein laufender Marrekstal Simulator zu erreichen."

# The bus as a desktop session has it, in the user's own runtime folder.
start_session_bus runtime
run_press "$E2E_DIR/none" "12345 alarm"
expect "no simulator on the bus: exit" "$PRESS_STATUS" 1
expect "no simulator on the bus: the message" "$(cat "$E2E_DIR/none.err")" "$no_simulator"
run_press "$E2E_DIR/bad" "12345 quatsch"
expect "bad keys: exit" "$PRESS_STATUS" 2
expect "bad keys: the parser's text" "$(cat "$E2E_DIR/bad.err")" "marrekstal: unbekannte Taste 'quatsch'"

start_xvfb
E2E_SDL_AUDIODRIVER=dummy
start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"

run_press "$E2E_DIR/code" "12345"
expect "pressed: exit" "$PRESS_STATUS" 0
expect "pressed: on the display" "$(state_value code)" "'12345'"
run_press "$E2E_DIR/clear" "l 1 l" --wait
expect "keys that start nothing: --wait returns at once" "$PRESS_STATUS,$(cat "$E2E_DIR/clear")" "0,"

# Keys the console does not take: on a fresh install no target key is programmed, and a
# release without a code starts nothing.
run_press "$E2E_DIR/ignored" "z5 z7 alarm" --wait
expect "an ignored script: exit" "$PRESS_STATUS,$(cat "$E2E_DIR/ignored")" "3,"
expect "an ignored script: the message" "$(cat "$E2E_DIR/ignored.err")" \
    "marrekstal: Das Pult hat keine der Tasten genommen: z5 z7 alarm"

# Two clients 0.3 s apart: the first's alarm is its own; the second's keys fall into it and
# are not taken, and it says so instead of taking the first one's alarm for its own.
press "12345 F alarm" --wait >"$E2E_DIR/first" 2>"$E2E_DIR/first.err" &
first=$!
sleep 0.3
run_press "$E2E_DIR/second" "54321 F alarm" --wait
first_status=0
wait "$first" || first_status=$?
expect "the first client: its alarm" "$first_status,$(tr '\n' '|' <"$E2E_DIR/first")" \
    "0,Alarm: 12345 (F)|Ruf gesendet: 12345|"
expect "the second client: its keys not taken" "$PRESS_STATUS,$(tr '\n' '|' <"$E2E_DIR/second")" "3,"
expect "the second client: it says so" "$(cat "$E2E_DIR/second.err")" \
    "marrekstal: Das Pult hat keine der Tasten genommen: 54321 F alarm"
resting() { [ "$(state_value at_rest)" = true ]; }
wait_for 20 resting || fail "the console does not come to rest"

# A call that wants no answer, as dbus-send sends it without --print-reply, is pressed too
# once the bus has said whose it is (here from a sender that stays a second).
flood=${E2E_BUS_FLOOD:-$(dirname "$simulator")/tests/e2e/bus_flood}
timeout 10 "$flood" oneway "l 13" 1 || fail "the call without an answer was not sent"
expect_soon "a call without an answer: pressed" "'13'" state_value code
# Senders that leave at once, as dbus-send and busctl do, are gone before the bus can say whose
# they were; on a bus that no other user can reach they are the user's. Each while the service
# is busy with a flood of calls, and once from a sender that is surely gone first: while the
# simulator stands still.
timeout 120 "$flood" state 8 20000 >"$E2E_DIR/flood.out" 2>&1 &
flooding=$!
E2E_PIDS+=($flooding)
one_way() { # dbus-send|busctl, keys
    if [ "$1" = dbus-send ]; then
        timeout 10 dbus-send --session --type=method_call --dest=de.marrekstal.Simulator /Console \
            de.marrekstal.Simulator.Console.Press string:"$2"
    else
        timeout 10 busctl --user --expect-reply=no call de.marrekstal.Simulator /Console \
            de.marrekstal.Simulator.Console Press s "$2"
    fi
}
for digit in 1 2 3 4 5 6 7 8 9 0; do
    for sender in dbus-send busctl; do
        one_way "$sender" "l $digit" || fail "$sender did not send"
        expect_soon "a call from $sender that leaves at once: pressed" "'$digit'" state_value code
    done
done
wait "$flooding" || fail "the flood of State calls failed: $(cat "$E2E_DIR/flood.out")"
simulator_itself=$(pgrep -P "$SIMULATOR_PID" -x marrekstal)
kill -STOP "$simulator_itself"
one_way dbus-send "l 7"
kill -CONT "$simulator_itself"
expect_soon "a call from a sender gone before the simulator went on: pressed" "'7'" state_value code
press "l" >/dev/null

# Two alarms one after the other, each waited for: the second is taken only at rest.
for code in 12345 54321; do
    started=$SECONDS
    run_press "$E2E_DIR/alarm" "$code F alarm" --wait
    expect "--wait $code: exit" "$PRESS_STATUS" 0
    expect "--wait $code: each alarm and call" "$(tr '\n' '|' <"$E2E_DIR/alarm")" \
        "Alarm: $code (F)|Ruf gesendet: $code|"
    expect "--wait $code: returns at rest" "$(state_value at_rest)" true
    # The call, the wait and the 5 s double tone: about 6.9 s after the release.
    expect "--wait $code: returns after the double tone" "$((SECONDS - started >= 6))" 1
done

# Ends the simulator while the client $client still waits for it: the client gives up with
# exit 1 and the message it is expected to print on stderr.
client_gives_up() { # what, stderr file, message
    stop_simulator
    PRESS_STATUS=0
    wait "$client" || PRESS_STATUS=$?
    expect "$1: exit" "$PRESS_STATUS" 1
    expect "$1: the message" "$(cat "$2")" "$3"
}

press "12345 F alarm" --wait >"$E2E_DIR/ended" 2>"$E2E_DIR/ended.err" &
client=$!
ringing() { [ "$(state_value alarm_running)" = true ]; }
wait_for 10 ringing || fail "the alarm did not start"
client_gives_up "the simulator ends on the way" "$E2E_DIR/ended.err" \
    "marrekstal: Der Marrekstal Simulator wurde beendet, bevor das Pult ruhte."

# A release whose sound fails brings up a message (no sound server): the client tells the
# failure while the message is open, with an exit code of its own.
E2E_SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$E2E_DIR/no-server.sock" \
    start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"
run_press "$E2E_DIR/failed" "12345 alarm" --wait
expect "a failed sound: exit" "$PRESS_STATUS" 5
grep -q "^marrekstal: Der Ton des Alarms ist ausgefallen: Audio Out failed because: " "$E2E_DIR/failed.err" ||
    fail "a failed sound: the message: $(cat "$E2E_DIR/failed.err")"
has_message_box || fail "no message for the failed sound"
# Keys while the message is open are not taken.
run_press "$E2E_DIR/held" "123"
expect "keys under a message: exit" "$PRESS_STATUS" 3
dismiss_message || fail "the message does not close"
# A key that brings up a message of its own (the speak key's clip cannot play): exit 4, the
# message said.
run_press "$E2E_DIR/speak" "s" --wait
expect "a key's message: exit" "$PRESS_STATUS" 4
expect "a key's message: said" "$(cat "$E2E_DIR/speak.err")" \
    'marrekstal: Der Simulator meldet: Der Klang "funk" kann nicht abgespielt werden.'
dismiss_message || fail "the speak key's message does not close"
stop_simulator

echo "$passed passed, 0 failed"
