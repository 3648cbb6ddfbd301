#!/usr/bin/env python3
"""Checks that the file output's recording ends with songs played at a volume.

usage: heard_tail.py HEARD.wav VOLUME SOURCE.wav [SOURCE.wav ...]
Exits 0 when the last samples of HEARD are the SOURCEs' samples, one song
after another, each multiplied by VOLUME; 1 otherwise.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from played_samples import read_wav  # noqa: E402


def main():
    _, _, heard = read_wav(sys.argv[1])
    volume = float(sys.argv[2])
    expected = []
    for source in sys.argv[3:]:
        expected.extend(s * volume for s in read_wav(source)[2])
    if len(heard) < len(expected):
        print(f"heard {len(heard)} samples, fewer than the {len(expected)} expected")
        return 1
    tail = heard[len(heard) - len(expected):]
    for i, (a, b) in enumerate(zip(tail, expected)):
        if abs(a - b) > 1e-6:
            print(f"sample {i} of the tail: heard {a}, expected {b}")
            return 1
    loudest = max(abs(s) for s in tail)
    print(f"tail of {len(expected)} samples at volume {volume}, loudest {loudest:.4f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
