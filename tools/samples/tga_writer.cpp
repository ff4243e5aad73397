/*
 * Writes pictures as TGA files: with a colour map, in gray, or in true colour with 16, 24 or 32
 * bits. Each encoder writes the header first, then the colour map if there is one, then the pixel
 * rows, all into one ByteWriter whose bytes it hands back. The row writer works on finished pixel
 * bytes, so colours must be put in file order before it runs. ReduceTo15Bits gives the colours
 * that remain after the 16-bit form.
 */
#include <cstring>
#include <stdexcept>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

namespace {

// kRle is a flag added to one of the other three, so run-length true colour is 2 | 8 = 10.
enum TgaType { kMapped = 1, kTrueColour = 2, kGray = 3, kRle = 8 };

void Header(ByteWriter& out, const TgaOptions& options, int type, int mapLength, int width, int height, int depth,
            int alphaBits)
{
    // The length is stored in one byte. The check comes before the first write.
    if (options.id.size() > 255) throw std::runtime_error("a TGA identification field is at most 255 bytes");
    out.u8(static_cast<int>(options.id.size()));
    out.u8(mapLength ? 1 : 0);
    out.u8(type | (options.rle ? kRle : 0));
    out.u16(0);
    out.u16(mapLength);
    out.u8(mapLength ? 24 : 0);
    out.u16(0);
    out.u16(0);
    out.u16(width);
    out.u16(height);
    out.u8(depth);
    // Bit 0x20 says that the first stored row is the top one, and must agree with the row order in
    // PixelRows. The low bits give the number of alpha bits per pixel.
    out.u8((options.topDown ? 0x20 : 0) | alphaBits);
    out.text(options.id);
}

// Rows of pixels already in their bytes (`size` bytes each), written raw or as run-length
// packets of up to 128 pixels that stay within their row.
void PixelRows(ByteWriter& out, const std::vector<uint8_t>& pixels, int width, int height, int size,
               const TgaOptions& options)
{
    auto same = [&](size_t a, size_t b) { return std::memcmp(&pixels[a * size], &pixels[b * size], size) == 0; };
    auto put = [&](size_t pixel) { out.bytes().insert(out.bytes().end(), &pixels[pixel * size], &pixels[pixel * size] + size); };
    for (int k = 0; k < height; ++k) {
        // Without topDown the bottom row goes first: for height 3 the order is 2, 1, 0.
        int y = options.topDown ? k : height - 1 - k;
        size_t first = static_cast<size_t>(y) * width, end = first + width;
        if (!options.rle) {
            for (size_t p = first; p < end; ++p) put(p);
            continue;
        }
        for (size_t p = first; p < end;) {
            size_t run = 1;
            while (p + run < end && run < 128 && same(p, p + run)) ++run;
            if (run >= 2) {
                // The high bit marks a run and the rest holds its length minus one, so 2 pixels
                // give 0x81 and 128 give 0xFF.
                out.u8(0x80 | static_cast<int>(run - 1));
                put(p);
                p += run;
                continue;
            }
            // A raw packet runs until two equal pixels in a row start a run.
            size_t count = 1;
            while (p + count < end && count < 128 && !(p + count + 1 < end && same(p + count, p + count + 1))) ++count;
            out.u8(static_cast<int>(count - 1));
            for (size_t i = 0; i < count; ++i) put(p + i);
            p += count;
        }
    }
}

}  // namespace

Bytes EncodeTgaMapped(const IndexedImage& image, const TgaOptions& options)
{
    ByteWriter out;
    int entries = static_cast<int>(image.palette.size());
    Header(out, options, kMapped, entries, image.width, image.height, 8, 0);
    for (const Rgb& c : image.palette) {
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
    }
    PixelRows(out, image.pixels, image.width, image.height, 1, options);
    return std::move(out.bytes());
}

// The pixel values are written as gray levels, and the palette is ignored.
Bytes EncodeTgaGray(const IndexedImage& gray, const TgaOptions& options)
{
    ByteWriter out;
    Header(out, options, kGray, 0, gray.width, gray.height, 8, 0);
    PixelRows(out, gray.pixels, gray.width, gray.height, 1, options);
    return std::move(out.bytes());
}

Bytes EncodeTgaTrue(const RgbImage& image, int depth, const TgaOptions& options)
{
    if (depth != 16 && depth != 24 && depth != 32) throw std::runtime_error("TGA true colour has 16, 24 or 32 bits");
    int size = depth / 8;
    std::vector<uint8_t> pixels;
    pixels.reserve(image.pixels.size() * size);
    for (const Rgb& c : image.pixels) {
        if (depth == 16) {
            // Five bits per channel with red on top and the highest bit left 0. Pure red gives
            // 0x7C00, stored low byte first as 00 7C.
            int word = (c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3);
            pixels.push_back(static_cast<uint8_t>(word & 0xFF));
            pixels.push_back(static_cast<uint8_t>(word >> 8));
            continue;
        }
        pixels.push_back(c.b);
        pixels.push_back(c.g);
        pixels.push_back(c.r);
        if (depth == 32) pixels.push_back(255);   // opaque
    }
    ByteWriter out;
    Header(out, options, kTrueColour, 0, image.width, image.height, depth, depth == 32 ? 8 : 0);
    PixelRows(out, pixels, image.width, image.height, size, options);
    return std::move(out.bytes());
}

RgbImage ReduceTo15Bits(const RgbImage& image)
{
    RgbImage out = image;
    // Drops the same three low bits as the 16-bit encoder, then spreads 0..31 over 0..255. For
    // example, 200 becomes 25 and then 205, while 255 stays 255.
    auto cut = [](uint8_t v) { return static_cast<uint8_t>((v >> 3) * 255 / 31); };
    for (Rgb& c : out.pixels) c = {cut(c.r), cut(c.g), cut(c.b)};
    return out;
}
