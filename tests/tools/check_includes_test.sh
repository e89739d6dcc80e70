#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The include check refuses what it must and lets the rest through: each case is one file in a
# small source tree of its own, and the check must fail on it and name it, or pass.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
check=$here/../../tools/check_includes.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# file, its include line, refused (1) or let through (0)
cases=(
    "src/panel/a.h|#include \"panel/../config/ini_file.h\"|1"
    "src/console/a.cpp|#include <X11/Xlib.h>|1"
    "src/signal/a.h|#include <QObject>|1"
    "src/config/a.cpp|  #  include <QtCore/QString>|1"
    "src/runtime/a.h|#include <SDL2/SDL.h>|1"
    "src/runtime/b.h|#include <SDL.h>|1"
    "src/config/b.h|#include <hamlib/rig.h>|1"
    "src/console/b.cpp|#include \"sdl/sdl_output.h\"|1"
    "src/console/c.cpp|#include \"qt/main_window.h\"|1"
    "src/qt/a.cpp|#include \"../console/tmain.h\"|1"
    "tests/console/a.cpp|#include \"../support/temp_folder.h\"|1"
    "src/qt/b.cpp|#include <QWidget>|0"
    "src/sdl/a.cpp|#include <SDL.h>|0"
    "src/console/d.cpp|#include <queue>|0"
    "src/console/e.cpp|#include \"panel/panel.h\"|0"
    "src/runtime/c.cpp|#include <sys/stat.h>|0"
    "src/config/f.cpp|#include <windows.h>|1"
    "src/console/g.cpp|#ifdef _WIN32|1"
    "src/runtime/d.h|#if defined(_WIN32)|1"
    "src/runtime/windows/a.cpp|#include <windows.h>|0"
    "src/qt/windows/a.cpp|#include <windows.h>|0"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r file line refused <<<"$entry"
    tree=$work/tree
    rm -rf "$tree"
    mkdir -p "$tree/$(dirname "$file")"
    printf '%s\n' "$line" >"$tree/$file"
    status=0
    out=$(bash "$check" "$tree" 2>&1) || status=$?
    if [ "$status" -ne "$refused" ] || { [ "$refused" = 1 ] && [[ "$out" != *"$file"* ]]; }; then
        echo "FAIL: $file with '$line': exit $status, expected $refused; said: $out" >&2
        failures=$((failures + 1))
    fi
done
# The project's own tree passes.
bash "$check" || { echo "FAIL: the project's own tree" >&2; failures=$((failures + 1)); }
[ "$failures" -eq 0 ]
