#!/usr/bin/env python3
"""A second, independent working of the colour reduction, for the tests to check the
program's readers against. Written straight from the arithmetic, in the slow obvious way
where that is affordable: the same pixels must give the same palette and the same indices.

    colour_reference.py reduce METHOD IN OUT
        IN:  "W H\\n" then W x H x 3 bytes of 8-bit red, green, blue, rows in the order the
             reader works through them.
        OUT: 768 bytes of palette (6-bit components), then W x H indices in the same order.
    colour_reference.py decode FILE OUT
        Pillow's picture of FILE: "W H MODE\\n", W x H x 3 bytes RGB (top row first), and for
        modes P and L the W x H indices and 768 palette bytes (8-bit).
    colour_reference.py decode-over-black FILE OUT
        As decode, with a picture's alpha laid over black, each component rounded to
        (value x alpha + 127) // 255: gray with alpha as mode L, others as RGB.
"""
import sys


def standard_palette():
    palette = [(0, 0, 0)] * 256
    levels = [int(12.6 * level) for level in range(6)]
    for r in range(6):
        for g in range(6):
            for b in range(6):
                palette[r * 36 + g * 6 + b] = (levels[r], levels[g], levels[b])
    for i in range(15):
        palette[216 + i] = (4 * (i + 1),) * 3
    palette[231] = (63, 63, 63)
    return palette


def standard_entry(r, g, b):
    if r == g == b:
        return 216 + r // 4
    def level(v):
        return min(5, int(v / 10.5))
    return level(r) * 36 + level(g) * 6 + level(b)


def shell_bubble_sort(counts, order):
    gap = 2048
    while gap >= 1:
        for k in range(gap):
            while True:
                swapped = False
                p = k
                while p + gap < 4096:
                    if counts[p] > counts[p + gap]:
                        counts[p], counts[p + gap] = counts[p + gap], counts[p]
                        order[p], order[p + gap] = order[p + gap], order[p]
                        swapped = True
                    p += gap
                if not swapped:
                    break
        gap //= 2


