#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The sound system absent, killed, stopped and back again, with the real window and a real
# sound server (E2E_SOUND_SERVER, see services.sh) that the test starts, kills with SIGKILL,
# stops with SIGSTOP and starts again on the same socket: each time the operator gets the message
# once, the console returns to idle and takes input, and once the server is back the next
# release sounds.
# Usage: sound_failures_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_xvfb
# The server's socket, before any server listens on it.
export XDG_RUNTIME_DIR="$E2E_DIR/runtime" HOME="$E2E_DIR"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse.sock"
[ "${E2E_SOUND_SERVER:-pulseaudio}" != pipewire ] || export PULSE_SERVER="unix:$XDG_RUNTIME_DIR/pulse/native"

passed=0
pass() { echo "ok   $*"; passed=$((passed + 1)); }
code() { for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done; }  # 1 2 3 4 5
release() { click_key 0 3; click_key 9 3; }
ready() { ! lamp_dark 104; }
sending() { ! lamp_dark 224; }  # the call has started: the transmit lamp is lit
# The recording holds the call, read twice by the decoder.
heard_call() {
    [ "$(timeout 60 multimon-ng -q -t raw -a ZVEI1 "$E2E_DIR/recording.raw" 2>/dev/null |
        grep -cx 'ZVEI1: 12345')" -ge 2 ]
}
# Exactly one message box comes, it is dismissed, and no other follows for this alarm.
one_message() { # what, seconds to wait for it
    wait_for "$2" has_message_box || fail "$1: no message"
    timeout 20 import -window root "$E2E_DIR/message-$passed.png" 2>/dev/null || true
    dismiss_message || fail "$1: the message does not close"
}

echo "== no sound server at start"
start_simulator "$simulator" $'[Einstellung]\r\nF=1\r\n'
pass "the window comes up without a sound server"
code
wait_for 5 ready || fail "the code does not make the console ready"
release
one_message "release without a server" 5
wait_for 5 console_idle || fail "not idle after the message"
pass "a release shows the message and the console returns to idle"
code
wait_for 5 ready || fail "the console takes no input after the message"
pass "the console takes input again"

echo "== the server comes up: the next release sounds, without a restart"
start_sound_server
start_recording
release
wait_for 20 console_idle || fail "not idle after the alarm"
record_for 0.5
stop_recording
no_message_box || fail "a message after a good alarm"
heard_call || fail "the call is not heard once the server is there"
pass "the call sounds once the server is back"

echo "== the server killed during the call"
code
wait_for 5 ready || fail "not ready"
click_key 4 3  # F: a double tone would follow
release
wait_for 5 sending || fail "the call did not start"
kill -KILL "$SOUND_SERVER_PID"
killed_at=$SECONDS
one_message "server killed" 5
# The call ends, the wait, the double tone tried for 5 s, then idle: within 8 s of the kill.
wait_for 10 console_idle || fail "not idle after the killed server"
[ $((SECONDS - killed_at)) -le 9 ] || fail "idle only $((SECONDS - killed_at)) s after the kill"
no_message_box || fail "a second message for the same alarm"
pass "a killed server gives one message and the console returns to idle"
code
wait_for 5 ready || fail "the console takes no input after the killed server"
release
one_message "release while the server is gone" 5
wait_for 5 console_idle || fail "not idle"
pass "a release while the server is gone shows the message"

echo "== the server stands still (SIGSTOP) during the call, then goes on"
start_sound_server
start_recording
code
wait_for 5 ready || fail "not ready"
release
wait_for 5 sending || fail "the call did not start"
# Stopped once the call sounds at the sink, not when the console has begun it: a server that has
# just started renders ahead and takes a new stream's next sound only up to 2 s later.
wait_for 5 recording_holds_sound || fail "the call does not sound at the sink"
kill -STOP "$SOUND_SERVER_PID"
stopped_us=${EPOCHREALTIME/[.,]/}
one_message "server stopped" 6
# Counted in milliseconds, not whole seconds (just under 2 s read as 1). The 2 s run from when the
# card could have played the last period it took; a server that takes its sound on time took that
# period at most one period (46 ms) before the stop.
stalled_ms=$(((${EPOCHREALTIME/[.,]/} - stopped_us) / 1000))
[ "$stalled_ms" -ge $((2000 - 46)) ] || fail "a stall was declared after $stalled_ms ms, before 2 s"
wait_for 12 console_idle || fail "not idle while the server stands still"
no_message_box || fail "a second message for the same alarm"
pass "a stalled server counts as failed after 2 s ($stalled_ms ms after the stop), one message, idle again"
kill -CONT "$SOUND_SERVER_PID"
stop_recording
start_recording
code
wait_for 5 ready || fail "not ready"
release
wait_for 20 console_idle || fail "not idle after the alarm"
record_for 0.5
stop_recording
no_message_box || fail "a message after the server went on"
heard_call || fail "the call is not heard once the server goes on"
pass "the call sounds once the server goes on"

stop_simulator
echo "$passed passed, 0 failed"
