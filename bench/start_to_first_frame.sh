#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The simulator's start to its first frame, beside a bare Qt 6 frameless window of the same
# size (bench/bare_window.cpp) measured the same way in the same run: each is started under
# Xvfb, on a desktop with a sound server and a session bus, and timed by bench/first_frame_probe
# from the start until its window shows the console's grey. Beside it, the same bare window with
# one line of text (bare_window --caption): the least any window that shows text takes, the
# system's font configuration read first. The three take turns, so that a load on the machine
# falls on each; the medians and the simulator's ratio to each are printed.
# Usage: bench/start_to_first_frame.sh [build directory] [runs]   (default: build/default 15)
set -euo pipefail
build=$(readlink -f "${1:-build/default}")
runs=${2:-15}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/services.sh" "$build/marrekstal"

start_desktop bus
# Each program from a folder of its own, copied before the clock runs: no kavtal.ini.
mkdir -p "$E2E_DIR/app"
cp "$build/marrekstal" "$E2E_DIR/app/marrekstal"
probe=$build/bench/first_frame_probe
title='Marrekstal Simulator - v2.7'
simulator_ms=()
bare_ms=()
caption_ms=()
for ((run = 1; run <= runs; run++)); do
    simulator_ms+=("$("$probe" "$title" 300 237 "$E2E_DIR/app/marrekstal")")
    bare_ms+=("$("$probe" "$title" 300 237 "$build/bench/bare_window")")
    caption_ms+=("$("$probe" "$title" 300 237 "$build/bench/bare_window" --caption)")
    echo "run $run: simulator ${simulator_ms[-1]} ms, bare window ${bare_ms[-1]} ms," \
        "with a caption ${caption_ms[-1]} ms"
done
median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
ratio() { awk -v s="$1" -v b="$2" 'BEGIN { printf "%.2f", s / b }'; }
simulator=$(median "${simulator_ms[@]}")
bare=$(median "${bare_ms[@]}")
caption=$(median "${caption_ms[@]}")
echo "medians of $runs starts: simulator $simulator ms, bare Qt window $bare ms, ratio $(ratio "$simulator" "$bare")"
echo "the bare window with a caption $caption ms: its ratio $(ratio "$caption" "$bare"), the simulator's to it $(ratio "$simulator" "$caption")"
