#!/usr/bin/env python3
"""Checks what the file audio output recorded against the songs expected.

usage: played_samples.py HEARD.wav SOURCE.wav [SOURCE.wav ...]
HEARD is the 32-bit float WAV the application wrote; each SOURCE is the
16-bit PCM original of a song, in the order the songs should have played.
Prints "frames N" for what was heard and exits 0 when the heard samples are
exactly the sources' samples one after another, 1 otherwise.
"""
import struct
import sys


def chunks(data):
    pos = 12
    while pos + 8 <= len(data):
        cid, size = struct.unpack_from("<4sI", data, pos)
        yield cid, data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)


def read_wav(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise SystemExit(f"{path}: not a WAV file")
    fmt = body = None
    for cid, payload in chunks(data):
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", payload)
        elif cid == b"data":
            body = payload
    if fmt is None or body is None:
        raise SystemExit(f"{path}: no fmt or data chunk")
    tag, channels, rate, _, _, bits = fmt
    if tag == 0xFFFE:  # extensible: the sub-format's first two bytes say which
        tag = struct.unpack_from("<H", payload_of(data, b"fmt "), 24)[0]
    if tag == 3 and bits == 32:
        samples = struct.unpack(f"<{len(body) // 4}f", body[:len(body) // 4 * 4])
    elif tag == 1 and bits == 16:
        samples = [s / 32768.0 for s in struct.unpack(f"<{len(body) // 2}h", body[:len(body) // 2 * 2])]
    else:
        raise SystemExit(f"{path}: format {tag}/{bits} bits not handled")
    return rate, channels, samples


def payload_of(data, wanted):
    for cid, payload in chunks(data):
        if cid == wanted:
            return payload
    return b""


def main():
    heard_rate, heard_channels, heard = read_wav(sys.argv[1])
    expected = []
    for source in sys.argv[2:]:
        rate, channels, samples = read_wav(source)
        if (rate, channels) != (heard_rate, heard_channels):
            print(f"{source}: {rate} Hz/{channels} ch, heard {heard_rate} Hz/{heard_channels} ch")
            return 1
        expected.extend(samples)
    print(f"frames {len(heard) // heard_channels} expected {len(expected) // heard_channels}")
    if len(heard) != len(expected):
        return 1
    for i, (a, b) in enumerate(zip(heard, expected)):
        if a != b:
            print(f"first difference at sample {i}: heard {a}, expected {b}")
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
