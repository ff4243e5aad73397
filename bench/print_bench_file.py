#!/usr/bin/env python3
"""Writes the picture of the printing benchmarks as files a whole program prints: the
screen of screen_bench_picture.py (a 1280 x 1024 photograph in 256 colours) as a GIF for
KALEIDON, and, with a second name, as a PostScript page for Ghostscript that prints the
same colours (each 6-bit component times 4, as the print palette gives them) 8 inches
wide, centred across a Letter page:

    print_bench_file.py NAME.GIF [NAME.PS]
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

WIDTH, HEIGHT = 1280, 1024
here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as scratch:
    base = os.path.join(scratch, "pic")
    subprocess.run([sys.executable, os.path.join(here, "screen_bench_picture.py"), base], check=True)
    with open(base + ".scr", "rb") as held:
        screen = held.read()
palette = bytes(c * 4 for c in screen[:768])
indices = screen[768:]

picture = Image.frombytes("P", (WIDTH, HEIGHT), indices)
picture.putpalette(palette)
picture.save(sys.argv[1], format="GIF", optimize=False, interlace=False)

if len(sys.argv) > 2:
    wide = 8 * 72
    high = wide * HEIGHT / WIDTH
    left = (612 - wide) / 2
    bottom = 792 - 36 - high
    with open(sys.argv[2], "wb") as out:
        out.write(b"%!PS\n<< /PageSize [612 792] >> setpagedevice\n")
        out.write(b"%g %g translate %g %g scale\n" % (left, bottom, wide, high))
        out.write(b"[/Indexed /DeviceRGB 255 <" + palette.hex().encode() + b">] setcolorspace\n")
        out.write(b"<< /ImageType 1 /Width %d /Height %d /BitsPerComponent 8 /Decode [0 255]\n"
                  b"   /ImageMatrix [%d 0 0 -%d 0 %d] /DataSource currentfile >> image\n"
                  % (WIDTH, HEIGHT, WIDTH, HEIGHT, HEIGHT))
        out.write(indices)
        out.write(b"\nshowpage\n")
