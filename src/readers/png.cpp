// The PNG reader: the signature and the IHDR chunk read and checked here (its CRC too),
// the chunks up to the first IDAT walked for transparency and animation, the panel, and
// the picture decoded through libpng (png_decode.cpp) row by row: palette and gray rows go
// to the image store, gray and alpha laid over the background colour, true colour laid
// over it into the staging store, from which the colour reduction takes it. A picture too
// large for the store is shown reduced as its rows come (true colour by the means of its
// blocks, the rest sampled). Interlaced pictures are whole only after their last pass:
// they are staged whole, unless their rows go to the image store as they are.
//
// Of an animated file (APNG) the first frame is read: the default image, or, when the file
// keeps that out of the animation as a still, the frame of the first fdAT chunks, handed
// to libpng as the picture data; a first frame smaller than the picture leaves the still
// to be shown (the panel says which).
#include "readers/png.h"

#include <cstdint>
#include <cstring>

#include <zlib.h>

#include "core/settings.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "readers/png_read.h"
#include "readers/reader_frame.h"
#include "readers/picture_capture.h"
#include "readers/true_colour.h"
#include "ui/input.h"

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr uint32_t kLongestChunk = 0x7FFFFFFF;
// The chunks before the picture data are walked for their facts; a file may hold many
// small ones, but not more than this before its IDAT.
constexpr int kChunksWalked = 100000;
constexpr int kColourCountRow = 12;

struct PngRead {
    PngFacts facts;
    PngFirstFrame firstFrame;
    PngDecoding decoding;
    int stagingRow = 0;      // the staging row the true-colour source gives next
};
PngRead Png;

// A staged row of an interlaced picture (up to 4 bytes a pixel), and a true-colour row
// laid over the background; with room for the byte an odd transfer of the store adds.
uint8_t StagedRow[kMaxSourcePixels * kPngRgbaBytes + 8];
uint8_t OverRow[kMaxSourcePixels * 3 + 8];

PngRead& Read(ReaderContext& context) { return *static_cast<PngRead*>(context.format); }

bool DepthAllowed(uint8_t colourType, uint8_t bits)
{
    switch (colourType) {
    case kPngGray: return bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16;
    case kPngPalette: return bits == 1 || bits == 2 || bits == 4 || bits == 8;
    case kPngRgb: case kPngGrayAlpha: case kPngRgba: return bits == 8 || bits == 16;
    default: return false;
    }
}

int Channels(uint8_t colourType)
{
    switch (colourType) {
    case kPngRgb: return 3;
    case kPngGrayAlpha: return 2;
    case kPngRgba: return 4;
    default: return 1;
    }
}

// The first frame after the still: its fcTL (with a right CRC) must name a frame of the
// picture's size at its top left, and its fdAT chunks follow it. Anything else leaves the
// still to be shown.
void FindFirstFrame(ByteReader& file, PngFacts& facts, PngFirstFrame& frame)
{
    if (!SeekTo(file, frame.picturesStart)) return;
    bool inFrame = false;
    for (int i = 0; i < kChunksWalked; ++i) {
        const uint64_t start = TellOffset(file);
        uint8_t head[8];
        if (!ReadExact(file, head, sizeof head)) break;
        const uint32_t length = GetBe32(head);
        if (length > kLongestChunk) break;
        const uint64_t next = start + 12 + length;
        const bool control = std::memcmp(head + 4, "fcTL", 4) == 0;
        const bool data = std::memcmp(head + 4, "fdAT", 4) == 0;
        if (inFrame && !data) break;
        if (control) {
            uint8_t body[26 + 4];
            if (length != 26 || !ReadExact(file, body, sizeof body)) return;
            if (crc32(crc32(0, head + 4, 4), body, 26) != GetBe32(body + 26)) return;
            if (GetBe32(body + 4) != facts.width || GetBe32(body + 8) != facts.height || GetBe32(body + 12) != 0 ||
                GetBe32(body + 16) != 0)
                return;
            inFrame = true;
        } else if (data && inFrame) {
            uint8_t sequence[4];
            if (length < 4 || frame.chunkCount == kPngFrameChunks || !ReadExact(file, sequence, sizeof sequence)) return;
            frame.chunks[frame.chunkCount++] = PngFrameChunk{GetBe32(sequence), start + 12, length - 4};
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0 || !SeekTo(file, next)) break;
    }
    facts.frameFromFdat = frame.chunkCount > 0;
}

