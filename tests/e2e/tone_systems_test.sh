#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Every tone system the render tool knows, with a table of codes: a real five-tone decoder reads
# each call twice as the code sent, and a measurement of our own finds every tone at its
# frequency (within 0.5 %) and every length to the sample. The tones below are the published
# ones, typed in here, not read back from the program.
# Usage: tone_systems_test.sh MARREKSTAL MARREKSTAL-RENDER
set -uo pipefail
render=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marrekstal-tones.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}
reads_twice() { # decoder, wav, expected
    [ "$(sox "$2" -t raw - | multimon-ng -q -t raw -a "$1" - 2>/dev/null | grep -cx "$1: $3")" -eq 2 ]
}

zvei=2400,1060,1160,1270,1400,1530,1670,1830,2000,2200
ccir=1981,1124,1197,1275,1358,1446,1540,1640,1747,1860
# name, decoder, tone length in ms, digits 0 to 9 and the repeat tone
systems=(
    "ZVEI1 ZVEI1 70 $zvei,2600"
    "CCIR CCIR 100 $ccir,2110"
    "ZVEI2 ZVEI2 70 $zvei,970"
    "ZVEI3 ZVEI3 70 $zvei,970"
    "DZVEI DZVEI 70 2200,970,1060,1160,1270,1400,1530,1670,1830,2000,2400"
    "PZVEI ZVEI1 100 $zvei,2600"
    "EEA EEA 40 $ccir,2110"
    "EIA EIA 33 600,741,882,1023,1164,1305,1446,1587,1728,1869,459"
)
# Among them equal digits in a row, the repeat tone in several places, and every digit.
codes=(12345 11111 00000 11211 33433 67890)

for row in "${systems[@]}"; do
    read -r name decoder ms tones <<<"$row"
    for code in "${codes[@]}"; do
        # The decoders print the repeat tone as E.
        expected=$(python3 -c "
c='$code'; out=[]
for i, d in enumerate(c):
    out.append('E' if i and d == c[i-1] and out[-1] != 'E' else d)
print(''.join(out))")
        wav=$work/$name-$code.wav
        "$render" --tones "$name" "$code" "$wav"
        check "$name $code: tones and lengths" python3 "$here/analyze_call.py" "$wav" "$ms" "$code" "$tones"
        # multimon-ng's selcall decoder sums 40 ms, more than EIA's 33 ms tone: in this call
        # 600 Hz and 459 Hz alternate so that it loses the first call's first repeat tone.
        if [ "$name $code" != "EIA 00000" ]; then
            check "$name $code reads as $expected twice in $decoder" reads_twice "$decoder" "$wav" "$expected"
        fi
    done
done
# PZVEI has a decoder of its own, which lists 2400 Hz twice (as 0 and as its repeat tone) and
# so reads neither; every other digit it reads.
"$render" --tones PZVEI 12345 "$work/pzvei.wav"
check "PZVEI 12345 reads twice in PZVEI" reads_twice PZVEI "$work/pzvei.wav" 12345

# --ccir is --tones CCIR; names go without regard to case; an unknown one is wrong use.
"$render" --ccir 11211 "$work/short.wav"
"$render" --tones ccir 11211 "$work/long.wav"
check "--ccir and --tones ccir write the same file" cmp -s "$work/short.wav" "$work/long.wav"
"$render" --tones ZVEI9 12345 "$work/no.wav" 2>"$work/no.txt"
check "--tones ZVEI9 is wrong use" test $? = 2
check "--tones ZVEI9 names the systems" grep -q "unbekanntes Tonsystem 'ZVEI9' (ZVEI1, CCIR" "$work/no.txt"
check "--tones ZVEI9 writes nothing" test ! -e "$work/no.wav"

# A Tonsystem the program does not know: said, and the console sends ZVEI1 all the same.
printf '[Einstellung]\r\nCCIR=1\r\nTonsystem=ZVEI4\r\n' >"$work/unknown.ini"
"$render" --settings "$work/unknown.ini" --keys "12345 alarm" "$work/unknown.wav" 2>"$work/unknown.txt"
check "an unknown Tonsystem still writes the call" test $? = 0
check "an unknown Tonsystem is said" grep -q "'ZVEI4' ist kein bekanntes Tonsystem" "$work/unknown.txt"
check "an unknown Tonsystem sends ZVEI1" reads_twice ZVEI1 "$work/unknown.wav" 12345

# The timeline names the system over each call.
"$render" --tones EIA --timeline "$work/eia.svg" 11211
check "the timeline names EIA" grep -q '>11211 EIA<' "$work/eia.svg"

# A settings file that names a system sends it, after-call phase and serial alarm included.
printf '[Einstellung]\r\nTonsystem=EEA\r\nWeckruf=1\r\n[KavTal]\r\nZiel5=24680\r\nZiel7=13579\r\n' \
    >"$work/eea.ini"
"$render" --settings "$work/eea.ini" --keys "z5 z7 alarm" "$work/serial.wav"
check "a serial alarm in EEA reads both calls twice" test \
    "$(sox "$work/serial.wav" -t raw - | multimon-ng -q -t raw -a EEA - 2>/dev/null |
        grep -cxE 'EEA: (24680|13579)')" -eq 4

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
