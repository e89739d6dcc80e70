#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# marrekstal-render with a radio in its settings: --ptt-log prints when the radio is keyed and
# freed, the WAVE file begins with the lead as silence and ends with the tail, and --timeline
# draws the keyed time as a band; without the radio it says so and keys nothing.
# Usage: render_ptt_test.sh MARREKSTAL MARREKSTAL-RENDER
set -uo pipefail
source "$(dirname "$0")/need_tools.sh"
render=$2
work=$(mktemp -d /tmp/marrekstal-render-ptt.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}

printf '[Einstellung]\r\nWeckruf=1\r\n[Funkgeraet]\r\nPTT=1\r\nVorlauf=200\r\nNachlauf=300\r\n' >"$work/kavtal.ini"
timeout 60 "$render" --settings "$work/kavtal.ini" --ptt-log --timeline "$work/alarm.svg" \
    --keys "12345 F alarm" "$work/alarm.wav" >"$work/ptt.log" 2>"$work/render.log"
check "rendered" test $? -eq 0
# The call 0.2 s after the key-up, 6.9003 s of call, wait and double tone, 0.3 s of tail.
check "the key and unkey times" test "$(cat "$work/ptt.log")" = $'getastet 0.000000\nfreigegeben 7.400317'
check "the WAVE file: the lead as silence, the tail to its end" timeout 60 python3 - "$work/alarm.wav" <<'PY'
import struct, sys, wave
w = wave.open(sys.argv[1])
s = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
sounding = [i for i, x in enumerate(s) if x]
# The call's first sample is 0 (phase 0), its second the first heard.
ok = sounding[0] == 4411 and len(s) == 163177 and all(x == 0 for x in s[sounding[-1] + 1 :])
ok = ok and len(s) - 1 - sounding[-1] >= 6615 - 1
sys.exit(0 if ok else 1)
PY
check "the timeline's band spans the keyed time" \
    grep -q '<g class="band" data-start="0.000000" data-length="7.400317">' "$work/alarm.svg"

timeout 60 "$render" --ptt-log --keys "12345 alarm" "$work/plain.wav" >"$work/ptt.log" 2>"$work/render.log"
check "without a radio: rendered" test $? -eq 0
check "without a radio: nothing keyed" test ! -s "$work/ptt.log"
check "without a radio: it says so" grep -q 'nicht getastet' "$work/render.log"
# A bad value of the radio's section leaves the radio off and is said, but the sound is
# written whole, and the exit code says so.
printf '[Funkgeraet]\r\nPTT=1\r\nVorlauf=-5\r\n' >"$work/bad.ini"
timeout 60 "$render" --settings "$work/bad.ini" --keys "12345 alarm" "$work/bad.wav" 2>"$work/render.log"
check "a bad radio value: written, exit 0" test $? -eq 0
check "a bad radio value: the call written" test "$(stat -c %s "$work/bad.wav")" -gt 44
check "a bad radio value: said" grep -q "'-5' ist kein" "$work/render.log"
timeout 60 "$render" --ptt-log --keys "12345 alarm" - >/dev/null 2>&1
check "--ptt-log and the WAVE file on standard output: wrong use" test $? -eq 2

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
