// The PCX reader: run-length coded PCX files of one plane of 1 bit (two colours, stored as
// packed bits), one plane of 8 bits (256 colours, the palette at the end of the file),
// three or four planes of 1 bit (8 or 16 colours) and three planes of 8 bits (true
// colour, reduced to 256 colours; a fourth plane of 8 bits is read over).
#include "readers/pcx.h"

#include <cstdint>
#include <cstring>

#include "readers/pcx_read.h"
#include "readers/reader_frame.h"
#include "readers/picture_capture.h"

using namespace pcx;

namespace {

PcxRead Pcx;

// Marks the 256-colour palette that follows it at the end of the file.
constexpr uint8_t kPaletteMarker = 12;
constexpr int kEndPaletteBytes = 768;

PcxRead& Read(ReaderContext& context) { return *static_cast<PcxRead*>(context.format); }

bool ReadHeader(ReaderContext& context)
{
    uint8_t bytes[kHeaderBytes];
    if (!ReadExact(context.file, bytes, sizeof bytes)) return false;
    PcxHeader& h = Read(context).header;
    h.manufacturer = bytes[0];
    h.version = bytes[1];
    h.encoding = bytes[2];
    h.bitsPerPixel = bytes[3];
    h.xMin = GetLe16(bytes + 4);
    h.yMin = GetLe16(bytes + 6);
    h.xMax = GetLe16(bytes + 8);
    h.yMax = GetLe16(bytes + 10);
    h.horizontalResolution = GetLe16(bytes + 12);
    h.verticalResolution = GetLe16(bytes + 14);
    std::memcpy(h.colourMap, bytes + 16, sizeof h.colourMap);
    h.planes = bytes[65];
    h.bytesPerLine = GetLe16(bytes + 66);
    h.paletteType = GetLe16(bytes + 68);

    context.width = static_cast<uint16_t>(h.xMax - h.xMin + 1);
    context.height = static_cast<uint16_t>(h.yMax - h.yMin + 1);
    const int bits = h.bitsPerPixel * h.planes;
    // 2 to the power of the bits per pixel; true colour (and anything as deep) 16000.
    context.colourCode = static_cast<uint16_t>(bits >= 16 ? 16000 : 1 << bits);
    // The line length is checked with the format's own checks, after them.
    context.lineBytes = 0;
    ImageHeader.kind = h.bitsPerPixel == 1 && h.planes == 1 ? ImageKind::PcxMono : ImageKind::PcxColour;
    return true;
}

void PanelFacts(ReaderContext& context)
{
    const PcxHeader& h = Read(context).header;
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "  Manufacturer/ver: %u  %u", h.manufacturer, h.version);
    PanelFact(6, "%7sEncode Code: %u", "", h.encoding);
    PanelFact(7, "  Bits/pixel/plane: %u", h.bitsPerPixel);
    PanelFact(8, "%9sX min/max: %u x %u", "", h.xMin, h.xMax);
    PanelFact(9, "%9sY min/max: %u x %u", "", h.yMin, h.yMax);
    PanelFact(10, "  Horiz/vert resol: %u x %u", h.horizontalResolution, h.verticalResolution);
    PanelFact(11, "   # of bit planes: %u", h.planes);
    PanelFact(12, "%8sBytes/line: %u", "", h.bytesPerLine);
    PanelFact(13, "%6sPalette type: %u  (1=color/BW,2=gray)", "", h.paletteType);
    PanelFact(14, "%4sPCX image size: %u x %u x %u", "", context.width, context.height,
              static_cast<unsigned>(h.bitsPerPixel * h.planes));
}

bool Refuse(ReaderContext& context, const char* message)
{
    ReportFailure(context.request, 24, 15, message);
    return false;
}

uint16_t AtMost(uint16_t value, int limit) { return static_cast<uint16_t>(value > limit ? limit : value); }

bool CheckLimits(ReaderContext& context)
{
    PcxRead& pcx = Read(context);
    const PcxHeader& h = pcx.header;
    if (h.manufacturer != 10) return Refuse(context, "Invalid PCX format");
    if (h.encoding != 1) return Refuse(context, "Unsupported PCX format");
    const int bits = h.bitsPerPixel, planes = h.planes;
    if ((bits != 8 && bits != 1) || (planes != 1 && planes != 3 && planes != 4))
        return Refuse(context, "Only supports 1,4 or 8 bit/pix");
    // A maximum below the minimum is a negative size, 0 to 65535 is one column or row more
    // than a picture can have, and a line of no bytes holds no picture: none can be shown.
    const int columns = h.xMax - h.xMin + 1, rows = h.yMax - h.yMin + 1;
    if (columns < 1 || rows < 1 || columns > UINT16_MAX || rows > UINT16_MAX || h.bytesPerLine == 0)
        return Refuse(context, "Invalid PCX format");

    // The stored row, its limit of 1280 bytes, and a width cut to the pixels the plane
    // lines really hold, so that no pixel is taken from beyond them.
    uint32_t measure = 0;
    if (planes == 1) {
        pcx.layout = bits == 1 ? Layout::PackedBits : Layout::Bytes;
        measure = h.bytesPerLine;
        context.width = AtMost(context.width, bits == 1 ? 8 * h.bytesPerLine : h.bytesPerLine);
        context.lineBytes = h.bytesPerLine;
    } else if (bits == 1) {
        pcx.layout = Layout::BitPlanes;
        measure = 8u * h.bytesPerLine;
        context.width = AtMost(context.width, 8 * h.bytesPerLine);
        context.lineBytes = context.width;
    } else {
        pcx.layout = Layout::ColourPlanes;
        measure = context.width;
        context.lineBytes = context.width;
    }
    if (measure > kMaxLineBytes && !FrameStartReduction(context)) {
        ReportWidthLimit(context.request);
        return false;
    }
    return true;
}

// The palette of the file: the 256 colours after the marker at the end, or else the 16 of
// the header (the other entries keep what they hold). True-colour pictures get theirs
// from the reduction.
void ReadPalette(ReaderContext& context)
{
    const PcxRead& pcx = Read(context);
    if (pcx.layout == Layout::ColourPlanes) return;
    uint8_t end[1 + kEndPaletteBytes];
    uint64_t size = 0;
    bool found = ByteReaderSize(context.file, size) && size >= sizeof end && SeekTo(context.file, size - sizeof end) &&
                 ReadExact(context.file, end, sizeof end) && end[0] == kPaletteMarker;
    const uint8_t* colours = found ? end + 1 : pcx.header.colourMap;
    const int count = found ? kEndPaletteBytes : static_cast<int>(sizeof pcx.header.colourMap);
    uint8_t* palette = &ImageHeader.palette.rgb[0][0];
    for (int i = 0; i < count; ++i) palette[i] = Dac6From8(colours[i]);
    for (int e = 0; e < count / 3; ++e) KeepFileColour(e, colours[3 * e], colours[3 * e + 1], colours[3 * e + 2]);
}

ReaderFormat PcxFormat()
{
    ReaderFormat format;
    format.readHeader = ReadHeader;
    format.invalidMessage = "Invalid PCX file specified";
    format.panelBottomRow = 16;
    format.panelFacts = PanelFacts;
    format.checkLimits = CheckLimits;
    format.readPalette = ReadPalette;
    format.decodeImage = DecodePcxImage;
    format.unchainedModes = true;
    return format;
}

}  // namespace

void ReadPcx(const ViewRequest& request)
{
    Pcx = PcxRead{};
    ReadWithFrame(request, PcxFormat(), &Pcx);
}
