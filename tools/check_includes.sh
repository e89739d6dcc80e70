#!/usr/bin/env bash
# The core (runtime, signal, panel, config, console) knows no toolkit: no Qt or SDL header, and
# no include that climbs out of its folder past the build's include directories, which keep
# the direction between the folders themselves.
set -euo pipefail
cd "$(dirname "$0")/.."
core=(src/runtime src/signal src/panel src/config src/console)
if found=$(grep -rnE '^\s*#\s*include\s*([<"](Q[A-Za-z]*[/>]|SDL|qt|sdl)|"\.\./)' "${core[@]}"); then
    echo "check_includes: the core must not include these:" >&2
    echo "$found" >&2
    exit 1
fi
