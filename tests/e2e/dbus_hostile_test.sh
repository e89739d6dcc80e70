#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The console's service under hostile callers: scripts far too long, control characters, bytes
# that are not UTF-8, thousands of calls in a row and calls of many megabytes leave the program
# alive, the console usable and every refusal in words.
# Usage: dbus_hostile_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
need_tools dbus-send

start_xvfb
start_session_bus
E2E_SDL_AUDIODRIVER=dummy
start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"
alive() { kill -0 "$SIMULATOR_PID" && has_console_service && no_message_box; }
refusal() { # keys: the error gdbus reports
    local answer
    answer=$(console_call Press "$1" 2>&1) && fail "Press took: $(head -c 80 <<<"$1")"
    grep -o 'de\.marrekstal\.Simulator\.Error\.[A-Za-z]*: .*' <<<"$answer"
}

long=$(head -c 100000 /dev/zero | tr '\0' 1)
expect "100 000 characters" "$(refusal "$long")" \
    "de.marrekstal.Simulator.Error.InvalidKeys: die Tastenfolge ist zu lang: höchstens 4096 Zeichen"
many=$(printf '1 %.0s' $(seq 2000))
expect "2000 keys" "$(refusal "$many")" \
    "de.marrekstal.Simulator.Error.InvalidKeys: zu viele Tasten (2000): höchstens 100 in einem Aufruf"
# A terminal's escape sequence comes back escaped, never as the sequence itself.
expect "control characters" "$(refusal $'\e[31mrot')" \
    "de.marrekstal.Simulator.Error.InvalidKeys: unbekannte Taste '\\x1b[31mrot'"
expect "nothing pressed by any of them" "$(state_value code)" "''"

# Bytes that are not UTF-8 never reach the program: the bus refuses them before it does.
timeout 10 dbus-send --session --print-reply --dest=de.marrekstal.Simulator /Console \
    de.marrekstal.Simulator.Console.Press string:$'12\xff\xfe345' >/dev/null 2>&1 &&
    fail "the bus carried bytes that are not UTF-8"
alive || fail "the program is gone after bytes that are not UTF-8"
passed=$((passed + 1))

# A thousand refused calls one after the other, each answered.
for i in $(seq 1000); do
    timeout 10 dbus-send --session --print-reply --dest=de.marrekstal.Simulator /Console \
        de.marrekstal.Simulator.Console.Press string:"x$i" >/dev/null 2>&1 && fail "call $i was taken"
done
alive || fail "the program is gone after a thousand refused calls"
passed=$((passed + 1))

# Two thousand scripts sent without waiting for their answers (their senders gone before the
# console can ask who they were): the console still answers at once.
for i in $(seq 2000); do
    dbus-send --session --type=method_call --dest=de.marrekstal.Simulator /Console \
        de.marrekstal.Simulator.Console.Press string:"l"
done
alive || fail "the program is gone after two thousand scripts"
expect "State answers while the keys are pressed" "$(state_value at_rest)" true
passed=$((passed + 1))
# A script without keys answers once all before it are pressed.
E2E_CALL_LIMIT=60 console_call Press "" >/dev/null || fail "the flood is not pressed within a minute"
# This bus's socket lies in /tmp, open to every user: a sender gone before the bus said whose it
# was (here for sure: it leaves while the simulator stands still) may have been another's, and
# its keys are not pressed.
console_call Press "l" >/dev/null
simulator_itself=$(pgrep -P "$SIMULATOR_PID" -x marrekstal)
kill -STOP "$simulator_itself"
timeout 10 dbus-send --session --type=method_call --dest=de.marrekstal.Simulator /Console \
    de.marrekstal.Simulator.Console.Press string:"1"
kill -CONT "$simulator_itself"
console_call Press "" >/dev/null
expect "a sender of unknown user on a bus others can reach: nothing pressed" "$(state_value code)" "''"

