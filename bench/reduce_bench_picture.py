#!/usr/bin/env python3
"""Writes the picture of the colour-reduction benchmark: a 1280 x 1024 24-bit BMP file
(40-byte header, rows bottom line first) of smooth gradients in red, green and blue with
noise on every pixel, like a photograph as far as the reduction is concerned. Used by
reduce_bench.cpp and by the netpbm peer's set-up in bench/compare, so both read the same
file.

    reduce_bench_picture.py OUT.bmp
"""
import struct
import sys

W, H = 1280, 1024


def clamp(v):
    return 0 if v < 0 else 255 if v > 255 else v


def main():
    row_bytes = 3 * W
    out = bytearray(b"BM" + struct.pack("<IHHI", 54 + row_bytes * H, 0, 0, 54))
    out += struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, row_bytes * H, 0, 0, 0, 0)
    for y in range(H - 1, -1, -1):
        row = bytearray(row_bytes)
        green = y * 255 // 1023
        for x in range(W):
            h = (x * 374761393 + y * 668265263) & 0xFFFFFFFF
            h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
            h ^= h >> 16
            row[3 * x] = clamp(255 - (x + y) * 255 // 2302 + ((h >> 16) & 31) - 16)
            row[3 * x + 1] = clamp(green + ((h >> 8) & 31) - 16)
            row[3 * x + 2] = clamp(x * 255 // 1279 + (h & 31) - 16)
        out += row
    with open(sys.argv[1], "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
