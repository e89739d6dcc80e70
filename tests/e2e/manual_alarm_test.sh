#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A manual alarm through the real window and a real sound server at its default settings: the
# keys clicked with xdotool, the sink recorded with parec, the call decoded, and every sounding
# part (call, double tone, wake call) compared with the render tool sample by sample, or fitted
# where the server runs at its own rate (E2E_SOUND_SERVER, E2E_SOUND_RATE: see services.sh).
# Usage: manual_alarm_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_desktop

run_case() { # name, kavtal.ini text, keys for the render tool, function key column or -, analysis
    local name=$1 ini=$2 keys=$3 function_column=$4 mode=$5
    echo "== $name"
    start_recording
    start_simulator "$simulator" "$ini"
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done  # 1 2 3 4 5
    [ "$function_column" = - ] || click_key "$function_column" 3
    click_key 0 3  # left Alarm key
    click_key 9 3  # right Alarm key: the release
    streams_at_least() { [ "$(server_streams)" -ge "$1" ]; }
    streams_none() { [ "$(server_streams)" -eq 0 ]; }
    wait_for 5 streams_at_least 1 || fail "$name: no server stream after the release"
    # Idle again once the sequence has ended (about 7 s), then the sink's last half second.
    wait_for 20 console_idle || fail "$name: not idle ($(window_pixel 108 36), $(window_pixel 228 36))"
    record_for 0.5
    stop_recording
    [ -z "$(message_box)" ] || fail "$name: a message box is open"
    printf '%s' "$ini" >"$E2E_DIR/render.ini"
    timeout 60 "$render" --settings "$E2E_DIR/render.ini" --keys "$keys" "$E2E_DIR/render.wav" ||
        fail "marrekstal-render failed"
    timeout 120 "$E2E_PYTHON" "$here/analyze_recording.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" \
        "$mode" "$(recording_comparison)" ||
        fail "$name: the recording does not match"
    # Idle means idle: the card rests, and the server has no stream of it left.
    wait_for 5 streams_none || fail "$name: the idle simulator keeps a server stream"
    stop_simulator
}

run_case "ZVEI, siren program F" "" "12345 F alarm" 4 zvei-double-tone
run_case "CCIR, wake call" $'[Einstellung]\r\nCCIR=1\r\nWeckruf=1\r\n' "12345 alarm" - ccir-wake-call
# A further tone system: 40 ms tones, the call in four buffers, then the device's wake call.
run_case "EEA, wake call" $'[Einstellung]\r\nTonsystem=EEA\r\nWeckruf=1\r\n' "12345 alarm" - eea-wake-call
echo "3 passed, 0 failed"
