#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Applies the committed .clang-format to every tracked C++ file; with --check it only reports
# (what the test command runs). Debian 12's clang-format 14, so every machine formats alike.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=clang-format-14
command -v "$formatter" >/dev/null || { echo "format: $formatter fehlt (tools/install-deps.sh test)" >&2; exit 2; }
mapfile -t files < <(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
if [ "${1:-}" = "--check" ]; then
    "$formatter" --dry-run -Werror "${files[@]}"
else
    "$formatter" -i "${files[@]}"
fi
