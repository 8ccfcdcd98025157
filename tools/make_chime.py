#!/usr/bin/env python3
"""Writes the default alert sound: a short, clear two-tone chime.

16-bit PCM, mono, 22050 Hz, about 0.6 s. Three sine partials (a fundamental,
a fifth above and a soft octave), each with its own exponential decay, a few
milliseconds of fade-in so the start does not click, and a short fade-out at
the end. Standard library only; the output is deterministic.

    python3 tools/make_chime.py [OUTPUT]    (default win32/res/se_c05.wav)
"""
import math
import os
import struct
import sys
import wave

RATE = 22050
DURATION = 0.6          # seconds
FADE_IN = 0.004         # seconds
FADE_OUT = 0.03         # seconds
PEAK = 0.6              # of full scale

# (frequency Hz, relative amplitude, decay time constant s, start s)
PARTIALS = [
    (1318.51, 1.00, 0.22, 0.000),   # E6
    (1975.53, 0.55, 0.16, 0.000),   # B6
    (2637.02, 0.20, 0.09, 0.000),   # E7
    (1567.98, 0.80, 0.20, 0.120),   # G6, second strike
    (3135.96, 0.18, 0.08, 0.120),   # G7
]


def samples():
    n = int(RATE * DURATION)
    raw = []
    for i in range(n):
        t = i / RATE
        v = 0.0
        for freq, amp, tau, start in PARTIALS:
            if t < start:
                continue
            u = t - start
            env = math.exp(-u / tau)
            if u < FADE_IN:
                env *= u / FADE_IN
            v += amp * env * math.sin(2.0 * math.pi * freq * u)
        remaining = DURATION - t
        if remaining < FADE_OUT:
            v *= max(0.0, remaining / FADE_OUT)
        raw.append(v)
    top = max(abs(v) for v in raw) or 1.0
    scale = PEAK * 32767.0 / top
    return [int(round(v * scale)) for v in raw]


def main(argv):
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = argv[1] if len(argv) > 1 else os.path.join(root, "win32", "res", "se_c05.wav")
    os.makedirs(os.path.dirname(os.path.abspath(out)), exist_ok=True)
    data = samples()
    with wave.open(out, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(struct.pack("<%dh" % len(data), *data))
    print("wrote %s (%d samples, %.2f s)" % (out, len(data), len(data) / RATE))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
