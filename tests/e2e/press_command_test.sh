#!/usr/bin/env bash
# `marrekstal --press KEYS [--wait]` from a terminal without a display: exit 1 with no bus and
# with no simulator on it, 2 for keys it does not take, 0 once pressed; with --wait it prints
# each alarm and call and returns once the console rests, and exits 1 when the simulator ends
# on the way.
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
expect "no session bus: the message" "$(cat "$E2E_DIR/nobus.err")" "$no_simulator"

start_session_bus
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
run_press "$E2E_DIR/clear" "l" --wait
expect "keys that start nothing: --wait returns at once" "$PRESS_STATUS,$(cat "$E2E_DIR/clear")" "0,"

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

# A simulator that ends before it answers: its release brings up a message (no sound server),
# which holds the answer, and the program is ended meanwhile.
E2E_SDL_AUDIODRIVER=pulseaudio PULSE_SERVER="unix:$E2E_DIR/no-server.sock" \
    start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"
press "12345 alarm" >"$E2E_DIR/unanswered" 2>"$E2E_DIR/unanswered.err" &
client=$!
wait_for 10 has_message_box || fail "no message for the failed sound"
client_gives_up "no answer" "$E2E_DIR/unanswered.err" \
    "marrekstal: Der Marrekstal Simulator antwortet nicht."

echo "$passed passed, 0 failed"
