#!/usr/bin/env python3
"""PNG files for the tests of the PNG reader, and the pictures they must give.

    png_fixtures.py make FOLDER
        Writes the fixtures: every colour type and bit depth, plain and Adam7, with tRNS,
        bKGD and animation chunks, and the hostile files. They are made here by a small
        encoder of their own, so that every type, depth and chunk is exactly as named.
    png_fixtures.py expect FILE OUT [white]
        The picture FILE must give: "W H KIND\\n" (KIND palette, gray or true), W x H x 3
        bytes of 8-bit red, green, blue with transparency laid over the background (the
        file's bKGD, else black, or white when "white" is given), top row first; then W x H
        indices: Pillow's palette indices, or the gray values of a gray picture. Pixels and
        alpha come from netpbm's pngtopam (16-bit samples cut to their high byte, samples of
        fewer bits widened to 8), the indices from Pillow.
"""
import os
import struct
import subprocess
import sys
import zlib

SIGNATURE = b'\x89PNG\r\n\x1a\n'
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
# Adam7: first column, first row, column step, row step of each pass.
PASSES = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def chunk(kind, data):
    return struct.pack('>I', len(data)) + kind + data + struct.pack('>I', zlib.crc32(kind + data) & 0xFFFFFFFF)


def pack_row(samples, depth):
    if depth == 16:
        return b''.join(struct.pack('>H', s) for s in samples)
    if depth == 8:
        return bytes(samples)
    out, acc, bits = bytearray(), 0, 0
    for s in samples:
        acc = acc << depth | s
        bits += depth
        if bits == 8:
            out.append(acc)
            acc, bits = 0, 0
    if bits:
        out.append(acc << (8 - bits))
    return bytes(out)


def raw_data(width, height, ctype, depth, pixel, interlace):
    """Filter type 0 rows of every pass; pixel(x, y) gives the samples of a pixel."""
    n = CHANNELS[ctype]
    passes = PASSES if interlace else [(0, 0, 1, 1)]
    out = bytearray()
    for x0, y0, dx, dy in passes:
        xs = range(x0, width, dx)
        if not xs:
            continue
        for y in range(y0, height, dy):
            samples = []
            for x in xs:
                samples.extend(pixel(x, y)[:n])
            out += b'\0' + pack_row(samples, depth)
    return bytes(out)


