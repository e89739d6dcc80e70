#!/usr/bin/env bash
# A manual alarm through the real window and a real sound server: the keys clicked with
# xdotool, the sink recorded with parec, the call decoded and compared with the render tool.
# Usage: manual_alarm_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
render=$2
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"

start_xvfb
start_pulseaudio

run_case() { # name, kavtal.ini text, keys for the render tool, function key column or -, analysis
    local name=$1 ini=$2 keys=$3 function_column=$4 mode=$5
    echo "== $name"
    start_recording
    start_simulator "$simulator" "$ini"
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done  # 1 2 3 4 5
    [ "$function_column" = - ] || click_key "$function_column" 3
    click_key 0 3  # left Alarm key
    click_key 9 3  # right Alarm key: the release
    sleep 9
    stop_recording
    printf '%s' "$ini" >"$E2E_DIR/render.ini"
    "$render" --settings "$E2E_DIR/render.ini" --keys "$keys" "$E2E_DIR/render.wav" ||
        fail "marrekstal-render failed"
    python3 "$here/analyze_recording.py" "$E2E_DIR/recording.raw" "$E2E_DIR/render.wav" "$mode" ||
        fail "$name: the recording does not match"
    # Idle again: readiness and transmit lamps dark (silver fill inside their frame).
    lamp_dark() { [ "$(window_pixel $(($1 + 4)) $((32 + 4)))" = "192,192,192" ]; }
    wait_for 5 lamp_dark 104 || fail "$name: readiness lamp still lit ($(window_pixel 108 36))"
    wait_for 5 lamp_dark 224 || fail "$name: transmit lamp still lit ($(window_pixel 228 36))"
    stop_simulator
}

run_case "ZVEI, siren program F" "" "12345 F alarm" 4 zvei-double-tone
run_case "CCIR, wake call" $'[Einstellung]\r\nCCIR=1\r\nWeckruf=1\r\n' "12345 alarm" - ccir-wake-call
echo "2 passed, 0 failed"
