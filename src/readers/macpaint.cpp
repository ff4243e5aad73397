// The MacPaint reader. A plain file begins with the 512-byte MacPaint header (its first
// four bytes 00h 00h 00h 02h); any other file is taken to have a 128-byte MacBinary header
// before it. The picture follows: 720 lines of 72 bytes, each packed on its own with
// PackBits, file bits 1 = black; the store holds them complemented.
#include "readers/macpaint.h"

#include <cstdint>
#include <cstring>

#include "readers/reader_frame.h"

namespace {

constexpr int kWidth = 576, kHeight = 720, kLineBytes = 72;
constexpr int kPaintHeaderBytes = 512, kMacBinaryBytes = 128;
constexpr uint8_t kPlainStart[4] = {0x00, 0x00, 0x00, 0x02};

bool ReadHeader(ReaderContext& context)
{
    uint8_t header[kPaintHeaderBytes];
    if (!ReadExact(context.file, header, sizeof header)) return false;
    if (std::memcmp(header, kPlainStart, sizeof kPlainStart) != 0 &&
        SkipBytes(context.file, kMacBinaryBytes) != kMacBinaryBytes)
        return false;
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
