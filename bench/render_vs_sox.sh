#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whole processes side by side in one run, writing into a tmpfs folder: marrekstal-render for
# "12345 F alarm" (6.9 s of sound: the call, the wait, the double tone), and one sox call making
# the same length of the two-sine double tone. Prints each one's time per run, the render's
# multiple of real time, and the ratio of the two.
# Usage: bench/render_vs_sox.sh [path/to/marrekstal-render] [repeats]
set -euo pipefail
render=${1:-build/default/marrekstal-render}
repeats=${2:-50}
work=$(mktemp -d /dev/shm/marrekstal-bench.XXXXXX)
trap 'rm -rf "$work"' EXIT

per_run_ms() { # runs "$@" $repeats times, prints the wall time of one run in ms
    local start end
    start=$(date +%s%N)
    for ((i = 0; i < repeats; i++)); do "$@" >/dev/null 2>&1; done
    end=$(date +%s%N)
    awk -v s="$start" -v e="$end" -v n="$repeats" 'BEGIN { printf "%.2f", (e - s) / 1e6 / n }'
}

t_render=$(per_run_ms "$render" --keys "12345 F alarm" "$work/render.wav")
t_sox=$(per_run_ms sox -n -r 22050 -c 1 -b 16 "$work/sox.wav" synth 6.9 sine 675 sine 1240)
echo "samples: render $(soxi -s "$work/render.wav"), sox $(soxi -s "$work/sox.wav")"
echo "marrekstal-render: ${t_render} ms per run ($(awk -v t="$t_render" 'BEGIN { printf "%.0f", 6900 / t }') x real time, target 1000)"
echo "sox:               ${t_sox} ms per run"
awk -v r="$t_render" -v s="$t_sox" 'BEGIN { printf "ratio sox / marrekstal-render: %.2f (target 2 or more)\n", s / r }'
