#!/usr/bin/env python3
"""Writes the 107h screen of a photograph (the screen of the screen-writer benchmarks,
screen_bench_picture.py) as an 8-bit palette PNG, as a snapshot shows it: 1280 x 1024
indices, the 256 entries each 6-bit component c as c * 255 / 63.

    sixel_bench_picture.py NAME.png
"""
import os
import subprocess
import sys
import tempfile

from PIL import Image

here = os.path.dirname(os.path.abspath(__file__))
with tempfile.TemporaryDirectory() as scratch:
    base = os.path.join(scratch, "screen")
    subprocess.run([sys.executable, os.path.join(here, "screen_bench_picture.py"), base], check=True)
    with open(base + ".scr", "rb") as f:
        data = f.read()
palette = [c * 255 // 63 for c in data[:768]]
screen = Image.frombytes("P", (1280, 1024), data[768:768 + 1280 * 1024])
screen.putpalette(palette)
screen.save(sys.argv[1], optimize=False)
