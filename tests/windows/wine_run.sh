#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one Windows program under 64-bit Wine in a prefix of its own, made in a temporary folder
# and removed afterwards with its wineserver, so that no test sees another's registry or files
# and none touches the user's ~/.wine. Wine's own chatter is off; the program's exit code is
# passed on. A caller that has a prefix of its own (WINEPREFIX set) keeps it.
set -euo pipefail
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver
own_prefix=
if [ -z "${WINEPREFIX:-}" ]; then
    own_prefix=$(mktemp -d "${TMPDIR:-/tmp}/marrekstal-wine.XXXXXX")
    export WINEPREFIX=$own_prefix
fi
export WINEDEBUG=${WINEDEBUG:--all}
# No desktop integration, no mono or gecko installer asked for while the prefix is made.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-winemenubuilder.exe=d;mscoree=d;mshtml=d}
finish() {
    if [ -n "$own_prefix" ]; then
        "$wineserver" -k 2>/dev/null || true
        "$wineserver" -w 2>/dev/null || true
        rm -rf "$own_prefix"
    fi
}
trap finish EXIT
# The C++ runtime of mingw-w64 and, for the window, the cross-built Qt and SDL2: where a copy
# for users carries them beside the program.
dll_folders=(/usr/lib/gcc/x86_64-w64-mingw32/12-posix /usr/x86_64-w64-mingw32/lib)
if [ -n "${MARREKSTAL_WINDOWS_PREFIX:-}" ]; then
    dll_folders+=("$MARREKSTAL_WINDOWS_PREFIX/bin")
fi
winepath=
for folder in "${dll_folders[@]}"; do
    winepath+="Z:${folder//\//\\};"
done
export WINEPATH="$winepath${WINEPATH:-}"
# A new prefix is made before the program starts, so that what Wine says while making it does
# not mix with what the program says.
if [ ! -e "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
    "$wineserver" -w 2>/dev/null || true
fi
status=0
"$wine" "$@" || status=$?
exit $status
