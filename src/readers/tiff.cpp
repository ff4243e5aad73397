// The TIFF reader: headers, the first image file directory, the panel and the checks, and
// the reader's steps; tiff_strips.cpp reads the rows.
//
// An EPS file with a DOS binary header (C5h D0h D3h C6h) holds its TIFF preview at the
// offset in bytes 20-23; every TIFF offset then counts from there. Any other file is read
// as a TIFF from its start.
//
// The reader departs from the plain frame: two messages for an invalid header, the mode
// choice without a report of a missing mode, a store 1000 bytes larger than the rows, and
// a message of its own when the file held no row at all. It calls the frame's steps itself.
#include "readers/tiff.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "readers/reader_frame.h"
#include "readers/picture_capture.h"
#include "readers/tiff_read.h"

TiffRead Tiff;

uint16_t TiffGet16(const uint8_t* p) { return Tiff.bigEndian ? GetBe16(p) : GetLe16(p); }
uint32_t TiffGet32(const uint8_t* p) { return Tiff.bigEndian ? GetBe32(p) : GetLe32(p); }

namespace {

constexpr int kEpsHeaderBytes = 30;
constexpr uint8_t kEpsMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
constexpr int kTiffHeaderBytes = 8;
constexpr int kEntryBytes = 12;
constexpr uint16_t kTypeShort = 3, kTypeLong = 4;
constexpr int kStoreSlack = 1000;

constexpr const char* kInvalidFormat = "Invalid TIF format";

// The EPS preview header: the TIFF section's offset becomes the base when the magic is
// there and the offset is above 0. A file too short for the header is a plain TIFF.
void ReadEpsHeader(ByteReader& file)
{
    uint8_t header[kEpsHeaderBytes];
    Tiff.base = 0;
    if (ReadBytes(file, header, sizeof header) == sizeof header && std::memcmp(header, kEpsMagic, 4) == 0) {
        const uint32_t offset = GetLe32(header + 20);
        if (offset > 0) Tiff.base = offset;
    }
}

// The value of an entry: the whole 32-bit field for a LONG, otherwise its first 16-bit
// value.
uint32_t EntryValue(const uint8_t* entry)
{
    const uint16_t type = TiffGet16(entry + 2);
    return type == kTypeLong ? TiffGet32(entry + 8) : TiffGet16(entry + 8);
}

// Bits per sample and samples per pixel: one value in the field, or with several the
// first 16-bit value at the offset the field holds (unless they fit in the field). 0 when
// that lies beyond the file.
uint16_t FirstOfValues(ByteReader& file, const uint8_t* entry)
{
    const uint16_t type = TiffGet16(entry + 2);
    const uint32_t count = TiffGet32(entry + 4);
    const bool inField = count <= 1 || (type == kTypeShort && count <= 2);
    if (inField) return static_cast<uint16_t>(EntryValue(entry));
    const uint64_t back = TellOffset(file);
    uint8_t value[2];
    const bool read = SeekTo(file, Tiff.base + TiffGet32(entry + 8)) && ReadExact(file, value, sizeof value);
    SeekTo(file, back);
    return read ? TiffGet16(value) : 0;
}

TiffArray ArrayOf(const uint8_t* entry)
{
    TiffArray array{TiffGet16(entry + 2), TiffGet32(entry + 4), {}};
    std::memcpy(array.field, entry + 8, sizeof array.field);
    return array;
}

// The tags of the codings, layouts and orientations read by the whole decoding.
void TakeLaterEntry(ByteReader& file, const uint8_t* entry)
{
    switch (TiffGet16(entry)) {
    case 266: Tiff.fillOrder = static_cast<uint16_t>(EntryValue(entry)); break;
    case 274: Tiff.orientation = static_cast<uint16_t>(EntryValue(entry)); break;
    case 279: Tiff.stripCounts = ArrayOf(entry); break;
    case 292: Tiff.t4Options = EntryValue(entry); break;
    case 317: Tiff.predictor = static_cast<uint16_t>(EntryValue(entry)); break;
    case 322:
        Tiff.tileWidth = EntryValue(entry);
        Tiff.tiled = true;
        break;
    case 323: Tiff.tileLength = EntryValue(entry); break;
    case 324:
        Tiff.tileOffsets = ArrayOf(entry);
        Tiff.tiled = true;
        break;
    case 325: Tiff.tileCounts = ArrayOf(entry); break;
    case 339: Tiff.sampleFormat = FirstOfValues(file, entry); break;
    case 332: Tiff.inkSet = static_cast<uint16_t>(EntryValue(entry)); break;
    case 338:
        Tiff.extraSamples = FirstOfValues(file, entry);
        Tiff.extraGiven = true;
        break;
    case 347: Tiff.jpegTables = ArrayOf(entry); break;
    case 529: Tiff.ycbcrCoefficients = ArrayOf(entry); break;
    case 530:
        Tiff.subsampling[0] = TiffGet16(entry + 8);
        Tiff.subsampling[1] = TiffGet32(entry + 4) >= 2 ? TiffGet16(entry + 10) : Tiff.subsampling[0];
        break;
    case 532: Tiff.referenceBlackWhite = ArrayOf(entry); break;
    default: break;   // every other tag is not needed
    }
}

void TakeEntry(ByteReader& file, const uint8_t* entry)
{
    const uint16_t tag = TiffGet16(entry);
    switch (tag) {
    case 255: Tiff.subfileType = EntryValue(entry); break;
    case 256: Tiff.width = static_cast<uint16_t>(EntryValue(entry)); break;
    case 257: Tiff.height = static_cast<uint16_t>(EntryValue(entry)); break;
    case 258: Tiff.bitsPerSample = FirstOfValues(file, entry); break;
    case 259: Tiff.compression = static_cast<uint16_t>(EntryValue(entry)); break;
    case 262:
        Tiff.photometric = static_cast<uint16_t>(EntryValue(entry));
        Tiff.photometricGiven = true;
        break;
    case 273:
        Tiff.stripCount = TiffGet32(entry + 4);
        Tiff.stripType = TiffGet16(entry + 2);
        std::memcpy(Tiff.stripField, entry + 8, sizeof Tiff.stripField);
        break;
    case 277: Tiff.samplesPerPixel = FirstOfValues(file, entry); break;
    case 278: Tiff.rowsPerStrip = EntryValue(entry); break;
    case 284: Tiff.planar = static_cast<uint16_t>(EntryValue(entry)); break;
    case 320:
        Tiff.colourMap = true;
        Tiff.colourMapOffset = TiffGet32(entry + 8);
        break;
    default: TakeLaterEntry(file, entry); break;
    }
}

// The first image file directory; false when the file ends before its last entry.
bool ReadDirectory(ByteReader& file, uint32_t directoryOffset)
{
    uint8_t count[2];
    if (!SeekTo(file, Tiff.base + directoryOffset) || !ReadExact(file, count, sizeof count)) return false;
    Tiff.entries = TiffGet16(count);
    for (int i = 0; i < Tiff.entries; ++i) {
        uint8_t entry[kEntryBytes];
        if (!ReadExact(file, entry, sizeof entry)) return false;
        TakeEntry(file, entry);
    }
    return true;
}

constexpr uint16_t kPhotometricRgb = 2, kPhotometricPalette = 3;
constexpr uint16_t kMaxSamples = 8;

bool IsFax(uint16_t compression)
{
    return compression == kTiffFaxRle || compression == kTiffFax3 || compression == kTiffFax4;
}

// The palette before any colour map: the gray ramp, whose first 16 entries a 4-bit picture
// needs as 16 steps from black to white (levels n x 17 of 255, as 8-bit levels are taken).
void StartPalette()
{
    ImageHeader.palette = GrayRampPalette;
    if (Tiff.bitsPerPixel != 4) {
        KeepFileGrayRamp();
        return;
    }
    for (int n = 0; n < 16; ++n)
        for (int c = 0; c < 3; ++c) ImageHeader.palette.rgb[n][c] = static_cast<uint8_t>(n * 17 >> 2);
    for (int n = 0; n < 16; ++n) KeepFileColour(n, static_cast<uint8_t>(n * 17), static_cast<uint8_t>(n * 17), static_cast<uint8_t>(n * 17));
}

int Lightness(const uint8_t* rgb) { return 30 * rgb[0] + 59 * rgb[1] + 11 * rgb[2]; }

// A two-colour picture is stored with 1 = white: with a colour map, the lighter of its two
// entries is white, whichever index the file gives it.
void TakeMapPolarity()
{
    if (Tiff.bitsPerPixel != 1 || Tiff.photometric != kPhotometricPalette || !Tiff.colourMap) return;
    Tiff.invert = Lightness(ImageHeader.palette.rgb[0]) > Lightness(ImageHeader.palette.rgb[1]);
}

// The colour map: all red values, then all green, then all blue, 2^bits of each; entries
// below 256 take the top 6 bits of their 16-bit values. What lies beyond the file keeps
// the gray ramp.
void ReadColourMap(ByteReader& file)
{
    if (!Tiff.colourMap) return;
    const uint64_t entries = uint64_t{1} << (Tiff.bitsPerSample < 32 ? Tiff.bitsPerSample : 32);
    const int taken = entries < 256 ? static_cast<int>(entries) : 256;
    uint8_t values[512];
    uint8_t full[256][3] = {};
    for (int c = 0; c < 3; ++c) {
        const uint64_t at = Tiff.base + Tiff.colourMapOffset + c * entries * 2;
        if (!SeekTo(file, at) || !ReadExact(file, values, static_cast<size_t>(taken) * 2)) return;
        for (int i = 0; i < taken; ++i) {
            ImageHeader.palette.rgb[i][c] = static_cast<uint8_t>(TiffGet16(values + 2 * i) >> 10);
            full[i][c] = static_cast<uint8_t>(TiffGet16(values + 2 * i) >> 8);
        }
    }
    for (int i = 0; i < taken; ++i) KeepFileColour(i, full[i][0], full[i][1], full[i][2]);
}

const char* CompressionName(uint16_t compression)
{
    switch (compression) {
    case 1: return "(1)None";
    case 2: return "(2)CCITT grp 3 Huff";
    case 3: return "(3)CCITT grp 3 FAX";
    case 4: return "(4)CCITT grp 4 FAX";
    case 5: return "(5)LZW string-table";
    case kTiffJpeg: return "(7)JPEG";
    case kTiffDeflate: return "(8)Deflate";
    case kTiffDeflateOld: return "(32946)Deflate";
    case kTiffPackBits: return "PackBits/Run-length";
    default: return "";
    }
}

void PanelFacts(const ViewRequest& request)
{
    DrawPanelFrame(18, request.fileName);
    PanelFact(4, "%9sFile name: %s", "", request.fileName);
    PanelFact(5, "%11sVersion: %u", "", static_cast<unsigned>(Tiff.version));
    PanelFact(6, "%7sIFD entries: %u", "", static_cast<unsigned>(Tiff.entries));
    PanelFact(7, "%6sSubfile type: %u", "", static_cast<unsigned>(Tiff.subfileType));
    PanelFact(8, "%11sSamples: %u", "", static_cast<unsigned>(Tiff.samplesPerPixel));
    PanelFact(9, "%8sPlanar Cfg: %u", "", static_cast<unsigned>(Tiff.planar));
    PanelFact(10, "%5sCompress type: %s", "", CompressionName(Tiff.compression));
    PanelFact(11, "%7sPhotometric: %u", "", static_cast<unsigned>(Tiff.photometric ^ 1));
    PanelFact(12, "%7sImage Width: %u", "", static_cast<unsigned>(Tiff.width));
    PanelFact(13, "%6sImage Height: %u", "", static_cast<unsigned>(Tiff.height));
    PanelFact(14, "%7sStrip count: %lu", "", static_cast<unsigned long>(Tiff.stripCount));
    PanelFact(15, "%8sRows/Strip: %lu", "", static_cast<unsigned long>(Tiff.rowsPerStrip));
    PanelFact(16, "%7sBits/Sample: %u", "", static_cast<unsigned>(Tiff.bitsPerSample));
}

uint16_t ColourCode()
{
    if (Tiff.bitsPerPixel == 24) return 16000;
    return Tiff.bitsPerPixel < 16 ? static_cast<uint16_t>(1u << Tiff.bitsPerPixel) : 0;
}

uint16_t LineBytes()
{
    switch (Tiff.bitsPerPixel) {
    case 1: return static_cast<uint16_t>((Tiff.width + 7) / 8);
    case 4: return static_cast<uint16_t>((Tiff.width + 1) / 2);
    default: return Tiff.width;
    }
}

bool LineTooLong()
{
    switch (Tiff.bitsPerPixel) {
    case 1:
    case 8: return Tiff.lineBytes > kMaxLineBytes;
    case 4: return 2 * Tiff.lineBytes > kMaxLineBytes + 1;
    // A stored row of 24-bit pictures holds a byte per pixel.
    case 24: return Tiff.width > kMaxLineBytes;
    default: return false;
    }
}

// The layouts the reader decodes: one sample of 1, 4 or 8 bits, gray or palette, or three
// 8-bit samples of RGB, in chunky order. The product of samples and bits alone would also
// let in CIELab, YCbCr and CMYK samples, one 24-bit gray sample, or gray with alpha (2 x 4
// bits), all of which would be shown as something they are not. A file without the
// photometric tag is taken as gray or RGB by its samples.
//
// Beyond those, the whole decoding takes 16-bit gray and RGB samples (cut to 8 bits, not
// as floating point) and samples in planes of their own; the fax codings only two colours;
// and samples of 8 or 16 bits with extra samples after the colour ones (alpha laid over
// the background, others left out): gray, RGB, a palette index of 8 bits, CMYK (ink set 1)
// and YCbCr of 8 bits, chunky, subsampled by 1, 2 or 4 across and no more down than across.
bool LayoutSupported()
{
    if (Tiff.planar != 1 && Tiff.planar != 2) return false;
    const uint16_t bits = Tiff.bitsPerSample, photometric = Tiff.photometric, spp = Tiff.samplesPerPixel;
    const bool wide = bits == 8 || bits == 16;
    if (bits == 16 && Tiff.sampleFormat == 3) return false;
    if (IsFax(Tiff.compression) && Tiff.bitsPerPixel != 1) return false;
    if (Tiff.compression == kTiffJpeg && (bits != 8 || Tiff.planar != 1)) return false;
    if (spp == 1)
        return (bits == 1 || bits == 4 || bits == 8 || bits == 16) &&
               (!Tiff.photometricGiven || photometric <= 1 || (photometric == kPhotometricPalette && bits != 16));
    if (!Tiff.photometricGiven) return spp == 3 && wide;
    // No samples (a count the file does not hold reads as 0), or extra samples beyond a
    // few, are no picture's.
    if (spp == 0 || spp > kMaxSamples) return false;
    switch (photometric) {
    case kTiffWhiteIsZero:
    case kTiffBlackIsZero: return wide;
    case kTiffPalette: return spp == 2 && bits == 8 && Tiff.colourMap;
    case kTiffRgb: return spp >= 3 && wide;
    case kTiffSeparated: return spp >= 4 && wide && Tiff.inkSet == 1;
    case kTiffYCbCr: {
        if (Tiff.compression == kTiffJpeg) return spp == 3;
        const uint16_t across = Tiff.subsampling[0], down = Tiff.subsampling[1];
        const auto step = [](uint16_t v) { return v == 1 || v == 2 || v == 4; };
        return spp == 3 && bits == 8 && Tiff.planar == 1 && step(across) && step(down) && down <= across;
    }
    default: return false;
    }
}

// The samples a pixel is shown from (one: gray or a palette index as it stands; three:
// RGB, which CMYK, YCbCr and a palette index with alpha become), and whether an alpha sample
// follows the colour ones (an extra sample the file says is associated or unassociated
// alpha; others are left out).
void TakeColourModel()
{
    const uint16_t photometric = Tiff.photometric, spp = Tiff.samplesPerPixel;
    if (spp == 1) return;
    int colour = 1;
    if (photometric == kTiffRgb || photometric == kTiffYCbCr) colour = 3;
    if (photometric == kTiffSeparated) colour = 4;
    Tiff.colourSamples = photometric == kTiffWhiteIsZero || photometric == kTiffBlackIsZero ? 1 : 3;
    Tiff.composite = Tiff.extraGiven && (Tiff.extraSamples == 1 || Tiff.extraSamples == 2) && spp > colour;
    if (Tiff.bitsPerSample == 8 || Tiff.bitsPerSample == 16) Tiff.bitsPerPixel = 8u * Tiff.colourSamples;
}

// The codings read: none and PackBits in the strips' row-by-row reading, LZW and Deflate
// (with the predictor undone for 8- and 16-bit samples), the fax codings and JPEG (with
// the tables of the JPEGTables tag) in the whole decoding. The old JPEG coding of 1992
// (compression 6) stays refused: writers stopped using it when TIFF's JPEG was defined
// anew in 1995, its tables lie scattered in tags that writers filled in incompatible ways,
// and decoders read it only by guessing which way a file was written.
bool CodingSupported()
{
    switch (Tiff.compression) {
    case kTiffNoCompression:
    case kTiffPackBits:
    case kTiffFaxRle:
    case kTiffFax3:
    case kTiffFax4:
    case kTiffJpeg: return true;
    case kTiffLzw:
    case kTiffDeflate:
    case kTiffDeflateOld:
        return Tiff.predictor == 1 || (Tiff.predictor == 2 && (Tiff.bitsPerSample == 8 || Tiff.bitsPerSample == 16));
    default: return false;
    }
}

// Tiles of no size, or larger than the picture by more than a tile's usual rounding, which
// would only make a small file's work large.
bool TilesValid()
{
    if (!Tiff.tiled) return true;
    const uint32_t slack = 1024;
    return Tiff.tileWidth > 0 && Tiff.tileLength > 0 && Tiff.tileWidth <= Tiff.storedWidth + slack &&
           Tiff.tileLength <= Tiff.storedHeight + slack;
}

// The format's own limits, each reported at column 28, row 11.
bool Supported(const ViewRequest& request)
{
    const char* refusal = nullptr;
    if (!CodingSupported())
        refusal = "Unsupported Compression type";
    else if (!LayoutSupported())
        refusal = "Only BW,16c,256c,24bit TIFFs supported";
    else if (Tiff.width < 2 || Tiff.height < 2 || !TilesValid())
        refusal = "Invalid TIFF width/height";
    if (refusal) ReportFailure(request, 28, 11, refusal);
    return refusal == nullptr;
}

// The mode choice: a missing mode is not reported here; the menu of a single view may
// still cancel.
bool ChooseMode(const ViewRequest& request, int width, int height)
{
    ImageHeader.colourView = 1;
    if (!request.arrayMode) FindVesaMode(width, height, kPackedPixelModel, 8);
    if (request.imageCount == 1 && !request.arrayMode && !request.graphicsModeActive) {
        SelectVesaMode(width, height);
        if (ViewOutcome == 27 || ViewOutcome == 1) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return true;
}

// The store: the rows and 1000 bytes more, twice that for 4 bits (a byte per pixel).
bool OpenStore(const ViewRequest& request, const ReaderContext& context)
{
    int64_t size = int64_t{Tiff.height} * XmemEven(Tiff.lineBytes) + kStoreSlack;
    if (Tiff.bitsPerPixel == 4) size *= 2;
    // A picture shown reduced: its reduced rows, one byte a pixel or packed bits.
    if (context.reduction) size = int64_t{context.reducer.height} * XmemEven(context.reducer.lineBytes) + kStoreSlack;
    int16_t& store = FrameStore(request);
    if (request.useAlternateStore) ImageHandle = kNoBlock;
    if (XmemOpen(static_cast<int32_t>(size), &store) != 1) {
        store = kNoBlock;
        ReportAllocationFailure(request);
        return false;
    }
    return true;
}

}  // namespace

bool TiffReadHeaders(const ViewRequest& request, ByteReader& file)
{
    ReadEpsHeader(file);
    uint8_t header[kTiffHeaderBytes];
    if (!SeekTo(file, Tiff.base) || !ReadExact(file, header, sizeof header)) {
        ReportFailure(request, 24, 10, kInvalidFormat);
        return false;
    }
    if (header[0] == 'M' && header[1] == 'M') {
        Tiff.bigEndian = true;
    } else if (!(header[0] == 'I' && header[1] == 'I')) {
        ReportFailure(request, 24, 10, kInvalidFormat);
        return false;
    }
    Tiff.version = TiffGet16(header + 2);
    if (Tiff.version != 42) {
        ReportFailure(request, 24, 10, "TIFF Version not supported");
        return false;
    }
    // A directory the file does not hold whole is as invalid as a short header.
    if (!ReadDirectory(file, TiffGet32(header + 4))) {
        ReportFailure(request, 24, 10, kInvalidFormat);
        return false;
    }
    // Without the tag three samples are RGB, never white-is-zero.
    if (!Tiff.photometricGiven && Tiff.samplesPerPixel == 3) Tiff.photometric = kPhotometricRgb;
    Tiff.invert = Tiff.photometric == 0;
    // 16-bit samples are stored cut to 8 bits.
    Tiff.bitsPerPixel = uint32_t{Tiff.samplesPerPixel} * (Tiff.bitsPerSample == 16 ? 8 : Tiff.bitsPerSample);
    TakeColourModel();
    // The picture as shown: an orientation of 5-8 swaps its rows and columns.
    Tiff.storedWidth = Tiff.width;
    Tiff.storedHeight = Tiff.height;
    Tiff.whole = TiffNeedsWholeDecode();
    if (Tiff.orientation >= 5 && Tiff.orientation <= 8) std::swap(Tiff.width, Tiff.height);
    Tiff.lineBytes = LineBytes();
    return true;
}

namespace {

void Show(ReaderContext& context)
{
    const ViewRequest& request = context.request;
    ImageHeader.width = Tiff.width;
    ImageHeader.height = Tiff.height;
    ImageHeader.lineBytes = Tiff.bitsPerPixel == 4 ? static_cast<uint16_t>(2 * Tiff.lineBytes) : Tiff.lineBytes;
    if (Tiff.bitsPerPixel == 4) ImageHeader.monoLineBytes = ImageHeader.lineBytes;
    if (context.reduction) {
        const RowReducer& r = context.reducer;
        ImageHeader.width = ImageHeader.monoWidth = static_cast<uint16_t>(r.width);
        ImageHeader.height = ImageHeader.monoHeight = static_cast<uint16_t>(r.height);
        ImageHeader.lineBytes = ImageHeader.monoLineBytes = static_cast<uint16_t>(r.lineBytes);
    }
    ProgressSetup(request, Tiff.height);
    EnableDefaultPaletteLoading();
    ProgressBox(kProgressDraw);
    TiffDecodeImage(context);
    ByteReaderClose(context.file);
    if (ImageStatus != kStatusGoingOn) return;
    if (Tiff.rowsRead == 0 && !(request.imageAlreadyStored && Tiff.bitsPerPixel != 24)) {
        ReportFailure(request, 28, 10, "ERROR Unpacking TIF file");
        return;
    }
    FrameShow(request);
}

}  // namespace

void ReadTiff(const ViewRequest& request)
{
    Tiff = TiffRead{};
    TiffPictureRelease();
    ImageHeader.palette = GrayRampPalette;
    FrameStart();
    KeepFileGrayRamp();

    ReaderContext context(request);
    ByteReader& file = context.file;
    if (!ByteReaderOpen(file, request.fileName)) {
        ReportFailure(request, 24, 10, "ERROR opening TIF file");
        return;
    }
    if (!TiffReadHeaders(request, file)) return;
    StartPalette();
    ReadColourMap(file);
    TakeMapPolarity();

    if (PanelWanted(request)) PanelFacts(request);
    RecordSummary(request.imageNumber, Tiff.width, Tiff.height, ColourCode());
    ImageHeader.monoWidth = Tiff.width;
    ImageHeader.monoHeight = Tiff.height;
    ImageHeader.monoLineBytes = Tiff.lineBytes;
    if (!Supported(request)) return;

    if (Tiff.bitsPerPixel != 1) ImageHeader.kind = ImageKind::TiffColour;
    context.width = Tiff.width;
    context.height = Tiff.height;
    context.lineBytes = Tiff.lineBytes;
    // A line too long for the store's lines, or more rows than it holds: shown reduced.
    const int storedBytes = Tiff.bitsPerPixel == 4 ? 2 * Tiff.lineBytes : Tiff.lineBytes;
    if ((LineTooLong() || !StoreHolds(Tiff.height, storedBytes)) && !FrameStartReduction(context)) {
        ReportWidthLimit(request);
        return;
    }
    if (PanelWanted(request)) PanelReduction(request, 18, context.reduction);
    const int shownWidth = context.reduction ? context.reducer.width : Tiff.width;
    const int shownHeight = context.reduction ? context.reducer.height : Tiff.height;
    if (!ChooseMode(request, shownWidth, shownHeight)) return;
    if (!request.imageAlreadyStored && !OpenStore(request, context)) return;

    Show(context);
    TiffPictureRelease();
    FrameRelease();
}
