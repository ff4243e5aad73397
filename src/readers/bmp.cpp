// The BMP reader: uncompressed Windows and OS/2 bitmaps of 4, 8 or 24 bits per pixel.
// Palette pictures are stored one byte per pixel as they are; 24-bit pictures are reduced
// to 256 colours. Rows are stored bottom line first unless the height is negative
// (top-down). The information header may be the 12-byte OS/2 core header (16-bit sizes,
// colour-table entries of 3 bytes) or any longer header whose first 40 bytes share the
// Windows layout; the colour table follows it.
#include "readers/bmp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "readers/reader_frame.h"
#include "readers/picture_capture.h"
#include "readers/true_colour.h"

namespace {

constexpr int kFileHeaderBytes = 14;
constexpr int kCoreHeaderBytes = 12;
constexpr int kInfoHeaderBytes = 40;
// OS/2 2.x headers may end after the bit count: the fields they leave out are 0.
constexpr int kShortestInfoHeaderBytes = 16;

struct BmpRead {
    uint32_t dataOffset = 0;
    uint32_t headerSize = 0;
    uint32_t width = 0;           // as the file gives it
    int64_t height = 0;           // as the file gives it; negative: top-down
    uint16_t bitsPerPixel = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    bool coreHeader = false;      // 12-byte header: 3-byte colour-table entries
    int rowBytes = 0;             // a stored row of the file, padded to 4 bytes
};

BmpRead Bmp;
// One row of the file: up to kMaxSourcePixels pixels of 3 bytes (a picture wider than
// 1280 is shown reduced).
uint8_t FileRow[3 * kMaxSourcePixels + 4];

BmpRead& Read(ReaderContext& context) { return *static_cast<BmpRead*>(context.format); }

bool ReadHeader(ReaderContext& context)
{
    BmpRead& bmp = Read(context);
    ImageHeader.kind = ImageKind::Bmp;
    uint8_t file[kFileHeaderBytes];
    uint8_t info[kInfoHeaderBytes] = {};
    // The two signature bytes are not looked at: only the data offset is used.
    if (!ReadExact(context.file, file, sizeof file) || !ReadExact(context.file, info, 4)) return false;
    bmp.dataOffset = GetLe32(file + 10);
    bmp.headerSize = GetLe32(info);
    if (bmp.headerSize == kCoreHeaderBytes) {
        if (!ReadExact(context.file, info + 4, kCoreHeaderBytes - 4)) return false;
        bmp.coreHeader = true;
        bmp.width = GetLe16(info + 4);
        bmp.height = GetLe16(info + 6);
        bmp.bitsPerPixel = GetLe16(info + 10);
    } else {
        if (bmp.headerSize < kShortestInfoHeaderBytes) return false;
        size_t size = std::min<size_t>(bmp.headerSize, kInfoHeaderBytes);
        if (!ReadExact(context.file, info + 4, size - 4)) return false;
        bmp.width = GetLe32(info + 4);
        bmp.height = static_cast<int32_t>(GetLe32(info + 8));
        bmp.bitsPerPixel = GetLe16(info + 14);
        bmp.compression = GetLe32(info + 16);
        bmp.coloursUsed = GetLe32(info + 32);
    }
    const int64_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
    context.width = static_cast<uint16_t>(bmp.width);
    context.height = static_cast<uint16_t>(rows);
    context.lineBytes = context.width;
    // The width counts against 1280 as the file gives it: a width of 65536 or more (a
    // negative one among them) is never taken for a small one.
    context.limitBytes = bmp.width;
    context.fileWidth = bmp.width;
    context.bottomUp = bmp.height >= 0;
    const int bits = bmp.bitsPerPixel;
    context.colourCode = static_cast<uint16_t>(bits >= 24 ? 16000 : bits < 16 ? 1 << bits : 3200);
    return true;
}

void PanelFacts(ReaderContext& context)
{
    const BmpRead& bmp = Read(context);
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "%8sBits/Pixel: %u", "", bmp.bitsPerPixel);
    PanelFact(6, "%4sMaximum Colors: %.0f", "", std::ldexp(1.0, bmp.bitsPerPixel));
    PanelFact(7, "%7sImage Width: %u", "", bmp.width);
    PanelFact(8, "%6sImage Height: %u", "", static_cast<unsigned>(bmp.height < 0 ? -bmp.height : bmp.height));
    PanelFact(9, "  Type Compression: %u (0=none, 1=8 bit)", bmp.compression);
}

bool Refuse(ReaderContext& context, int row, const char* message)
{
    ReportFailure(context.request, 24, row, message);
    return false;
}