def encode(width, height, ctype, depth, pixel, interlace=0, palette=None, trns=None, bkgd=None, before=b'',
           after=b'', idat_parts=1):
    out = SIGNATURE + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, ctype, 0, 0, interlace))
    out += before
    if palette is not None:
        out += chunk(b'PLTE', b''.join(bytes(c) for c in palette))
    if trns is not None:
        out += chunk(b'tRNS', trns)
    if bkgd is not None:
        out += chunk(b'bKGD', bkgd)
    data = zlib.compress(raw_data(width, height, ctype, depth, pixel, interlace), 9)
    step = max(1, len(data) // idat_parts + 1)
    for i in range(0, len(data), step):
        out += chunk(b'IDAT', data[i:i + step])
    return out + after + chunk(b'IEND', b'')


def pattern(width, height, ctype, depth):
    top = (1 << depth) - 1

    def pixel(x, y):
        values = [(x * 37 + y * 11) % 97, (y * 53 + x) % 89, (x * y * 29 + 7) % 83, (x * 13 + y * 31) % 101]
        if ctype == 3:
            return [(x * 7 + y * 3) % (top + 1)]
        scaled = [v * top // 100 for v in values]
        # Some pixels at the ends of the range and with the alpha of the ends.
        if (x + y) % 7 == 0:
            scaled = [top, 0, top, 0]
        return scaled
    return pixel


def palette_of(depth, entries=None):
    count = entries or (1 << depth)
    return [((i * 67) % 256, (i * 131 + 40) % 256, (255 - i * 29) % 256) for i in range(count)]


def fixtures():
    """name -> bytes."""
    w, h = 37, 23
    files = {}
    for interlace in (0, 1):
        tail = '-adam7' if interlace else ''
        for depth in (1, 2, 4, 8):
            files[f'pal{depth}{tail}'] = encode(w, h, 3, depth, pattern(w, h, 3, depth), interlace, palette_of(depth))
        for depth in (1, 2, 4, 8, 16):
            files[f'gray{depth}{tail}'] = encode(w, h, 0, depth, pattern(w, h, 0, depth), interlace)
        for depth in (8, 16):
            for ctype, name in ((2, 'rgb'), (4, 'grayalpha'), (6, 'rgba')):
                files[f'{name}{depth}{tail}'] = encode(w, h, ctype, depth, pattern(w, h, ctype, depth), interlace)
        # Transparency: tRNS of each kind, and bKGD.
        alpha = bytes((i * 40) % 256 for i in range(11))
        files[f'pal4-trns{tail}'] = encode(w, h, 3, 4, pattern(w, h, 3, 4), interlace, palette_of(4), trns=alpha)
        files[f'pal8-trns-bkgd{tail}'] = encode(w, h, 3, 8, pattern(w, h, 3, 8), interlace, palette_of(8), trns=alpha,
                                               bkgd=bytes([5]))
        files[f'gray2-trns{tail}'] = encode(w, h, 0, 2, pattern(w, h, 0, 2), interlace, trns=struct.pack('>H', 3))
        g = pattern(w, h, 0, 16)(4, 1)[0]
        files[f'gray16-trns-bkgd{tail}'] = encode(w, h, 0, 16, pattern(w, h, 0, 16), interlace, trns=struct.pack('>H', g),
                                                 bkgd=struct.pack('>H', 40000))
        r = pattern(w, h, 2, 8)(3, 2)
        files[f'rgb8-trns{tail}'] = encode(w, h, 2, 8, pattern(w, h, 2, 8), interlace, trns=struct.pack('>HHH', *r[:3]))
        files[f'rgba16-bkgd{tail}'] = encode(w, h, 6, 16, pattern(w, h, 6, 16), interlace,
                                            bkgd=struct.pack('>HHH', 65535, 32768, 0))
    # Animated: the default image is the first frame (fcTL before IDAT), or a still kept
    # out of the animation, the first frame following in fdAT chunks (here three of them,
    # then a second frame). apng-still-frame is that first frame as a plain file.
    def actl(frames):
        return chunk(b'acTL', struct.pack('>II', frames, 0))

    def fctl(sequence, width=w, height=h, x=0, y=0):
        return chunk(b'fcTL', struct.pack('>IIIIIHHBB', sequence, width, height, x, y, 1, 10, 0, 0))

    def frame_pixel(x, y):
        return [(x * 3 + y * 5) % 256]
    frame = zlib.compress(raw_data(w, h, 3, 8, frame_pixel, 0))
    third = len(frame) // 3 + 1

    def frames_from(sequence):
        """The first frame in three fdAT chunks, then a second frame; sequence numbers on."""
        out = fctl(sequence) + b''.join(chunk(b'fdAT', struct.pack('>I', sequence + 1 + i) + frame[i * third:(i + 1) * third])
                                       for i in range(3))
        one = zlib.compress(raw_data(w, h, 3, 8, lambda x, y: [1], 0))
        return out + fctl(sequence + 4) + chunk(b'fdAT', struct.pack('>I', sequence + 5) + one)
    files['apng-first'] = encode(w, h, 3, 8, pattern(w, h, 3, 8), 0, palette_of(8), before=actl(3) + fctl(0),
                                 after=frames_from(1))
    files['apng-still'] = encode(w, h, 3, 8, pattern(w, h, 3, 8), 0, palette_of(8), before=actl(2), after=frames_from(0))
    files['apng-still-frame'] = encode(w, h, 3, 8, frame_pixel, 0, palette_of(8))
    # A first frame smaller than the picture: the still is shown.
    small = fctl(0, w - 1) + chunk(b'fdAT', struct.pack('>I', 1) + zlib.compress(raw_data(w - 1, h, 3, 8, frame_pixel, 0)))
    files['apng-still-small'] = encode(w, h, 3, 8, pattern(w, h, 3, 8), 0, palette_of(8), before=actl(1), after=small)
    # The first frame's second fdAT with a wrong CRC.
    broken = bytearray(files['apng-still'])
    at = broken.index(b'fdAT', broken.index(b'fdAT') + 4)
    length = struct.unpack('>I', broken[at - 4:at])[0]
    broken[at + 4 + length] ^= 1
    files['apng-bad-fdat-crc'] = bytes(broken)
    files['many-idat'] = encode(w, h, 2, 8, pattern(w, h, 2, 8), 1, idat_parts=40)
    files.update(hostile(w, h))
    return files


def hostile(w, h):
    base = encode(w, h, 2, 8, pattern(w, h, 2, 8))
    ihdr_end = 8 + 25
    files = {}
    files['bad-crc-ihdr'] = base[:29] + bytes([base[29] ^ 1]) + base[30:]
    idat = base.index(b'IDAT')
    length = struct.unpack('>I', base[idat - 4:idat])[0]
    crc_at = idat + 4 + length
    files['bad-crc-idat'] = base[:crc_at] + bytes([base[crc_at] ^ 1]) + base[crc_at + 1:]
    files['truncated-idat'] = base[:idat + 4 + length // 2]
    files['signature-only'] = SIGNATURE

    def with_ihdr(width, height, depth=8, ctype=2, interlace=0):
        return (SIGNATURE + chunk(b'IHDR', struct.pack('>IIBBBBB', width, height, depth, ctype, 0, 0, interlace)) +
                base[ihdr_end:])
    files['huge'] = with_ihdr(100000, 100000)
    files['wide'] = with_ihdr(1281, 2)
    files['tall'] = with_ihdr(16, 70000)
    files['bad-depth'] = with_ihdr(w, h, depth=4)
    pixels = raw_data(w, h, 2, 8, pattern(w, h, 2, 8), 0)
    stream = bytearray(zlib.compress(pixels))
    stream[-2] ^= 0x55
    head = base[:ihdr_end]
    files['zlib-adler'] = head + chunk(b'IDAT', bytes(stream)) + chunk(b'IEND', b'')
    files['zlib-garbage'] = head + chunk(b'IDAT', b'\x78\x9c' + bytes((i * 89 + 13) % 256 for i in range(80))) + \
        chunk(b'IEND', b'')
    files['short-idat'] = head + chunk(b'IDAT', zlib.compress(pixels[:len(pixels) // 3])) + chunk(b'IEND', b'')
    bad = bytearray(pixels)
    bad[0] = 9
    files['bad-filter'] = head + chunk(b'IDAT', zlib.compress(bytes(bad))) + chunk(b'IEND', b'')
    files['palette-without-plte'] = encode(w, h, 3, 4, pattern(w, h, 3, 4))
    return files


def make(folder):
    for name, data in fixtures().items():
        with open(os.path.join(folder, name + '.png'), 'wb') as out:
            out.write(data)


def pam(path):
    raw = subprocess.run(['pngtopam', '-alphapam', path], check=True, capture_output=True).stdout
    header, _, rest = raw.partition(b'ENDHDR\n')
    fields = dict(line.split(b' ', 1) for line in header.split(b'\n')[1:] if b' ' in line)
    width, height = int(fields[b'WIDTH']), int(fields[b'HEIGHT'])
    depth, maxval = int(fields[b'DEPTH']), int(fields[b'MAXVAL'])
    size = 2 if maxval > 255 else 1
    values = [int.from_bytes(rest[i:i + size], 'big') for i in range(0, width * height * depth * size, size)]
    return width, height, depth, maxval, values


def eight(value, maxval):
    return value >> 8 if maxval > 255 else value * 255 // maxval


def background_of(path, white):
    data = open(path, 'rb').read()
    ctype, depth = data[25], data[24]
    at, plte = 8, []
    while at + 8 <= len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        kind, body = data[at + 4:at + 8], data[at + 8:at + 8 + length]
        if kind == b'PLTE':
            plte = [tuple(body[i:i + 3]) for i in range(0, len(body) - 2, 3)]
        if kind == b'IDAT':
            break
        if kind == b'bKGD':
            top = (1 << depth) - 1
            if ctype == 3 and body[0] < len(plte):
                return plte[body[0]]
            if ctype in (0, 4):
                g = struct.unpack('>H', body[:2])[0]
                g = g >> 8 if depth == 16 else min(g, top) * 255 // top
                return (g, g, g)
            if ctype in (2, 6):
                return tuple(v >> 8 if depth == 16 else min(v, 255) for v in struct.unpack('>HHH', body[:6]))
        at += 12 + length
    return (255, 255, 255) if white else (0, 0, 0)


def rgb_transparent(path):
    """The tRNS colour of a true-colour file (netpbm's pngtopam leaves it out; Pillow,
    ImageMagick and the PNG format itself (its tRNS chunk) make its pixels transparent:
    followed here)."""
    data = open(path, 'rb').read()
    at = 8
    while data[25] == 2 and at + 8 <= len(data):
        length = struct.unpack('>I', data[at:at + 4])[0]
        if data[at + 4:at + 8] == b'IDAT':
            break
        if data[at + 4:at + 8] == b'tRNS' and length == 6:
            return list(struct.unpack('>HHH', data[at + 8:at + 14]))
        at += 12 + length
    return None


def expect(path, out, white):
    from PIL import Image
    width, height, depth, maxval, values = pam(path)
    background = background_of(path, white)
    transparent = rgb_transparent(path)
    colour = depth >= 3
    rgb, grays = bytearray(), bytearray()
    for i in range(width * height):
        p = values[i * depth:(i + 1) * depth]
        samples = p[:3] if colour else p[:1] * 3
        alpha = eight(p[-1], maxval) if depth in (2, 4) else 255
        if transparent is not None and list(samples) == transparent:
            alpha = 0
        over = [(eight(s, maxval) * alpha + b * (255 - alpha) + 127) // 255 for s, b in zip(samples, background)]
        rgb += bytes(over)
        grays.append(over[0])
    with open(path, 'rb') as f:
        ctype = f.read(26)[25]
    kind = {3: 'palette', 0: 'gray', 4: 'gray'}.get(ctype, 'true')
    if kind == 'palette':
        indices = bytes(Image.open(path).getdata())
    elif kind == 'gray':
        indices = bytes(grays)
    else:
        indices = bytes(width * height)
    with open(out, 'wb') as f:
        f.write(b'%d %d %s\n' % (width, height, kind.encode()))
        f.write(bytes(rgb))
        f.write(indices)


if __name__ == '__main__':
    if sys.argv[1] == 'make':
        make(sys.argv[2])
    else:
        expect(sys.argv[2], sys.argv[3], len(sys.argv) > 4 and sys.argv[4] == 'white')
