#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# marrekstal-render --timeline: for a table of key scripts the picture is well-formed XML and
# its bars, blocks and captions equal the tone plan and the WAVE file written with it, within a
# sample; and the picture's answers to outputs it cannot write.
# Usage: timeline_test.sh MARREKSTAL MARREKSTAL-RENDER
set -uo pipefail
source "$(dirname "$0")/need_tools.sh"
need_tools xmllint multimon-ng
render=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marrekstal-timeline.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}

# Settings in the table with their line breaks written as \r\n (printf %b turns them back).
targets='[Einstellung]\r\nWeckruf=1\r\n[KavTal]\r\nZiel5=24680\r\nDoppel5=1\r\nKlartext5=Wache Nord\r\n'
targets+='Ziel7=11111\r\nDoppel7=6\r\nKlartext7=Gro\xdf & <Klein>\r\nZiel16=13579\r\nDoppel16=0\r\nKlartext16=S\xfcd\r\n'

# The same with a radio keyed 300 ms ahead of each call.
lead='[Funkgeraet]\r\nPTT=1\r\nVorlauf=300\r\n'

# name | kavtal.ini | keys | calls (analyze_timeline.py) | captions of the targets
cases=(
    "ZVEI, F||12345 F alarm|zvei:12345:675+1240|"
    "CCIR, E|[Einstellung]\r\nCCIR=1\r\nEntwarnung=1\r\n|90210 E alarm|ccir:90210:825+1860|"
    "CCIR, wake call|[Einstellung]\r\nCCIR=1\r\nWeckruf=1\r\n|11211 alarm|ccir:11211:weck|"
    "ZVEI, hold|[Einstellung]\r\nWeckruf=1\r\nWarteschleife=1\r\n|54321 alarm|zvei:54321:stille|"
    "ZVEI, nothing after|[Einstellung]\r\nWeckruf=0\r\n|11111 alarm|zvei:11111:none|"
    "serial alarm of three|$targets|z16 z7 z5 alarm|zvei:24680:675+1240;zvei:11111:675+1010;zvei:13579:weck|Wache Nord|Groß & <Klein>|Süd"
    "serial alarm with a radio lead|$targets$lead|z16 z7 z5 alarm|zvei:24680:675+1240;zvei:11111:675+1010;zvei:13579:weck|Wache Nord|Groß & <Klein>|Süd"
    "one target with a radio lead|$targets$lead|z5 alarm|zvei:24680:675+1240|Wache Nord"
    "speak key||s|speak|"
)
for entry in "${cases[@]}"; do
    IFS='|' read -r name ini keys calls captions <<<"$entry"
    printf '%b' "$ini" >"$work/kavtal.ini"
    rm -f "$work/alarm.svg" "$work/alarm.wav"
    timeout 60 "$render" --settings "$work/kavtal.ini" --timeline "$work/alarm.svg" --keys "$keys" \
        "$work/alarm.wav" 2>"$work/render.log"
    check "$name: rendered" test $? -eq 0
    check "$name: xmllint parses the picture" timeout 20 xmllint --noout "$work/alarm.svg"
    check "$name: the picture matches the plan and the render" \
        timeout 60 python3 "$here/analyze_timeline.py" "$work/alarm.svg" "$work/alarm.wav" "$calls" \
        ${captions:+"$captions"}
done

# The picture alone, without a WAVE file; and the plain form of a code.
timeout 60 "$render" --timeline "$work/only.svg" --keys "12345 F alarm"
check "the picture alone: written" test -s "$work/only.svg"
check "the picture alone: parses" timeout 20 xmllint --noout "$work/only.svg"
timeout 60 "$render" --timeline "$work/code.svg" 12345 "$work/code.wav"
check "CODE with a picture: the call's ten bars" \
    test "$(grep -c 'class="tone' "$work/code.svg")" -eq 10

# Outputs it cannot or must not write: a message, an exit code, and nothing left behind.
timeout 60 "$render" --timeline "$work/missing/alarm.svg" --keys "12345 alarm" 2>"$work/err.log"
check "a folder that is not there: exit 1" test $? -eq 1
check "a folder that is not there: says so" grep -q "alarm.svg kann nicht geschrieben werden" "$work/err.log"
timeout 60 "$render" --timeline "$work/same" --keys "12345 alarm" "$work/same" 2>"$work/err.log"
check "the picture as the WAVE file: exit 2" test $? -eq 2
check "the picture as the WAVE file: nothing written" test ! -e "$work/same"
printf '[Einstellung]\r\nCCIR=1\r\n' >"$work/keep.ini"
timeout 60 "$render" --settings "$work/keep.ini" --timeline "$work/keep.ini" --keys "12345 alarm" 2>"$work/err.log"
check "the picture as the settings file: exit 2" test $? -eq 2
check "the picture as the settings file: the settings kept" \
    test "$(cat "$work/keep.ini")" = "$(printf '[Einstellung]\r\nCCIR=1\r\n')"
timeout 60 "$render" --timeline "" --keys "12345 alarm" 2>"$work/err.log"
check "an empty picture name: exit 2" test $? -eq 2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
