#include <stdexcept>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

namespace {

constexpr int kPixelsPerMetre = 2835;   // 72 dots per inch

// File header and the 40-byte information header; a negative height stores the top row first.
void Headers(ByteWriter& out, int width, int height, int bitsPerPixel, int paletteEntries, int rowBytes, bool topDown)
{
    int64_t dataOffset = 14 + 40 + 4 * paletteEntries;
    int64_t imageBytes = static_cast<int64_t>(rowBytes) * height;
    out.text("BM");
    out.u32(dataOffset + imageBytes);
    out.u32(0);
    out.u32(dataOffset);
    out.u32(40);
    out.u32(width);
    out.u32(topDown ? -static_cast<int64_t>(height) : height);
    out.u16(1);
    out.u16(bitsPerPixel);
    out.u32(0);
    out.u32(imageBytes);
    out.u32(kPixelsPerMetre);
    out.u32(kPixelsPerMetre);
    out.u32(paletteEntries);
    out.u32(0);
}

int PaddedRow(int bits) { return (bits + 31) / 32 * 4; }

}  // namespace

Bytes EncodeBmpIndexed(const IndexedImage& image, int bitsPerPixel, bool topDown)
{
    if (bitsPerPixel != 4 && bitsPerPixel != 8) throw std::runtime_error("BMP palette pictures have 4 or 8 bits");
    int entries = bitsPerPixel == 4 ? 16 : static_cast<int>(image.palette.size());
    if (static_cast<int>(image.palette.size()) > (1 << bitsPerPixel)) throw std::runtime_error("too many colours for the BMP");
    int rowBytes = PaddedRow(image.width * bitsPerPixel);
    ByteWriter out;
    Headers(out, image.width, image.height, bitsPerPixel, entries, rowBytes, topDown);
    for (int i = 0; i < entries; ++i) {
        Rgb c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : Rgb{};
        out.u8(c.b);
        out.u8(c.g);
        out.u8(c.r);
        out.u8(0);
    }
    std::vector<uint8_t> row(rowBytes);
    for (int k = 0; k < image.height; ++k) {
        int y = topDown ? k : image.height - 1 - k;
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < image.width; ++x) {
            if (bitsPerPixel == 8) row[x] = image.at(x, y);
            else row[x / 2] |= static_cast<uint8_t>(x % 2 ? image.at(x, y) & 15 : (image.at(x, y) & 15) << 4);
        }
        out.append(row);
    }
    return std::move(out.bytes());
}

Bytes EncodeBmp24(const RgbImage& image, bool topDown)
{
    int rowBytes = PaddedRow(image.width * 24);
    ByteWriter out;
    Headers(out, image.width, image.height, 24, 0, rowBytes, topDown);
    std::vector<uint8_t> row(rowBytes);
    for (int k = 0; k < image.height; ++k) {
        int y = topDown ? k : image.height - 1 - k;
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < image.width; ++x) {
            const Rgb& c = image.at(x, y);
            row[3 * x] = c.b;
            row[3 * x + 1] = c.g;
            row[3 * x + 2] = c.r;
        }
        out.append(row);
    }
    return std::move(out.bytes());
}
