// The pixels of a TGA picture, row by row in file order: raw rows, run-length packets that
// may run on into the next row, or (in the JPEG stage) the rows of the staging store.
//
// A file that ends early gives pixels of 0 for the rest: the part that is there is shown,
// the way a truncated JPEG file is shown.
#include <algorithm>
#include <cstring>

#include "display/xmem_store.h"
#include "readers/tga_read.h"

uint8_t TgaPixelRow[kMaxSourcePixels * 4 + 4];

namespace {

// `count` pixels from the file into `out`, zeros for what the file does not hold.
void ReadRaw(ByteReader& file, uint8_t* out, int count)
{
    size_t want = static_cast<size_t>(count) * static_cast<size_t>(Tga.pixelBytes);
    size_t got = ReadBytes(file, out, want);
    if (got < want) std::memset(out + got, 0, want - got);
}

// `count` pixels through the packets. A packet longer than what is left of the row gives
// the row its end and keeps the rest for the next row, so no packet writes past a row.
void ReadPackets(ByteReader& file, uint8_t* out, int count)
{
    const int bytes = Tga.pixelBytes;
    int done = 0;
    while (done < count) {
        if (Tga.packetLeft == 0) {
            int header = ReadByte(file);
            if (header < 0) {
                std::memset(out + done * bytes, 0, static_cast<size_t>((count - done) * bytes));
                return;
            }
            Tga.packetLeft = (header & 0x7F) + 1;
            Tga.packetRepeats = (header & 0x80) != 0;
            if (Tga.packetRepeats) {
                size_t got = ReadBytes(file, Tga.packetPixel, static_cast<size_t>(bytes));
                std::memset(Tga.packetPixel + got, 0, static_cast<size_t>(bytes) - got);
            }
        }
        int n = std::min(Tga.packetLeft, count - done);
        uint8_t* at = out + done * bytes;
        if (Tga.packetRepeats) {
            for (int i = 0; i < n; ++i) std::memcpy(at + i * bytes, Tga.packetPixel, static_cast<size_t>(bytes));
        } else {
            ReadRaw(file, at, n);
        }
        done += n;
        Tga.packetLeft -= n;
    }
}

}  // namespace

bool TgaRewind(ReaderContext& context)
{
    Tga.packetLeft = 0;
    Tga.packetRepeats = false;
    Tga.stagingRow = 0;
    if (Tga.jpegStage) return true;
    return SeekTo(context.file, Tga.pixelStart);
}

void TgaReadPixelRow(ReaderContext& context)
{
    const int width = std::min<int>(Tga.width, kMaxSourcePixels);
    if (Tga.jpegStage) {
        // The staging rows: blue, green, red per pixel, or one byte per gray pixel.
        const int rowLength = width * Tga.pixelBytes;
        if (Tga.stagingRow < Tga.height)
            XmemGetLine(TgaPixelRow, Tga.stagingRow, rowLength, rowLength, 0, TrueColourHandle);
        else
            std::memset(TgaPixelRow, 0, static_cast<size_t>(rowLength));
        ++Tga.stagingRow;
    } else if (Tga.imageType & kTgaRunLength) {
        ReadPackets(context.file, TgaPixelRow, width);
    } else {
        ReadRaw(context.file, TgaPixelRow, width);
    }
    if (Tga.descriptor & kTgaRightToLeft) {
        // The file gives each row from its right end: turned round, the rest of the reader
        // sees left-to-right rows.
        const int bytes = Tga.pixelBytes;
        for (int left = 0, right = width - 1; left < right; ++left, --right)
            std::swap_ranges(TgaPixelRow + left * bytes, TgaPixelRow + (left + 1) * bytes, TgaPixelRow + right * bytes);
    }
}

void TgaReadIndexRow(ReaderContext& context, uint8_t* line)
{
    TgaReadPixelRow(context);
    const int width = std::min<int>(Tga.width, kMaxSourcePixels);
    const int bytes = Tga.pixelBytes;
    // An 8-bit index or gray value; of a wider gray pixel (gray with alpha) the gray byte.
    if (bytes == 1)
        std::memcpy(line, TgaPixelRow, static_cast<size_t>(width));
    else
        for (int x = 0; x < width; ++x) line[x] = TgaPixelRow[x * bytes];
}

bool TgaReadRgbRow(ReaderContext& context, uint8_t* rgb)
{
    TgaReadPixelRow(context);
    const int width = std::min<int>(Tga.width, kMaxSourcePixels);
    const uint8_t* p = TgaPixelRow;
    switch (Tga.pixelBytes) {
    case 2:
        // Red in bits 10-14, green 5-9, blue 0-4; each 5-bit value widened by 3 bits, which
        // gives the colour reduction exactly the cells and levels of the 5-bit value.
        for (int x = 0; x < width; ++x, p += 2, rgb += 3) {
            uint16_t word = GetLe16(p);
            rgb[0] = static_cast<uint8_t>(((word >> 10) & 31) << 3);
            rgb[1] = static_cast<uint8_t>(((word >> 5) & 31) << 3);
            rgb[2] = static_cast<uint8_t>((word & 31) << 3);
        }
        break;
    case 3:
    case 4:
        for (int x = 0; x < width; ++x, p += Tga.pixelBytes, rgb += 3) {
            rgb[0] = p[2];
            rgb[1] = p[1];
            rgb[2] = p[0];
        }
        break;
    default:
        for (int x = 0; x < width; ++x, ++p, rgb += 3) rgb[0] = rgb[1] = rgb[2] = p[0];
        break;
    }
    return true;
}
