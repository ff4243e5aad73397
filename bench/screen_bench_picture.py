#!/usr/bin/env python3
"""Writes the screen of the screen-writer benchmarks: the photograph of the JPEG benchmark
(jpeg_bench_picture.py) reduced to 256 colours with error diffusion, as the viewer shows
a photograph in mode 107h. Two files of the same pixels:

    screen_bench_picture.py NAME

NAME.scr: 768 bytes of palette (6-bit red, green, blue per entry), then 1280 x 1024
palette indices, top row first (the screen). NAME.ppm: the same picture in 8-bit RGB,
each component the 6-bit one times 4, as the JPEG writer hands it to the compressor.
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

base = sys.argv[1]
here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as scratch:
    photo_path = os.path.join(scratch, "photo.jpg")
    subprocess.run([sys.executable, os.path.join(here, "jpeg_bench_picture.py"), photo_path], check=True)
    photo = Image.open(photo_path).convert("RGB")
screen = photo.quantize(256, dither=Image.Dither.FLOYDSTEINBERG)
palette8 = (screen.getpalette() + [0] * 768)[:768]
palette6 = bytes(c >> 2 for c in palette8)
indices = screen.tobytes()
with open(base + ".scr", "wb") as out:
    out.write(palette6)
    out.write(indices)
rgb = bytes(c * 4 for c in palette6)
pixels = bytearray()
for i in indices:
    pixels += rgb[3 * i:3 * i + 3]
with open(base + ".ppm", "wb") as out:
    out.write(b"P6\n%d %d\n255\n" % screen.size)
    out.write(pixels)
