#!/usr/bin/env python3
"""Checks a saved project container with nothing but Python's own ZIP, JSON, WAV and zlib
code (and XXH3 from python3-xxhash when it is installed).

    check_saved_project.py PROJECT [TWIN]

TWIN, when given, must hold exactly the same bytes as PROJECT. Exit status 0 when every
check passes; otherwise each failure is printed and the status is 1.
"""
import io
import json
import struct
import sys
import zipfile
import zlib

try:
    import xxhash
except ImportError:  # the names are then checked by the C++ tests only
    xxhash = None

ROOT_KEYS = ["format", "formatVersion", "minReaderVersion", "app", "name", "createdAt",
             "modifiedAt", "embedSettings", "engineRate", "pads", "state"]
PAD_KEYS = ["bank", "pad", "audio", "engineRate", "sourceRate", "bitDepth", "channels",
            "lengthSamples", "crc32", "gainShift", "isProcessed", "edits"]
BASE_KEYS = ["audio", "sourceRate", "lengthSamples", "crc32", "gainShift", "layers"]
FIXED_TIME = (2000, 1, 1, 0, 0, 0)

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def pad_name(bank, pad, base=False):
    return "bank-%s/pad-%d%s.wav" % ("ABCD"[bank], pad + 1, ".base" if base else "")


def wav_format(data):
    """(channels, rate, bits, frames) from the RIFF chunks of a PCM WAV file."""
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        return None
    fmt = None
    offset = 12
    while offset + 8 <= len(data):
        chunk, size = data[offset:offset + 4], struct.unpack("<I", data[offset + 4:offset + 8])[0]
        body = data[offset + 8:offset + 8 + size]
        if chunk == b"fmt ":
            fmt = struct.unpack("<HHIIHH", body[:16])
        elif chunk == b"data" and fmt is not None:
            _, channels, rate, _, align, bits = fmt
            return channels, rate, bits, size // align
        offset += 8 + size + (size & 1)
    return None


def check_wav(name, data, channels, frames, rate):
    parsed = wav_format(data)
    check(parsed is not None, "%s: not a WAV" % name)
    if parsed is None:
        return
    got_channels, got_rate, bits, got_frames = parsed
    check(bits == 24, "%s: %d bits" % (name, bits))
    check(got_frames == frames, "%s: %d frames, manifest says %d" % (name, got_frames, frames))
    if channels is not None:
        check(got_channels == channels, "%s: %d channels, manifest says %d" % (name, got_channels, channels))
    check(got_rate == int(rate), "%s: rate %d, manifest says %s" % (name, got_rate, rate))


def main(path, twin):
    raw = open(path, "rb").read()
    if twin is not None:
        check(open(twin, "rb").read() == raw, "the two saves differ")

    archive = zipfile.ZipFile(io.BytesIO(raw))
    infos = archive.infolist()
    names = [i.filename for i in infos]
    for info in infos:
        check(info.date_time == FIXED_TIME, "%s: time %s" % (info.filename, info.date_time))
        stored = info.filename.endswith(".wav")
        expected = zipfile.ZIP_STORED if stored else zipfile.ZIP_DEFLATED
        check(info.compress_type == expected, "%s: compression %d" % (info.filename, info.compress_type))
    check(archive.testzip() is None, "ZIP CRC error")

    check(names and names[0] == "project.json", "project.json is not the first entry")
    manifest = json.loads(archive.read("project.json").decode("utf-8"), object_pairs_hook=lambda p: p)
    root = dict(manifest)
    check([k for k, _ in manifest] == ROOT_KEYS, "manifest keys %s" % [k for k, _ in manifest])
    check(root["format"] == "ovra-project", "format tag")

    expected_order = ["project.json"]
    for pad_pairs in root["pads"]:
        pad = dict(pad_pairs)
        keys = [k for k, _ in pad_pairs]
        check(keys[:len(PAD_KEYS)] == PAD_KEYS, "pad keys %s" % keys)
        name = pad_name(pad["bank"], pad["pad"])
        check(pad["audio"] == name, "audio path %s" % pad["audio"])
        check(pad["bitDepth"] == 24, "bitDepth")
        check(len(pad["crc32"]) == 8 and pad["crc32"] == pad["crc32"].lower(), "crc32 text %s" % pad["crc32"])
        if "receipt" not in pad:
            expected_order.append(name)
            data = archive.read(name)
            check("%08x" % zlib.crc32(data) == pad["crc32"], "%s: crc32 mismatch" % name)
            check_wav(name, data, pad["channels"], pad["lengthSamples"], pad["engineRate"])
        if "base" in pad:
            base = dict(pad["base"])
            check([k for k, _ in pad["base"]][:len(BASE_KEYS)] == BASE_KEYS, "base keys")
            base_name = pad_name(pad["bank"], pad["pad"], True)
            check(base["audio"] == base_name, "base audio path")
            if "receipt" not in base:
                expected_order.append(base_name)
                data = archive.read(base_name)
                check("%08x" % zlib.crc32(data) == base["crc32"], "%s: crc32 mismatch" % base_name)
                check_wav(base_name, data, None, base["lengthSamples"], pad["engineRate"])

    for attachment in ("legacy/config.json", "sp12/original.sp12", "sp12/original.hfe"):
        if attachment in names:
            expected_order.append(attachment)

    if "history/index.json" in names:
        check(root["formatVersion"] >= 3, "formatVersion below 3 with a history")
        text = archive.read("history/index.json").decode("utf-8")
        check(text.startswith('{"schemaVersion":1,"blobs":['), "index prefix")
        check(" " not in text.split('"checkpoints"')[0], "white space in the index")
        index = json.loads(text)
        listed = [b["hash"] for b in index["blobs"]]
        check(listed == sorted(listed), "index blobs not in hash order")
        expected_order.append("history/index.json")
        blobs = sorted(n for n in names if n.startswith("history/blobs/"))
        expected_order.extend(blobs)
        for blob in blobs:
            digest = blob[len("history/blobs/"):-len(".wav")]
            check(digest in listed, "%s is not in the index" % blob)
            data = archive.read(blob)
            if xxhash is not None:
                check(xxhash.xxh3_128_hexdigest(data) == digest, "%s: not named by its hash" % blob)
            check(len(data) == next(b["bytes"] for b in index["blobs"] if b["hash"] == digest), "%s: size" % blob)

    check(names == expected_order, "entry order %s, expected %s" % (names, expected_order))

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) not in (2, 3):
        print(__doc__)
        sys.exit(2)
    sys.exit(main(sys.argv[1], sys.argv[2] if len(sys.argv) == 3 else None))
