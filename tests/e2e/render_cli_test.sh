#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# marrekstal-render from the command line: calls a real five-tone decoder reads twice, the
# whole sequence, and its answers to wrong arguments and unwritable outputs.
# Usage: render_cli_test.sh MARREKSTAL MARREKSTAL-RENDER
set -uo pipefail
source "$(dirname "$0")/need_tools.sh"
need_tools sox soxi multimon-ng
render=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d /tmp/marrekstal-render.XXXXXX)
trap 'rm -rf "$work"' EXIT
passed=0 failed=0
check() { # description, command...
    local what=$1; shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "FAIL: $what" >&2; fi
}

decoded() { # decoder, wav: the decoder's lines
    sox "$2" -t raw - | multimon-ng -q -t raw -a "$1" - 2>/dev/null
}
reads_twice() { # decoder, wav, expected
    [ "$(decoded "$1" "$2" | grep -cx "$1: $3")" -eq 2 ]
}

# Codes of digits; a repeated digit reads as E, the repeat tone.
for code in 12345 67890 11111 00000 90210; do
    expected=$(python3 -c "
c='$code'; out=[]
for i, d in enumerate(c):
    out.append('E' if i and d == c[i-1] and out[-1] != 'E' else d)
print(''.join(out))")
    "$render" "$code" "$work/zvei.wav"
    check "ZVEI $code reads as $expected twice" reads_twice ZVEI1 "$work/zvei.wav" "$expected"
    check "ZVEI $code lasts 28672 samples" test "$(soxi -s "$work/zvei.wav")" = 28672
    "$render" --ccir "$code" "$work/ccir.wav"
    check "CCIR $code reads as $expected twice" reads_twice CCIR "$work/ccir.wav" "$expected"
    check "CCIR $code lasts 40960 samples" test "$(soxi -s "$work/ccir.wav")" = 40960
done

# The whole sequence: the call, 600 ms of silence, 5 s of 675 Hz + 1240 Hz.
"$render" --keys "12345 F alarm" "$work/f.wav"
check "12345 F alarm: call, wait and double tone, 6900 ms" test "$(soxi -s "$work/f.wav")" = 152152
check "12345 F alarm: the wait is silent" \
    test "$(sox "$work/f.wav" -n trim 28672s 13230s stat 2>&1 | awk '/Maximum amplitude/ {print $3}')" = 0.000000
check "12345 F alarm: the double tone is 675 Hz and 1240 Hz" python3 - "$here" "$work/f.wav" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from analyze_recording import level, samples_of_wav
tone = samples_of_wav(sys.argv[2])[28672 + 13230:]
second = tone[:22050]
sys.exit(0 if len(tone) == 110250 and level(second, 675) > 0.45 and level(second, 1240) > 0.45
         and level(second, 1860) < 0.01 else 1)
PY

# The speak key alone: the track is its clip, whole, from the press on. The radio sound is
# brought down to 22050 Hz (110250 samples); the announcement is stored at that rate.
clips=$(cd "$here/../../resources/clips" && pwd)
"$render" --keys "s" "$work/s.wav"
check "s: the radio sound whole, 5.00 s" test "$(soxi -s "$work/s.wav")" = 110250
check "s: it starts with the press" python3 - "$here" "$work/s.wav" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from analyze_recording import first_nonzero, samples_of_wav
sys.exit(0 if first_nonzero(samples_of_wav(sys.argv[2])) < 5 else 1)
PY
printf '[Einstellung]\r\nDurchsage=1\r\n' >"$work/durchsage.ini"
"$render" --settings "$work/durchsage.ini" --keys "s" "$work/eins.wav"
# The lamps stay on 7800 ms, a little longer than the clip: silence after it, to the rest.
check "s with the announcement: the clip sample for sample, then silence to 7.8 s" python3 - "$here" "$work/eins.wav" "$clips/eins.wav" <<'PY'
import sys
sys.path.insert(0, sys.argv[1])
from analyze_recording import samples_of_wav
track, clip = samples_of_wav(sys.argv[2]), samples_of_wav(sys.argv[3])
sys.exit(0 if len(track) == 171990 and track[:len(clip)] == clip and not any(track[len(clip):])
         else 1)
PY
# The key switch makes no sound: locked, the speak key and the keypad are silent.
printf '[Einstellung]\r\nSchl\xfcssel=1\r\n' >"$work/schluessel.ini"
"$render" --settings "$work/schluessel.ini" --keys "schluessel s 12345 alarm" "$work/locked.wav" \
    2>"$work/err"
check "schluessel fitted and locked: nothing sounds, exit 1" test $? = 1
check "schluessel fitted and locked: no file" test ! -e "$work/locked.wav"
check "schluessel fitted and locked: says so" grep -q "keinen Klang" "$work/err"
"$render" --settings "$work/schluessel.ini" --keys "schluessel schluessel 12345 alarm" "$work/open.wav"
check "schluessel twice: open again, the call sounds" reads_twice ZVEI1 "$work/open.wav" 12345

# --ccir holds its settings in memory with CCIR=1: the given file stays as it was, and no copy
# is made, so a run without any temporary folder renders all the same.
printf '[Einstellung]\r\nCCIR=0\r\nWeckruf=1\r\n' >"$work/zvei.ini"
cp "$work/zvei.ini" "$work/zvei.ini.before"
TMPDIR=$work "$render" --settings "$work/zvei.ini" --ccir 12345 "$work/ccir-settings.wav"
check "--ccir over a ZVEI file sends CCIR" reads_twice CCIR "$work/ccir-settings.wav" 12345
check "--ccir leaves the given file as it was" cmp -s "$work/zvei.ini" "$work/zvei.ini.before"
check "--ccir leaves no copy behind" test -z "$(find "$work" -maxdepth 1 -name 'marrekstal-render-*')"
TMPDIR=$work/nowhere "$render" --ccir 12345 "$work/no-room.wav"
check "--ccir needs no temporary folder" test $? = 0
check "--ccir without a temporary folder sends CCIR" reads_twice CCIR "$work/no-room.wav" 12345

# Wrong arguments: a usage message on stderr and exit code 2, nothing written.
for args in "" "1234 $work/x.wav" "123456 $work/x.wav" "--bogus 12345 $work/x.wav" "12345" \
    "--keys" "--keys 12q $work/x.wav"; do
    # shellcheck disable=SC2086
    "$render" $args >"$work/out" 2>"$work/err"
    code=$?
    check "'$args' exits 2" test "$code" = 2
    check "'$args' explains its use" grep -q "Aufruf: marrekstal-render" "$work/err"
done
check "no output was written for wrong arguments" test ! -e "$work/x.wav"

# An output that cannot be written: the path named, exit code 1, no partial file.
touch "$work/file"
"$render" 12345 "$work/file/call.wav" 2>"$work/err"
check "an unwritable output exits 1" test $? = 1
check "the message names the path" grep -q "$work/file/call.wav" "$work/err"
check "the message gives the system's reason" grep -q "Not a directory" "$work/err"
check "no partial file is left" test -z "$(find "$work" -name 'call.wav*')"

# ---- Refusals: each with its exit code, its message, and no file left behind ----------------
# refused CODE WHAT GREP ARGS...: exit code CODE, stderr matching GREP, no $work/r.wav.
refused() {
    local code=$1 what=$2 pattern=$3; shift 3
    rm -f "$work/r.wav"
    timeout 20 "$render" "$@" >"$work/out" 2>"$work/err"
    local got=$?
    check "$what: exit $code (got $got)" test "$got" = "$code"
    check "$what: says '$pattern'" grep -q -- "$pattern" "$work/err"
    check "$what: no file left" test -z "$(find "$work" -maxdepth 1 -name 'r.wav*')"
}
printf '[Einstellung]\r\nR7400-400=1\r\n' >"$work/kavtal.ini"
cp "$work/kavtal.ini" "$work/kavtal.before"
ln -s kavtal.ini "$work/kavtal.link"
mkfifo "$work/fifo.ini"
mkdir "$work/ordner.ini"
ln -s schleife.b "$work/schleife.a" && ln -s schleife.a "$work/schleife.b"
truncate -s 16777217 "$work/gross.ini"
printf '[KavTal]\r\nDoppel25=abc\r\n' >"$work/doppel.ini"

refused 2 "output is the settings file" "ist die Einstellungsdatei" \
    --settings "$work/kavtal.ini" --keys "12345 alarm" "$work/kavtal.ini"
refused 2 "output is the settings file through a link" "ist die Einstellungsdatei" \
    --settings "$work/kavtal.ini" --keys "12345 alarm" "$work/kavtal.link"
check "the settings file is untouched" cmp -s "$work/kavtal.ini" "$work/kavtal.before"
refused 2 "settings missing" "No such file" --settings "$work/fehlt.ini" --keys "12345 alarm" "$work/r.wav"
refused 2 "settings a FIFO" "keine gewöhnliche Datei" --settings "$work/fifo.ini" --keys "12345 alarm" "$work/r.wav"
refused 2 "settings a directory" "keine gewöhnliche Datei" --settings "$work/ordner.ini" --keys "12345 alarm" "$work/r.wav"
refused 2 "settings a link loop" "Too many levels of symbolic links" --settings "$work/schleife.a" --keys "12345 alarm" "$work/r.wav"
refused 2 "settings over 16 MiB" "größer als 16 MiB" --settings "$work/gross.ini" --keys "12345 alarm" "$work/r.wav"
refused 1 "a bad Doppel in the settings" "'abc' ist kein gültiger Integerwert" \
    --settings "$work/doppel.ini" --keys "12345 alarm" "$work/r.wav"
refused 1 "an empty key script" "keinen Klang" --keys "" "$work/r.wav"
refused 1 "a key script without a release" "keinen Klang" --keys "12 alarm" "$work/r.wav"
refused 2 "invalid UTF-8 in CODE" "kein gültiger UTF-8-Text" $'\xff2345' "$work/r.wav"
refused 2 "an empty output path" "ist leer" 12345 ""
refused 1 "/dev/full as output" "keine gewöhnliche Datei" 12345 /dev/full
refused 1 "a directory as output" "keine gewöhnliche Datei" 12345 "$work/ordner.ini"
refused 1 "a link loop as output" "Too many levels of symbolic links" 12345 "$work/schleife.a"
check "the loop's links stay" test -L "$work/schleife.a" -a -L "$work/schleife.b"
"$render" 12345 /dev/stdout 2>"$work/err" | cat >/dev/null
check "/dev/stdout into a pipe is refused" test "${PIPESTATUS[0]}" = 1
check "/dev/stdout: the system's reason" grep -q "kann nicht geschrieben werden: [A-Z]" "$work/err"

# Echoed text: at most 40 characters, control characters escaped.
"$render" "$(head -c 100000 /dev/zero | tr '\0' 7)" "$work/r.wav" 2>"$work/err"
check "a 100000-character code: a short echo" test "$(head -n1 "$work/err" | wc -c)" -lt 200
"$render" $'\e[31m\a12' "$work/r.wav" 2>"$work/err"
check "escape bytes are shown, not sent" grep -qF '\x1b[31m\x0712' "$work/err"
check "no raw escape byte reaches the terminal" test -z "$(tr -d -c '\033\007' <"$work/err")"

# Letters in CODE sound as 0, with a warning; "-" is standard output.
"$render" 00345 "$work/zeros.wav"
"$render" ab345 "$work/letters.wav" 2>"$work/err"
check "letters in CODE: exit 0" test $? = 0
check "letters in CODE: a warning" grep -q "andere Zeichen als Ziffern" "$work/err"
check "letters in CODE sound as 0" cmp -s "$work/zeros.wav" "$work/letters.wav"
"$render" 00345 - >"$work/stdout.wav"
check "- writes the WAVE to standard output" cmp -s "$work/zeros.wav" "$work/stdout.wav"

# A write through a dangling chain of links lands at its end and keeps the links.
ln -s kette.b "$work/kette.a" && ln -s kette.c "$work/kette.b"
"$render" 00345 "$work/kette.a"
check "a dangling chain: its end is written" cmp -s "$work/zeros.wav" "$work/kette.c"
check "a dangling chain: the links stay" test -L "$work/kette.a" -a -L "$work/kette.b"

echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
