#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The Windows program's radio and scripting under Wine, with Xvfb and the test's PulseAudio
# null sink: `marrekstal.exe --press "12345 F alarm" --wait` reaches the running program over
# its pipe, prints the alarm and the call and returns once the console rests, while the program
# keys Linux's rigctld (dummy rig, over TCP) with lead and tail around what sounds at the sink
# (measured at rigctld's side, as the Linux test does) and the call decodes; a trainer's batch
# file sends three alarms one after the other; bad keys and a script too long give exit 2, no
# running program exit 1, each with its German text; without rigctld the message comes and the
# alarm still sounds.
# Usage: radio_and_press_test.sh PORTABLE.zip
set -euo pipefail
portable_zip=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/portable_under_wine.sh"
need_tools sox multimon-ng rigctld
start_portable_under_wine "$portable_zip"

start_program() { # kavtal.ini text
    printf '%s' "$1" >"$(dirname "$program")/kavtal.ini"
    timeout 300 "$wine" "$program" >"$E2E_DIR/marrekstal.log" 2>&1 &
    disown $!  # ended with the prefix's wineserver
    wait_for 60 has_main_window || fail "the window did not appear"
    WINDOW=$(main_window)
    painted() { [ "$(window_pixel 300 237)" != "0,0,0" ]; }
    wait_for 20 painted || fail "the window is not painted"
}
# marrekstal.exe --press ARGS..., its output in press.out and press.err, its code in PRESSED.
press() {
    PRESSED=0
    timeout 120 "$wine" "$program" --press "$@" >"$E2E_DIR/press.out" 2>"$E2E_DIR/press.err" ||
        PRESSED=$?
}
decoded() { # code: how often the recording's ZVEI calls say it
    sox -t raw -r 22050 -e signed -b 16 -c 1 "$E2E_DIR/recording.raw" -t raw - |
        multimon-ng -q -t raw -a ZVEI1 - 2>/dev/null | grep -c "ZVEI1: $1" || true
}
winepath_of() { echo "Z:${1//\//\\}"; }
radio_ini() { # address, lead, tail
    printf '[Einstellung]\r\n[Funkgeraet]\r\nPTT=1\r\nArt=RIGCTLD\r\nAnschluss=%s\r\nVorlauf=%s\r\nNachlauf=%s\r\n' \
        "$1" "$2" "$3"
}

echo "== --press --wait keys rigctld's rig while the alarm sounds, lead 200 ms, tail 300 ms"
start_rigctld
start_rigctld_proxy
start_recording
start_program "$(radio_ini "localhost:${RIGCTLD_ADDRESS##*:}" 200 300)"
press "12345 F alarm" --wait
expect "--press --wait's code" "$PRESSED" 0
expect "--press --wait's lines" "$(tr -d '\r' <"$E2E_DIR/press.out")" \
    "$(printf 'Alarm: 12345 (F)\nRuf gesendet: 12345')"
console_idle || fail "--wait returned before the console rested"
record_for 1
stop_recording
# The proxy stays for the batch file's alarms; these are the first alarm's changes.
cp "$E2E_DIR/ptt.times" "$E2E_DIR/ptt1.times"
no_message_box || fail "a message during a good transmission"
# Wine's driver holds a stream's start longer than the card can know (bench/NOTES.md): the rig
# is keyed that much earlier than the lead asks, never later; the tail is held as on Linux.
timeout 120 python3 "$root/tests/e2e/analyze_ptt.py" --lead-at-least "$E2E_DIR/recording.raw" \
    "$E2E_DIR/recording.times" "$E2E_DIR/ptt1.times" 200 300 ||
    fail "the rig was not keyed while it sounded"
[ "$(decoded 12345)" -ge 2 ] || fail "the call does not decode"
passed=$((passed + 1))

echo "== bad keys and a script too long: exit 2 and the parser's or the service's text"
press "12345 X alarm"
expect "bad keys' code" "$PRESSED" 2
expect "bad keys' text" "$(tr -d '\r' <"$E2E_DIR/press.err")" "marrekstal: unbekannte Taste 'x'"
press "$(printf '1%.0s' $(seq 4097))"
expect "a script too long: code" "$PRESSED" 2
grep -q 'zu lang: höchstens 4096 Zeichen' "$E2E_DIR/press.err" ||
    fail "no text for a script too long: $(cat "$E2E_DIR/press.err")"
passed=$((passed + 1))

echo "== a trainer's batch file sends three alarms, each after the one before has ended"
start_recording
cat >"$E2E_DIR/uebung.bat" <<'BAT'
@echo off
rem Three alarms of an exercise, each once the console rests again.
for %%c in (13579 24680 31415) do (
    marrekstal --press "%%c alarm" --wait
    if errorlevel 1 exit /b 1
)
BAT
sed -i 's/$/\r/' "$E2E_DIR/uebung.bat"
batch_status=0
(cd "$(dirname "$program")" && timeout 180 "$wine" cmd /c "$(winepath_of "$E2E_DIR/uebung.bat")") \
    >"$E2E_DIR/batch.out" 2>"$E2E_DIR/batch.err" || batch_status=$?
expect "the batch file's code" "$batch_status" 0
expect "the batch file's alarms" "$(tr -d '\r' <"$E2E_DIR/batch.out" | grep -c '^Ruf gesendet: ')" 3
record_for 0.5
stop_recording
for code in 13579 24680 31415; do
    [ "$(decoded $code)" -ge 2 ] || fail "the batch file's call $code does not decode"
done
no_message_box || fail "a message during the batch file's alarms"
expect "the rig keyed for each of the batch file's alarms" \
    "$(tail -n +4 "$E2E_DIR/ptt.times" | cut -d' ' -f1 | tr -d '\n')" 101010
passed=$((passed + 1))
stop_wine
stop_rigctld_proxy

echo "== no running program: exit 1 and the German text"
press "12345 alarm"
expect "no program's code" "$PRESSED" 1
expect "no program's text" "$(tr -d '\r' <"$E2E_DIR/press.err")" \
    "marrekstal: Kein laufender Marrekstal Simulator gefunden."
passed=$((passed + 1))

echo "== rigctld absent: the message, and the alarm still sounds"
kill_rigctld
start_recording
start_program "$(radio_ini "$RIGCTLD_ADDRESS" 0 0)"
press "12345 F alarm"
expect "--press without rigctld: code" "$PRESSED" 0
wait_for 15 has_message_box || fail "no message without rigctld"
dismiss_message || fail "the message does not close"
wait_for 30 console_idle || fail "not idle after the alarm without rigctld"
record_for 0.5
stop_recording
[ "$(decoded 12345)" -ge 2 ] || fail "the call did not sound without rigctld"
no_message_box || fail "a second message for the same alarm"
passed=$((passed + 1))
stop_wine

echo "$passed passed, 0 failed"
