#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# The speak key through the real window and a real sound server: it lights the transmit and
# receive lamps, and the sink hears the radio sound (or, with the announcement, the voice).
# Usage: settings_speak_key_test.sh MARREKSTAL MARREKSTAL-RENDER
set -euo pipefail
simulator=$1
here=$(cd "$(dirname "$0")" && pwd)
source "$here/services.sh"
start_desktop

speak() { xdotool mousemove --window "$WINDOW" 553 113 click 1; }
transmit() { window_pixel 228 36; }
receive() { window_pixel 148 36; }
transmit_lit() { [ "$(transmit)" = 255,0,0 ]; }
transmit_dark() { looked=$(now_ms); [ "$(transmit)" = 192,192,192 ]; }
now_ms() { echo $(($(date +%s%N) / 1000000)); }

echo "== with the announcement: lamps on for 7.8 s, the voice"
start_recording
start_simulator "$simulator" $'[Einstellung]\r\nDurchsage=1\r\n'
speak
pressed_at=$(now_ms)
wait_for 5 transmit_lit || fail "the transmit lamp did not light"
expect "receive lamp lit" "$(receive)" 0,128,0
# The lamp went out after the last look that saw it lit began and before the first look that
# saw it dark ended, however long a look takes on a busy machine.
last_lit=$pressed_at
went_dark() { transmit_dark || { last_lit=$looked && false; }; }
wait_for 15 went_dark || fail "the transmit lamp did not go out"
dark_seen=$(now_ms)
[ $((dark_seen - pressed_at)) -ge 7800 ] && [ $((last_lit - pressed_at)) -le 8500 ] ||
    fail "the lamps went out between $((last_lit - pressed_at)) and $((dark_seen - pressed_at)) ms, not at 7.8 s"
passed=$((passed + 1))
expect "receive lamp out" "$(receive)" 192,192,192
stop_recording
stop_simulator
python3 - "$here" "$E2E_DIR/recording.raw" <<'PY' || fail "the announcement was not heard"
import math, sys
sys.path.insert(0, sys.argv[1])
from analyze_recording import RATE, first_nonzero, samples_of_raw
rec = samples_of_raw(sys.argv[2])
start = first_nonzero(rec)
assert start is not None, "silence"
# The voice over its noise floor never falls silent for its 7.64 s.
windows = [rec[start + i : start + i + RATE // 10] for i in range(0, int(7.5 * RATE), RATE // 10)]
quiet = [i for i, w in enumerate(windows) if math.sqrt(sum(x * x for x in w) / len(w)) < 500]
print("announcement: %d of %d windows quiet" % (len(quiet), len(windows)))
sys.exit(0 if len(windows) == 75 and len(quiet) <= 5 else 1)
PY
passed=$((passed + 1))

echo "== the radio sound: lamps out after 0.5 s, full noise for about 0.45 s"
start_recording
start_simulator "$simulator" -
speak
# The clip from its first sound on, 5 s of it; by then the lamps are out for long.
wait_for 10 recording_holds_sound || fail "the radio sound was not heard"
record_for 5.2
expect "transmit lamp out after 0.5 s" "$(transmit)" 192,192,192
expect "receive lamp out" "$(receive)" 192,192,192
stop_recording
stop_simulator
python3 - "$here" "$E2E_DIR/recording.raw" <<'PY' || fail "the radio sound was not heard"
import math, sys
sys.path.insert(0, sys.argv[1])
from analyze_recording import RATE, first_nonzero, samples_of_raw
rec = samples_of_raw(sys.argv[2])
start = first_nonzero(rec)
assert start is not None, "silence"
step = RATE // 100
rms = [math.sqrt(sum(x * x for x in rec[i : i + step]) / step)
       for i in range(start, min(len(rec) - step, start + 5 * RATE), step)]
loud = [i for i, r in enumerate(rms) if r > 4000]
tail = rms[80:]  # after 0.8 s: near silence to the end of the clip
print("radio sound: %d ms loud, first %d ms, last %d ms, tail peak rms %.1f"
      % (10 * len(loud), 10 * loud[0], 10 * loud[-1], max(tail)))
sys.exit(0 if 35 <= len(loud) <= 74 and loud[0] <= 2 and loud[-1] <= 74 and max(tail) < 50 else 1)
PY
passed=$((passed + 1))

echo "== no sound server: the operator is told, the lamps still go out, the console goes on"
box_shown() { xwininfo -root -tree | grep -q '"Marrekstal Simulator": ("marrekstal"'; }
PULSE_SERVER="unix:$E2E_DIR/no-server.sock" start_simulator "$simulator" -
speak
wait_for 10 box_shown || fail "no message when the clip cannot play"
wait_for 5 transmit_dark || fail "the transmit lamp stays lit behind the message"
passed=$((passed + 1))
xdotool key Return
wait_for 10 eval '! box_shown' || fail "the message box did not close"
for key in "0 0" "1 0" "2 0" "0 1" "1 1"; do click_key $key; done
expect_soon "the keypad works after the message" 255,0,0 window_pixel 108 36
speak
wait_for 10 box_shown || fail "no message at the second press"
xdotool key Return
kill -0 "$SIMULATOR_PID" || fail "the simulator ended"
stop_simulator
echo "$passed passed, 0 failed"
