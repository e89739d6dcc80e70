#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Whether the breaks that the Windows build's sound shows under Wine are the program's or Wine's:
# the smallest SDL program (sdl_ramp.cpp), built for Linux and for Windows, plays a ramp into
# the test's PulseAudio null sink ROUNDS times each, the Windows one through Wine's own driver,
# and breaks.py counts the silences inserted on the way; for the Windows one, Wine's own driver
# says how often the server ran dry under it (its "Underflow" warnings). Run it beside a loaded
# machine as the tests run.
# Usage: side_by_side.sh [ROUNDS]   (after tools/install-deps.sh windows and a default build)
set -euo pipefail
rounds=${1:-6}
here=$(cd "$(dirname "$0")" && pwd)
root=$here/../..
export E2E_KEY_GRID=${E2E_KEY_GRID:-$root/build/default/tests/e2e/key_grid.sh}
source "$root/tests/e2e/services.sh"
prefix=$(bash "$root/tools/windows-deps.sh")
linux=$E2E_DIR/sdl_ramp
windows=$E2E_DIR/sdl_ramp.exe
g++ -O2 -std=c++20 "$here/sdl_ramp.cpp" $(pkg-config --cflags --libs sdl2) -o "$linux"
x86_64-w64-mingw32-g++-posix -O2 -std=c++20 -I"$prefix/include/SDL2" -Dmain=SDL_main \
    "$here/sdl_ramp.cpp" -L"$prefix/lib" -lmingw32 -lSDL2main -lSDL2 -mconsole -o "$windows"
export WINEPATH="Z:${prefix//\//\\}\\bin;Z:\\usr\\lib\\gcc\\x86_64-w64-mingw32\\12-posix;Z:\\usr\\x86_64-w64-mingw32\\lib"
export WINEPREFIX=$E2E_DIR/wine WINEDEBUG=-all,warn+pulse
trap '/usr/lib/wine/wineserver -k 2>/dev/null; e2e_cleanup' EXIT
start_pulseaudio
timeout 120 /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
for round in $(seq "$rounds"); do
    for side in linux windows; do
        start_recording
        said=
        if [ "$side" = linux ]; then
            timeout 60 "$linux" 7
        else
            timeout 60 /usr/lib/wine/wine64 "$windows" 7 2>"$E2E_DIR/wine.log"
            said="; Wine: $(grep -c 'pulse_underflow_callback' "$E2E_DIR/wine.log" || true) underflows"
        fi
        record_for 0.5
        stop_recording
        echo "$side $round: $(python3 "$here/breaks.py" "$E2E_DIR/recording.raw")$said"
    done
done
