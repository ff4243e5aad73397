#!/usr/bin/env python3
"""Writes the two-colour page of the IMG benchmark: 1728 x 2200, like a scanned letter at
200 dpi (lines of word-like black blocks with ragged ends, a rule, a signature scrawl, speckle),
as a raw PBM, the same bytes every time.

    fax_bench_page.py OUT.pbm
"""
import random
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

out = bytearray(b"P4\n%d %d\n" % (WIDTH, HEIGHT))
for row in rows:
    for x in range(0, WIDTH, 8):
        byte = 0
        for bit in range(8):
            byte = byte << 1 | row[x + bit]
        out.append(byte)
open(sys.argv[1], "wb").write(out)
