// The IFF reader: FORM ILBM (interleaved bit planes) and FORM PBM (one byte per pixel) of
// DeluxePaint and its kin, up to 8 planes, uncompressed or ByteRun1, with a colour map.
// The file is a run of chunks; the reader takes the BMHD header, the CAMG display mode and
// the CMAP colours as they come and decodes the first BODY it meets. Planar lines are
// turned into one byte per pixel before they go into the store.
//
// Amiga pictures whose pixels are not colour-map indices are refused for now: hold-and-
// modify (HAM6, HAM8) and extra-halfbrite pictures, told by their CAMG mode, and deep
// pictures of more than 8 planes. Other FORM types (ACBM, RGB8, DEEP, ...) and other
// compressions than none and ByteRun1 are refused too.
//
// The reader departs from the plain frame: its header facts are known only when the BODY
// is reached, and a short line ends the read as a cancel. It therefore calls the frame's
// steps itself.
#include "readers/iff.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "readers/reader_frame.h"
#include "view/colour_viewer.h"

namespace {

constexpr int kFileHeaderBytes = 12;
constexpr int kChunkHeaderBytes = 8;
constexpr uint32_t kBmhdBytes = 20;
constexpr int kMaxPlanes = 8;
constexpr int kPaletteBytes = 768;
// One plane's row of the widest picture, padded to 16 bits, and a source line of all
// planes and a mask plane. A ByteRun1 run may go up to 128 bytes past the line's end.
constexpr int kMaxPlaneBytes = (kMaxLineBytes + 15) / 16 * 2;
constexpr int kMaxSourceBytes = kMaxPlaneBytes * (kMaxPlanes + 1);
constexpr int kRunSlack = 128;

constexpr const char* kInvalidFile = "Invalid IFF/LBM file";

// CAMG display-mode bits of the pictures whose pixels are not colour-map indices.
constexpr uint32_t kCamgHoldAndModify = 0x800;
constexpr uint32_t kCamgExtraHalfbrite = 0x80;

struct IffRead {
    bool pbm = false;          // FORM PBM: one byte per pixel
    uint16_t width = 0, height = 0;
    uint8_t planes = 0, masking = 0, compression = 0;
    uint32_t camg = 0;         // Amiga display mode, 0 without a CAMG chunk
    bool colourMap = false;    // a CMAP chunk was met
    int planeBytes = 0;        // one plane's row in an ILBM line
    int sourceBytes = 0;       // one line of the file, all planes
    uint8_t source[kMaxSourceBytes + kRunSlack];
    uint8_t line[kMaxLineBytes + 4];
};

IffRead Iff;

bool IdIs(const uint8_t* id, const char* name) { return std::memcmp(id, name, 4) == 0; }
bool IsPictureType(const uint8_t* type) { return IdIs(type, "ILBM") || IdIs(type, "PBM "); }

// The rest of a chunk and its pad byte: chunks of odd size are followed by one byte that
// keeps the next chunk on an even offset.
void SkipRest(ByteReader& file, uint32_t size, uint32_t used)
{
    uint64_t rest = (uint64_t{size} + (size & 1)) - (used < size ? used : size);
    SkipBytes(file, static_cast<size_t>(rest));
}

// BMHD: width, height, x, y, planes, masking, compression, pad, transparent colour,
// aspect, page size; only the first of them are used.
bool ReadBitmapHeader(ByteReader& file, uint32_t size)
{
    uint8_t bytes[kBmhdBytes];
    if (size < kBmhdBytes || !ReadExact(file, bytes, sizeof bytes)) return false;
    Iff.width = GetBe16(bytes);
    Iff.height = GetBe16(bytes + 2);
    Iff.planes = bytes[8];
    Iff.masking = bytes[9];
    Iff.compression = bytes[10];
    SkipRest(file, size, kBmhdBytes);
    return true;
}

// CMAP: red, green, blue bytes from entry 0 on; the entries it does not reach keep what
// they hold (black, the palette is cleared before the file is read).
void ReadColourMap(const ViewRequest& request, ByteReader& file, uint32_t size)
{
    Iff.colourMap = true;
    uint8_t bytes[kPaletteBytes];
    const size_t wanted = size < kPaletteBytes ? size : kPaletteBytes;
    const size_t got = ReadBytes(file, bytes, wanted);
    for (size_t i = 0; i < got; ++i) ImageHeader.palette.rgb[i / 3][i % 3] = Dac6From8(bytes[i]);
    if (got < wanted) {
        ReportFailure(request, 24, 10, "Invalid IFF/LBM palette");
        return;
    }
    SkipRest(file, size, static_cast<uint32_t>(wanted));
}

// CAMG: the Amiga display mode the picture was drawn for; a chunk too short to hold it
// counts as none.
void ReadDisplayMode(ByteReader& file, uint32_t size)
{
    uint8_t bytes[4];
    if (size >= sizeof bytes && ReadExact(file, bytes, sizeof bytes)) {
        Iff.camg = GetBe32(bytes);
        SkipRest(file, size, static_cast<uint32_t>(sizeof bytes));
    } else {
        SkipRest(file, size, 0);
    }
}

// A picture without a colour map is shown in gray, from black for 0 to white for its
// highest value, as netpbm's ilbmtoppm shows it: the palette left black would hide it.
void GrayRamp()
{
    const int top = (1 << Iff.planes) - 1;
    for (int i = 0; i <= top; ++i) {
        const uint8_t level = Dac6From8(static_cast<uint8_t>(i * 255 / top));
        for (int c = 0; c < 3; ++c) ImageHeader.palette.rgb[i][c] = level;
    }
}

// The line lengths of the file. Each plane's row of an ILBM is padded to 16 bits (a width
// of 131 takes 18 bytes a plane), and a mask plane, when the picture has one, follows the
// colour planes and is read over. A PBM line is the pixels, padded to an even length.
void MeasureLines()
{
    if (Iff.pbm) {
        Iff.planeBytes = (Iff.width + 7) / 8;
        Iff.sourceBytes = (Iff.width + 1) / 2 * 2;
    } else {
        Iff.planeBytes = (Iff.width + 15) / 16 * 2;
        Iff.sourceBytes = Iff.planeBytes * (Iff.planes + (Iff.masking == 1 ? 1 : 0));
    }
}

void PanelFacts(const ViewRequest& request)
{
    DrawPanelFrame(11, request.fileName);
    PanelFact(4, "%9sFile name: %s", "", request.fileName);
    PanelFact(5, "%8sBits/Pixel: %u", "", static_cast<unsigned>(Iff.planes));
    PanelFact(6, "%4sMaximum Colors: %.0f", "", std::ldexp(1.0, Iff.planes));
    PanelFact(7, "%7sImage Width: %u", "", static_cast<unsigned>(Iff.width));
    PanelFact(8, "%6sImage Height: %u", "", static_cast<unsigned>(Iff.height));
    PanelFact(9, "  Type Compression: %u (0=none, 1=PackBits)", static_cast<unsigned>(Iff.compression));
}

// ByteRun1: a count byte n of 0 to 127 copies the next n + 1 bytes, 129 to 255 repeats the
// next byte 257 - n times, 128 does nothing. Runs may cross from one plane into the next;
// what a run gives beyond the end of the line is dropped.
bool ReadPackedLine(ByteReader& file, uint8_t* out, int count)
{
    int produced = 0;
    while (produced < count) {
        int n = ReadByte(file);
        if (n < 0) return false;
        if (n < 128) {
            if (!ReadExact(file, out + produced, static_cast<size_t>(n + 1))) return false;
            produced += n + 1;
        } else if (n > 128) {
            int value = ReadByte(file);
            if (value < 0) return false;
            std::memset(out + produced, value, static_cast<size_t>(257 - n));
            produced += 257 - n;
        }
    }
    return true;
}

bool ReadSourceLine(ByteReader& file)
{
    if (Iff.compression == 0) return ReadExact(file, Iff.source, static_cast<size_t>(Iff.sourceBytes));
    return ReadPackedLine(file, Iff.source, Iff.sourceBytes);
}

// Pixel x takes bit 7 - x mod 8 of byte x / 8 of each plane p as its bit p.
void PlanesToPixels()
{
    std::memset(Iff.line, 0, static_cast<size_t>(Iff.width));
    for (int p = 0; p < Iff.planes; ++p) {
        const uint8_t* plane = Iff.source + p * Iff.planeBytes;
        const uint8_t bit = static_cast<uint8_t>(1u << p);
        for (int x = 0; x < Iff.width; ++x)
            if (plane[x >> 3] & (0x80 >> (x & 7))) Iff.line[x] |= bit;
    }
}

void Decode(const ViewRequest& request, ByteReader& file)
{
    ImageHeader.width = Iff.width;
    ImageHeader.height = Iff.height;
    ImageHeader.lineBytes = Iff.width;
    ProgressSetup(request, Iff.height);
    EnableDefaultPaletteLoading();
    ProgressBox(kProgressDraw);
    if (request.imageAlreadyStored) return;

    const bool planar = !Iff.pbm || Iff.planes < kMaxPlanes;
    // A PBM of fewer planes is taken apart as planes of (width + 7) / 8 bytes each, which
    // may reach beyond its line: what lies there reads as 0.
    std::memset(Iff.source, 0, sizeof Iff.source);
    for (int row = 0; row < Iff.height; ++row) {
        if (!ReadSourceLine(file)) {
            ReportFailure(request, 24, 10, kInvalidFile);
            ImageStatus = kStatusCancelled;
            return;
        }
        if (planar)
            PlanesToPixels();
        else
            std::memcpy(Iff.line, Iff.source, Iff.width);
        if (!FramePutLine(request, Iff.line, row, Iff.width)) return;
    }
}

// The BODY chunk: the facts, the checks, the mode, the store, the lines, the viewer.
void ShowBody(const ViewRequest& request, ByteReader& file)
{
    if (PanelWanted(request)) PanelFacts(request);
    // Deep pictures (16 planes and more) count as true colour, as the other readers do.
    const uint16_t colourCode = static_cast<uint16_t>(Iff.planes >= 16 ? 16000 : 1u << Iff.planes);
    RecordSummary(request.imageNumber, Iff.width, Iff.height, colourCode);
    if (Iff.width > kMaxLineBytes) {
        ReportWidthLimit(request);
        return;
    }
    // No BMHD before the BODY, an empty picture, more planes than a byte per pixel holds,
    // pixels that are not colour-map indices, or lines packed some other way than ByteRun1
    // (Atari's vertical runs are 2): nothing here can be shown.
    if (Iff.width == 0 || Iff.height == 0 || Iff.planes == 0 || Iff.planes > kMaxPlanes ||
        (Iff.camg & (kCamgHoldAndModify | kCamgExtraHalfbrite)) || Iff.compression > 1) {
        ReportFailure(request, 24, 10, kInvalidFile);
        return;
    }
    if (!Iff.colourMap) GrayRamp();
    MeasureLines();
    if (!FrameChooseMode(request, Iff.width, Iff.height)) return;
    if (!request.imageAlreadyStored && !FrameOpenStore(request, Iff.height, Iff.width)) return;
    Decode(request, file);
    ByteReaderClose(file);
    if (ImageStatus == kStatusGoingOn && !request.storeOnly) ColourViewer(request);
    FrameRelease();
}

}  // namespace