# Two scripts of the most keys a call may hold fill what may wait; the next is refused in
# words, and the console takes keys again once they are pressed.
# Each filler waits until the bus has handed it to the console, so that the next comes after it.
hundred=$(printf 'l %.0s' $(seq 100))
timeout "$E2E_LIMIT" dbus-monitor --session "type='method_call',member='Press'" >"$E2E_DIR/press.monitor" 2>&1 &
E2E_PIDS+=($!)
wait_for 10 test -s "$E2E_DIR/press.monitor" || fail "dbus-monitor did not start"
fillers_delivered() { [ "$(grep -cF "string \"$hundred\"" "$E2E_DIR/press.monitor")" -ge "$1" ]; }
for filler in 1 2; do
    E2E_CALL_LIMIT=60 console_call Press "$hundred" >/dev/null &
    E2E_PIDS+=($!)
    wait_for 10 fillers_delivered "$filler" || fail "filler $filler did not reach the console"
done
# (How many still wait depends on how far the console has got with them.)
expect "what may wait is full" "$(refusal "1234512345" | sed 's/noch [0-9]* Tasten/noch N Tasten/')" \
    "de.marrekstal.Simulator.Error.Busy: das Pult hat noch N Tasten zu drücken; später noch einmal"
E2E_CALL_LIMIT=60 console_call Press "" >/dev/null || fail "the full queue is not pressed within a minute"
console_call Press "12345" >/dev/null || fail "the console takes no script after the flood"
expect "usable after the flood" "$(state_value code),$(state_value readiness_lamp)" "'12345',true"
alive || fail "the program is gone at the end"

# Far more bytes than may wait, in one call and in many calls sent without waiting: each is
# refused as busy, and meanwhile the panel takes clicks and the service answers others.
flood=${E2E_BUS_FLOOD:-$(dirname "$simulator")/tests/e2e/bus_flood}
console_call Press "l" >/dev/null
for load in "68000000 1" "1000000 150"; do
    # shellcheck disable=SC2086
    timeout 300 "$flood" press $load >"$E2E_DIR/flood.out" 2>"$E2E_DIR/flood.err" &
    flooding=$!
    E2E_PIDS+=($flooding)
    click_key 0 0  # 1
    expect_soon "a click while $load bytes arrive" "'1'" state_value code
    console_call Press "l" >/dev/null || fail "no Press answered while $load bytes arrive"
    wait "$flooding" || fail "the flood of $load failed: $(cat "$E2E_DIR/flood.err")"
    expect "$load bytes: refused as busy" "$(cat "$E2E_DIR/flood.out")" \
        "de.marrekstal.Simulator.Error.Busy ${load#* }"
    alive || fail "the program is gone after $load bytes"
done
expect "the floods leave the program without a word" "$(grep -v '^QStandardPaths:' "$E2E_DIR/marrekstal.log")" ""

stop_simulator

# A bus set up to let every user in: the service still answers only its own user. Switching
# to another user takes root; without it this case cannot be made to happen here.
if [ "$(id -u)" -eq 0 ]; then
    cat >"$E2E_DIR/open-bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$E2E_DIR</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    chmod 755 "$E2E_DIR"
    timeout "$E2E_LIMIT" dbus-daemon --config-file="$E2E_DIR/open-bus.conf" --nofork \
        --print-address=3 3>"$E2E_DIR/open-bus.address" >"$E2E_DIR/open-bus.log" 2>&1 &
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/open-bus.address" || fail "the open bus did not start"
    DBUS_SESSION_BUS_ADDRESS=$(head -n1 "$E2E_DIR/open-bus.address")
    start_simulator "$simulator" ""
    wait_for 10 has_console_service || fail "the service is not on the open bus"
    as_nobody() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }
    for method in "Press 12345" State; do
        # shellcheck disable=SC2086
        answer=$(as_nobody timeout 30 gdbus call --session --dest de.marrekstal.Simulator \
            --object-path /Console --method de.marrekstal.Simulator.Console.$method 2>&1) &&
            fail "another user's $method was answered: $answer"
        expect "another user's ${method% *}" "$(grep -o 'org\.freedesktop\.DBus\.Error\.AccessDenied: .*' <<<"$answer")" \
            "org.freedesktop.DBus.Error.AccessDenied: Nur der Benutzer des Simulators bedient sein Pult."
    done
    # The same without waiting for an answer, from a sender that leaves at once.
    as_nobody timeout 10 dbus-send --session --type=method_call --dest=de.marrekstal.Simulator \
        /Console de.marrekstal.Simulator.Console.Press string:"12345"
    console_call Press "" >/dev/null
    expect "nothing pressed for another user" "$(state_value code)" "''"
    stop_simulator
else
    echo "(not root: another user's call is not tried)"
fi
echo "$passed passed, 0 failed"
