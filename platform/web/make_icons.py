#!/usr/bin/env python3
"""Draws the web app's icons from shapes (no art is downloaded) and writes them as PNG.

Usage: make_icons.py OUTDIR   (writes outpost-192.png, outpost-512.png, outpost-maskable-512.png)
"""
import math
import os
import struct
import sys
import zlib

OLIVE = (0.18, 0.23, 0.14)
SAND = (0.79, 0.71, 0.42)
DARK = (0.07, 0.08, 0.05)
RED = (0.86, 0.24, 0.18)


def rounded_box(x, y, cx, cy, hw, hh, r):
    qx, qy = abs(x - cx) - hw + r, abs(y - cy) - hh + r
    return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r


def cover(distance, px):
    return min(max(0.5 - distance / px, 0.0), 1.0)


def blend(dst, colour, a):
    return tuple(c * a + d * (1 - a) for c, d in zip(colour, dst))


def pixel(x, y, px, maskable):
    """Colour and alpha of one point of the unit square."""
    if maskable:
        # Maskable icons are cropped to a circle of 80%: draw the art smaller on a full tile.
        x, y = 0.5 + (x - 0.5) / 0.8, 0.5 + (y - 0.5) / 0.8
        px /= 0.8
        alpha = 1.0
    else:
        alpha = cover(rounded_box(x, y, 0.5, 0.5, 0.5, 0.5, 0.18), px)
    c = OLIVE
    c = blend(c, SAND, cover(0.70 - y, px))
    tower = min(rounded_box(x, y, 0.34, 0.52, 0.05, 0.20, 0.01), rounded_box(x, y, 0.34, 0.30, 0.10, 0.04, 0.01))
    c = blend(c, DARK, cover(tower, px))
    ring = abs(math.hypot(x - 0.63, y - 0.45) - 0.17) - 0.025
    cross = min(rounded_box(x, y, 0.63, 0.45, 0.012, 0.24, 0.006), rounded_box(x, y, 0.63, 0.45, 0.24, 0.012, 0.006))
    c = blend(c, RED, cover(min(ring, cross), px))
    return c, alpha


def png(size, maskable):
    rows = bytearray()
    px = 1.0 / size
    for j in range(size):
        rows.append(0)
        for i in range(size):
            (r, g, b), a = pixel((i + 0.5) * px, (j + 0.5) * px, px, maskable)
            rows += bytes(int(round(v * 255)) for v in (r, g, b, a))

    def chunk(kind, data):
        return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data))

    header = struct.pack('>IIBBBBB', size, size, 8, 6, 0, 0, 0)
    return b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(rows), 9)) + chunk(b'IEND', b'')


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, size, maskable in (('outpost-192.png', 192, False), ('outpost-512.png', 512, False),
                                 ('outpost-maskable-512.png', 512, True)):
        with open(os.path.join(out, name), 'wb') as f:
            f.write(png(size, maskable))


if __name__ == '__main__':
    main()
