#!/usr/bin/env bash
# marrekstal-render against sox synthesizing the same ZVEI call (five tones of 1544 samples,
# eight silent slots, the five tones again, the 880 samples up to the end of the last buffer),
# side by side in one run, each repeated; prints both times and their ratio.
# Usage: bench/render_vs_sox.sh [path/to/marrekstal-render] [repeats]
set -euo pipefail
render=${1:-build/default/marrekstal-render}
repeats=${2:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

tone() { echo "|sox -r 22050 -c 1 -n -p synth ${1}s sine $2 vol $3"; }
level=$(awk 'BEGIN { printf "%.6f", 16000 / 32768 }')
call=()
for f in 1060 1160 1270 1400 1530; do call+=("$(tone 1544 "$f" "$level")"); done
call+=("$(tone 12352 500 0)")
for f in 1060 1160 1270 1400 1530; do call+=("$(tone 1544 "$f" "$level")"); done
call+=("$(tone 880 500 0)")

seconds() { # runs "$@" $repeats times, prints the wall time in seconds
    local start end
    start=$(date +%s.%N)
    for ((i = 0; i < repeats; i++)); do "$@" >/dev/null 2>&1; done
    end=$(date +%s.%N)
    awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }'
}

t_render=$(seconds "$render" 12345 "$work/render.wav")
t_sox=$(seconds sox "${call[@]}" -b 16 "$work/sox.wav")
echo "samples: render $(soxi -s "$work/render.wav"), sox $(soxi -s "$work/sox.wav")"
echo "marrekstal-render: ${t_render} s for ${repeats} calls"
echo "sox:               ${t_sox} s for ${repeats} calls"
awk -v r="$t_render" -v s="$t_sox" 'BEGIN { printf "ratio sox / marrekstal-render: %.2f (above 1: the render tool is faster)\n", s / r }'
