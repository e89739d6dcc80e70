#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every script of the source tree that the README's command lines start as a command can be
# started so: it is held in git with its run bit. Calling it through bash would hide the lack.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
failures=0
checked=0
# The first word of each line in the README's code blocks that names a script of the tree.
while read -r script; do
    [ -f "$script" ] || continue
    checked=$((checked + 1))
    mode=$(git ls-files -s -- "$script" | cut -d' ' -f1)
    if [ -n "$mode" ] && [ "$mode" != 100755 ]; then
        echo "FAIL: $script is held in git without its run bit (mode $mode)" >&2
        failures=$((failures + 1))
    elif [ ! -x "$script" ]; then
        echo "FAIL: $script cannot be run as a command" >&2
        failures=$((failures + 1))
    fi
done < <(awk '/^```/ { block = !block; next } block { print $1 }' README.md | grep -E '^(tools|bench|tests)/' | sort -u)
[ "$checked" -gt 0 ] || { echo "FAIL: the README names no script" >&2; exit 1; }
echo "$checked scripts checked, $failures without their run bit"
[ "$failures" -eq 0 ]
