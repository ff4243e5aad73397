#!/usr/bin/env python3
"""Writes the 144 pictures of the contact-sheet benchmark: 640 x 480 JPEGs like
photographs (soft shapes, fine grain), P001.JPG ... P144.JPG, the same bytes for the same
Pillow.

    sheet_bench_pictures.py FOLDER
"""
import os
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

WIDTH, HEIGHT, COUNT = 640, 480, 144

rnd = random.Random(5)
base = Image.new("RGB", (WIDTH, HEIGHT), (90, 120, 160))
draw = ImageDraw.Draw(base)
for _ in range(120):
    x, y, r = rnd.randrange(WIDTH), rnd.randrange(HEIGHT), rnd.randrange(8, 120)
    draw.ellipse((x - r, y - r, x + r, y + r), fill=(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))
base = base.filter(ImageFilter.GaussianBlur(6))
grain = Image.frombytes("RGB", (WIDTH, HEIGHT), rnd.randbytes(WIDTH * HEIGHT * 3))
base = Image.blend(base, grain, 0.06)
for k in range(1, COUNT + 1):
    # Each picture a different part of the scene, turned, so no two decode alike.
    shifted = base.rotate(0, translate=(rnd.randrange(-200, 200), rnd.randrange(-150, 150)), fillcolor=(40, 60, 80))
    shifted.save(os.path.join(sys.argv[1], "P%03d.JPG" % k), quality=85)
