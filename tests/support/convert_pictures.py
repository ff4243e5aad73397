"""The converter tests' helper. `make FOLDER`: small pictures of each kind Pillow writes
that the readers take. `decode FOLDER FILE...`: each file's first image as RGB into
FOLDER/N.rgb (width and height as two 32-bit little-endian numbers, then the pixels), or
nothing when neither Pillow nor netpbm (for the formats Pillow lacks) can read it. `jpeg SOURCE TARGET...`: Pillow's own JPEG of each
source."""
import io
import os
import struct
import subprocess
import sys

from PIL import Image


def palette_picture(colours, size=(23, 9)):
    image = Image.new("P", size)
    # 8-bit components that are not multiples of 4: a 6-bit path would change them.
    palette = []
    for i in range(256):
        palette += [(i * 37 + 3) % 256, (i * 91 + 1) % 256, (i * 13 + 2) % 256]
    image.putpalette(palette)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), (x * 7 + y * 3) % colours)
    return image


def true_colour(size=(21, 11)):
    image = Image.new("RGB", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), ((x * 41 + y) % 256, (y * 53 + 7) % 256, (x * y * 11 + 5) % 256))
    return image


def gray(size=(19, 7)):
    image = Image.new("L", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), (x * 13 + y * 29 + 1) % 256)
    return image


def two_colour(size=(37, 9)):
    image = Image.new("1", size)
    for y in range(size[1]):
        for x in range(size[0]):
            image.putpixel((x, y), 255 if (x * 3 + y) % 5 < 2 else 0)
    return image


def make(folder):
    palette_picture(200).save(f"{folder}/pal256.gif")
    palette_picture(4).save(f"{folder}/pal4.gif")
    palette_picture(200).save(f"{folder}/pal256.pcx")
    palette_picture(200).save(f"{folder}/pal256.bmp")
    palette_picture(16).save(f"{folder}/pal16.png")
    palette_picture(200).save(f"{folder}/pal256.tif")
    gray().save(f"{folder}/gray.png")
    gray().save(f"{folder}/gray.tif")
    two_colour().save(f"{folder}/mono.tif")
    two_colour().save(f"{folder}/mono.pcx")
    true_colour().save(f"{folder}/rgb.tga")
    true_colour().save(f"{folder}/rgb.png")
    true_colour().save(f"{folder}/rgb.bmp")
    true_colour().save(f"{folder}/rgb.jpg", quality=95)
    frames = [palette_picture(8), palette_picture(5)]
    frames[0].save(f"{folder}/anim.gif", save_all=True, append_images=frames[1:])


# netpbm's decoder of each format Pillow does not read (or reads only in part), with the
# ways of calling it to try in turn: a MacPaint file may carry a MacBinary header of 128
# bytes before its own 512.
NETPBM = {
    ".iff": [["ilbmtoppm"]], ".ilbm": [["ilbmtoppm"]], ".lbm": [["ilbmtoppm"]], ".ham": [["ilbmtoppm"]],
    ".img": [["gemtopnm"]], ".mac": [["macptopbm"], ["macptopbm", "-extraskip", "128"]],
    ".tga": [["tgatoppm"]], ".pcx": [["pcxtoppm"]],
}


def netpbm_picture(name):
    for command in NETPBM.get(os.path.splitext(name)[1].lower(), []):
        with open(name, "rb") as source:
            done = subprocess.run(command, stdin=source, capture_output=True)
        if done.returncode == 0 and done.stdout:
            return Image.open(io.BytesIO(done.stdout)).convert("RGB")
    return None


def decode(folder, files):
    for n, name in enumerate(files):
        # "netpbm:FILE": netpbm's picture of it, where the test follows netpbm over Pillow.
        if name.startswith("netpbm:"):
            name = name[len("netpbm:"):]
            rgb = netpbm_picture(name)
            if rgb is not None:
                with open(f"{folder}/{n}.rgb", "wb") as out:
                    out.write(struct.pack("<II", rgb.width, rgb.height) + rgb.tobytes())
            continue
        try:
            with Image.open(name) as image:
                image.seek(0)
                rgb = image.convert("RGB")
        except Exception:
            try:
                rgb = netpbm_picture(name)
            except Exception:
                rgb = None
            if rgb is None:
                continue
        with open(f"{folder}/{n}.rgb", "wb") as out:
            out.write(struct.pack("<II", rgb.width, rgb.height) + rgb.tobytes())


def jpeg(pairs):
    """Pillow's JPEG of each picture at the JPEG writer's quality, decoded back."""
    for source, target in zip(pairs[::2], pairs[1::2]):
        with Image.open(source) as image:
            image.convert("RGB").save(target, quality=75)


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2])
    elif sys.argv[1] == "jpeg":
        jpeg(sys.argv[2:])
    else:
        decode(sys.argv[2], sys.argv[3:])
