#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Both programs answer --version and --help, and refuse any other argument, in a terminal where
# no display exists: no X server, no Wayland, no platform chosen for Qt.
# Usage: command_line_test.sh MARREKSTAL MARREKSTAL-RENDER
set -uo pipefail
source "$(dirname "$0")/need_tools.sh"
work=$(mktemp -d /tmp/marrekstal-cli.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}
headless() { timeout 20 env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@"; }

# answers PROGRAM CODE STDOUT-GREP STDERR-GREP ARGS...: the exit code and what each stream says
# ("-" for a stream that must stay empty).
answers() {
    local program=$1 code=$2 out=$3 err=$4; shift 4
    headless "$program" "$@" >"$work/out" 2>"$work/err"
    local got=$? name
    name="$(basename "$program") $*"
    check "$name: exit $code (got $got)" test "$got" = "$code"
    if [ "$out" = - ]; then
        check "$name: nothing on stdout" test ! -s "$work/out"
    else
        check "$name: stdout says '$out'" grep -q -- "$out" "$work/out"
    fi
    if [ "$err" = - ]; then
        check "$name: nothing on stderr" test ! -s "$work/err"
    else
        check "$name: stderr says '$err'" grep -q -- "$err" "$work/err"
    fi
}

for program in "$1" "$2"; do
    name=$(basename "$program")
    headless "$program" --version >"$work/version"
    check "$name --version is one line" test "$(cat "$work/version")" = "$name 2.7.1"
    answers "$program" 0 "^$name 2\.7\.1$" - -v
    answers "$program" 0 "Aufruf: $name" - --help
    answers "$program" 0 "Aufruf: $name" - -h
    answers "$program" 2 - "unbekannte Option --bogus" --bogus
    answers "$program" 2 - "unbekannte Option -q" -q
done

# The window program: what it is, where its settings live, what its variable does; and no
# argument reaches the window, not even one the toolkit would take.
answers "$1" 0 "Alarmgeber R 7400" - --help
answers "$1" 0 "kavtal.ini neben dem Programm" - --help
answers "$1" 0 "Jetzt: $(dirname "$(readlink -f "$1")")/kavtal.ini" - --help
answers "$1" 0 "MARREKSTAL_UPDATE_URL" - --help
answers "$1" 2 - "unerwartetes Argument kavtal.ini" kavtal.ini
answers "$1" 2 - "unbekannte Option -p" -platform offscreen
answers "$1" 2 - "--version nimmt keinen Wert" --version=3
# An argument that would reach the terminal with its control characters is said back escaped.
answers "$1" 2 - 'unbekannte Option --a\\x1b' "--a$(printf '\033')[2J"
check "the escape byte does not reach the terminal" test "$(grep -c $'\033' "$work/err")" = 0

# The render tool: a missing value is named.
answers "$2" 2 - "--settings ohne Wert" --settings

echo "command line: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
