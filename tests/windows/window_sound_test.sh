#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's window under Wine, with Xvfb and the test's PulseAudio null sink that
# Wine's own sound driver plays into: an alarm clicked on the panel sounds at the sink as the
# Linux render tool writes it for the same keys: the call decoded twice and timed, and the call
# and the after-call phase sample for sample, apart from the silences of the underflows that
# Wine's driver reports in its log. Wine keeps only 30 ms at the server whatever the program
# asks, so on a busy machine the server runs dry under it now and then, as it does under the
# smallest SDL program (bench/NOTES.md, "Silences under Wine"); any other break, a sample lost
# or changed, fails (tests/e2e/wine_breaks.py).
# Usage: window_sound_test.sh PORTABLE.zip MARREKSTAL-RENDER   (the Linux build's render tool)
set -euo pipefail
portable_zip=$(readlink -f "$1")
render=$(readlink -f "$2")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/portable_under_wine.sh"
# Wine's driver says in its log when the server ran dry and how much silence it slipped in.
export WINEDEBUG=-all,warn+pulse,trace+pulse
start_portable_under_wine "$portable_zip"

run_case() { # name, kavtal.ini text, keys for the render tool, function key column or -, analysis
    local name=$1 ini=$2 keys=$3 function_column=$4 mode=$5
    echo "== $name"
    printf '%s' "$ini" >"$(dirname "$program")/kavtal.ini"
    start_recording
    timeout 120 "$wine" "$program" >"$E2E_DIR/marrekstal.log" 2>&1 &
    disown $!  # ended with the prefix's wineserver
    wait_for 60 has_main_window || fail "$name: the window did not appear"
    WINDOW=$(main_window)
    painted() { [ "$(window_pixel 300 237)" != "0,0,0" ]; }
    wait_for 20 painted || fail "$name: the window is not painted"
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done  # 1 2 3 4 5
    [ "$function_column" = - ] || click_key "$function_column" 3
    click_key 0 3  # left Alarm key
    click_key 9 3  # right Alarm key: the release
    wait_for 20 console_idle || fail "$name: not idle"
    record_for 0.5
    stop_recording
    stop_wine
    # The X server lets the window go only once the ended program's connection is gone; the
    # next case must not find this window and click into it while it goes.
    no_main_window() { ! has_main_window; }
    wait_for 20 no_main_window || fail "$name: the window outlives its program"
    printf '%s' "$ini" >"$E2E_DIR/render.ini"
    timeout 60 "$render" --settings "$E2E_DIR/render.ini" --keys "$keys" "$E2E_DIR/render.wav" ||
        fail "marrekstal-render failed"
    timeout 120 /usr/bin/python3 "$root/tests/e2e/analyze_recording.py" "$E2E_DIR/recording.raw" \
        "$E2E_DIR/render.wav" "$mode" wine "$E2E_DIR/marrekstal.log" ||
        fail "$name: the recording does not match"
    passed=$((passed + 1))
}

run_case "ZVEI, siren program F" "" "12345 F alarm" 4 zvei-double-tone
run_case "CCIR, wake call" $'[Einstellung]\r\nCCIR=1\r\nWeckruf=1\r\n' "12345 alarm" - ccir-wake-call
echo "$passed passed, 0 failed"