def choose_palette(histogram):
    counts = list(histogram)
    order = list(range(4096))
    shell_bubble_sort(counts, order)
    used = sum(1 for c in counts if c)
    total = sum(counts) & 0xFFFFFFFF
    if used == 0:
        return None, None
    cell_map = [0] * 4096
    palette = [(0, 0, 0)] * 256
    k, accumulator, remaining, threshold, p = 1, 0, total, total // 256, 4095
    while True:
        accumulator += counts[p]
        remaining -= counts[p]
        if accumulator >= threshold:
            accumulator = 0
            c = order[p]
            cell_map[c] = k
            palette[k] = ((c // 256) * 4, ((c % 256) // 16) * 4, (c % 16) * 4)
            k += 1
            if k != 256:
                threshold = remaining // (256 - k)
        p -= 1
        if k == 256 or k > used or p < 0:
            break
    # Fill, walking the cubes around each empty cell in their order. Within one (red, green)
    # column the walk meets blue from high to low, so the first chosen cell it meets there is
    # the highest chosen blue inside the range: found by looking down the column.
    positive = [[[cell_map[r * 256 + g * 16 + b] > 0 for b in range(16)] for g in range(16)] for r in range(16)]
    for c in range(4096):
        if cell_map[c] != 0:
            continue
        r, g, b = c // 256, (c % 256) // 16, c % 16
        found = None
        for m in range(1, 16):
            for dr in range(min(m, 15 - r), max(-m, -r) - 1, -1):
                for dg in range(min(m, 15 - g), max(-m, -g) - 1, -1):
                    column = positive[r + dr][g + dg]
                    for db in range(min(m, 15 - b), max(-m, -b) - 1, -1):
                        if column[b + db]:
                            found = (r + dr) * 256 + (g + dg) * 16 + (b + db)
                            break
                    if found is not None:
                        break
                if found is not None:
                    break
            if found is not None:
                break
        cell_map[c] = -cell_map[found]
    cell_map = [abs(v) for v in cell_map]
    return palette, cell_map


def reduce(method, width, height, rgb):
    out = bytearray(width * height)
    if method == 0:
        palette = standard_palette()
        for i in range(width * height):
            out[i] = standard_entry(rgb[3 * i] >> 2, rgb[3 * i + 1] >> 2, rgb[3 * i + 2] >> 2)
        return palette, out
    histogram = [0] * 4096
    for i in range(width * height):
        histogram[(rgb[3 * i] >> 4) * 256 + (rgb[3 * i + 1] >> 4) * 16 + (rgb[3 * i + 2] >> 4)] += 1
    palette, cell_map = choose_palette(histogram)
    if palette is None:
        return None, None
    if method == 1:
        for i in range(width * height):
            out[i] = cell_map[(rgb[3 * i] >> 4) * 256 + (rgb[3 * i + 1] >> 4) * 16 + (rgb[3 * i + 2] >> 4)] & 0xFF
        return palette, out
    error_row = [[0] * (width + 1) for _ in range(3)]
    carry = [0, 0, 0]
    for y in range(height):
        for x in range(width):
            i = y * width + x
            v = rgb[3 * i:3 * i + 3]
            part = []
            for c in range(3):
                a = max(0, min(255, v[c] + carry[c]))
                part.append(a // 16)
            e = cell_map[part[0] * 256 + part[1] * 16 + part[2]] & 0xFF
            out[i] = e
            for c in range(3):
                err = v[c] - 4 * palette[e][c]
                h = err >> 1
                right = (7 * h) >> 3
                below_right = h - right
                rest = err - h
                below = (5 * rest) >> 3
                below_left = rest - below
                carry[c] = right + error_row[c][x + 1]
                error_row[c][x + 1] = below_right
                error_row[c][x] = below if x == 0 else error_row[c][x] + below
                if x > 0:
                    error_row[c][x - 1] += below_left
    return palette, out


def main():
    if sys.argv[1] == "reduce":
        method = int(sys.argv[2])
        data = open(sys.argv[3], "rb").read()
        head, _, pixels = data.partition(b"\n")
        width, height = map(int, head.split())
        palette, out = reduce(method, width, height, pixels)
        if palette is None:
            sys.exit(3)
        with open(sys.argv[4], "wb") as f:
            f.write(bytes(component for entry in palette for component in entry))
            f.write(bytes(out))
    elif sys.argv[1] == "decode":
        from PIL import Image
        im = Image.open(sys.argv[2])
        im.load()
        with open(sys.argv[3], "wb") as f:
            f.write(("%d %d %s\n" % (im.size[0], im.size[1], im.mode)).encode())
            f.write(im.convert("RGB").tobytes())
            if im.mode in ("P", "L"):
                f.write(im.tobytes())
                if im.mode == "P":
                    palette = im.getpalette() or []
                else:
                    palette = [v for i in range(256) for v in (i, i, i)]
                palette = (list(palette) + [0] * 768)[:768]
                f.write(bytes(palette))
    elif sys.argv[1] == "decode-over-black":
        from PIL import Image
        im = Image.open(sys.argv[2])
        im.load()
        gray = im.mode in ("LA", "La")
        rgba = im.convert("RGBA").tobytes()
        alpha = rgba[3::4]
        over = [[(v * a + 127) // 255 for v, a in zip(rgba[c::4], alpha)] for c in range(3)]
        with open(sys.argv[3], "wb") as f:
            f.write(("%d %d %s\n" % (im.size[0], im.size[1], "L" if gray else "RGB")).encode())
            f.write(bytes(v for pixel in zip(*over) for v in pixel))
            if gray:
                f.write(bytes(over[0]))
                f.write(bytes(v for i in range(256) for v in (i, i, i)))
    else:
        sys.exit("unknown command")


if __name__ == "__main__":
    main()
