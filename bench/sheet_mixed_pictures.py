#!/usr/bin/env python3
"""Writes the pictures of the mixed-format contact-sheet benchmark: COUNT pictures of
640 x 480 like photographs, in turn a GIF, a PCX, a BMP (all 256 colours) and a JPEG,
P0001.GIF, P0002.PCX, P0003.BMP, P0004.JPG, ... the same bytes for the same Pillow.

    sheet_mixed_pictures.py FOLDER [COUNT]
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

WIDTH, HEIGHT = 640, 480
folder = sys.argv[1]
count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000

rnd = random.Random(7)
base = Image.new("RGB", (WIDTH * 2, HEIGHT * 2), (90, 120, 160))
draw = ImageDraw.Draw(base)
for _ in range(300):
    x, y, r = rnd.randrange(WIDTH * 2), rnd.randrange(HEIGHT * 2), rnd.randrange(8, 160)
    draw.ellipse((x - r, y - r, x + r, y + r), fill=(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))
base = base.filter(ImageFilter.GaussianBlur(6))
grain = Image.frombytes("RGB", base.size, rnd.randbytes(base.size[0] * base.size[1] * 3))
base = Image.blend(base, grain, 0.06)

# A few distinct views, each written in every format: decoding, not making, is timed.
VIEWS = 16
views = []
for k in range(VIEWS):
    x, y = rnd.randrange(WIDTH), rnd.randrange(HEIGHT)
    rgb = base.crop((x, y, x + WIDTH, y + HEIGHT))
    views.append((rgb, rgb.quantize(256, dither=Image.Dither.FLOYDSTEINBERG)))

for k in range(1, count + 1):
    rgb, indexed = views[k % VIEWS]
    kind = k % 4
    name = os.path.join(folder, "P%04d" % k)
    if kind == 1:
        indexed.save(name + ".GIF")
    elif kind == 2:
        indexed.save(name + ".PCX")
    elif kind == 3:
        indexed.save(name + ".BMP")
    else:
        rgb.save(name + ".JPG", quality=85)
