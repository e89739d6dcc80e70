#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every option a program names in its --help is described in its manual page.
# Usage: manual_pages_test.sh PROGRAM PAGE [PROGRAM PAGE...]   (PAGE: the roff source)
set -uo pipefail
failures=0
checked=0
while [ $# -ge 2 ]; do
    program=$1 page=$2
    shift 2
    help=$(timeout 20 env -u DISPLAY QT_QPA_PLATFORM=offscreen "$program" --help) || {
        echo "FAIL: $program --help" >&2
        failures=$((failures + 1))
        continue
    }
    options=$(grep -oE '(^|[][ (|,])--?[a-z][a-z-]*' <<<"$help" | sed 's/^[][ (|,]//' | sort -u)
    [ -n "$options" ] || { echo "FAIL: $program --help names no option" >&2; failures=$((failures + 1)); }
    for option in $options; do
        checked=$((checked + 1))
        # In roff every minus of an option is written \-.
        if ! grep -qF -- "${option//-/\\-}" "$page"; then
            echo "FAIL: $(basename "$page") does not describe $option of $(basename "$program") --help" >&2
            failures=$((failures + 1))
        fi
    done
done
echo "$checked options checked, $failures missing"
[ "$failures" -eq 0 ]
