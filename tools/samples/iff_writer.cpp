/*
 * Builds an IFF picture file in memory from an indexed picture, as bit planes (ILBM) or with one
 * byte per pixel (PBM). Both public encoders go through Encode, which fills header, colour map and
 * body as separate buffers, wraps each in a chunk and puts the chunks into one FORM. Every size
 * stands in front of the data it counts, so a buffer must be complete before it is wrapped.
 */
#include <algorithm>
#include <stdexcept>

#include "samples/encoders.h"

namespace {

// IFF numbers are big-endian.
void Be16(Bytes& out, int value)
{
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(value & 0xFF));
}
void Be32(Bytes& out, uint32_t value)
{
    Be16(out, static_cast<int>(value >> 16));
    Be16(out, static_cast<int>(value & 0xFFFF));
}
void Id(Bytes& out, const char* id)
{
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(id[i]));
}

// A chunk, with the pad byte that keeps the next one on an even offset.
void Chunk(Bytes& out, const char* id, const Bytes& data)
{
    Id(out, id);
    // The size leaves out the pad byte: 5 bytes of data are stored with a size of 5 but take up 6
    // bytes.
    Be32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    if (data.size() & 1) out.push_back(0);
}

// ByteRun1 of one row: repeats of 3 to 128 bytes as (257 - n, byte), the rest as literals
// of up to 128 bytes.
void PackRow(Bytes& out, const Bytes& row)
{
    // The bytes from literal up to i have been scanned but not written. The row A A A A B C comes
    // out as 253, A, 1, B, C.
    size_t i = 0, literal = 0;
    auto flush = [&](size_t end) {
        while (literal < end) {
            size_t n = std::min<size_t>(128, end - literal);
            out.push_back(static_cast<uint8_t>(n - 1));
            out.insert(out.end(), row.begin() + static_cast<long>(literal), row.begin() + static_cast<long>(literal + n));
            literal += n;
        }
    };
    while (i < row.size()) {
        size_t run = 1;
        while (i + run < row.size() && row[i + run] == row[i] && run < 128) ++run;
        if (run >= 3) {
            // Waiting literals go out first, or they would land behind the run they precede.
            flush(i);
            out.push_back(static_cast<uint8_t>(257 - run));
            out.push_back(row[i]);
            i += run;
            literal = i;
        } else {
            // A run of one or two bytes joins the waiting literals, since a repeat code takes two
            // bytes itself and gains nothing.
            i += run;
        }
    }
    flush(row.size());
}

int PlanesFor(const IndexedImage& image)
{
    // At least one plane, even for an empty palette; 5 colours need 3 planes and 256 need 8.
    int planes = 1;
    while ((1u << planes) < image.palette.size()) ++planes;
    if (planes > 8) throw std::runtime_error("an IFF picture of more than 256 colours");
    return planes;
}

Bytes Encode(const IndexedImage& image, bool chunky, bool byteRun1)
{
    const int planes = chunky ? 8 : PlanesFor(image);
    Bytes header;
    Be16(header, image.width);
    Be16(header, image.height);
    Be32(header, 0);                       // x, y
    header.push_back(static_cast<uint8_t>(planes));
    header.push_back(0);                   // no mask
    header.push_back(byteRun1 ? 1 : 0);
    header.push_back(0);
    Be16(header, 0);                       // transparent colour
    header.push_back(1);                   // square pixels
    header.push_back(1);
    Be16(header, image.width);
    Be16(header, image.height);

    Bytes map;
    for (const Rgb& c : image.palette) {
        map.push_back(c.r);
        map.push_back(c.g);
        map.push_back(c.b);
    }

    // ILBM rows: each plane's row padded to 16 bits; PBM rows: the pixels padded to even.
    Bytes body;
    // A width of 16 gives 2 bytes per plane row, a width of 17 gives 4.
    const size_t planeBytes = static_cast<size_t>((image.width + 15) / 16 * 2);
    for (int y = 0; y < image.height; ++y) {
        std::vector<Bytes> rows;
        if (chunky) {
            Bytes row(static_cast<size_t>(image.width + (image.width & 1)), 0);
            for (int x = 0; x < image.width; ++x) row[static_cast<size_t>(x)] = image.at(x, y);
            rows.push_back(row);
        } else {
            for (int p = 0; p < planes; ++p) {
                Bytes row(planeBytes, 0);
                for (int x = 0; x < image.width; ++x)
                    if (image.at(x, y) >> p & 1) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
                rows.push_back(row);
            }
        }
        // Each row of each plane is packed on its own, so no run crosses from one into the next.
        for (const Bytes& row : rows) {
            if (byteRun1)
                PackRow(body, row);
            else
                body.insert(body.end(), row.begin(), row.end());
        }
    }

    Bytes form;
    Id(form, chunky ? "PBM " : "ILBM");
    Chunk(form, "BMHD", header);
    Chunk(form, "CMAP", map);
    Chunk(form, "BODY", body);
    Bytes out;
    Id(out, "FORM");
    // Counts the form type and the chunks with their headers and pad bytes, but not the FORM id or
    // this size field.
    Be32(out, static_cast<uint32_t>(form.size()));
    out.insert(out.end(), form.begin(), form.end());
    return out;
}

}  // namespace

Bytes EncodeIlbm(const IndexedImage& image, bool byteRun1) { return Encode(image, false, byteRun1); }
Bytes EncodePbm(const IndexedImage& image, bool byteRun1) { return Encode(image, true, byteRun1); }
