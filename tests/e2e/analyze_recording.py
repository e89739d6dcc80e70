#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks a recording of the sound server's sink against what marrekstal-render wrote for the
same keys: the call sample for sample, the decoder reading it twice, the 600 ms wait, and the
after-call phase sample for sample.

Where the server runs at a rate of its own and converts the sound on its way, no sample can
stay equal: with "fit", each part is fitted to the recording instead (see recording_fit.py)
and must have no damaged 10 ms block.

Under Wine, with "wine" and the log of Wine's PulseAudio driver, the parts are compared sample
for sample apart from the silences of the underflows that Wine reports (see wine_breaks.py).

Usage: analyze_recording.py RECORDING.raw RENDER.wav MODE [fit | wine WINE.log]
MODE: zvei-double-tone (F: 675 Hz + 1240 Hz for 5 s after the wait),
      ccir-wake-call or eea-wake-call (the wake call clip after the wait).
"""
import math
import struct
import subprocess
import sys
import wave

RATE = 22050
WAIT = 600 * RATE // 1000  # the console's wait after the call, in samples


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


def find_exact(recording, part, around, reach):
    """Where `part` lies whole in the recording, within `reach` samples of `around`."""
    for at in sorted(range(max(0, around - reach), around + reach), key=lambda a: abs(a - around)):
        if recording[at : at + len(part)] == part:
            return at
    return None


def whereabouts(recording, part, expected):
    """Where the part begins in the recording, if its first samples lie anywhere, and how much of
    it follows whole from there: tells a part that came late from one that lost samples."""
    head = struct.pack("<%dh" % 256, *part[:256])
    raw = struct.pack("<%dh" % len(recording), *recording)
    pos = raw.find(head)
    while pos >= 0 and pos % 2:
        pos = raw.find(head, pos + 1)
    if pos < 0:
        return "; its first 256 samples lie nowhere in the recording"
    at = pos // 2
    whole = 0
    while whole < len(part) and at + whole < len(recording) and recording[at + whole] == part[whole]:
        whole += 1
    return "; it begins %+.1f ms from there, %d of its samples whole from its start" % (
        (at - expected) * 1000 / RATE, whole)


def differences(recording, at, part):
    got = recording[at : at + len(part)]
    bad = [i for i in range(len(part)) if i >= len(got) or got[i] != part[i]]
    return "%d of %d differ%s" % (len(bad), len(part), ", first at %d" % bad[0] if bad else "")


def check(condition, message):
    print(("ok   " if condition else "FAIL ") + message)
    return condition


def check_fitted(recording, part, around, reach, what):
    """The part fitted to the recording near `around`: where it begins (to a fraction of a
    sample), or None where it has a damaged block."""
    import recording_fit
    at, _, fitted = recording_fit.fit(recording, part, around, reach)
    bad = recording_fit.damaged_blocks(recording, fitted, at, len(part))
    whole = check(not bad, "%s is whole at the server's rate (%d of %d blocks of 10 ms damaged%s)"
                  % (what, len(bad), len(part) // recording_fit.BLOCK,
                     ", first at %d ms" % (bad[0] * 10) if bad else ""))
    return at if whole else None


def call_of(mode):
    """The call's heard buffers, the end of its last tone and its decoder. The samples after the
    last tone are the last buffer's silence, which with the wait gives 639.9 ms (ZVEI),
    657.6 ms (CCIR) and 623.0 ms (EEA) from the last tone to what follows."""
    return {
        "zvei": (28672, 27792, "ZVEI1"),
        "ccir": (40960, 39690, "CCIR"),
        "eea": (16384, 15876, "EEA"),
    }[mode.split("-")[0]]


def main():
    recording, render, mode = samples_of_raw(sys.argv[1]), samples_of_wav(sys.argv[2]), sys.argv[3]
    fitting = len(sys.argv) > 4 and sys.argv[4] == "fit"
    if fitting:
        return main_fitted(recording, render, mode)
    if len(sys.argv) > 5 and sys.argv[4] == "wine":
        return main_wine(recording, render, mode, open(sys.argv[5], errors="replace").read())
    call_length, last_tone_end, decoder = call_of(mode)
    gap_target = (call_length - last_tone_end + WAIT) * 1000 / RATE
    good = True

    # The call's first sample is 0; the second is the first that sounds.
    start = first_nonzero(recording)
    if not check(start is not None, "the recording holds sound"):
        return 1
    start -= 1
    call = render[:call_length]
    good &= check(recording[start : start + call_length] == call,
                  "the call equals the render sample by sample (%s)" % differences(recording, start, call))
    reads = [line for line in decode(recording, decoder) if line == "%s: 12345" % decoder]
    good &= check(len(reads) >= 2, "%s decodes 12345 twice (%d times)" % (decoder, len(reads)))

    # What follows the wait in the render, whole: the double tone (stopped 5 s after its start)
    # or the clip.
    part = render[call_length + WAIT :]
    at = find_exact(recording, part, start + call_length + WAIT, RATE // 5)
    good &= check(at is not None, "the %s equals the render sample by sample (%d samples%s)"
                  % ("double tone" if mode.endswith("double-tone") else "wake call", len(part),
                     "" if at is not None else "; at the expected place " +
                     differences(recording, start + call_length + WAIT, part) +
                     whereabouts(recording, part, start + call_length + WAIT)))
    if at is None:
        return 1
    gap_ms = (at - (start + last_tone_end)) * 1000 / RATE
    good &= check(abs(gap_ms - gap_target) <= 20, "it is heard %.1f ms after the last tone (%.1f +- 20)"
                  % (gap_ms, gap_target))
    if mode == "zvei-double-tone":
        end = max(i for i in range(at, len(recording)) if recording[i] != 0) + 1
        length_ms = (end - at) * 1000 / RATE
        good &= check(abs(length_ms - 5000) <= 20, "the double tone lasts %.1f ms (5000 +- 20)" % length_ms)
    return 0 if good else 1


def main_fitted(recording, render, mode):
    call_length, last_tone_end, decoder = call_of(mode)
    gap_target = (call_length - last_tone_end + WAIT) * 1000 / RATE
    good = True
    # The converter's ringing comes a few samples before the call's first sound.
    heard = [i for i, x in enumerate(recording) if abs(x) > 64]
    if not check(bool(heard), "the recording holds sound"):
        return 1
    start = check_fitted(recording, render[:call_length], heard[0], RATE // 100, "the call")
    reads = [line for line in decode(recording, decoder) if line == "%s: 12345" % decoder]
    good &= check(len(reads) >= 2, "%s decodes 12345 twice (%d times)" % (decoder, len(reads)))
    if start is None:
        return 1
    part = render[call_length + WAIT :]
    expected = int(round(start)) + call_length + WAIT
    at = check_fitted(recording, part, expected, RATE // 5,
                      "the double tone" if mode.endswith("double-tone") else "the wake call")
    if at is None:
        return 1
    gap_ms = (at - (start + last_tone_end)) * 1000 / RATE
    good &= check(abs(gap_ms - gap_target) <= 20, "it is heard %.1f ms after the last tone (%.1f +- 20)"
                  % (gap_ms, gap_target))
    return 0 if good else 1


def main_wine(recording, render, mode, wine_log):
    import wine_breaks
    call_length, last_tone_end, decoder = call_of(mode)
    gap_target = (call_length - last_tone_end + WAIT) * 1000 / RATE
    underflows, slipped, full = wine_breaks.wine_reports(wine_log)
    slipped_ms = slipped * 1000 / RATE
    print("     Wine's driver reports %d underflows, %.1f ms of silence of its own and its "
          "buffer full %d times" % (underflows, slipped_ms, full))
    good = True
    heard = first_nonzero(recording)
    if not check(heard is not None, "the recording holds sound"):
        return 1
    after_name = "the double tone" if mode.endswith("double-tone") else "the wake call"
    after_part = render[call_length + WAIT :]
    call = wine_part(recording, render[:call_length], heard - 1, RATE // 10, "the call")
    if call is None:
        return 1
    call_at, call_breaks = call
    call_end = call_at + call_length + wine_breaks.shift(call_breaks)
    # After the wait, and after whatever Wine slipped in meanwhile.
    after = wine_part(recording, after_part, call_end + WAIT + slipped // 2,
                      RATE // 5 + slipped // 2, after_name)
    if after is None:
        return 1
    after_at, after_breaks = after
    breaks = call_breaks + after_breaks
    good &= check(wine_breaks.explained(breaks, underflows, full),
                  "Wine reports each break (%d breaks, %d underflows, %d full buffers)"
                  % (len(breaks), underflows, full))
    # A tone that Wine's silence broke may leave its half of the call unread; the samples
    # around the break are the render's all the same.
    broken = len({i * 2 // call_length for i, silence, skipped in call_breaks})
    reads = [line for line in decode(recording, decoder) if line == "%s: 12345" % decoder]
    good &= check(len(reads) >= 2 - broken, "%s decodes 12345 twice, or once for each half of "
                  "the call that Wine did not break (%d times, %d halves broken)"
                  % (decoder, len(reads), broken))
    last_tone = call_at + last_tone_end + wine_breaks.shift(call_breaks, last_tone_end)
    gap_ms = (after_at - last_tone) * 1000 / RATE
    good &= check(-20 <= gap_ms - gap_target <= 20 + slipped_ms,
                  "it is heard %.1f ms after the last tone (%.1f, -20 to +%.1f: 20 and the "
                  "silence Wine slipped in)" % (gap_ms, gap_target, 20 + slipped_ms))
    # The double tone stops on the console's timer, as long as the render's within 20 ms.
    end = after_at + len(after_part) + wine_breaks.shift(after_breaks)
    last = max(i for i in range(end - RATE // 10, len(recording)) if recording[i] != 0) + 1
    over_ms = (last - end) * 1000 / RATE
    good &= check(abs(over_ms) <= 20, "%s ends %.1f ms after the render's end (0 +- 20)"
                  % (after_name, over_ms))
    return 0 if good else 1


def wine_part(recording, part, around, reach, what):
    """The part found and walked through the recording under Wine: where its first sample lies
    and its breaks, or None."""
    import wine_breaks
    found = wine_breaks.locate(recording, part, around, reach)
    if not check(found is not None, "%s lies in the recording" % what):
        return None
    breaks, left = wine_breaks.walk(recording, part, found)
    if not check(breaks is not None, "%s equals the render sample by sample apart from "
                 "silences and jumps%s" % (what, "" if breaks is not None
                                 else "; it leaves the render %.1f ms in" % (left * 1000 / RATE))):
        return None
    for i, silence, skipped in breaks:
        print("     %s: %.1f ms of silence %.3f s in, %d of its samples lost"
              % (what, silence * 1000 / RATE, i / RATE, skipped))
    return found[0] - found[1], breaks

if __name__ == "__main__":
    sys.exit(main())
