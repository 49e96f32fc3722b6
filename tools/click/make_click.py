#!/usr/bin/env python3
"""Writes the metronome's built-in click: a short, bright woodblock-like tick as a 16-bit mono
WAV file of 44.1 kHz, 2646 samples (60 ms). Computed without randomness, so running the
script again gives the same bytes. Standard library only.

    python3 tools/click/make_click.py [output path]   (default: src/resources/click/metronome.wav)
"""

import math
import os
import struct
import sys
import wave

RATE = 44100
SAMPLES = 2646


def click():
    out = []
    for n in range(SAMPLES):
        t = n / RATE
        body = math.sin(2 * math.pi * 1750 * t) * math.exp(-t * 95)
        knock = math.sin(2 * math.pi * 3900 * t) * math.exp(-t * 260) * 0.45
        attack = min(1.0, n / 12.0)
        fade = min(1.0, (SAMPLES - n) / 200.0)
        out.append(0.82 * (body + knock) * attack * fade)
    return out


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources", "click", "metronome.wav")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(v * 32767))))) for v in click())
    with wave.open(path, "wb") as wav:
        wav.setnchannels(1)
        wav.setsampwidth(2)
        wav.setframerate(RATE)
        wav.writeframes(frames)


if __name__ == "__main__":
    main()
