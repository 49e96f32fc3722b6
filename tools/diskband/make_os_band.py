#!/usr/bin/env python3
"""Writes Sp1200OsBand.bin: the encoded track blocks of the disk tracks 0-5 and 68-79 that an
exported HFE image carries outside its payload.

Every side of these tracks is an FM-encoded side record around an all-zero 3,584-byte data
block, exactly as the program's own HFE encoder writes an empty side; the file holds no other
data. Each track block is 62 blocks of 512 bytes: 256 bytes of the side-0 stream followed by 256
bytes of the side-1 stream. Standard library only.

Usage: make_os_band.py [output path]   (default: src/resources/Sp1200OsBand.bin)
Before writing, the script checks its CRC against the CRC-16/ARC check value and decodes every
side it encoded again.
"""
import os
import sys

SIDE_DATA = 3584
SIDE_RECORD = 3968
SIDE_STREAM = 15872
TRACK_BLOCK = 31744
BAND_TRACKS = list(range(0, 6)) + list(range(68, 80))


def crc_table():
    table = []
    for i in range(256):
        crc = i
        for _ in range(8):
            crc = (crc >> 1) ^ 0xA001 if crc & 1 else crc >> 1
        table.append(crc)
    return table


TABLE = crc_table()


def crc16_arc(data):
    crc = 0
    for b in data:
        crc = (crc >> 8) ^ TABLE[(crc ^ b) & 0xFF]
    return crc


def side_record(side, data):
    record = bytearray(SIDE_RECORD)
    record[0:20] = b"\xff" * 20
    record[24:26] = b"\xfa\x96"
    record[26] = side & 0xFF
    id_crc = TABLE[record[26]]
    record[27] = id_crc & 0xFF
    record[28] = id_crc >> 8
    record[30:38] = b"\xff" * 8
    record[42:44] = b"\xfa\x96"
    record[44:44 + SIDE_DATA] = data
    data_crc = crc16_arc(data)
    record[3628] = data_crc & 0xFF
    record[3629] = data_crc >> 8
    record[3632:] = b"\xff" * (SIDE_RECORD - 3632)
    return bytes(record)


def fm_encode(record):
    # Each data bit becomes the stream bits 0, 1, 0, b; bits are taken from bit 0 of each byte.
    cell = (0x2, 0xA)
    out = bytearray(len(record) * 4)
    for i, byte in enumerate(record):
        for k in range(4):
            out[i * 4 + k] = cell[(byte >> (2 * k)) & 1] | (cell[(byte >> (2 * k + 1)) & 1] << 4)
    return bytes(out)


def fm_decode(stream):
    """Data bits of a stream written by fm_encode: the fourth bit of every cell."""
    bits = []
    for byte in stream:
        for b in range(8):
            bits.append((byte >> b) & 1)
    return bits[3::4]


def bytes_from_bits(bits, start, count):
    out = bytearray()
    for n in range(count):
        value = 0
        for b in range(8):
            value |= bits[start + 8 * n + b] << b
        out.append(value)
    return bytes(out)


def check_side(side, stream):
    bits = fm_decode(stream)
    sync = [0] * 32 + [(0xFA >> b) & 1 for b in range(8)] + [(0x96 >> b) & 1 for b in range(8)]
    matches = [i + 48 for i in range(0, min(len(bits), 648) - 48) if bits[i:i + 48] == sync]
    if len(matches) < 2:
        raise SystemExit("side %d: sync marks not found" % side)
    ident = bytes_from_bits(bits, matches[-2], 3)
    if ident[0] != side & 0xFF or ident[1] | (ident[2] << 8) != TABLE[ident[0]]:
        raise SystemExit("side %d: id mark does not check" % side)
    framed = bytes_from_bits(bits, matches[-1], SIDE_DATA + 2)
    if framed[SIDE_DATA] | (framed[SIDE_DATA + 1] << 8) != crc16_arc(framed[:SIDE_DATA]):
        raise SystemExit("side %d: data CRC does not check" % side)


def track_block(track):
    zero = bytes(SIDE_DATA)
    streams = []
    for head in (0, 1):
        side = track * 2 + head
        stream = fm_encode(side_record(side, zero))
        assert len(stream) == SIDE_STREAM
        check_side(side, stream)
        streams.append(stream)
    block = bytearray()
    for k in range(62):
        block += streams[0][256 * k:256 * (k + 1)]
        block += streams[1][256 * k:256 * (k + 1)]
    assert len(block) == TRACK_BLOCK
    return bytes(block)


def main():
    if crc16_arc(b"123456789") != 0xBB3D:
        raise SystemExit("CRC-16/ARC check value is wrong")
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    target = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "resources", "Sp1200OsBand.bin")
    band = b"".join(track_block(t) for t in BAND_TRACKS)
    assert len(band) == 571392
    with open(target + ".tmp", "wb") as f:
        f.write(band)
        f.flush()
        os.fsync(f.fileno())
    os.replace(target + ".tmp", target)
    print("wrote %s (%d bytes)" % (target, len(band)))


if __name__ == "__main__":
    main()