// The chunks between IHDR and the first IDAT: tRNS, and the animation control (acTL) with
// whether a frame control (fcTL) makes the default image the first frame. Only the chunk
// headers are read; a file that ends or breaks off here is left to libpng to refuse. When
// the IDAT is a still outside the animation, the walk goes on for the first frame.
void WalkToPictureData(ByteReader& file, PngFacts& facts, PngFirstFrame& frame)
{
    bool frameControl = false;
    for (int i = 0; i < kChunksWalked; ++i) {
        const uint64_t start = TellOffset(file);
        uint8_t head[8];
        if (!ReadExact(file, head, sizeof head)) break;
        const uint32_t length = GetBe32(head);
        if (length > kLongestChunk) break;
        if (std::memcmp(head + 4, "IDAT", 4) == 0) {
            frame.picturesStart = start;
            break;
        }
        uint64_t next = TellOffset(file) + length + 4;
        if (std::memcmp(head + 4, "tRNS", 4) == 0) facts.transparency = true;
        if (std::memcmp(head + 4, "fcTL", 4) == 0) frameControl = true;
        uint8_t frames[4];
        if (std::memcmp(head + 4, "acTL", 4) == 0 && length >= 8 && ReadExact(file, frames, sizeof frames))
            facts.frames = GetBe32(frames);
        if (!SeekTo(file, next)) break;
    }
    facts.stillOutsideAnimation = facts.frames > 0 && !frameControl && frame.picturesStart > 0;
    if (facts.stillOutsideAnimation) FindFirstFrame(file, facts, frame);
}

bool ReadHeader(ReaderContext& context)
{
    PngFacts& facts = Read(context).facts;
    // Signature, IHDR's length and type, its 13 bytes and its CRC.
    uint8_t head[8 + 8 + 13 + 4];
    if (!ReadExact(context.file, head, sizeof head) || std::memcmp(head, kSignature, sizeof kSignature) != 0) return false;
    if (GetBe32(head + 8) != 13 || std::memcmp(head + 12, "IHDR", 4) != 0) return false;
    if (crc32(0, head + 12, 17) != GetBe32(head + 29)) return false;
    facts.width = GetBe32(head + 16);
    facts.height = GetBe32(head + 20);
    facts.bitDepth = head[24];
    facts.colourType = head[25];
    facts.interlace = head[28];
    if (facts.width == 0 || facts.height == 0 || facts.width > kLongestChunk || facts.height > kLongestChunk) return false;
    if (!DepthAllowed(facts.colourType, facts.bitDepth) || head[26] != 0 || head[27] != 0 || facts.interlace > 1)
        return false;
    WalkToPictureData(context.file, facts, Read(context).firstFrame);

    context.width = static_cast<uint16_t>(facts.width > UINT16_MAX ? UINT16_MAX : facts.width);
    context.height = static_cast<uint16_t>(facts.height > UINT16_MAX ? UINT16_MAX : facts.height);
    context.lineBytes = context.width;
    // The width counts against 1280 as the file gives it: a wider picture is shown
    // reduced, one wider than the reduction reaches keeps the width message.
    context.limitBytes = facts.width;
    context.fileWidth = facts.width;
    const bool trueColour = facts.colourType == kPngRgb || facts.colourType == kPngRgba;
    context.colourCode = static_cast<uint16_t>(trueColour ? 16000 : 1u << (facts.bitDepth > 8 ? 8 : facts.bitDepth));
    return true;
}

