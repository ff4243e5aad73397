/*
 * Writes TIFF files with black and white, palette or RGB pixels, and can wrap a finished TIFF as
 * the preview of an EPS file. The three TIFF encoders only pack their pixels into rows of bytes;
 * Assemble then groups the rows into strips, works out where everything will lie and writes the
 * file in one pass. Because the offsets are computed before anything is written, the layout step
 * and the writing step must follow the same order.
 */
#include <algorithm>

#include "samples/encoders.h"

namespace {

// Numbers in the byte order the file names in its first two bytes.
struct TiffBytes {
    bool bigEndian = false;
    Bytes out;

    void u16(uint32_t v)
    {
        uint8_t b[2] = {static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>(v >> 8 & 0xFF)};
        if (bigEndian) std::swap(b[0], b[1]);
        out.insert(out.end(), b, b + 2);
    }
    // Writes the two halves in file order and leaves the order within each half to u16.
    void u32(uint32_t v)
    {
        if (bigEndian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    }
};

// PackBits of one row: repeats of 2 to 128 bytes as (257 - n, byte), the rest as literals of
// up to 128 bytes.
void PackRow(Bytes& out, const Bytes& row)
{
    size_t i = 0;
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 128) ++run;
        if (run >= 2) {
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            continue;
        }
        size_t start = i;
        while (i < row.size() && i - start < 128 && !(i + 1 < row.size() && row[i + 1] == row[i])) ++i;
        if (i == start) ++i;
        out.push_back(static_cast<uint8_t>(i - start - 1));
        out.insert(out.end(), row.begin() + static_cast<long>(start), row.begin() + static_cast<long>(i));
    }
}

// One directory field. Type 3 means 16-bit values and type 4 means 32-bit values; both are held
// here as 32 bits and narrowed when written.
struct Entry {
    uint16_t tag, type;
    std::vector<uint32_t> values;
};

// A TIFF of one image: the directory right after the header, the values that do not fit in
// their fields after it, then the strips.
Bytes Assemble(int width, int height, const std::vector<Bytes>& rows, int bitsPerSample, int samples, int photometric,
               const std::vector<uint16_t>& colourMap, const TiffOptions& options)
{
    // Zero or less puts the whole picture in one strip. Otherwise the last strip may be shorter:
    // 10 rows at 4 per strip give 4, 4 and 2.
    const int rowsPerStrip = options.rowsPerStrip > 0 ? options.rowsPerStrip : height;
    std::vector<Bytes> strips;
    for (int y = 0; y < height; ++y) {
        if (y % rowsPerStrip == 0) strips.emplace_back();
        Bytes& strip = strips.back();
        if (options.packBits)
            PackRow(strip, rows[static_cast<size_t>(y)]);
        else
            strip.insert(strip.end(), rows[static_cast<size_t>(y)].begin(), rows[static_cast<size_t>(y)].end());
    }
    std::vector<uint32_t> counts;
    for (const Bytes& s : strips) counts.push_back(static_cast<uint32_t>(s.size()));

    // TIFF wants the tags in rising order, which is why the colour map, 320, can simply be added
    // at the end. The strip offsets start as zeros because their number already affects the
    // layout, while their values are known only after it.
    std::vector<Entry> entries = {
        {256, 3, {static_cast<uint32_t>(width)}},
        {257, 3, {static_cast<uint32_t>(height)}},
        {258, 3, std::vector<uint32_t>(static_cast<size_t>(samples), static_cast<uint32_t>(bitsPerSample))},
        {259, 3, {options.packBits ? 32773u : 1u}},
        {262, 3, {static_cast<uint32_t>(photometric)}},
        {273, 4, std::vector<uint32_t>(strips.size(), 0)},
        {277, 3, {static_cast<uint32_t>(samples)}},
        {278, 4, {static_cast<uint32_t>(rowsPerStrip)}},
        {279, 4, counts},
        {284, 3, {1}},
    };
    if (!colourMap.empty()) entries.push_back({320, 3, std::vector<uint32_t>(colourMap.begin(), colourMap.end())});

    auto size = [](const Entry& e) { return e.values.size() * (e.type == 3 ? 2u : 4u); };
    // Header, entry count, 12 bytes per entry and the link to a next directory. Ten entries end at
    // 134. For an RGB picture in one strip, the three sample sizes take 6 bytes at 134 and the
    // strip starts at 140.
    uint32_t at = 8 + 2 + 12 * static_cast<uint32_t>(entries.size()) + 4;
    std::vector<uint32_t> placed;
    for (const Entry& e : entries) {
        placed.push_back(size(e) > 4 ? at : 0);
        if (size(e) > 4) at += static_cast<uint32_t>(size(e));
    }
    // Index 5 is tag 273 in the list above, so an entry inserted before it would shift this index.
    // Filling in the values doesn't change their count, so the places already given stay right.
    std::vector<uint32_t>& offsets = entries[5].values;
    for (size_t s = 0; s < strips.size(); ++s) {
        offsets[s] = at;
        at += static_cast<uint32_t>(strips[s].size());
    }

    TiffBytes t{options.bigEndian, {}};
    t.out = options.bigEndian ? Bytes{'M', 'M'} : Bytes{'I', 'I'};
    t.u16(42);
    t.u32(8);
    t.u16(static_cast<uint32_t>(entries.size()));
    auto values = [&](const Entry& e) {
        for (uint32_t v : e.values) e.type == 3 ? t.u16(v) : t.u32(v);
    };
    for (size_t i = 0; i < entries.size(); ++i) {
        const Entry& e = entries[i];
        t.u16(e.tag);
        t.u16(e.type);
        t.u32(static_cast<uint32_t>(e.values.size()));
        if (size(e) > 4) {
            t.u32(placed[i]);
        } else {
            values(e);
            // Short values sit at the start of the four-byte field in either byte order, so the
            // padding follows them. A big-endian 16-bit 8 is stored as 00 08 00 00.
            for (size_t pad = size(e); pad < 4; ++pad) t.out.push_back(0);
        }
    }
    // No further directory follows.
    t.u32(0);
    // Same order and same size test as the loop that filled placed, or the stored offsets would
    // point to the wrong values.
    for (const Entry& e : entries)
        if (size(e) > 4) values(e);
    for (const Bytes& s : strips) t.out.insert(t.out.end(), s.begin(), s.end());
    return t.out;
}

