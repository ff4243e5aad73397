// The IFF reader: FORM ILBM (interleaved bit planes) and FORM PBM (one byte per pixel) of
// DeluxePaint and its kin, uncompressed or ByteRun1. The file is a run of chunks; the
// reader takes the BMHD header, the CAMG display mode and the CMAP colours as they come and
// decodes the first BODY it meets.
//
// Up to 8 planes are colour-map indices, stored a byte a pixel. Amiga ILBM pictures may
// also be extra-halfbrite (6 planes, the upper 32 indices the first 32 colours at half
// brightness), hold-and-modify (HAM6, HAM8: a pixel may change one component of the pixel
// on its left) or deep (24 planes of red, green and blue, or 32 with 8 more); the last two
// are true colour and go through the colour reduction (iff_true_colour.cpp). A mask plane
// after the colour planes is read over. Other plane counts, other FORM types (ACBM, RGB8,
// DEEP, ...) and other compressions than none and ByteRun1 are refused.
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
#include "readers/iff_read.h"
#include "readers/picture_capture.h"
#include "view/colour_viewer.h"

IffRead Iff;

namespace {

constexpr int kFileHeaderBytes = 12;
constexpr int kChunkHeaderBytes = 8;
constexpr uint32_t kBmhdBytes = 20;
constexpr int kPaletteBytes = 768;

constexpr const char* kInvalidFile = "Invalid IFF/LBM file";

// CAMG display-mode bits of the pictures whose pixels are not plain colour-map indices.
constexpr uint32_t kCamgHoldAndModify = 0x800;
constexpr uint32_t kCamgExtraHalfbrite = 0x80;
constexpr int kHalfbritePlanes = 6;
constexpr int kHalfbriteColours = 32;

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
// they hold (black, the palette is cleared before the file is read). The 8-bit colours
// are kept too: hold-and-modify pictures start from them.
void ReadColourMap(const ViewRequest& request, ByteReader& file, uint32_t size)
{
    Iff.colourMap = true;
    uint8_t bytes[kPaletteBytes];
    const size_t wanted = size < kPaletteBytes ? size : kPaletteBytes;
    const size_t got = ReadBytes(file, bytes, wanted);
    for (size_t i = 0; i < got; ++i) {
        Iff.colours[i / 3][i % 3] = bytes[i];
        ImageHeader.palette.rgb[i / 3][i % 3] = Dac6From8(bytes[i]);
    }
    for (size_t e = 0; e < got / 3; ++e) KeepFileColour(static_cast<int>(e), bytes[3 * e], bytes[3 * e + 1], bytes[3 * e + 2]);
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

// What the pixels of the picture are, from its planes and its display mode; false when
// nothing here can show them. The display modes are the Amiga's, and PBM pictures, made
// on the PC, are taken with none.
bool ClassifyPixels()
{
    Iff.pixels = IffPixels::Indexed;
    if (Iff.planes == 0) return false;
    if (Iff.pbm) return Iff.planes <= kIffMaxIndexPlanes && !(Iff.camg & (kCamgHoldAndModify | kCamgExtraHalfbrite));
    // The pixels of a deep picture are its colours whatever its display mode says.
    if (Iff.planes == kIffDeepPlanes || Iff.planes == kIffDeepAlphaPlanes) {
        Iff.pixels = IffPixels::Deep;
        return true;
    }
    if (Iff.planes > kIffMaxIndexPlanes) return false;
    if (Iff.camg & kCamgHoldAndModify) {
        // HAM6 takes 6 planes, HAM8 8; a file of 5 or 7 lacks the top plane, which the
        // display reads as 0. With 4 planes or fewer no pixel could modify: no Amiga shows
        // such a file as hold-and-modify, and netpbm's reading of it (two planes fewer of
        // index) is its own.
        if (Iff.planes < 5) return false;
        Iff.pixels = IffPixels::HoldModify;
        Iff.hamBits = Iff.planes <= 6 ? 4 : 6;
        return true;
    }
    // Half brightness is a mode of 6 planes; with fewer no index reaches it.
    if ((Iff.camg & kCamgExtraHalfbrite) && Iff.planes == kHalfbritePlanes) Iff.pixels = IffPixels::HalfBrite;
    return true;
}

bool IsTrueColour() { return Iff.pixels == IffPixels::HoldModify || Iff.pixels == IffPixels::Deep; }

// A picture without a colour map is shown in gray, from black for 0 to white for its
// highest value, as netpbm's ilbmtoppm shows it: the palette left black would hide it.
void GrayRamp()
{
    const int top = (1 << Iff.planes) - 1;
    for (int i = 0; i <= top; ++i) {
        const uint8_t level = Dac6From8(static_cast<uint8_t>(i * 255 / top));
        for (int c = 0; c < 3; ++c) ImageHeader.palette.rgb[i][c] = level;
        const uint8_t full = static_cast<uint8_t>(i * 255 / top);
        KeepFileColour(i, full, full, full);
    }
}

// Extra-halfbrite: entries 32 to 63 are entries 0 to 31 with each 8-bit component halved,
// as the display makes them, whatever the colour map holds there (some files keep other
// colours in them, which no Amiga showed).
void HalfbriteColours()
{
    for (int i = 0; i < kHalfbriteColours; ++i) {
        for (int c = 0; c < 3; ++c)
            ImageHeader.palette.rgb[kHalfbriteColours + i][c] = Dac6From8(static_cast<uint8_t>(Iff.colours[i][c] >> 1));
        KeepFileColour(kHalfbriteColours + i, static_cast<uint8_t>(Iff.colours[i][0] >> 1),
                       static_cast<uint8_t>(Iff.colours[i][1] >> 1), static_cast<uint8_t>(Iff.colours[i][2] >> 1));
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

// The picture as the store holds it: the file's, or reduced (FrameStartReduction).
int StoredWidth(const ReaderContext& context) { return context.reduction ? context.reducer.width : Iff.width; }
int StoredHeight(const ReaderContext& context) { return context.reduction ? context.reducer.height : Iff.height; }

void DecodeIndices(ReaderContext& context)
{
    const bool planar = !Iff.pbm || Iff.planes < kIffMaxIndexPlanes;
    // A PBM of fewer planes is taken apart as planes of (width + 7) / 8 bytes each, which
    // may reach beyond its line: what lies there reads as 0.
    std::memset(Iff.source, 0, sizeof Iff.source);
    for (int row = 0; row < Iff.height; ++row) {
        if (!IffReadSourceLine(context.file)) {
            Iff.bodyShort = true;
            return;
        }
        if (planar)
            IffPlanesToIndices(context.line, Iff.planes);
        else
            std::memcpy(context.line, Iff.source, Iff.width);
        if (!FramePutSourceLine(context, context.line, row, Iff.width)) return;
    }
    FrameFinishLines(context);
}

void Decode(ReaderContext& context)
{
    const ViewRequest& request = context.request;
    ImageHeader.width = static_cast<uint16_t>(StoredWidth(context));
    ImageHeader.height = static_cast<uint16_t>(StoredHeight(context));
    ImageHeader.lineBytes = ImageHeader.width;
    // The bar steps with the lines of the file, reduced or not.
    ProgressSetup(request, Iff.height);
    EnableDefaultPaletteLoading();
    ProgressBox(kProgressDraw);
    if (IsTrueColour()) {
        IffDecodeTrueColour(context);
    } else if (!request.imageAlreadyStored) {
        DecodeIndices(context);
    }
    if (Iff.bodyShort) {
        ReportFailure(request, 24, 10, kInvalidFile);
        ImageStatus = kStatusCancelled;
    }
}

// The BODY chunk: the facts, the checks, the mode, the store, the lines, the viewer.
void ShowBody(ReaderContext& context)
{
    const ViewRequest& request = context.request;
    if (PanelWanted(request)) PanelFacts(request);
    const bool shown = ClassifyPixels();
    // True-colour pictures count as 24-bit ones, as the other readers' do; so does any
    // picture of 16 planes and more.
    const uint16_t colourCode = static_cast<uint16_t>(IsTrueColour() || Iff.planes >= 16 ? 16000 : 1u << Iff.planes);
    RecordSummary(request.imageNumber, Iff.width, Iff.height, colourCode);
    // A picture wider than a stored line, or of more rows than the store holds, is shown
    // reduced: colour-map indices sampled, true colour averaged before the reduction.
    context.width = context.lineBytes = Iff.width;
    context.height = Iff.height;
    if ((Iff.width > kMaxLineBytes || !StoreHolds(Iff.height, Iff.width)) && !FrameStartReduction(context)) {
        ReportWidthLimit(request);
        return;
    }
    // No BMHD before the BODY, an empty picture, planes or a display mode this reader
    // cannot show, or lines packed some other way than ByteRun1 (Atari's vertical runs are
    // 2): nothing here can be shown.
    if (Iff.width == 0 || Iff.height == 0 || !shown || Iff.compression > 1) {
        ReportFailure(request, 24, 10, kInvalidFile);
        return;
    }
    Iff.bodyStart = TellOffset(context.file);
    if (!Iff.colourMap && !IsTrueColour())
        GrayRamp();
    else if (Iff.pixels == IffPixels::HalfBrite)
        HalfbriteColours();
    MeasureLines();
    if (PanelWanted(request)) PanelReduction(request, 11, context.reduction);
    if (!FrameChooseMode(request, StoredWidth(context), StoredHeight(context))) return;
    if (!request.imageAlreadyStored && !FrameOpenStore(request, StoredHeight(context), StoredWidth(context))) return;
    Decode(context);
    ByteReaderClose(context.file);
    if (ImageStatus == kStatusGoingOn && request.storeOnly) HandOffStoredPicture(request);
    if (ImageStatus == kStatusGoingOn && !request.storeOnly) ColourViewer(request);
    FrameRelease();
}

}  // namespace

void ReadIff(const ViewRequest& request)
{
    Iff = IffRead{};
    ImageHeader.palette = ScreenPalette{};
    FrameStart();

    ReaderContext context(request);
    ByteReader& file = context.file;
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
            ShowBody(context);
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
