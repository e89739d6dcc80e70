#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Sourced by the tests that run the portable Windows copy under Wine, beside the end-to-end
# services: a display, the test's PulseAudio null sink, a Wine prefix of the run's own, and the
# copy unpacked; `program` is its marrekstal.exe. WINEDEBUG, when set, says what Wine logs.
# Usage: source portable_under_wine.sh; start_portable_under_wine PORTABLE.zip
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$here/../..
export E2E_KEY_GRID=${E2E_KEY_GRID:-$root/build/default/tests/e2e/key_grid.sh}
source "$root/tests/e2e/services.sh"

wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
stop_wine() { timeout 30 "$wineserver" -k 2>/dev/null || true; timeout 30 "$wineserver" -w || true; }

start_portable_under_wine() { # PORTABLE.zip
    local portable_zip=$1
    export WINEPREFIX=$E2E_DIR/wine WINEDEBUG=${WINEDEBUG:--all}
    export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=d;mshtml=d"
    trap 'stop_wine; e2e_cleanup' EXIT
    start_xvfb
    start_pulseaudio
    timeout 120 "$wine" wineboot --init >"$E2E_DIR/wineboot.log" 2>&1 || fail "Wine made no prefix"
    timeout 60 "$wineserver" -w
    (cd "$E2E_DIR" && unzip -q "$portable_zip")
    program=$(find "$E2E_DIR" -path "$WINEPREFIX" -prune -o -name marrekstal.exe -print | head -n1)
}
