#!/usr/bin/env python3
"""Writes the reverb's 18 room impulse responses into src/resources/reverbrooms/.

Each room is our own synthetic response: a few early reflections and a stereo tail of
exponentially decaying filtered noise, from a fixed seed so every run writes the same bytes.
The files are stereo 44100 Hz WAVs with the sizes the reverb's room table lists: 16-bit PCM
(a 44-byte header), or 32-bit float with an 18-byte format chunk, a "fact" chunk and an
INFO list: 250 header bytes in all. Standard library only.
"""
import math
import os
import random
import struct
import sys
from array import array

RATE = 44100

# name, encoding ("pcm16" or "float32"), frames, decay time to -60 dB in seconds, brightness
ROOMS = [
    ("Small Room", "float32", 15447, 0.30, 0.55),
    ("Small Drum Room", "pcm16", 33582, 0.60, 0.50),
    ("Nice Drum Room", "pcm16", 49465, 0.90, 0.50),
    ("Cement Blocks 1", "pcm16", 66367, 1.30, 0.65),
    ("Cement Blocks 2", "pcm16", 95868, 1.90, 0.65),
    ("French Salon", "pcm16", 88300, 1.70, 0.40),
    ("Chateau de Logne", "pcm16", 38741, 0.75, 0.45),
    ("Milan Opera", "pcm16", 88594, 1.80, 0.35),
    ("Wide Echo Hall", "pcm16", 176596, 3.60, 0.45),
    ("Parking Garage", "pcm16", 164363, 3.20, 0.70),
    ("Prehistoric Cave", "pcm16", 48453, 0.95, 0.30),
    ("Rays", "pcm16", 87635, 1.70, 0.80),
    ("On a Star", "pcm16", 81057, 1.60, 0.85),
    ("Uni Spring", "float32", 89326, 1.80, 0.60),
    ("Broken Spring", "float32", 104094, 2.10, 0.75),
    ("Vintage Speaker 1", "float32", 8516, 0.10, 0.25),
    ("Vintage Speaker 2", "float32", 7954, 0.09, 0.30),
    ("Radio", "float32", 6742, 0.08, 0.15),
]


def synthesise(index, frames, decay, brightness):
    rng = random.Random(1000 + index)
    k = math.log(1000.0) / (decay * RATE)  # amplitude falls by 60 dB over `decay`
    left = [0.0] * frames
    right = [0.0] * frames
    left[0] = right[0] = 0.8
    for _ in range(12):  # early reflections
        at = rng.randrange(1, max(2, min(frames, int(0.04 * RATE))))
        gain = rng.uniform(-0.5, 0.5)
        left[at] += gain
        right[min(frames - 1, at + rng.randrange(0, 30))] += gain * rng.uniform(0.6, 1.0)
    lowL = lowR = 0.0
    a = 0.05 + 0.9 * brightness
    for i in range(1, frames):
        env = math.exp(-k * i) * 0.3
        lowL += a * (rng.uniform(-1.0, 1.0) - lowL)
        lowR += a * (rng.uniform(-1.0, 1.0) - lowR)
        fade = min(1.0, (frames - i) / 64.0)  # no click at the end
        left[i] += lowL * env * fade
        right[i] += lowR * env * fade
    peak = max(max(abs(x) for x in left), max(abs(x) for x in right))
    scale = 0.9 / peak
    return [x * scale for x in left], [x * scale for x in right]


def wav_bytes(encoding, left, right):
    frames = len(left)
    if encoding == "pcm16":
        samples = array("h")
        for l, r in zip(left, right):
            samples.append(int(round(l * 32767)))
            samples.append(int(round(r * 32767)))
        if sys.byteorder != "little":
            samples.byteswap()
        data = samples.tobytes()
        fmt = struct.pack("<HHIIHH", 1, 2, RATE, RATE * 4, 4, 16)
        chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
    else:
        samples = array("f")
        for l, r in zip(left, right):
            samples.append(l)
            samples.append(r)
        if sys.byteorder != "little":
            samples.byteswap()
        data = samples.tobytes()
        fmt = struct.pack("<HHIIHHH", 3, 2, RATE, RATE * 8, 8, 32, 0)
        chunks = b"fmt " + struct.pack("<I", len(fmt)) + fmt
        chunks += b"fact" + struct.pack("<II", 4, frames)
        text = b"Ovra synthetic room response".ljust(172, b"\0")
        info = b"INFO" + b"ISFT" + struct.pack("<I", len(text)) + text
        chunks += b"LIST" + struct.pack("<I", len(info)) + info
    chunks += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", 4 + len(chunks)) + b"WAVE" + chunks


def main():
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    folder = os.path.join(root, "src", "resources", "reverbrooms")
    os.makedirs(folder, exist_ok=True)
    for index, (name, encoding, frames, decay, brightness) in enumerate(ROOMS):
        left, right = synthesise(index, frames, decay, brightness)
        with open(os.path.join(folder, name + ".wav"), "wb") as f:
            f.write(wav_bytes(encoding, left, right))


if __name__ == "__main__":
    main()
