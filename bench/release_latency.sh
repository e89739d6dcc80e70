#!/usr/bin/env bash
# The time from the release to the first sample at the sound server's sink, the gap between
# the call and the double tone, and the double tone's length, for "12345 F alarm" clicked in the
# real window under Xvfb and PulseAudio (as in the end-to-end test), a few times over.
# Usage: bench/release_latency.sh [build directory] [runs]
set -euo pipefail
build=${1:-build/default}
runs=${2:-5}
here=$(cd "$(dirname "$0")" && pwd)
# The sound server's default latency, as a user's would be (the end-to-end tests ask for more).
export E2E_PULSE_LATENCY_MSEC=
source "$here/../tests/e2e/services.sh"

start_xvfb
start_pulseaudio
for ((run = 1; run <= runs; run++)); do
    # Each chunk from the recorder is timed on arrival: a sample reached the sink no later than
    # its chunk arrived, and about a fragment (10 ms) before.
    python3 "$here/timed_recorder.py" "$E2E_DIR/recording.raw" "$E2E_DIR/recording.times" &
    RECORDER_PID=$!
    E2E_PIDS+=($!)
    wait_for 20 test -s "$E2E_DIR/recording.times" || fail "no recording"
    start_simulator "$build/bench/release_latency_probe" ""
    for key in "0 0" "1 0" "2 0" "0 1" "1 1" "4 3" "0 3" "9 3"; do click_key $key; done
    sleep 8.5
    stop_recording
    stop_simulator
    python3 - "$E2E_DIR/recording.raw" "$E2E_DIR/marrekstal.log" "$E2E_DIR/recording.times" <<'PY'
import struct, sys
data = open(sys.argv[1], "rb").read()
rec = struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2])
marks = dict(line.split() for line in open(sys.argv[2]) if line.count(" ") == 1)
release = float(marks["click_eGo2"])
handed = float(marks["first_sample_AudioOut1"])
first = next(i for i, v in enumerate(rec) if v != 0) - 1
chunks = [tuple(map(float, line.split())) for line in open(sys.argv[3])]
count, arrived = next((n, t) for n, t in chunks if n > first)
at_sink = arrived - (count - first) / 22050  # the chunk's samples came in at the sample rate
after = first + 28672
begin = next(i for i in range(after, len(rec)) if rec[i] != 0) - 1
end = max(i for i in range(begin, len(rec)) if rec[i] != 0) + 1
print("release to first sample handed to the server: %6.1f ms (target under 60)" % ((handed - release) * 1000))
print("release to first sample at the sink:          %6.1f ms (within about 10 ms)" % ((at_sink - release) * 1000))
print("last tone to double tone:                     %6.1f ms (640 = 40 + 600)" % ((begin - (first + 27792)) / 22.05))
print("double tone:                                  %6.1f ms (5000)" % ((end - begin) / 22.05))
PY
done
