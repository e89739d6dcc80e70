#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The core (runtime, signal, panel, config, console, script, render), and the sound output's
# mixer (card) beside it, know no toolkit or platform: no Qt, SDL,
# X11 or Hamlib header, and none of the adapters' folders. No include anywhere climbs with `..`,
# which would step past the build's include directories and the direction they keep between
# the folders. The build runs this before it compiles the core.
# Usage: tools/check_includes.sh [source tree, by default this one]
set -euo pipefail
root=${1:-$(dirname "$0")/..}
cd "$root"
include='^\s*#\s*include\s*'
core=()
for folder in src/runtime src/signal src/panel src/config src/console src/script src/render \
    src/card; do
    [ -d "$folder" ] && core+=("$folder")
done
trees=()
for folder in src tests bench fuzz tools; do
    [ -d "$folder" ] && trees+=("$folder")
done
status=0
if [ ${#core[@]} -gt 0 ] &&
    found=$(grep -rnE "$include[<\"](Q[A-Za-z]*[/>]|qt[A-Za-z]*/|SDL|X11/|hamlib/|(sdl|dbus|app)/)" \
        "${core[@]}"); then
    echo "check_includes: the core must not include these:" >&2
    echo "$found" >&2
    status=1
fi
# Each system's own calls stay in the core's folder for that system (runtime/windows,
# runtime/posix): no Windows header and no test of the system anywhere else in the core.
if [ ${#core[@]} -gt 0 ] &&
    found=$(grep -rnE --exclude-dir=windows \
        "$include[<\"](windows|winsock2|ws2tcpip|shlobj)\.h|^\s*#\s*(if|ifdef|ifndef|elif).*\b_WIN(32|64)\b" \
        "${core[@]}"); then
    echo "check_includes: the core keeps Windows in runtime/windows:" >&2
    echo "$found" >&2
    status=1
fi
if [ ${#trees[@]} -gt 0 ] &&
    found=$(grep -rnE --include='*.h' --include='*.cpp' --include='*.inc' \
        "$include[<\"][^>\"]*\.\." "${trees[@]}"); then
    echo "check_includes: no include may climb with '..':" >&2
    echo "$found" >&2
    status=1
fi
exit $status
