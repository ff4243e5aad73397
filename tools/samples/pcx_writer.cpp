/*
 * Writes indexed and true-colour pictures as PCX files with 1, 4, 8 or 24 bits per pixel. Each
 * encoder writes the header, then packs the picture row by row and, within a row, plane by plane.
 * The line buffer is reused and has an even length, and that length must match the one given in
 * the header. Small palettes go into the header; the 256-colour one follows the pixel data.
 */
#include <stdexcept>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

namespace {

// A run is at most 63 bytes; a single byte with both top bits set must go as a run of one.
// Runs never cross the end of a plane's line.
void PackLine(ByteWriter& out, const std::vector<uint8_t>& line)
{
    for (size_t i = 0; i < line.size();) {
        uint8_t value = line[i];
        size_t run = 1;
        while (i + run < line.size() && line[i + run] == value && run < 63) ++run;
        // Seventy bytes of 5 become 0xFF 5 and 0xC7 5. A single 0xC5 is written as 0xC1 0xC5,
        // since alone it would read as a count.
        if (run > 1 || value >= 0xC0) out.u8(0xC0 | static_cast<int>(run));
        out.u8(value);
        i += run;
    }
}

// Always writes 128 bytes, so the pixel data starts at a fixed place.
void Header(ByteWriter& out, int width, int height, int bitsPerPlane, int planes, int lineBytes,
            const std::vector<Rgb>& headerPalette)
{
    out.u8(10);
    out.u8(5);
    out.u8(1);
    out.u8(bitsPerPlane);
    out.u16(0);
    out.u16(0);
    // The header holds the last column and row, not the size: a width of 640 is stored as 639.
    out.u16(width - 1);
    out.u16(height - 1);
    out.u16(72);
    out.u16(72);
    // All 16 entries are written, with black for the missing ones, to keep the fields behind them
    // in place.
    for (int i = 0; i < 16; ++i) {
        Rgb c = i < static_cast<int>(headerPalette.size()) ? headerPalette[i] : Rgb{};
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
    out.u8(0);
    out.u8(planes);
    out.u16(lineBytes);
    out.u16(1);
    out.zeros(58);
}

int EvenBytes(int bytes) { return bytes + (bytes & 1); }

}  // namespace

Bytes EncodePcx8(const IndexedImage& image)
{
    ByteWriter out;
    int lineBytes = EvenBytes(image.width);
    Header(out, image.width, image.height, 8, 1, lineBytes, {});
    // With an odd width the last byte is not touched by the loop below and stays 0 as padding.
    std::vector<uint8_t> line(lineBytes, 0);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) line[x] = image.at(x, y);
        PackLine(out, line);
    }
    // Marks the palette. With all 256 entries written it stands exactly 769 bytes before the end
    // of the file.
    out.u8(12);
    for (int i = 0; i < 256; ++i) {
        Rgb c = i < static_cast<int>(image.palette.size()) ? image.palette[i] : Rgb{};
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
    return std::move(out.bytes());
}

Bytes EncodePcx16(const IndexedImage& image)
{
    // Four planes hold indices 0 to 15 only.
    if (image.palette.size() > 16) throw std::runtime_error("a 16-colour PCX with more than 16 colours");
    ByteWriter out;
    int lineBytes = EvenBytes((image.width + 7) / 8);
    Header(out, image.width, image.height, 1, 4, lineBytes, image.palette);
    std::vector<uint8_t> line(lineBytes);
    for (int y = 0; y < image.height; ++y)
        for (int plane = 0; plane < 4; ++plane) {
            // The bits are only ever set below, so those of the previous plane must be cleared
            // first.
            std::fill(line.begin(), line.end(), 0);
            for (int x = 0; x < image.width; ++x)
                if (image.at(x, y) >> plane & 1) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            PackLine(out, line);
        }
    return std::move(out.bytes());
}

Bytes EncodePcx1(const IndexedImage& image)
{
    ByteWriter out;
    int lineBytes = EvenBytes((image.width + 7) / 8);
    Header(out, image.width, image.height, 1, 1, lineBytes, {{0, 0, 0}, {255, 255, 255}});
    std::vector<uint8_t> line(lineBytes);
    for (int y = 0; y < image.height; ++y) {
        // Only the lowest bit of each index counts here, and the picture's own palette is not
        // used: even indices show black, odd ones white.
        std::fill(line.begin(), line.end(), 0);
        for (int x = 0; x < image.width; ++x)
            if (image.at(x, y) & 1) line[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        PackLine(out, line);
    }
    return std::move(out.bytes());
}

Bytes EncodePcx24(const RgbImage& image)
{
    ByteWriter out;
    int lineBytes = EvenBytes(image.width);
    Header(out, image.width, image.height, 8, 3, lineBytes, {});
    std::vector<uint8_t> line(lineBytes, 0);
    for (int y = 0; y < image.height; ++y)
        for (int plane = 0; plane < 3; ++plane) {
            // No clearing is needed, as each pass overwrites the same width bytes and the pad byte
            // stays 0.
            for (int x = 0; x < image.width; ++x) {
                const Rgb& c = image.at(x, y);
                line[x] = plane == 0 ? c.r : plane == 1 ? c.g : c.b;
            }
            PackLine(out, line);
        }
    return std::move(out.bytes());
}
