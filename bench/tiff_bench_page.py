#!/usr/bin/env python3
"""A scanned letter page for the TIFF benchmark: 1728 x 2200 two-colour (a fax page at
200 dpi), lines of word-like black marks on white, written as a PackBits TIFF.

    tiff_bench_page.py OUT.TIF
"""
import random
import sys

from PIL import Image, ImageDraw

width, height = 1728, 2200
page = Image.new('1', (width, height), 1)
draw = ImageDraw.Draw(page)
rnd = random.Random(11)
draw.rectangle((120, 110, 900, 170), fill=0)                     # a letterhead
for line in range(70):
    y = 260 + line * 27
    x = 140
    while x < width - 200:
        word = rnd.randint(20, 140)
        draw.rectangle((x, y, x + word, y + 14), fill=0)
        for _ in range(word // 12):                              # letters: gaps in the word
            gx = x + rnd.randint(2, max(2, word - 3))
            draw.line((gx, y, gx, y + 14), fill=1)
        x += word + rnd.randint(12, 24)
page.save(sys.argv[1], compression='packbits')