bool CheckLimits(ReaderContext& context)
{
    BmpRead& bmp = Read(context);
    const int64_t rows = bmp.height < 0 ? -bmp.height : bmp.height;
    // No rows, no pixels in a row, more rows than a picture can have, or pixels that
    // would start beyond the end of the file: there is no picture to show.
    if (rows == 0 || rows > UINT16_MAX || bmp.width == 0 || !SeekTo(context.file, bmp.dataOffset))
        return Refuse(context, 10, "Invalid BMP file");
    const int bits = bmp.bitsPerPixel;
    if (bits != 4 && bits != 8 && bits != 24) return Refuse(context, 13, "Only supports 4,8 & 24 bit BMPs");
    if (bmp.compression != 0) return Refuse(context, 13, "Only supports noncompressed BMPs");
    // Each row of the file is padded to a multiple of 4 bytes.
    bmp.rowBytes = (bits * context.width + 31) / 32 * 4;
    return true;
}

void ReadPalette(ReaderContext& context)
{
    const BmpRead& bmp = Read(context);
    ImageHeader.palette = ScreenPalette{};
    if (bmp.bitsPerPixel > 8) return;
    // No count (and the core header, which has none) means all the colours the bits can
    // name; no table holds more than 256 entries.
    uint32_t count = bmp.coreHeader || bmp.coloursUsed == 0 ? 1u << bmp.bitsPerPixel : bmp.coloursUsed;
    count = std::min<uint32_t>(count, 256);
    const size_t entryBytes = bmp.coreHeader ? 3 : 4;
    uint8_t table[256 * 4] = {};
    // A table cut short by the end of the file leaves its last entries black.
    if (SeekTo(context.file, uint64_t{kFileHeaderBytes} + bmp.headerSize))
        ReadBytes(context.file, table, count * entryBytes);
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = table + i * entryBytes;
        ImageHeader.palette.rgb[i][0] = Dac6From8(entry[2]);
        ImageHeader.palette.rgb[i][1] = Dac6From8(entry[1]);
        ImageHeader.palette.rgb[i][2] = Dac6From8(entry[0]);
        KeepFileColour(static_cast<int>(i), entry[2], entry[1], entry[0]);
    }
}

// The next row of the file; a row cut short by the end of the file is filled with 0.
void ReadFileRow(ReaderContext& context)
{
    const size_t rowBytes = static_cast<size_t>(Read(context).rowBytes);
    size_t got = ReadBytes(context.file, FileRow, rowBytes);
    if (got < rowBytes) std::memset(FileRow + got, 0, rowBytes - got);
}

bool RewindPixels(ReaderContext& context) { return SeekTo(context.file, Read(context).dataOffset); }

bool ReadTrueColourRow(ReaderContext& context, uint8_t* rgb)
{
    ReadFileRow(context);
    const uint8_t* p = FileRow;
    for (int x = 0; x < context.width; ++x, p += 3, rgb += 3) {
        rgb[0] = p[2];
        rgb[1] = p[1];
        rgb[2] = p[0];
    }
    return true;
}

void DecodeImage(ReaderContext& context)
{
    const int bits = Read(context).bitsPerPixel;
    if (bits == 24) {
        // The palette is made by the reduction: a picture already in the store is reduced
        // again to have it.
        if (!RewindPixels(context)) {
            ImageStatus = kStatusFailed;
            return;
        }
        ReduceTrueColour(context, TrueColourSource{RewindPixels, ReadTrueColourRow}, ColourCountRow());
        return;
    }
    if (context.request.imageAlreadyStored) return;
    if (!RewindPixels(context)) {
        ImageStatus = kStatusFailed;
        return;
    }
    const int width = context.width;
    for (int i = 0; i < context.height; ++i) {
        ReadFileRow(context);
        if (bits == 4) {
            for (int x = 0; x < width; ++x)
                context.line[x] = static_cast<uint8_t>(x & 1 ? FileRow[x >> 1] & 0x0F : FileRow[x >> 1] >> 4);
        } else {
            std::memcpy(context.line, FileRow, static_cast<size_t>(width));
        }
        int row = StoreRow(context, i);
        if (!FramePutSourceLine(context, context.line, row, width)) return;
    }
}

ReaderFormat BmpFormat()
{
    ReaderFormat format;
    format.readHeader = ReadHeader;
    format.invalidMessage = "Invalid BMP file";
    format.panelBottomRow = 11;
    format.panelFacts = PanelFacts;
    format.checkLimits = CheckLimits;
    format.readPalette = ReadPalette;
    format.decodeImage = DecodeImage;
    return format;
}

}  // namespace

void ReadBmp(const ViewRequest& request)
{
    Bmp = BmpRead{};
    ReadWithFrame(request, BmpFormat(), &Bmp);
}

bool DecodeBmpIntoStore(const ViewRequest& request)
{
    Bmp = BmpRead{};
    FrameStart();
    ReaderContext context(request);
    context.format = &Bmp;
    if (!ByteReaderOpen(context.file, request.fileName) || !ReadHeader(context) ||
        context.limitBytes > kMaxLineBytes || !CheckLimits(context) ||
        !FrameOpenStore(request, context.height, context.lineBytes))
        return false;
    ImageHeader.width = context.width;
    ImageHeader.height = context.height;
    ImageHeader.lineBytes = context.lineBytes;
    ProgressSetup(request, context.height);
    ReadPalette(context);
    DecodeImage(context);
    return ImageStatus == kStatusGoingOn;
}
