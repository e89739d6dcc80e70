#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Puts the four stored clips together from the sources that make_clips.sh recorded with
espeak-ng and sox, to their exact lengths and levels, and writes each as a canonical WAVE image
(RIFF, a 16-byte PCM "fmt " chunk, one "data" chunk: 44 bytes of headers). Standard library only.

    clip_assemble.py WORKDIR OUTDIR

WORKDIR holds voice.wav (the announcement, 22050 Hz), hiss22.raw (broadband noise, 22050 Hz),
rush44.raw (receiver noise, 44100 Hz) and floor44.raw (wideband noise, 44100 Hz), the .raw files
as signed 16-bit little-endian mono.
"""

import array
import math
import struct
import sys
import wave
from pathlib import Path


def read_raw(path):
    samples = array.array("h")
    samples.frombytes(Path(path).read_bytes())
    if sys.byteorder == "big":
        samples.byteswap()
    return list(samples)


def read_wav(path):
    with wave.open(str(path), "rb") as w:
        if w.getsampwidth() != 2 or w.getnchannels() != 1:
            sys.exit(f"{path}: expected 16-bit mono")
        samples = array.array("h")
        samples.frombytes(w.readframes(w.getnframes()))
        if sys.byteorder == "big":
            samples.byteswap()
        return w.getframerate(), list(samples)


def write_canonical(path, rate, samples):
    data = array.array("h", samples)
    if sys.byteorder == "big":
        data.byteswap()
    body = data.tobytes()
    header = b"RIFF" + struct.pack("<I", 36 + len(body)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(body))
    assert len(header) == 44
    Path(path).write_bytes(header + body)


def rms(samples):
    return math.sqrt(sum(s * s for s in samples) / len(samples))


def clamp(value, low=-32768, high=32767):
    return max(low, min(high, value))


def scaled(samples, target_rms, reference=None):
    """The samples scaled so that `reference` (default: all of them) has the target RMS."""
    factor = target_rms / rms(samples if reference is None else reference)
    return [s * factor for s in samples]


def low_floor(noise, target_rms, limit):
    """Near silence: noise at a few steps of the 16-bit scale, never beyond +-limit."""
    return [clamp(round(s), -limit, limit) for s in scaled(noise, target_rms)]


def shortened_pauses(samples, block, quiet, longest):
    """The samples with every run of quiet blocks (RMS below `quiet`) cut to `longest` blocks;
    each join is crossfaded over half a block, so that no click marks it."""
    out, run, cut = [], 0, False
    fade = block // 2
    for at in range(0, len(samples), block):
        part = samples[at : at + block]
        run = run + 1 if rms(part) < quiet else 0
        if run > longest:
            cut = True
            continue
        if cut:
            before = samples[at - fade : at]
            for i in range(fade):
                w = (i + 0.5) / fade
                out[-fade + i] = round(out[-fade + i] * (1 - w) + before[i] * w)
            cut = False
        out.extend(part)
    return out


def make_eins(voice_rate, voice, hiss):
    rate, length = 22050, 168495
    if voice_rate != rate:
        sys.exit(f"the voice came at {voice_rate} Hz, expected {rate}")
    # The voice without espeak-ng's own silence before and after it.
    loud = [i for i, s in enumerate(voice) if abs(s) > 64]
    voice = voice[max(0, loud[0] - 22) : loud[-1] + 23]
    # espeak-ng pauses a third of a second at a full stop, and a word's quiet end comes on
    # top; over the noise floor that would leave too long a stretch of noise alone. Where the
    # voice, at about the level it will get, stays under three quarters of the floor, the
    # stretch is kept to 0.2 s (in blocks of 10 ms).
    floor_rms = 1900.0
    expected_gain = 30000 / max(abs(s) for s in voice)
    voice = shortened_pauses(voice, rate // 100, 0.75 * floor_rms / expected_gain, 20)
    # The voice in the middle, with at most 0.3 s of noise alone before and after it.
    spare = length - len(voice)
    if spare < 0 or spare > round(0.6 * rate):
        sys.exit(f"the voice lasts {len(voice) / rate:.3f} s; it must fit 7.64 s with at most "
                 f"0.3 s of noise before and after it: adjust the speed in make_clips.sh")
    lead = spare // 2
    tail = spare - lead
    floor = scaled(hiss[:length], floor_rms)
    placed = [0.0] * lead + [float(s) for s in voice] + [0.0] * tail
    # The largest gain that keeps voice and noise together within 32000.
    gain = min((32000 - math.copysign(1, v) * n) / abs(v) for v, n in zip(placed, floor) if v)
    return rate, [clamp(round(gain * v + n)) for v, n in zip(placed, floor)]


def make_funk(rush, floor):
    rate, length = 44100, 220500
    full, silent = round(0.45 * rate), round(0.74 * rate)
    noise = scaled(rush[:silent], 8700.0, rush[:full])
    out = []
    for i in range(length):
        if i < full:
            gain = 1.0
        elif i < silent:
            gain = math.cos(0.5 * math.pi * (i - full) / (silent - full)) ** 2
        else:
            gain = 0.0
        level = round(noise[i] * gain) if gain > 0 else 0
        out.append(clamp(level + floor[i]))
    return rate, out


def make_stille(floor):
    return 44100, floor


def make_weck(floor):
    rate, length = 44100, 220500
    frequency, first, every, burst = 2606, round(0.0186 * rate), rate // 2, round(0.2525 * rate)
    # An overdriven tone: the positive peaks reach 32476, the negative half-waves would reach
    # about -33100 and are cut off at the bottom of the scale.
    top, bottom = 32476, -33100
    offset = (top + bottom) / 2
    phases = [math.sin(2 * math.pi * frequency * n / rate) for n in range(burst)]
    amplitude = (top - offset) / max(phases)
    tone = [clamp(round(amplitude * p + offset)) for p in phases]
    assert max(tone) == top and min(tone) == -32768
    out = list(floor)
    for k in range(10):
        start = first + k * every
        out[start : start + burst] = tone
    return rate, out


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    work, outdir = Path(sys.argv[1]), Path(sys.argv[2])
    outdir.mkdir(parents=True, exist_ok=True)
    voice_rate, voice = read_wav(work / "voice.wav")
    hiss = read_raw(work / "hiss22.raw")
    rush = read_raw(work / "rush44.raw")
    floor = read_raw(work / "floor44.raw")
    # Three independent stretches of the one wideband noise, one for each clip's floor.
    stretch = 220500
    if len(floor) < 3 * stretch:
        sys.exit("floor44.raw is too short")
    floors = [floor[k * stretch : (k + 1) * stretch] for k in range(3)]

    clips = {
        "eins": make_eins(voice_rate, voice, hiss),
        "funk": make_funk(rush, low_floor(floors[0], 0.8, 2)),
        "stille": make_stille(low_floor(floors[1][:132300], 2.0, 8)),
        "weck": make_weck(low_floor(floors[2], 0.8, 2)),
    }
    for name, (rate, samples) in clips.items():
        write_canonical(outdir / f"{name}.wav", rate, samples)
        peak = max(abs(s) for s in samples)
        print(f"{name}.wav: {rate} Hz, {len(samples)} samples, peak {peak}, RMS {rms(samples):.1f}")


if __name__ == "__main__":
    main()
