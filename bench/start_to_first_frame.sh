#!/usr/bin/env bash
# The simulator's start to its first frame: from launching the program under Xvfb until its
# window shows painted, a few times over.
# Usage: bench/start_to_first_frame.sh [build directory] [runs]
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/services.sh" "$build/marrekstal"

start_xvfb
start_pulseaudio
for ((run = 1; run <= runs; run++)); do
    begin=$(date +%s%N)
    launch_simulator "$build/marrekstal" -
    until has_main_window; do sleep 0.005; done
    WINDOW=$(main_window)
    until [ "$(window_pixel 300 237)" = "192,192,192" ]; do :; done
    end=$(date +%s%N)
    echo "run $run: first frame $(awk -v s="$begin" -v e="$end" 'BEGIN { printf "%.0f", (e - s) / 1e6 }') ms after the start"
    stop_simulator
done