void ReadIff(const ViewRequest& request)
{
    Iff = IffRead{};
    ImageHeader.palette = ScreenPalette{};
    FrameStart();

    ByteReader file;
    if (!ByteReaderOpen(file, request.fileName)) {
        ReportOpenFailure(request);
        return;
    }
    uint8_t header[kFileHeaderBytes];
    if (!ReadExact(file, header, sizeof header) ||
        !(IdIs(header, "FORM") || IdIs(header, "LIST") || IdIs(header, "CAT "))) {
        ReportFailure(request, 24, 10, kInvalidFile);
        return;
    }
    // A FORM is one picture and its type says which kind; a LIST or CAT holds FORMs, each
    // with its own type.
    const bool group = !IdIs(header, "FORM");
    if (!group && !IsPictureType(header + 8)) {
        ReportFailure(request, 24, 10, kInvalidFile);
        return;
    }
    Iff.pbm = IdIs(header + 8, "PBM ");

    uint8_t chunk[kChunkHeaderBytes];
    while (ReadExact(file, chunk, sizeof chunk)) {
        const uint32_t size = GetBe32(chunk + 4);
        if (IdIs(chunk, "BMHD")) {
            if (!ReadBitmapHeader(file, size)) {
                ReportFailure(request, 24, 10, kInvalidFile);
                return;
            }
        } else if (IdIs(chunk, "CAMG")) {
            ReadDisplayMode(file, size);
        } else if (IdIs(chunk, "CMAP")) {
            ReadColourMap(request, file, size);
        } else if (IdIs(chunk, "BODY")) {
            ShowBody(request, file);
            return;
        } else if (IdIs(chunk, "FORM")) {
            // A picture inside a CAT or LIST group: its chunks are read as if it stood
            // alone, its form type saying ILBM or PBM. A FORM of another kind is passed over.
            uint8_t type[4];
            if (!ReadExact(file, type, sizeof type)) break;
            if (IsPictureType(type))
                Iff.pbm = IdIs(type, "PBM ");
            else
                SkipRest(file, size, static_cast<uint32_t>(sizeof type));
        } else {
            SkipRest(file, size, 0);
        }
    }
    // The file ended before a BODY: there is no picture in it.
    ReportFailure(request, 24, 10, kInvalidFile);
}
