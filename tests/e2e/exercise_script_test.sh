#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A trainer's script on the same desktop: three alarms sent to the running simulator with
# `marrekstal --press ... --wait`, one after the other. The panel lights each alarm as with the
# mouse, and each alarm at the sink equals the render sample by sample.
# Usage: exercise_script_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop bus
start_recording
start_simulator "$simulator" ""
wait_for 10 has_console_service || fail "the service is not on the bus"

keys="12345 F alarm"
transmitting() { ! lamp_dark 224; }
for alarm in 1 2 3; do
    env -u DISPLAY timeout 60 "$simulator" --press "$keys" --wait >"$E2E_DIR/alarm$alarm.out" &
    client=$!
    wait_for 5 transmitting || fail "alarm $alarm: the panel's transmit lamp does not light"
    wait "$client" || fail "alarm $alarm: marrekstal --press failed"
    expect "alarm $alarm: the panel at rest when the script goes on" "$(console_idle && echo idle)" idle
    # A pause between the alarms that no silence within an alarm reaches.
    record_for 2
done
stop_recording
[ -z "$(message_box)" ] || fail "a message box is open"

timeout 60 "$render" --keys "$keys" "$E2E_DIR/render.wav" || fail "marrekstal-render failed"
# The recording cut at its long silences, one piece for each alarm.
timeout 60 python3 - "$E2E_DIR/recording.raw" "$E2E_DIR/piece" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
samples = memoryview(data[: len(data) // 2 * 2]).cast("h")
gap = 22050 * 3 // 2
pieces, start, quiet = [], None, 0
for i, x in enumerate(samples):
    if x != 0:
        if start is None:
            start = i
        quiet = 0
    elif start is not None:
        quiet += 1
        if quiet >= gap:
            pieces.append((start, i - quiet + 1))
            start, quiet = None, 0
if start is not None:
    pieces.append((start, len(samples)))
for n, (a, b) in enumerate(pieces, 1):
    # From a little before each alarm: the call's first sample is 0.
    open("%s%d.raw" % (sys.argv[2], n), "wb").write(bytes(samples[max(a - 2205, 0) : b + 2205].cast("B")))
print(len(pieces))
PY
expect "three alarms at the sink" "$(ls "$E2E_DIR"/piece*.raw | wc -l)" 3
for alarm in 1 2 3; do
    timeout 120 python3 "$here/analyze_recording.py" "$E2E_DIR/piece$alarm.raw" "$E2E_DIR/render.wav" \
        zvei-double-tone || fail "alarm $alarm does not match the render"
    passed=$((passed + 1))
done
stop_simulator
echo "$passed passed, 0 failed"
