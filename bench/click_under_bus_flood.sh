#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# How soon the console takes a click while a caller of the bus floods its service, against the
# target of 100 ms: the real window under Xvfb, on a session bus of this run, a key clicked every
# 200 ms with xdotool while one caller sends a Press of 68 MB, then 150 pipelined Presses of
# 1 MB (each refused as busy), and the same clicks with no caller at all, side by side. A click's
# time runs from just before xdotool starts to the moment the key's release reached the console
# (the probe's stopwatch, on the same steady clock); xdotool's own run is printed beside it, as
# the part of the time that is the sender's.
# Usage: bench/click_under_bus_flood.sh [build directory] [clicks per load]
set -euo pipefail
build=${1:-build/default}
clicks=${2:-20}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/services.sh" "$build/marrekstal"
flood=$build/tests/e2e/bus_flood

start_xvfb
start_session_bus runtime
E2E_SDL_AUDIODRIVER=dummy
start_simulator "$build/bench/release_latency_probe" ""
wait_for 10 has_console_service || fail "the service is not on the bus"
x=$(($(key_left 0) + 25)) y=$(($(key_top 0) + 25))  # the keypad's 1

# Clicks the key `clicks` times, 200 ms apart, and prints "start end" of each xdotool run on
# the steady clock; with a load, only while its caller still sends.
click_series() { # label [flood pid]
    python3 - "$WINDOW" "$x" "$y" "$clicks" "${2:-}" <<'PY' >>"$E2E_DIR/clicks.$1"
import os, subprocess, sys, time
window, x, y, count, flooding = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), sys.argv[5]
for _ in range(count):
    if flooding and not os.path.exists("/proc/" + flooding):
        break
    start = time.monotonic()
    subprocess.run(["timeout", "10", "xdotool", "mousemove", "--window", window, x, y, "click", "1"],
                   check=True)
    print("%.6f %.6f" % (start, time.monotonic()), flush=True)
    time.sleep(0.2)
PY
}

report() { # series, label
    python3 - "$2" "$E2E_DIR/clicks.$1" "$E2E_DIR/marrekstal.log" <<'PY'
import bisect, statistics, sys
label, clicks_file, log = sys.argv[1:]
clicks = [tuple(map(float, line.split())) for line in open(clicks_file)]
taken = sorted(float(t) for k, t in (l.split() for l in open(log) if l.count(" ") == 1)
               if k == "click_Button1")
delays, sender = [], []
for start, end in clicks:
    i = bisect.bisect_left(taken, start)
    # The console's release for this click: the first after its start, before the next's.
    if i < len(taken) and taken[i] - start < 10:
        delays.append((taken[i] - start) * 1000)
        sender.append((end - start) * 1000)
if not delays:
    print("%-26s no click reached the console" % label)
    sys.exit(1)
print("%-26s %3d clicks  console took it after median %6.1f ms, max %6.1f ms  "
      "(xdotool's own run: median %5.1f ms)  within 100 ms: %d of %d"
      % (label, len(delays), statistics.median(delays), max(delays), statistics.median(sender),
         sum(d <= 100 for d in delays), len(delays)))
PY
}

click_series idle
report idle "no caller"
# A flood lasts about a second: it is sent again until the clicks meanwhile are as many.
for load in "68000000 1" "1000000 150"; do
    name=${load/ /x}
    : >"$E2E_DIR/clicks.$name"
    : >"$E2E_DIR/answers.$name"
    while [ "$(wc -l <"$E2E_DIR/clicks.$name")" -lt "$clicks" ]; do
        # shellcheck disable=SC2086
        timeout 300 "$flood" press $load >"$E2E_DIR/flood.out" 2>"$E2E_DIR/flood.err" &
        flooding=$!
        E2E_PIDS+=($flooding)
        click_series "$name" "$flooding"
        wait "$flooding" || fail "the flood of $load failed: $(cat "$E2E_DIR/flood.err")"
        cat "$E2E_DIR/flood.out" >>"$E2E_DIR/answers.$name"
    done
    report "$name" "Press ${load% *} B x ${load#* }"
    echo "   its answers: $(sort "$E2E_DIR/answers.$name" | uniq -c | tr -s ' \n' ' ')"
done
