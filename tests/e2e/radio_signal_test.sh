#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The radio is never left keyed by an end from outside: SIGTERM, SIGINT and SIGHUP while an
# alarm keys the rig end the simulator, by that signal, and rigctld reports the rig unkeyed
# afterwards; so does an X server that goes away under the window.
# Usage: radio_signal_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
command -v rigctld >/dev/null || { echo "rigctld is missing (libhamlib-utils)"; exit 77; }

start_desktop
start_rigctld

# The limit keeps the radio keyed for the whole double tone, whatever the machine's pace.
radio_ini=$(printf '[Einstellung]\r\n[Funkgeraet]\r\nPTT=1\r\nArt=RIGCTLD\r\nAnschluss=%s\r\nVorlauf=150\r\nNachlauf=0\r\n' \
    "$RIGCTLD_ADDRESS")
release_f() { # 12345, F, both Alarm keys
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done
    click_key 4 3
    click_key 0 3
    click_key 9 3
}
rig_keyed() { [ "$(rig_ptt)" = 1 ]; }
simulator_ended() { ! kill -0 "$SIMULATOR_PID" 2>/dev/null; }

# Keys the rig with an alarm, ends the simulator with `kill -SIGNAL`, and checks the end.
ended_by() { # signal name, its number
    start_simulator "$simulator" "$radio_ini"
    release_f
    wait_for 10 rig_keyed || fail "SIG$1: the rig was not keyed"
    kill "-$1" "$(pgrep -P "$SIMULATOR_PID" -x marrekstal)"
    wait_for 10 simulator_ended || fail "SIG$1: the simulator did not end"
    local status=0
    wait "$SIMULATOR_PID" || status=$?
    local kept=() p
    for p in "${E2E_PIDS[@]}"; do [ "$p" = "$SIMULATOR_PID" ] || kept+=("$p"); done
    E2E_PIDS=("${kept[@]}")
    expect "SIG$1: the exit status" "$status" $((128 + $2))
    expect "SIG$1: the rig afterwards" "$(rig_ptt)" 0
}

echo "== SIGTERM, SIGINT and SIGHUP while keyed"
ended_by TERM 15
ended_by INT 2
ended_by HUP 1

echo "== the X server killed while keyed"
start_simulator "$simulator" "$radio_ini"
release_f
wait_for 10 rig_keyed || fail "the rig was not keyed"
pkill -KILL -P "$XVFB_LIMIT_PID" -x Xvfb
wait_for 5 simulator_ended || fail "the simulator did not end without its X server"
expect "the rig once the X server has gone" "$(rig_ptt)" 0

echo "$passed passed, 0 failed"
