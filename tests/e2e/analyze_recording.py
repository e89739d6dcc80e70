#!/usr/bin/env python3
"""Checks a recording of the sound server's sink against what marrekstal-render wrote for the
same keys: the call sample for sample, the decoder reading it twice, and the after-call phase.

Usage: analyze_recording.py RECORDING.raw RENDER.wav MODE
MODE: zvei-double-tone (F: 675 Hz + 1240 Hz for 5 s, 640 ms after the last tone) or
      ccir-wake-call (the 2606 Hz bursts of the wake call after the call).
"""
import math
import struct
import subprocess
import sys
import wave

RATE = 22050


def samples_of_raw(path):
    data = open(path, "rb").read()
    return list(struct.unpack("<%dh" % (len(data) // 2), data[: len(data) // 2 * 2]))


def samples_of_wav(path):
    with wave.open(path) as w:
        assert w.getframerate() == RATE and w.getnchannels() == 1 and w.getsampwidth() == 2
        return list(struct.unpack("<%dh" % w.getnframes(), w.readframes(w.getnframes())))


def decode(samples, mode):
    raw = struct.pack("<%dh" % len(samples), *samples)
    out = subprocess.run(["multimon-ng", "-q", "-t", "raw", "-a", mode, "-"], input=raw,
                         capture_output=True, timeout=60).stdout.decode()
    return [line.strip() for line in out.splitlines() if line.strip()]


def level(samples, f):
    """Goertzel magnitude of frequency f, relative to a full-scale sine's."""
    k = 2 * math.cos(2 * math.pi * f / RATE)
    s1 = s2 = 0.0
    for x in samples:
        s1, s2 = x + k * s1 - s2, s1
    power = s1 * s1 + s2 * s2 - k * s1 * s2
    return math.sqrt(max(power, 0.0)) / (len(samples) / 2) / 32768


def first_nonzero(samples, start=0):
    for i in range(start, len(samples)):
        if samples[i] != 0:
            return i
    return None


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    return condition


def main():
    recording, render, mode = samples_of_raw(sys.argv[1]), samples_of_wav(sys.argv[2]), sys.argv[3]
    ccir = mode.startswith("ccir")
    call_length = 40960 if ccir else 28672
    last_tone_end = 39690 if ccir else 27792  # the samples after it are the buffer's silence
    decoder = "CCIR" if ccir else "ZVEI1"
    good = True

    # The call's first sample is 0; the second is the first that sounds.
    start = first_nonzero(recording)
    if not check(start is not None, "the recording holds sound"):
        return 1
    start -= 1
    call = recording[start : start + call_length]
    mismatches = [i for i in range(call_length) if i >= len(call) or call[i] != render[i]]
    good &= check(not mismatches, "the call equals the render sample by sample (%d samples, %d differ%s)"
                  % (call_length, len(mismatches), ", first at %d" % mismatches[0] if mismatches else ""))
    reads = [line for line in decode(recording, decoder) if line == "%s: 12345" % decoder]
    good &= check(len(reads) >= 2, "%s decodes 12345 twice (%d times)" % (decoder, len(reads)))

    after = start + call_length
    if mode == "zvei-double-tone":
        begin = first_nonzero(recording, after)
        if not check(begin is not None, "a double tone follows"):
            return 1
        begin -= 1
        end = max(i for i in range(begin, len(recording)) if recording[i] != 0) + 1
        gap_ms = (begin - (start + last_tone_end)) * 1000 / RATE
        length_ms = (end - begin) * 1000 / RATE
        good &= check(abs(gap_ms - 640) <= 40, "the double tone starts %.1f ms after the last tone (640 +- 40)" % gap_ms)
        good &= check(abs(length_ms - 5000) <= 50, "the double tone lasts %.1f ms (5000 +- 50)" % length_ms)
        tone = recording[begin : begin + RATE]
        good &= check(level(tone, 675) > 0.4 and level(tone, 1240) > 0.4,
                      "its tones are 675 Hz and 1240 Hz (levels %.2f, %.2f)" % (level(tone, 675), level(tone, 1240)))
        # Live, the stop comes by the real clock 5 s after the stream's start event, which is a
        # device period or so off its first heard sample: the samples both have must agree.
        heard = recording[begin:end]
        rendered = render[-110250:]
        common = min(len(heard), len(rendered))
        same = heard[:common] == rendered[:common]
        good &= check(same, "the double tone equals the render sample by sample (%d samples)" % common)
    else:
        window = RATE // 20
        bursts, inside = 0, False
        for at in range(after, len(recording) - window, window):
            loud = level(recording[at : at + window], 2606) > 0.3
            bursts += loud and not inside
            inside = loud
        good &= check(bursts == 10, "the wake call's ten 2606 Hz bursts follow the call (%d)" % bursts)
    return 0 if good else 1


if __name__ == "__main__":
    sys.exit(main())
