# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares a recording with the render where the server converted the rate on the way: no
sample can stay equal, so the render is fitted to the recording (where it lies, to a fraction of
a sample, and its gain) once for the whole part, and the error is read in 10 ms blocks. The fit
is made once, so a hole anywhere in the part (samples lost, or silence slipped in) moves all
that follows it against the render and damages the blocks from there on.
"""
import numpy as np

RATE = 22050
BLOCK = RATE // 100
# A block is damaged when its error is less than 20 dB below the signal.
DAMAGE_DB = -20.0


def shifted(part, delay, length):
    """The part delayed by `delay` samples (a fraction too), band-limited, `length` long."""
    n = 1 << int(np.ceil(np.log2(length + len(part) + 64)))
    spectrum = np.fft.rfft(part, n)
    spectrum *= np.exp(-2j * np.pi * np.fft.rfftfreq(n) * delay)
    return np.fft.irfft(spectrum, n)[:length]


def fit(recording, part, around, reach):
    """Where `part` lies in `recording` within `reach` samples of `around`: the delay (to a
    fraction of a sample), the gain, and the fitted render over the recording's length."""
    rec = np.asarray(recording, dtype=float)
    ref = np.asarray(part, dtype=float)
    lo = max(0, around - reach)
    seg = rec[lo : around + reach + len(ref)]
    # The correlation at every lag, in steps of 1/32 of a sample: a tone's carrier makes the
    # lags one period apart nearly as good at whole samples, and only a fine step tells the one
    # where the sound's edges lie too.
    n = 1 << int(np.ceil(np.log2(len(seg) + len(ref))))
    cross = np.fft.rfft(seg, n) * np.conj(np.fft.rfft(ref, n))
    turn = np.fft.rfftfreq(n)
    lags = max(1, len(seg) - len(ref) + 1)
    best, best_value = 0.0, -np.inf
    for step in range(32):
        fraction = step / 32
        corr = np.fft.irfft(cross * np.exp(2j * np.pi * turn * fraction), n)[:lags]
        at = int(np.argmax(corr))
        if corr[at] > best_value:
            best, best_value = at + fraction, corr[at]
    def residual(delay):
        s = shifted(ref, delay, len(rec))
        gain = float(np.dot(rec, s) / max(np.dot(s, s), 1e-9))
        return float(np.sum((rec - gain * s) ** 2)), gain, s
    # The fraction: a golden-section search within a step either side of the best lag.
    a, b = lo + best - 1 / 32, lo + best + 1 / 32
    g = (np.sqrt(5) - 1) / 2
    c, d = b - g * (b - a), a + g * (b - a)
    rc, rd = residual(c)[0], residual(d)[0]
    for _ in range(12):
        if rc < rd:
            b, d, rd = d, c, rc
            c = b - g * (b - a)
            rc = residual(c)[0]
        else:
            a, c, rc = c, d, rd
            d = a + g * (b - a)
            rd = residual(d)[0]
    delay = (a + b) / 2
    _, gain, s = residual(delay)
    return delay, gain, gain * s


def damaged_blocks(recording, fitted, start, length):
    """The 10 ms blocks of [start, start + length) whose error is less than 20 dB below the
    signal; a block where the render is (nearly) silent is measured against the part's level,
    so that the server's converter does not count there, and a sound slipped in does."""
    rec = np.asarray(recording, dtype=float)
    first = int(np.floor(start))
    level = np.mean(fitted[first : first + length] ** 2) * BLOCK
    bad = []
    for at in range(first, first + length - BLOCK + 1, BLOCK):
        signal = max(float(np.sum(fitted[at : at + BLOCK] ** 2)), level)
        error = float(np.sum((rec[at : at + BLOCK] - fitted[at : at + BLOCK]) ** 2))
        if error > signal * 10 ** (DAMAGE_DB / 10):
            bad.append((at - first) // BLOCK)
    return bad