const char* ColourTypeText(uint8_t colourType)
{
    switch (colourType) {
    case kPngGray: return "Gray";
    case kPngRgb: return "RGB";
    case kPngPalette: return "Palette";
    case kPngGrayAlpha: return "Gray+Alpha";
    default: return "RGB+Alpha";
    }
}

void PanelFacts(ReaderContext& context)
{
    const PngFacts& facts = Read(context).facts;
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "%8sBits/Pixel: %u", "", static_cast<unsigned>(facts.bitDepth * Channels(facts.colourType)));
    PanelFact(6, "%8sColor Type: %s", "", ColourTypeText(facts.colourType));
    PanelFact(7, "%7sImage Width: %u", "", static_cast<unsigned>(facts.width));
    PanelFact(8, "%6sImage Height: %u", "", static_cast<unsigned>(facts.height));
    PanelFact(9, "%9sInterlace: %s", "", facts.interlace ? "Adam7" : "None");
    const bool alphaChannel = facts.colourType == kPngGrayAlpha || facts.colourType == kPngRgba;
    PanelFact(10, "%6sTransparency: %s", "", alphaChannel ? "Alpha" : facts.transparency ? "tRNS" : "None");
    if (facts.frames > 0)
        PanelFact(11, "%9sAnimation: %u frame%s, %s", "", static_cast<unsigned>(facts.frames), facts.frames == 1 ? "" : "s",
                  facts.stillOutsideAnimation && !facts.frameFromFdat ? "still shown" : "first shown");
}

bool CheckLimits(ReaderContext& context)
{
    // Rows beyond 65535 have no place in the store.
    if (Read(context).facts.height > UINT16_MAX) {
        ReportAllocationFailure(context.request);
        return false;
    }
    return true;
}

// ---- Transparency over the background ----

uint8_t Over(uint8_t value, uint8_t alpha, uint8_t background)
{
    return static_cast<uint8_t>((value * alpha + background * (255 - alpha) + 127) / 255);
}

// The screen's background, which the file's own (bKGD) replaces: black, or on an array
// page its background.
uint8_t ScreenBackground(const ViewRequest& request) { return request.arrayMode && Settings.ArrayBackground == 1 ? 255 : 0; }

// The palette entries with their tRNS alpha laid over the background.
void PaletteOverBackground(const PngDecoding& decoding)
{
    ImageHeader.palette = ScreenPalette{};
    for (int i = 0; i < decoding.paletteEntries; ++i) {
        uint8_t full[3];
        for (int c = 0; c < 3; ++c) {
            full[c] = Over(decoding.palette[i][c], decoding.alpha[i], decoding.background[c]);
            ImageHeader.palette.rgb[i][c] = Dac6From8(full[c]);
        }
        KeepFileColour(i, full[0], full[1], full[2]);
    }
}

void GrayOver(const uint8_t* pairs, int width, uint8_t background, uint8_t* gray)
{
    for (int x = 0; x < width; ++x, pairs += 2) gray[x] = Over(pairs[0], pairs[1], background);
}

void RgbOver(const uint8_t* rgba, int width, const uint8_t* background, uint8_t* rgb)
{
    for (int x = 0; x < width; ++x, rgba += 4, rgb += 3)
        for (int c = 0; c < 3; ++c) rgb[c] = Over(rgba[c], rgba[3], background[c]);
}

// ---- The rows of a picture that is not interlaced, as libpng gives them ----

// Palette indices and gray values go to the image store as they are, or sampled when the
// picture is shown reduced.
bool PutIndexRow(PngDecoding& decoding, const uint8_t* row, int y)
{
    ReaderContext& context = *decoding.context;
    return FramePutSourceLine(context, row, y, context.lineBytes);
}

bool PutGrayAlphaRow(PngDecoding& decoding, const uint8_t* row, int y)
{
    ReaderContext& context = *decoding.context;
    GrayOver(row, context.width, decoding.background[0], context.line);
    return FramePutSourceLine(context, context.line, y, context.lineBytes);
}

