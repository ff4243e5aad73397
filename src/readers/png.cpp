// The PNG reader: the signature and the IHDR chunk read and checked here (its CRC too),
// the chunks up to the first IDAT walked for transparency and animation, the panel, and
// the picture decoded through libpng (png_decode.cpp) straight into the image store
// (palette and gray pictures) or into the staging store, from which transparency is laid
// over the background colour and true colour is reduced.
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
    uint8_t background[3] = {};
};
PngRead Png;

// Staging rows: up to 1280 pixels of gray and alpha or of red, green, blue and alpha.
uint8_t StagedRow[kMaxLineBytes * kPngRgbaBytes + 8];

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
    // The width counts against 1280 as the file gives it. The whole picture is staged
    // at its own size, so one too large for the store is not shown reduced (yet).
    context.limitBytes = facts.width;
    context.reducible = false;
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

// The file's own background colour (bKGD), else the screen's: black, or on an array page
// its background.
void ChooseBackground(PngRead& png, const ViewRequest& request)
{
    if (png.decoding.hasBackground) {
        std::memcpy(png.background, png.decoding.background, 3);
        return;
    }
    const uint8_t level = request.arrayMode && Settings.ArrayBackground == 1 ? 255 : 0;
    std::memset(png.background, level, 3);
}

// The palette entries with their tRNS alpha laid over the background.
void PaletteOverBackground(const PngRead& png)
{
    ImageHeader.palette = ScreenPalette{};
    for (int i = 0; i < png.decoding.paletteEntries; ++i) {
        uint8_t full[3];
        for (int c = 0; c < 3; ++c) {
            full[c] = Over(png.decoding.palette[i][c], png.decoding.alpha[i], png.background[c]);
            ImageHeader.palette.rgb[i][c] = Dac6From8(full[c]);
        }
        KeepFileColour(i, full[0], full[1], full[2]);
    }
}

// Gray and alpha rows from the staging store to gray values in the image store.
void GrayRowsOverBackground(ReaderContext& context, const PngRead& png)
{
    const int width = context.width;
    for (int y = 0; y < context.height; ++y) {
        XmemGetLine(StagedRow, y, width * kPngGrayAlphaBytes, width * kPngGrayAlphaBytes, 0, TrueColourHandle);
        for (int x = 0; x < width; ++x) context.line[x] = Over(StagedRow[2 * x], StagedRow[2 * x + 1], png.background[0]);
        if (!FramePutLine(context.request, context.line, y, width)) return;
    }
}

bool RewindStaging(ReaderContext& context)
{
    Read(context).stagingRow = 0;
    return true;
}

bool ReadStagedRgb(ReaderContext& context, uint8_t* rgb)
{
    PngRead& png = Read(context);
    const int width = context.width;
    if (png.stagingRow >= context.height) return false;
    XmemGetLine(StagedRow, png.stagingRow++, width * kPngRgbaBytes, width * kPngRgbaBytes, 0, TrueColourHandle);
    for (int x = 0; x < width; ++x) {
        const uint8_t* p = StagedRow + kPngRgbaBytes * x;
        for (int c = 0; c < 3; ++c) rgb[3 * x + c] = Over(p[c], p[3], png.background[c]);
    }
    return true;
}

// ---- Decoding ----

void Fail(const ViewRequest& request, const char* message)
{
    ReportFailure(request, 24, 10, message);
    ImageStatus = kStatusFailed;
}

// Opens the staging store for the rows libpng gives of a picture with transparency or
// true colour; false after the allocation message.
bool OpenStaging(const ReaderContext& context, int pixelBytes)
{
    XmemFree(TrueColourHandle);
    const int64_t size = int64_t{context.height} * XmemEven(context.width * pixelBytes);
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
    PngDecoding& decoding = png.decoding;
    decoding = PngDecoding{};
    decoding.file = &context.file;
    decoding.request = &request;
    decoding.facts = &png.facts;
    decoding.frame = png.facts.frameFromFdat ? &png.firstFrame : nullptr;
    if (pixelBytes == kPngIndexBytes) {
        // A picture kept in the store needs only its palette again.
        decoding.infoOnly = request.imageAlreadyStored;
        decoding.store = &FrameStore(request);
        decoding.throughFrame = true;
    } else {
        if (!OpenStaging(context, pixelBytes)) return;
        decoding.store = &TrueColourHandle;
    }

    const int result = PngDecode(decoding);
    if (result == kPngBadInfo) Fail(request, "Invalid PNG file");
    else if (result == kPngBadData) Fail(request, "ERROR reading PNG file");
    else if (result == kPngStopped && ImageStatus == kStatusGoingOn) ImageStatus = kStatusFailed;
    if (ImageStatus != kStatusGoingOn) {
        XmemFree(TrueColourHandle);
        return;
    }

    ChooseBackground(png, request);
    const bool gray = png.facts.colourType == kPngGray || png.facts.colourType == kPngGrayAlpha;
    if (pixelBytes == kPngRgbaBytes) {
        ProgressBox(kProgressClear);
        ProgressSetup(request, context.height);
        png.stagingRow = 0;
        ReduceTrueColour(context, TrueColourSource{RewindStaging, ReadStagedRgb}, kColourCountRow);
    } else if (gray) {
        ImageHeader.palette = GrayRampPalette;
        KeepFileGrayRamp();
        if (pixelBytes == kPngGrayAlphaBytes) {
            ProgressBox(kProgressClear);
            ProgressSetup(request, context.height);
            GrayRowsOverBackground(context, png);
        }
    } else {
        PaletteOverBackground(png);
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
