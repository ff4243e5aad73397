// The MacPaint reader. A file begins with the 512-byte MacPaint header, or with a 128-byte
// MacBinary header before it. MacBinary is told by its own fields: byte 0 is 0, byte 1 the
// file name's length (1-63) and bytes 65-68 the file type "PNTG". Every other file is a
// plain one, whatever its version word: MacPaint writes 2, most other writers (netpbm's
// pbmtomacp among them) leave the header all zeros. The picture follows: 720 lines of 72
// bytes, each packed on its own with PackBits, file bits 1 = black; the store holds them
// complemented.
#include "readers/macpaint.h"

#include <cstdint>
#include <cstring>

#include "readers/reader_frame.h"

namespace {

constexpr int kWidth = 576, kHeight = 720, kLineBytes = 72;
constexpr int kPaintHeaderBytes = 512, kMacBinaryBytes = 128;
constexpr int kNameLengthAt = 1, kMaxNameLength = 63, kFileTypeAt = 65;

bool IsMacBinary(const uint8_t* header)
{
    return header[0] == 0 && header[kNameLengthAt] >= 1 && header[kNameLengthAt] <= kMaxNameLength &&
           std::memcmp(header + kFileTypeAt, "PNTG", 4) == 0;
}

bool ReadHeader(ReaderContext& context)
{
    uint8_t header[kPaintHeaderBytes];
    if (!ReadExact(context.file, header, sizeof header)) return false;
    // The MacPaint header of a MacBinary file ends 128 bytes further on.
    if (IsMacBinary(header) && SkipBytes(context.file, kMacBinaryBytes) != kMacBinaryBytes) return false;
    context.width = kWidth;
    context.height = kHeight;
    context.lineBytes = kLineBytes;
    context.colourCode = 2;
    return true;
}

void PanelFacts(ReaderContext& context)
{
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "%8sBits/Pixel: 1", "");
    PanelFact(6, "%4sMaximum Colors: 2", "");
    PanelFact(7, "%7sImage Width: 576", "");
    PanelFact(8, "%6sImage Height: 720", "");
}

// One PackBits line; false when it does not come out at exactly 72 bytes or the file ends
// inside it.
bool UnpackLine(ByteReader& file, uint8_t* line)
{
    int produced = 0;
    while (produced < kLineBytes) {
        int n = ReadByte(file);
        if (n < 0) return false;
        if (n < 128) {
            for (int k = 0; k <= n; ++k) {
                int byte = ReadByte(file);
                if (byte < 0) return false;
                if (produced < kLineBytes) line[produced] = static_cast<uint8_t>(byte);
                ++produced;
            }
        } else {
            int byte = ReadByte(file);
            if (byte < 0) return false;
            for (int k = 0; k < 257 - n; ++k, ++produced)
                if (produced < kLineBytes) line[produced] = static_cast<uint8_t>(byte);
        }
    }
    return produced == kLineBytes;
}

bool DecodeLine(ReaderContext& context, uint8_t* line)
{
    if (!UnpackLine(context.file, line)) {
        ReportFailure(context.request, 24, 10, "Invalid MAC file 72");
        return false;
    }
    for (int i = 0; i < kLineBytes; ++i) line[i] = static_cast<uint8_t>(~line[i]);
    return true;
}

void ClearPalette(ReaderContext&) { ImageHeader.palette = ScreenPalette{}; }

ReaderFormat MacPaintFormat()
{
    ReaderFormat format;
    format.readHeader = ReadHeader;
    format.invalidMessage = "Invalid MAC file";
    format.panelBottomRow = 11;
    format.panelFacts = PanelFacts;
    format.readPalette = ClearPalette;
    format.decodeLine = DecodeLine;
    return format;
}

}  // namespace

void ReadMacPaint(const ViewRequest& request)
{
    ReadWithFrame(request, MacPaintFormat());
    // A bad line ends this picture, not the presentation it belongs to.
    if (ImageStatus == kStatusFailed) ImageStatus = kStatusGoingOn;
}