// The width of the true-colour rows staged for the colour reduction: the picture's, or
// the reduced picture's.
int StagedWidth(const ReaderContext& context) { return context.reduction ? context.reducer.width : context.width; }
int StagedHeight(const ReaderContext& context) { return context.reduction ? context.reducer.height : context.height; }

// True colour is laid over the background and staged as the colour reduction will see
// it, red, green and blue: of a picture shown reduced the means of its blocks, so that
// only the reduced picture is ever kept.
bool PutTrueColourRow(PngDecoding& decoding, const uint8_t* row, int y)
{
    ReaderContext& context = *decoding.context;
    if (AbortRequested()) {
        ImageStatus = kStatusCancelled;
        return false;
    }
    ProgressBox(kProgressStep);
    RgbOver(row, context.width, decoding.background, OverRow);
    int stored = y;
    const uint8_t* out = context.reduction ? ReducerTake(context.reducer, OverRow, y, stored) : OverRow;
    if (out) XmemPutLine(out, stored, 3 * StagedWidth(context), TrueColourHandle);
    return ImageStatus == kStatusGoingOn;
}

// ---- The staged rows ----

bool RewindStaging(ReaderContext& context)
{
    Read(context).stagingRow = 0;
    return true;
}

// Red, green and blue as PutTrueColourRow staged them.
bool ReadStagedRgb(ReaderContext& context, uint8_t* rgb)
{
    PngRead& png = Read(context);
    if (png.stagingRow >= context.height) return false;
    XmemGetLine(rgb, png.stagingRow++, 3 * context.width, 3 * context.width, 0, TrueColourHandle);
    return true;
}

// Red, green, blue and alpha of an interlaced picture staged whole.
bool ReadStagedRgba(ReaderContext& context, uint8_t* rgb)
{
    PngRead& png = Read(context);
    const int width = context.width;
    if (png.stagingRow >= context.height) return false;
    XmemGetLine(StagedRow, png.stagingRow++, width * kPngRgbaBytes, width * kPngRgbaBytes, 0, TrueColourHandle);
    RgbOver(StagedRow, width, png.decoding.background, rgb);
    return true;
}

// The rows of an interlaced picture staged whole (palette indices, gray values, or gray
// and alpha laid over the background here) to the image store, sampled when the picture
// is shown reduced.
void StagedRowsToStore(ReaderContext& context, const PngRead& png, int pixelBytes)
{
    const int width = context.width;
    for (int y = 0; y < context.height; ++y) {
        XmemGetLine(StagedRow, y, width * pixelBytes, width * pixelBytes, 0, TrueColourHandle);
        const uint8_t* line = StagedRow;
        if (pixelBytes == kPngGrayAlphaBytes) {
            GrayOver(StagedRow, width, png.decoding.background[0], context.line);
            line = context.line;
        }
        if (!FramePutSourceLine(context, line, y, context.lineBytes)) return;
    }
}

// The staged true colour through the colour reduction. Rows staged reduced are the
// reduction's picture as they are: it sees them as a picture of that size.
void ReduceStaged(ReaderContext& context, bool interlaced)
{
    const int reduction = context.reduction;
    const uint16_t width = context.width, height = context.height;
    if (!interlaced && reduction) {
        context.width = static_cast<uint16_t>(context.reducer.width);
        context.height = static_cast<uint16_t>(context.reducer.height);
        context.reduction = 0;
    }
    ProgressBox(kProgressClear);
    ProgressSetup(context.request, context.height);
    Read(context).stagingRow = 0;
    ReduceTrueColour(context, TrueColourSource{RewindStaging, interlaced ? ReadStagedRgba : ReadStagedRgb}, kColourCountRow);
    context.reduction = reduction;
    context.width = width;
    context.height = height;
}

// ---- Decoding ----

void Fail(const ViewRequest& request, const char* message)
{
    ReportFailure(request, 24, 10, message);
    ImageStatus = kStatusFailed;
}

