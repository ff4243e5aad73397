#!/usr/bin/env python3
"""Writes the two-colour page of the IMG benchmark: 1728 x 2200, like a scanned letter at
200 dpi (lines of word-like black blocks with ragged ends, a rule, speckle), the same bytes
every time: as GEM IMG (solid runs, bit strings, repeated lines) when OUT ends in .IMG,
else as a raw PBM.

    fax_bench_page.py OUT.IMG|OUT.pbm
"""
import random
import struct
import sys

WIDTH, HEIGHT = 1728, 2200
rnd = random.Random(3)
rows = [bytearray(WIDTH) for _ in range(HEIGHT)]


def block(x0, y0, x1, y1):
    for y in range(max(0, y0), min(HEIGHT, y1)):
        row = rows[y]
        for x in range(max(0, x0), min(WIDTH, x1)):
            row[x] = 1


y = 160
while y < HEIGHT - 200:
    x = 140 + (rnd.randrange(3) * 60 if rnd.random() < 0.2 else 0)
    while x < WIDTH - 160:
        word = rnd.randrange(20, 130)
        # Letters: thin uprights and bars inside the word.
        for lx in range(x, min(x + word, WIDTH - 140), 9):
            block(lx, y + rnd.randrange(0, 8), lx + 3, y + 26)
            if rnd.random() < 0.5:
                block(lx, y + 12, lx + 8, y + 15)
        x += word + rnd.randrange(14, 24)
    y += rnd.choice((44, 44, 44, 90))
block(140, 120, WIDTH - 140, 124)
for _ in range(4000):
    sx, sy = rnd.randrange(WIDTH), rnd.randrange(HEIGHT)
    block(sx, sy, sx + 2, sy + 2)

packed = []
for row in rows:
    line = bytearray()
    for x in range(0, WIDTH, 8):
        byte = 0
        for bit in range(8):
            byte = byte << 1 | row[x + bit]
        line.append(byte)
    packed.append(bytes(line))


def gem_line(line):
    out, i = bytearray(), 0
    while i < len(line):
        run = 1
        while i + run < len(line) and line[i + run] == line[i] and run < 127:
            run += 1
        if line[i] in (0x00, 0xFF) and run >= 2:
            out.append((0x80 if line[i] == 0xFF else 0x00) | run)
            i += run
            continue
        end = i + 1
        while end < len(line) and end - i < 255 and not (
                line[end] in (0x00, 0xFF) and end + 1 < len(line) and line[end + 1] == line[end]):
            end += 1
        out += bytes((0x80, end - i)) + line[i:end]
        i = end
    return out


if sys.argv[1].upper().endswith(".IMG"):
    out = bytearray(struct.pack(">8H", 1, 8, 1, 1, 85, 85, WIDTH, HEIGHT))
    y = 0
    while y < HEIGHT:
        repeat = 1
        while y + repeat < HEIGHT and repeat < 255 and packed[y + repeat] == packed[y]:
            repeat += 1
        if repeat > 1:
            out += bytes((0x00, 0x00, 0xFF, repeat))
        out += gem_line(packed[y])
        y += repeat
else:
    out = bytearray(b"P4\n%d %d\n" % (WIDTH, HEIGHT)) + b"".join(packed)
open(sys.argv[1], "wb").write(out)