// The colour map of a palette picture: 2^bits reds, then greens, then blues, 16 bits each.
std::vector<uint16_t> ColourMap(const std::vector<Rgb>& palette, int bits)
{
    const size_t entries = size_t{1} << bits;
    std::vector<uint16_t> map(3 * entries, 0);
    for (size_t i = 0; i < palette.size() && i < entries; ++i) {
        // Multiplying by 257 repeats the byte in both halves, so 255 becomes 65535 and 0x80
        // becomes 0x8080.
        map[i] = static_cast<uint16_t>(palette[i].r * 257);
        map[entries + i] = static_cast<uint16_t>(palette[i].g * 257);
        map[2 * entries + i] = static_cast<uint16_t>(palette[i].b * 257);
    }
    return map;
}

}  // namespace

Bytes EncodeTiff1(const IndexedImage& image, const TiffOptions& options)
{
    std::vector<Bytes> rows;
    // Rounds up to whole bytes: 10 pixels need 2 bytes, and the 6 spare bits stay 0.
    const int lineBytes = (image.width + 7) / 8;
    for (int y = 0; y < image.height; ++y) {
        Bytes row(static_cast<size_t>(lineBytes), 0);
        for (int x = 0; x < image.width; ++x) {
            const bool white = image.at(x, y) != 0;
            // A set bit means white normally and black with whiteIsZero, in step with the
            // photometric value passed to Assemble. Pixel 10 is bit 0x20 of byte 1.
            if (white != options.whiteIsZero) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        rows.push_back(row);
    }
    return Assemble(image.width, image.height, rows, 1, 1, options.whiteIsZero ? 0 : 1, {}, options);
}

// Any value of bits other than 8 is packed as two pixels per byte, so bits must be 4 or 8 to agree
// with the header.
Bytes EncodeTiffPalette(const IndexedImage& image, int bits, const TiffOptions& options)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < image.height; ++y) {
        Bytes row;
        for (int x = 0; x < image.width; ++x) {
            if (bits == 8) {
                row.push_back(image.at(x, y));
            } else if (x % 2 == 0) {
                // Even columns start a new byte with the high half, and the next column fills the
                // low half. With an odd width the last low half stays 0.
                row.push_back(static_cast<uint8_t>(image.at(x, y) << 4));
            } else {
                row.back() = static_cast<uint8_t>(row.back() | (image.at(x, y) & 0x0F));
            }
        }
        rows.push_back(row);
    }
    return Assemble(image.width, image.height, rows, bits, 1, 3, ColourMap(image.palette, bits), options);
}

Bytes EncodeTiffRgb(const RgbImage& image, const TiffOptions& options)
{
    std::vector<Bytes> rows;
    for (int y = 0; y < image.height; ++y) {
        Bytes row;
        for (int x = 0; x < image.width; ++x) {
            const Rgb& p = image.at(x, y);
            row.insert(row.end(), {p.r, p.g, p.b});
        }
        rows.push_back(row);
    }
    return Assemble(image.width, image.height, rows, 8, 3, 2, {}, options);
}

// The TIFF goes in unchanged, since its offsets count from its own first byte.
Bytes EncodeEpsWithPreview(const std::string& postscript, const Bytes& tiff)
{
    Bytes out = {0xC5, 0xD0, 0xD3, 0xC6};
    // The numbers of this header are little-endian whatever byte order the TIFF uses.
    auto le32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i) & 0xFF));
    };
    // Four marker bytes, six 32-bit numbers and the two checksum bytes make 30. A PostScript text
    // of 100 bytes therefore puts the TIFF at 130.
    const uint32_t header = 30;
    le32(header);
    le32(static_cast<uint32_t>(postscript.size()));
    le32(0);   // no Windows metafile
    le32(0);
    le32(header + static_cast<uint32_t>(postscript.size()));
    le32(static_cast<uint32_t>(tiff.size()));
    out.push_back(0xFF);   // no checksum
    out.push_back(0xFF);
    out.insert(out.end(), postscript.begin(), postscript.end());
    out.insert(out.end(), tiff.begin(), tiff.end());
    return out;
}
