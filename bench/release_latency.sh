#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Alarms clicked in the real window under Xvfb and a PulseAudio server at its default settings
# (as in the end-to-end test), each recorded at the sink: the time from the release to the first
# sample at the sink, the gap from the last tone heard to the double tone heard, the double
# tone's length, whether every sample of call and double tone equals the render, and the
# simulator's CPU time and server streams while idle.
# With LOAD=1 one busy process runs per core meanwhile. Each run also says how much time the
# machine's host took from this machine's processors meanwhile (steal time): a program that is
# not run has nothing to hand the server, whatever it does.
# After the program's runs, a minimal client's floor on the same server, side by side: pacat at
# a latency of 10 ms, started and waiting, handed a tone; the time from the hand-over to the
# tone's first sample at the sink.
# The server: pulseaudio or pipewire (through its PulseAudio server), at 22050 Hz or, with
# E2E_SOUND_RATE=stock, at its own rate.
# Usage: bench/release_latency.sh [build directory] [runs] [pulseaudio | pipewire]
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
export E2E_SOUND_SERVER=${3:-pulseaudio}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/services.sh" "$build/marrekstal"

start_xvfb
start_sound_server
echo "server: $(timeout 5 pactl info | sed -n 's/^Server Name: //p'), sink $(timeout 5 pactl list short sinks | awk '{ print $4, $5, $6 }'), card ${E2E_SOUND_CARD:-as the program chooses}"
if [ -n "${LOAD:-}" ]; then
    for ((c = 0; c < $(nproc); c++)); do
        timeout "$E2E_LIMIT" sh -c 'while :; do :; done' &
        E2E_PIDS+=($!)
    done
fi
timeout 60 "$build/marrekstal-render" --keys "12345 F alarm" "$E2E_DIR/render.wav"
start_recording
start_simulator "$build/bench/release_latency_probe" ""
for ((run = 1; run <= runs; run++)); do
    : >"$E2E_DIR/marrekstal.log.mark"
    from=$(recorded_samples)
    steal_before=$(awk '/^cpu / { print $9 }' /proc/stat)
    for key in "0 0" "1 0" "2 0" "0 1" "1 1" "4 3" "0 3" "9 3"; do click_key $key; done
    wait_for 20 console_idle || fail "not idle after run $run"
    record_for 0.5
    steal_ms=$(($(awk '/^cpu / { print $9 }' /proc/stat) - steal_before))
    steal_ms=$((steal_ms * 1000 / $(getconf CLK_TCK)))
    python3 - "$E2E_DIR/recording.raw" "$E2E_DIR/marrekstal.log" "$E2E_DIR/recording.times" \
        "$E2E_DIR/render.wav" "$from" "$run" "$steal_ms" <<'PY'
import os, struct, sys, wave
# A sink at a rate of its own rings before the first sample: there the first that stands out
# counts, and the samples are not the render's (the end-to-end test fits them instead).
quiet = 0 if os.environ.get("E2E_SOUND_RATE", "22050") == "22050" else 64
data = open(sys.argv[1], "rb").read()
frm = int(sys.argv[5])
rec = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
marks = [line.split() for line in open(sys.argv[2]) if line.count(" ") == 1]
release = [float(t) for k, t in marks if k == "click_eGo2"][-1]
handed = [float(t) for k, t in marks if k == "first_sample_AudioOut1"][-1]
w = wave.open(sys.argv[4])
ren = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
first = next(i for i in range(frm, len(rec)) if abs(rec[i]) > quiet) - 1
chunks = [tuple(map(float, line.split())) for line in open(sys.argv[3])]
count, arrived = next((n, t) for n, t in chunks if n > first)
at_sink = arrived - (count - first) / 22050  # the chunk's samples came in at the sample rate
call_ok = rec[first : first + 28672] == ren[:28672]
begin = next(i for i in range(first + 28672, len(rec)) if abs(rec[i]) > quiet) - 1
dt = ren[28672 + 13230 :]
same = 0
while same < len(dt) and begin + same < len(rec) and rec[begin + same] == dt[same]:
    same += 1
end = max(i for i in range(begin, len(rec)) if abs(rec[i]) > quiet) + 1
exactness = (", call %s, double tone equal for %.1f ms" % ("exact" if call_ok else "DAMAGED", same / 22.05)
             if quiet == 0 else "")
print("run %s: latency %.1f ms (handed to the server after %.1f ms), gap %.1f ms, double tone %.1f ms%s, steal %s ms"
      % (sys.argv[6], (at_sink - release) * 1000, (handed - release) * 1000, (begin - (first + 27792)) / 22.05,
         (end - begin) / 22.05, exactness, sys.argv[7]))
PY
done
# Idle: the simulator's CPU time over 10 s once the card rests, and the server's streams.
sleep 3
ticks() { awk '{ print $14 + $15 }' "/proc/$(pgrep -P "$SIMULATOR_PID" -f release_latency_probe | head -n1 || echo "$SIMULATOR_PID")/stat"; }
before=$(ticks)
sleep 10
after=$(ticks)
echo "idle: $(awk -v t=$((after - before)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "%.2f", 100 * t / hz / 10 }') % of one core over 10 s, $(server_streams) server stream(s)"
stop_simulator

# The floor: a minimal client on the same server, which prints when it handed its tone over.
cat >"$E2E_DIR/floor.py" <<'PY'
import math, struct, subprocess, sys, time
tone = struct.pack("<2205h", *(int(16000 * math.sin(2 * math.pi * 1000 * i / 22050)) for i in range(2205)))
pacat = subprocess.Popen(["pacat", "--latency-msec=10", "--rate=22050", "--channels=1",
                          "--format=s16le"], stdin=subprocess.PIPE)
time.sleep(1)  # connected, its stream waiting for its first data
at = time.monotonic()
pacat.stdin.write(tone)
pacat.stdin.close()
pacat.wait()
print("%.6f" % at)
PY
for ((run = 1; run <= runs; run++)); do
    from=$(recorded_samples)
    handed=$(timeout 20 python3 "$E2E_DIR/floor.py")
    record_for 0.3
    python3 - "$E2E_DIR/recording.raw" "$E2E_DIR/recording.times" "$from" "$handed" "$run" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
rec = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
first = next(i for i in range(int(sys.argv[3]), len(rec)) if abs(rec[i]) > 64) - 1
chunks = [tuple(map(float, line.split())) for line in open(sys.argv[2])]
count, arrived = next((n, t) for n, t in chunks if n > first)
at_sink = arrived - (count - first) / 22050
print("floor %s: pacat --latency-msec=10, hand-over to sink %.1f ms" % (sys.argv[5], (at_sink - float(sys.argv[4])) * 1000))
PY
done
stop_recording
