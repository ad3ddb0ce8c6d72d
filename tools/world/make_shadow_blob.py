#!/usr/bin/env python3
"""Writes the helicopter's blob shadow texture: a soft dark disc, opaque in the middle and fading to nothing
at the rim, as a 64 x 64 RGBA PNG (assets/Resources/World/ShadowBlob.png). Only the standard library is used."""

import math
import os
import struct
import zlib

SIZE = 64


def write_png(path, width, height, pixel):
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def blob(x, y):
    r = math.hypot(x + 0.5 - SIZE / 2, y + 0.5 - SIZE / 2) / (SIZE / 2)
    a = 1.0 if r < 0.45 else max(0.0, 1 - (r - 0.45) / 0.55) ** 2
    return (0, 0, 0, int(round(255 * a)))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    path = os.path.normpath(os.path.join(here, "..", "..", "assets", "Resources", "World", "ShadowBlob.png"))
    write_png(path, SIZE, SIZE, blob)
    print(path)


if __name__ == "__main__":
    main()
