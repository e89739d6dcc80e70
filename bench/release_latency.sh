#!/usr/bin/env bash
# Alarms clicked in the real window under Xvfb and a PulseAudio server at its default settings
# (as in the end-to-end test), each recorded at the sink: the time from the release to the first
# sample at the sink, the gap from the last tone heard to the double tone heard, the double
# tone's length, whether every sample of call and double tone equals the render, and the
# simulator's CPU time and server streams while idle.
# With LOAD=1 one busy process runs per core meanwhile. Each run also says how much time the
# machine's host took from this machine's processors meanwhile (steal time): a program that is
# not run has nothing to hand the server, whatever it does.
# Usage: bench/release_latency.sh [build directory] [runs]
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/e2e/services.sh" "$build/marrekstal"

start_xvfb
start_pulseaudio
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
import struct, sys, wave
data = open(sys.argv[1], "rb").read()
frm = int(sys.argv[5])
rec = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
marks = [line.split() for line in open(sys.argv[2]) if line.count(" ") == 1]
release = [float(t) for k, t in marks if k == "click_eGo2"][-1]
handed = [float(t) for k, t in marks if k == "first_sample_AudioOut1"][-1]
w = wave.open(sys.argv[4])
ren = struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes()))
first = next(i for i in range(frm, len(rec)) if rec[i] != 0) - 1
chunks = [tuple(map(float, line.split())) for line in open(sys.argv[3])]
count, arrived = next((n, t) for n, t in chunks if n > first)
at_sink = arrived - (count - first) / 22050  # the chunk's samples came in at the sample rate
call_ok = rec[first : first + 28672] == ren[:28672]
begin = next(i for i in range(first + 28672, len(rec)) if rec[i] != 0) - 1
dt = ren[28672 + 13230 :]
same = 0
while same < len(dt) and begin + same < len(rec) and rec[begin + same] == dt[same]:
    same += 1
end = max(i for i in range(begin, len(rec)) if rec[i] != 0) + 1
print("run %s: latency %.1f ms (handed to the server after %.1f ms), gap %.1f ms, double tone %.1f ms, call %s, double tone equal for %.1f ms, steal %s ms"
      % (sys.argv[6], (at_sink - release) * 1000, (handed - release) * 1000, (begin - (first + 27792)) / 22.05,
         (end - begin) / 22.05, "exact" if call_ok else "DAMAGED", same / 22.05, sys.argv[7]))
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
stop_recording
