#!/usr/bin/env python3
"""Writes the JPEG picture of the JPEG benchmark: 1280 x 1024, like a photograph (soft
shapes of many colours, fine grain), always the same bytes for the same Pillow.

    jpeg_bench_picture.py OUT.jpg [WIDTH HEIGHT]
"""
import random
import sys

from PIL import Image, ImageDraw, ImageFilter

WIDTH, HEIGHT = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (1280, 1024)

rnd = random.Random(11)
picture = Image.new("RGB", (WIDTH, HEIGHT), (90, 120, 160))
draw = ImageDraw.Draw(picture)
for _ in range(400):
    x, y, r = rnd.randrange(WIDTH), rnd.randrange(HEIGHT), rnd.randrange(10, 220)
    colour = (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256))
    draw.ellipse((x - r, y - r, x + r, y + r), fill=colour)
picture = picture.filter(ImageFilter.GaussianBlur(9))
grain = Image.frombytes("RGB", (WIDTH, HEIGHT), rnd.randbytes(WIDTH * HEIGHT * 3))
picture = Image.blend(picture, grain, 0.06)
picture.save(sys.argv[1], quality=90)
