#!/usr/bin/env python3
"""Reference values of the sample library's content hash, from python3-xxhash.

The hash is XXH64 of the mono mix (channels summed in order in single precision, then scaled
by 1/n in single precision) as little-endian floats, seeded with the bits of the sample rate
as a double. The tests in tests/library/AudioContentHashTest.cpp hold these values; run this
with Debian's python3 (apt python3-xxhash) to reproduce them.
"""
import struct

import xxhash


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def content_hash(channels, rate):
    seed = struct.unpack('<Q', struct.pack('<d', rate))[0]
    if not channels or not channels[0]:
        mono = []
    elif len(channels) == 1:
        mono = [f32(x) for x in channels[0]]
    else:
        scale = f32(1.0 / len(channels))
        mono = []
        for i in range(len(channels[0])):
            total = 0.0
            for channel in channels:
                total = f32(total + f32(channel[i]))
            mono.append(f32(total * scale))
    value = xxhash.xxh64_intdigest(b''.join(struct.pack('<f', s) for s in mono), seed=seed)
    return value - 2**64 if value >= 2**63 else value


CASES = [
    ("mono", [[0.0, 0.5, -0.25, 1.0, -1.0]], 44100.0),
    ("stereo", [[0.1, 0.2, 0.3], [0.3, -0.2, 0.5]], 48000.0),
    ("three channels", [[0.7, -0.1], [0.2, 0.9], [-0.4, 0.05]], 22050.0),
    ("no audio", [], 44100.0),
]

if __name__ == "__main__":
    for name, channels, rate in CASES:
        print(f"{name}: {content_hash(channels, rate)}")
