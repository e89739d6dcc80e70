#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A real radio keyed through Hamlib: rigctld with its dummy rig, keyed exactly while a real
# alarm, a wake call, the speak key and a serial alarm sound at the sink, with lead and tail,
# measured at rigctld's side by a proxy that notes each PTT command, on the recording's clock;
# rigctld absent, and killed while keyed: the message, the alarm still sounds, the console stays
# usable; the radio dialog's Test keys the rig for one second, and the alarm after it has its lead.
# Usage: radio_ptt_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
need_tools sox
command -v rigctld >/dev/null || { echo "rigctld is missing (libhamlib-utils)"; exit 77; }

start_desktop
start_rigctld

radio_ini() { # lead, tail
    printf '[Einstellung]\r\n[Funkgeraet]\r\nPTT=1\r\nArt=RIGCTLD\r\nAnschluss=%s\r\nVorlauf=%s\r\nNachlauf=%s\r\n' \
        "$RIGCTLD_ADDRESS" "$1" "$2"
}
release_f() { # 12345, F, both Alarm keys
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done
    click_key 4 3
    click_key 0 3
    click_key 9 3
}
streams_at_least() { [ "$(server_streams)" -ge "$1" ]; }
decoded_twice() { [ "$(sox -t raw -r 22050 -e signed -b 16 -c 1 "$E2E_DIR/recording.raw" -t raw - |
    multimon-ng -q -t raw -a ZVEI1 - 2>/dev/null | grep -c 'ZVEI1: 12345')" -ge 2 ]; }

# Keys with `keys`, records the sink and notes at rigctld's side when each PTT command arrives;
# the rig must be keyed exactly while it sounds, in `spans` spans.
keyed_while_it_sounds() { # what, lead, tail, spans, lines of [Einstellung] and after, keys[, skip]
    echo "== $1"
    start_rigctld_proxy
    start_recording
    start_simulator "$simulator" "$(printf '[Einstellung]\r\n%s[Funkgeraet]\r\nPTT=1\r\nArt=RIGCTLD\r\nAnschluss=%s\r\nVorlauf=%s\r\nNachlauf=%s\r\n' \
        "$5" "$RIGCTLD_ADDRESS" "$2" "$3")"
    $6
    wait_for 5 streams_at_least 1 || fail "$1: no server stream"
    wait_for 30 console_idle || fail "$1: not idle afterwards"
    record_for 1
    stop_recording
    no_message_box || fail "$1: a message during a good transmission"
    stop_simulator
    stop_rigctld_proxy
    timeout 120 python3 "$here/analyze_ptt.py" "$E2E_DIR/recording.raw" "$E2E_DIR/recording.times" \
        "$E2E_DIR/ptt.times" "$2" "$3" "$4" "${7:-0}" || fail "$1: the rig was not keyed while it sounded"
    passed=$((passed + 1))
}
release_plain() { # 12345, both Alarm keys
    for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done
    click_key 0 3
    click_key 9 3
}
# At once after the start, while the clips may still be converting.
speak_at_once() { timeout 10 xdotool mousemove --window "$WINDOW" 553 113 click 1; }
release_targets() { # key 16 (the wake call), key 5 (F), both Alarm keys
    click_key 5 2
    click_key 4 1
    click_key 0 3
    click_key 9 3
}
# The dialog's Test first, its own keying left out: the link it closed is open again ahead.
radio_dialog() { timeout 5 xdotool search --onlyvisible --name '^Marrekstal Simulator - Funkgerät$' | head -n1; }
dialog_shown() { [ -n "$(radio_dialog)" ]; }
dialog_gone() { [ -z "$(radio_dialog)" ]; }
tested_then_released() {
    open_menu 300 20
    timeout 10 xdotool key f
    wait_for 10 dialog_shown || fail "the radio dialog did not appear"
    local dialog
    dialog=$(radio_dialog)
    timeout 10 xdotool mousemove --window "$dialog" 276 426 click 1
    tested() { [ "$(wc -l <"$E2E_DIR/ptt.times")" -ge 3 ]; }
    wait_for 10 tested || fail "the test did not key and unkey the rig"
    timeout 10 xdotool mousemove --window "$dialog" 356 426 click 1
    wait_for 10 dialog_gone || fail "Schließen does not hide the radio dialog"
    release_f
}
wake=$'Weckruf=1\r\nWarteschleife=0\r\nDurchsage=0\r\n'
targets=$'Weckruf=1\r\nWarteschleife=0\r\n[KavTal]\r\nZiel5=24680\r\nDoppel5=1\r\nZiel16=13579\r\nDoppel16=0\r\n'

keyed_while_it_sounds "the double tone, lead 200 ms, tail 300 ms" 200 300 1 "" release_f
keyed_while_it_sounds "the wake call" 0 0 1 "$wake" release_plain
keyed_while_it_sounds "the speak key at the start" 0 0 1 "$wake" speak_at_once
keyed_while_it_sounds "a serial alarm, each target keyed alone" 100 0 2 "$targets" release_targets
keyed_while_it_sounds "the lead of an alarm after the dialog's Test" 200 0 1 "" tested_then_released 1

echo "== rigctld absent: the message, and the alarm still sounds"
kill_rigctld
start_recording
start_simulator "$simulator" "$(radio_ini 0 0)"
release_f
wait_for 10 has_message_box || fail "no message without rigctld"
dismiss_message || fail "the message does not close"
wait_for 20 console_idle || fail "not idle after the alarm without rigctld"
record_for 0.5
stop_recording
decoded_twice || fail "the call did not sound without rigctld"
no_message_box || fail "a second message for the same alarm"
passed=$((passed + 1))

echo "== rigctld killed while keyed: the message at the unkey, the console usable"
start_rigctld
start_ptt_poller
release_f
rig_keyed() { [ "$(tail -n1 "$E2E_DIR/ptt.times" | cut -d' ' -f1)" = 1 ]; }
wait_for 5 rig_keyed || fail "the rig was not keyed"
stop_ptt_poller
kill_rigctld
wait_for 15 has_message_box || fail "no message when rigctld died"
dismiss_message || fail "the message does not close"
wait_for 20 console_idle || fail "not idle after rigctld died"
# Usable: the next alarm keys a rigctld that came back.
start_rigctld
start_ptt_poller
release_f
wait_for 5 rig_keyed || fail "the rig was not keyed again once rigctld was back"
wait_for 20 console_idle || fail "not idle after the alarm"
no_message_box || fail "a message once rigctld was back"
stop_ptt_poller
passed=$((passed + 1))
stop_simulator

echo "== the dialog's Test keys the rig for one second"
start_simulator "$simulator" "$(radio_ini 0 0)"
open_menu 300 20
timeout 10 xdotool key f
wait_for 10 dialog_shown || fail "the radio dialog did not appear"
DIALOG=$(radio_dialog)
[ -z "${E2E_SCREENSHOTS:-}" ] || { mkdir -p "$E2E_SCREENSHOTS"; wait_for 5 window_painted "$DIALOG"; timeout 20 import -window "$DIALOG" "$E2E_SCREENSHOTS/radio_dialog.png"; }
eval "$(timeout 5 xdotool getwindowgeometry --shell "$DIALOG")"
expect "dialog size" "${WIDTH}x${HEIGHT}" 400x448
WINDOW=$(main_window)
start_ptt_poller
timeout 10 xdotool mousemove --window "$DIALOG" 276 426 click 1
keyed_and_back() { [ "$(wc -l <"$E2E_DIR/ptt.times")" -ge 3 ]; }
wait_for 10 keyed_and_back || fail "the test did not key and unkey the rig"
stop_ptt_poller
keyed_for=$(awk 'NR == 2 { on = $2 } NR == 3 { printf "%d", ($2 - on) * 1000 }' "$E2E_DIR/ptt.times")
[ "$keyed_for" -ge 950 ] && [ "$keyed_for" -le 1100 ] || fail "the test keyed for $keyed_for ms"
passed=$((passed + 1))
# Schließen saves and hides; the console is usable.
timeout 10 xdotool mousemove --window "$DIALOG" 356 426 click 1
wait_for 10 dialog_gone || fail "Schließen does not hide the radio dialog"
grep -q 'Sendezeitbegrenzung=30' "$E2E_DIR/app/kavtal.ini" || fail "Schließen did not save the radio's section"
no_message_box || fail "a message after the test"
passed=$((passed + 1))
stop_simulator

echo "$passed passed, 0 failed"
