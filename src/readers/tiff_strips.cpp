// The rows of a TIFF picture: the walk through its strips, PackBits, the white-is-zero
// complement, and the three ways into the store (packed bits and bytes as they are, 4-bit
// pixels a byte each, RGB through the colour reduction).
//
// One strip is read from its offset to the last row. Several strips give up to rows-per-
// strip rows each, in the order of the strip-offset table, whose entries are 32-bit, or
// 16-bit for a table of type SHORT. A strip whose offset lies beyond the file, and a row
// cut short by the end of the file, end the data: the rows after it read as zero bytes.
// The pictures decoded whole (tiff_picture.cpp) hand out their rows here too.
#include <cstring>

#include "core/image_records.h"
#include "readers/tiff_read.h"
#include "readers/true_colour.h"

namespace {

constexpr uint16_t kTypeShort = 3, kTypeLong = 4;
// No picture has more rows than this, so no strip beyond it is ever read: each strip that
// is read gives at least one row.
constexpr uint32_t kMaxStrips = 65536;

// The strip-offset table as read from the file, and how many of its entries the file held.
uint8_t StripTable[kMaxStrips * 4];
uint32_t StripsHeld = 0;

// Bytes of one row before it is split into pixels, or a row of RGB (of a picture shown
// reduced, up to kMaxSourcePixels pixels).
uint8_t RawRow[kMaxSourcePixels * 3 + 4];

int EntryBytes() { return Tiff.stripType == kTypeShort ? 2 : 4; }

// Loads the table (or the offsets kept in the entry's own field).
void LoadStripTable(ByteReader& file)
{
    StripsHeld = 0;
    const uint32_t wanted = Tiff.stripCount < kMaxStrips ? Tiff.stripCount : kMaxStrips;
    const int size = EntryBytes();
    if (wanted <= 1 || wanted * static_cast<uint32_t>(size) <= 4) {
        std::memcpy(StripTable, Tiff.stripField, sizeof Tiff.stripField);
        StripsHeld = wanted;
        return;
    }
    if (!SeekTo(file, Tiff.base + TiffGet32(Tiff.stripField))) return;
    StripsHeld = static_cast<uint32_t>(ReadBytes(file, StripTable, static_cast<size_t>(wanted) * size) / size);
}

// The offset of strip `s` from the base. A single strip's offset is the entry's value: the
// 32-bit field of a LONG, else its first 16-bit value.
bool StripOffset(uint32_t s, uint32_t& offset)
{
    if (s >= StripsHeld) return false;
    if (Tiff.stripCount == 1)
        offset = Tiff.stripType == kTypeLong ? TiffGet32(StripTable) : TiffGet16(StripTable);
    else
        offset = EntryBytes() == 2 ? TiffGet16(StripTable + 2 * s) : TiffGet32(StripTable + 4 * s);
    return true;
}

bool StartStrip(ByteReader& file, uint32_t s)
{
    uint32_t offset = 0;
    if (!StripOffset(s, offset) || !SeekTo(file, Tiff.base + offset)) return false;
    if (Tiff.stripCount == 1) {
        Tiff.rowsLeft = UINT32_MAX;
        return true;
    }
    Tiff.rowsLeft = Tiff.rowsPerStrip;
    return Tiff.rowsLeft > 0;
}

// PackBits: a byte n of 0-127 copies the next n + 1 bytes, 129-255 repeats the next byte
// 257 - n times, 128 does nothing; until the row is full. What a run gives beyond the row
// is dropped.
bool UnpackRow(ByteReader& file, uint8_t* out, int count)
{
    int produced = 0;
    while (produced < count) {
        const int n = ReadByte(file);
        if (n < 0) return false;
        if (n < 128) {
            const int run = n + 1, taken = run < count - produced ? run : count - produced;
            if (!ReadExact(file, out + produced, static_cast<size_t>(taken))) return false;
            if (SkipBytes(file, static_cast<size_t>(run - taken)) != static_cast<size_t>(run - taken)) return false;
            produced += taken;
        } else if (n > 128) {
            const int value = ReadByte(file);
            if (value < 0) return false;
            const int run = 257 - n, taken = run < count - produced ? run : count - produced;
            std::memset(out + produced, value, static_cast<size_t>(taken));
            produced += taken;
        }
    }
    return true;
}

bool ReadHeldRow(ByteReader& file, uint8_t* out, int count)
{
    while (Tiff.rowsLeft == 0)
        if (!StartStrip(file, ++Tiff.strip)) return false;
    const bool read = Tiff.compression == kTiffPackBits ? UnpackRow(file, out, count)
                                                        : ReadExact(file, out, static_cast<size_t>(count));
    if (!read) return false;
    --Tiff.rowsLeft;
    ++Tiff.rowsRead;
    return true;
}

bool ReadRgbRow(ReaderContext& context, uint8_t* rgb)
{
    TiffReadRow(context, rgb, 3 * context.width);
    return true;
}

void DecodeRows(ReaderContext& context)
{
    const bool nibbles = Tiff.bitsPerPixel == 4;
    const int stored = nibbles ? 2 * Tiff.lineBytes : Tiff.lineBytes;
    for (int row = 0; row < Tiff.height; ++row) {
        if (nibbles) {
            TiffReadRow(context, RawRow, Tiff.lineBytes);
            for (int i = 0; i < Tiff.lineBytes; ++i) {
                context.line[2 * i] = static_cast<uint8_t>(RawRow[i] >> 4);
                context.line[2 * i + 1] = static_cast<uint8_t>(RawRow[i] & 0x0F);
            }
        } else {
            TiffReadRow(context, context.line, Tiff.lineBytes);
        }
        // Past the end of the data every row reads the same.
        if (Tiff.dataEnded) {
            FramePutRepeatedLines(context, context.line, row, stored);
            return;
        }
        if (!FramePutSourceLine(context, context.line, row, stored)) return;
    }
    FrameFinishLines(context);
}

}  // namespace

bool TiffRewind(ReaderContext& context)
{
    if (Tiff.whole) {
        Tiff.rowsRead = 0;
        Tiff.dataEnded = !TiffPictureRewind(context);
        return true;
    }
    LoadStripTable(context.file);
    Tiff.strip = 0;
    Tiff.rowsRead = 0;
    Tiff.dataEnded = !StartStrip(context.file, 0);
    return true;
}

void TiffReadRow(ReaderContext& context, uint8_t* out, int count)
{
    if (Tiff.whole && !Tiff.dataEnded) {
        TiffPictureRow(out, count);
        ++Tiff.rowsRead;
    } else if (!Tiff.dataEnded && !ReadHeldRow(context.file, out, count)) {
        Tiff.dataEnded = true;
    }
    if (Tiff.dataEnded) std::memset(out, 0, static_cast<size_t>(count));
    if (Tiff.invert)
        for (int i = 0; i < count; ++i) out[i] = static_cast<uint8_t>(~out[i]);
}

void TiffDecodeImage(ReaderContext& context)
{
    if (Tiff.bitsPerPixel == 24) {
        // Also for a picture already stored: the reduction makes its palette again.
        TiffRewind(context);
        ReduceTrueColour(context, TrueColourSource{TiffRewind, ReadRgbRow}, ColourCountRow());
        return;
    }
    if (context.request.imageAlreadyStored) return;
    TiffRewind(context);
    DecodeRows(context);
}
