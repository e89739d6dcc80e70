#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A rigctld that misbehaves never holds up the program or an alarm: for each of six (garbage,
# RPRT -1, no answer, answers 2 s late, hangs up at the first command, never reads) the console
# answers on the bus within 1 s of its window, each of two alarms sounds and is told once, within
# 2 s of its release, and "Schließen" ends the program within 2 s; the real rig behind the late
# one is left unkeyed.
# Usage: radio_fakes_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
need_tools sox multimon-ng
command -v rigctld >/dev/null || { echo "rigctld is missing (libhamlib-utils)"; exit 77; }

start_desktop bus
start_rigctld

now() { date +%s.%N; }
ms_since() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%d", (b - a) * 1000 }'; }
release_f() { # 12345, F, both Alarm keys
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done
    click_key 4 3
    click_key 0 3
    click_key 9 3
}
decoded() { sox -t raw -r 22050 -e signed -b 16 -c 1 "$E2E_DIR/recording.raw" -t raw - |
    multimon-ng -q -t raw -a ZVEI1 - 2>/dev/null | grep -c 'ZVEI1: 12345' || true; }
simulator_ended() { ! kill -0 "$SIMULATOR_PID" 2>/dev/null; }

start_fake() { # kind
    rm -f "$E2E_DIR/fake.port"
    timeout "$E2E_LIMIT" python3 -u "$here/fake_rigctld.py" "$1" "$E2E_DIR/fake.port" "$RIGCTLD_PORT" \
        2>"$E2E_DIR/fake.log" &
    FAKE_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/fake.port" || fail "$1: the fake rigctld did not start"
    FAKE_ADDRESS="127.0.0.1:$(head -n1 "$E2E_DIR/fake.port")"
}

against_fake() { # kind, what it does
    local kind=$1 shown waited release released told closing closed
    echo "== a rigctld that $2"
    start_fake "$kind"
    start_recording
    launch_simulator "$simulator" "$(printf '[Einstellung]\r\n[Funkgeraet]\r\nPTT=1\r\nArt=RIGCTLD\r\nAnschluss=%s\r\n' "$FAKE_ADDRESS")"
    wait_for 30 has_main_window || fail "$kind: the window did not appear"
    shown=$(now)
    # The console takes its callers at once, the radio's opening under way or not.
    wait_for 5 has_console_service || fail "$kind: the console's service did not answer"
    waited=$(ms_since "$shown")
    [ "$waited" -le 1000 ] || fail "$kind: the console answered $waited ms after its window"
    passed=$((passed + 1))
    WINDOW=$(main_window)
    painted() { [ "$(window_pixel 300 237)" != "0,0,0" ]; }
    wait_for 10 painted || fail "$kind: the window is not painted"
    for release in 1 2; do
        release_f
        released=$(now)
        wait_for 5 has_message_box || fail "$kind: no message for alarm $release"
        told=$(ms_since "$released")
        [ "$told" -le 2000 ] || fail "$kind: the message came $told ms after the release"
        case "$(state_value message)" in
            "'Das Funkgerät kann nicht getastet werden: rigctld unter $FAKE_ADDRESS"*) ;;
            *) fail "$kind: the message says $(state_value message)" ;;
        esac
        dismiss_message || fail "$kind: the message does not close"
        wait_for 30 console_idle || fail "$kind: not idle after the alarm"
        no_message_box || fail "$kind: a second message for the same alarm"
        passed=$((passed + 1))
    done
    record_for 0.5
    stop_recording
    expect "$kind: calls decoded" "$(decoded)" 4
    open_menu 300 20
    closing=$(now)
    timeout 10 xdotool key s
    wait_for 10 simulator_ended || fail "$kind: the program still runs after Schließen"
    closed=$(ms_since "$closing")
    [ "$closed" -le 2000 ] || fail "$kind: Schließen took $closed ms"
    wait "$SIMULATOR_PID" || true
    passed=$((passed + 1))
    expect "$kind: the real rig afterwards" "$(rig_ptt)" 0
    stop_pid "$FAKE_PID"
}

against_fake garbage "answers garbage"
against_fake refuses "answers RPRT -1"
against_fake silent "never answers"
against_fake late "answers 2 s late"
against_fake hangs-up "hangs up at the first command"
against_fake deaf "accepts and never reads"

echo "$passed passed, 0 failed"