// Opens the staging store for `rows` rows of `rowBytes`; false after the allocation
// message.
bool OpenStaging(const ReaderContext& context, int rows, int rowBytes)
{
    XmemFree(TrueColourHandle);
    const int64_t size = int64_t{rows} * XmemEven(rowBytes);
    if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &TrueColourHandle) != 1) {
        TrueColourHandle = kNoBlock;
        ReportAllocationFailure(context.request);
        ImageStatus = kStatusFailed;
        return false;
    }
    return true;
}

void DecodeImage(ReaderContext& context)
{
    PngRead& png = Read(context);
    const ViewRequest& request = context.request;
    const int pixelBytes = PngPixelBytes(png.facts);
    const bool interlaced = png.facts.interlace != 0;
    PngDecoding& decoding = png.decoding;
    decoding = PngDecoding{};
    decoding.file = &context.file;
    decoding.request = &request;
    decoding.context = &context;
    decoding.facts = &png.facts;
    decoding.frame = png.facts.frameFromFdat ? &png.firstFrame : nullptr;
    std::memset(decoding.background, ScreenBackground(request), sizeof decoding.background);
    decoding.store = &FrameStore(request);
    if (pixelBytes == kPngIndexBytes) {
        // A picture kept in the store needs only its palette again.
        decoding.infoOnly = request.imageAlreadyStored;
        decoding.sink = PutIndexRow;
    } else {
        decoding.sink = pixelBytes == kPngGrayAlphaBytes ? PutGrayAlphaRow : PutTrueColourRow;
    }
    // An interlaced picture is whole only after its last pass: unless its rows go to the
    // image store as they are, it is staged whole at its own size, as large as one block
    // of the store holds (64 MB: 4096 x 4096 true colour, 8192 x 8192 palette), and goes
    // on from there. A plain picture's rows go on as they come; only its true colour is
    // staged, reduced.
    if (!decoding.infoOnly && interlaced && (pixelBytes != kPngIndexBytes || context.reduction)) {
        if (!OpenStaging(context, context.height, context.width * pixelBytes)) return;
        decoding.store = &TrueColourHandle;
    } else if (!interlaced && pixelBytes == kPngRgbaBytes) {
        if (!OpenStaging(context, StagedHeight(context), 3 * StagedWidth(context))) return;
        if (context.reduction)
            ReducerStart(context.reducer, ReduceBy::Averaging, context.reduction, context.width, context.height);
    }

    const int result = PngDecode(decoding);
    if (result == kPngBadInfo) Fail(request, "Invalid PNG file");
    else if (result == kPngBadData) Fail(request, "ERROR reading PNG file");
    else if (result == kPngStopped && ImageStatus == kStatusGoingOn) ImageStatus = kStatusFailed;
    if (ImageStatus != kStatusGoingOn) {
        XmemFree(TrueColourHandle);
        return;
    }

    const bool gray = png.facts.colourType == kPngGray || png.facts.colourType == kPngGrayAlpha;
    if (pixelBytes == kPngRgbaBytes) {
        int stored = 0;
        if (!interlaced && context.reduction)
            if (const uint8_t* out = ReducerFinish(context.reducer, stored))
                XmemPutLine(out, stored, 3 * StagedWidth(context), TrueColourHandle);
        ReduceStaged(context, interlaced);
    } else {
        if (gray) {
            ImageHeader.palette = GrayRampPalette;
            KeepFileGrayRamp();
        } else
            PaletteOverBackground(decoding);
        if (decoding.store == &TrueColourHandle) {
            ProgressBox(kProgressClear);
            ProgressSetup(request, context.height);
            StagedRowsToStore(context, png, pixelBytes);
        }
    }
    XmemFree(TrueColourHandle);
}

ReaderFormat PngFormat()
{
    ReaderFormat format;
    format.readHeader = ReadHeader;
    format.invalidMessage = "Invalid PNG file";
    format.panelBottomRow = 13;
    format.panelFacts = PanelFacts;
    format.checkLimits = CheckLimits;
    format.decodeImage = DecodeImage;
    return format;
}

}  // namespace

void ReadPng(const ViewRequest& request)
{
    Png = PngRead{};
    ReadWithFrame(request, PngFormat(), &Png);
}
