#!/usr/bin/env python3
"""A scanned letter page for the TIFF benchmarks: two-colour, lines of word-like black marks
on white, by default 1728 x 2200 (a fax page at 200 dpi) written as a PackBits TIFF; or of
another size and coding (an A4 page at 300 dpi: 2480 3508 group4).

    tiff_bench_page.py OUT.TIF [WIDTH HEIGHT [CODING]]
"""
import random
import sys

from PIL import Image, ImageDraw

width, height = (int(sys.argv[2]), int(sys.argv[3])) if len(sys.argv) > 3 else (1728, 2200)
coding = sys.argv[4] if len(sys.argv) > 4 else 'packbits'
scale = width / 1728                                             # the fax page's layout, scaled
page = Image.new('1', (width, height), 1)
draw = ImageDraw.Draw(page)
rnd = random.Random(11)
draw.rectangle((int(120 * scale), int(110 * scale), int(900 * scale), int(170 * scale)), fill=0)   # a letterhead
pitch, tall = int(27 * scale), int(14 * scale)
for line in range(round(70 * height / 2200 / scale)):
    y = int(260 * scale) + line * pitch
    x = int(140 * scale)
    while x < width - int(200 * scale):
        word = int(rnd.randint(20, 140) * scale)
        draw.rectangle((x, y, x + word, y + tall), fill=0)
        for _ in range(word // int(12 * scale)):                 # letters: gaps in the word
            gx = x + rnd.randint(2, max(2, word - 3))
            draw.line((gx, y, gx, y + tall), fill=1)
        x += word + int(rnd.randint(12, 24) * scale)
page.save(sys.argv[1], compression=coding)
