#!/usr/bin/env python3
"""Records the sink's monitor with parec into a file and notes, on the steady clock the
simulator also uses (CLOCK_MONOTONIC), when each chunk of samples arrived. Ends on SIGTERM.
Usage: timed_recorder.py OUT.raw OUT.times"""
import signal
import subprocess
import sys
import time

out, times = open(sys.argv[1], "wb"), open(sys.argv[2], "w")
parec = subprocess.Popen(["parec", "-d", "e2e.monitor", "--rate=22050", "--channels=1",
                          "--format=s16le", "--latency-msec=10"], stdout=subprocess.PIPE)
signal.signal(signal.SIGTERM, lambda *_: (parec.terminate(), sys.exit(0)))
total = 0
while True:
    chunk = parec.stdout.read1(65536)
    if not chunk:
        break
    now = time.monotonic()
    out.write(chunk)
    out.flush()
    total += len(chunk) // 2
    times.write("%d %.6f\n" % (total, now))  # samples so far, when they had all arrived
    times.flush()
