// PNG: the signature, IHDR, PLTE for an indexed picture, one IDAT of the zlib stream and
// IEND. Indexed rows are left unfiltered (their neighbours' differences mean nothing);
// true-colour rows take the Sub filter, the difference from the pixel on the left.
#include <array>

#include <zlib.h>

#include "samples/encoders.h"

namespace {

// Builds a complete PNG in memory from a picture. Both encoders first collect raw rows, each led
// by its filter byte; File then compresses them and has PutChunk frame the header, palette and
// data in the order a reader expects. The bit depth and colour type passed to Header must match
// how the rows were packed, since a reader works out row lengths from them.
constexpr std::array<uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// Adam7: first column, first row, column step and row step of each pass.
constexpr int kPasses[7][4] = {{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}};

void PutBe32(Bytes& out, uint32_t value)
{
    // High byte first, as PNG stores its integers: 576 goes out as 00 00 02 40.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutChunk(Bytes& out, const char* type, const Bytes& data)
{
    PutBe32(out, static_cast<uint32_t>(data.size()));
    // Taken after the length field, because the CRC covers the type and data but not the length.
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutBe32(out, static_cast<uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

Bytes Header(int width, int height, int bits, int colourType, bool adam7)
{
    Bytes header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    // The two zeros are the compression and filter methods; the last byte is 1 for Adam7.
    header.insert(header.end(), {static_cast<uint8_t>(bits), static_cast<uint8_t>(colourType), 0, 0, static_cast<uint8_t>(adam7)});
    return header;
}

Bytes Deflate(const Bytes& raw)
{
    // Goes in as the buffer's capacity and comes back as the compressed size, hence the resize
    // below.
    uLongf length = compressBound(static_cast<uLong>(raw.size()));
    Bytes out(length);
    compress2(out.data(), &length, raw.data(), static_cast<uLong>(raw.size()), 9);
    out.resize(length);
    return out;
}

Bytes File(const Bytes& header, const Bytes* palette, const Bytes& raw)
{
    Bytes out(kSignature.begin(), kSignature.end());
    PutChunk(out, "IHDR", header);
    if (palette) PutChunk(out, "PLTE", *palette);
    PutChunk(out, "IDAT", Deflate(raw));
    PutChunk(out, "IEND", {});
    return out;
}

}  // namespace

// `bits` must be 1, 2, 4 or 8, because a byte is flushed only when exactly 8 bits have gathered.
Bytes EncodePngIndexed(const IndexedImage& image, int bits, bool adam7)
{
    Bytes palette;
    for (const Rgb& c : image.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
    Bytes raw;
    const int passes = adam7 ? 7 : 1;
    for (int pass = 0; pass < passes; ++pass) {
        const int* p = adam7 ? kPasses[pass] : nullptr;
        const int x0 = p ? p[0] : 0, y0 = p ? p[1] : 0, dx = p ? p[2] : 1, dy = p ? p[3] : 1;
        if (x0 >= image.width) continue;   // a pass of no columns has no rows either
        for (int y = y0; y < image.height; y += dy) {
            raw.push_back(0);
            int used = 0, byte = 0;
            for (int x = x0; x < image.width; x += dx) {
                // The leftmost pixel lands in the high bits: at 4 bits, indices 3 and 10 make
                // 0x3A.
                byte = byte << bits | (image.at(x, y) & ((1 << bits) - 1));
                if ((used += bits) == 8) raw.push_back(static_cast<uint8_t>(byte)), used = 0, byte = 0;
            }
            // Rows start on whole bytes, so leftover bits move to the top: 1, 0, 1 at one bit each
            // gives 0xA0.
            if (used) raw.push_back(static_cast<uint8_t>(byte << (8 - used)));
        }
    }
    return File(Header(image.width, image.height, bits, 3, adam7), &palette, raw);
}

// `alpha` needs one value per pixel, rows top to bottom.
Bytes EncodePngRgba(const RgbImage& image, const std::vector<uint8_t>& alpha)
{
    Bytes raw;
    for (int y = 0; y < image.height; ++y) {
        raw.push_back(1);   // Sub
        // Starts at zero on each row, so the first pixel is stored unchanged.
        std::array<uint8_t, 4> left{};
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.at(x, y);
            const std::array<uint8_t, 4> pixel{c.r, c.g, c.b, alpha[static_cast<size_t>(y) * image.width + x]};
            // Wraps modulo 256: 10 after 250 stores 16, and 250 + 16 wraps back to 10.
            for (int i = 0; i < 4; ++i) raw.push_back(static_cast<uint8_t>(pixel[i] - left[i]));
            left = pixel;
        }
    }
    return File(Header(image.width, image.height, 8, 6, false), nullptr, raw);
}
