// The GIF reader. One pass over the file places every image at its position on the logical
// screen in the line store, shows it (the first through the colour viewer, which sets the
// mode, the later ones by redrawing from the store), and at the end hands the finished
// picture to the colour viewer's key loop.
//
// The store is as wide as the logical screen or the first image, whichever is wider (at
// most 1280 bytes), and as high as the higher of the two; every image and every text grid
// is clipped to it, so a descriptor that lies partly or wholly outside never writes
// outside the store.
#include "readers/gif.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "display/xmem_store.h"
#include "platform/bgi.h"
#include "platform/builtin_forms.h"
#include "readers/gif_lzw.h"
#include "readers/gif_read.h"
#include "readers/picture_capture.h"
#include "readers/reader_frame.h"
#include "ui/input.h"
#include "ui/text_ui.h"

namespace gif {

GifRead Gif;

int16_t& Store() { return FrameStore(*Gif.request); }
bool Logo() { return LogoShowing != 0; }
bool Drawing() { return !Gif.request->arrayMode && !Gif.request->storeOnly; }

StoreRect ClipToStore(int left, int top, int width, int height)
{
    StoreRect r;
    r.x = left;
    r.y = top;
    r.width = left >= Gif.fullWidth ? 0 : std::min(width, Gif.fullWidth - left);
    r.height = top >= Gif.fullHeight ? 0 : std::min(height, Gif.fullHeight - top);
    return r;
}

namespace {

uint8_t SampledSpan[kMaxLineBytes + 4];

// The first pixel of the span that is a sample (i0), how many of its pixels are, and the
// store column of the first.
struct Samples {
    int first = 0, count = 0, storeX = 0;
};
Samples SamplesOf(int x, int count)
{
    const int k = Gif.reduction;
    Samples s;
    s.first = (k - x % k) % k;
    s.count = s.first < count ? (count - s.first + k - 1) / k : 0;
    s.storeX = (x + s.first) / k;
    return s;
}

int CeilDiv(int a, int b) { return (a + b - 1) / b; }

}  // namespace

StoreRect StoredRect(const StoreRect& rect)
{
    const int k = Gif.reduction;
    if (k == 1) return rect;
    StoreRect r;
    r.x = CeilDiv(rect.x, k);
    r.y = CeilDiv(rect.y, k);
    r.width = CeilDiv(rect.x + rect.width, k) - r.x;
    r.height = CeilDiv(rect.y + rect.height, k) - r.y;
    return r;
}

void WriteSpan(const uint8_t* pixels, int row, int x, int count)
{
    const int k = Gif.reduction;
    if (k == 1) {
        StoreWriteSpan(pixels, Store(), Gif.storeWidth, row, x, count);
        return;
    }
    if (row % k != 0) return;
    const Samples s = SamplesOf(x, count);
    const int n = std::min(s.count, kMaxLineBytes);
    for (int j = 0; j < n; ++j) SampledSpan[j] = pixels[s.first + j * k];
    StoreWriteSpan(SampledSpan, Store(), Gif.storeWidth, row / k, s.storeX, n);
}

void ReadSpan(uint8_t* out, int row, int x, int count)
{
    const int k = Gif.reduction;
    if (k == 1) {
        StoreReadSpan(out, Store(), Gif.storeWidth, row, x, count);
        return;
    }
    // Only the samples are ever written back: only they need what lies under them.
    if (row % k != 0) return;
    const Samples s = SamplesOf(x, count);
    const int n = std::min(s.count, kMaxLineBytes);
    StoreReadSpan(SampledSpan, Store(), Gif.storeWidth, row / k, s.storeX, n);
    for (int j = 0; j < n; ++j) out[s.first + j * k] = SampledSpan[j];
}

// Skips data sub-blocks up to and including the terminator (or the end of the file).
void SkipSubBlocks(ByteReader& file)
{
    for (;;) {
        int count = ReadByte(file);
        if (count <= 0) return;
        if (SkipBytes(file, static_cast<size_t>(count)) < static_cast<size_t>(count)) return;
    }
}

void AllocationFailed()
{
    // The logo never says anything: the program just starts without it.
    if (Logo())
        LogoFailed = 1;
    else
        ReportAllocationFailure(*Gif.request);
}

}  // namespace gif

using namespace gif;

namespace {

LzwDecoder Decoder;

constexpr int kHeaderBytes = 13;
constexpr int kDescriptorBytes = 9;
constexpr uint8_t kImageIntroducer = 0x2C, kExtensionIntroducer = 0x21, kIgnoredIntroducer = 0x00;
constexpr uint8_t kGraphicControlLabel = 0xF9, kPlainTextLabel = 0x01, kCommentLabel = 0xFE,
                  kApplicationLabel = 0xFF;

// ---- Messages ----

void SetLogoFailed()
{
    if (Logo()) LogoFailed = 1;
}

void InvalidFormat()
{
    SetLogoFailed();
    ReportFailure(*Gif.request, 24, 15, "Invalid GIF format");
}

// ---- The header scan ----

// Reads the header and the first image descriptor, walking the blocks in between (an
// extension may well hold a 2Ch byte, so the scan does not just look for one). False when
// the file is not a GIF file.
bool ScanHeader(ByteReader& file, GifScan& scan)
{
    uint8_t header[kHeaderBytes];
    if (!ReadExact(file, header, sizeof header) || std::memcmp(header, "GIF8", 4) != 0) return false;
    std::memcpy(scan.version, header, 6);
    scan.screenWidth = GetLe16(header + 6);
    scan.screenHeight = GetLe16(header + 8);
    scan.flags = header[10];
    scan.background = header[11];
    if (scan.flags & 0x80) {
        scan.globalColours = 2 << (scan.flags & 7);
        SkipBytes(file, static_cast<size_t>(3 * scan.globalColours));
    }
    for (;;) {
        int introducer = ReadByte(file);
        if (introducer == kImageIntroducer) break;
        if (introducer == kExtensionIntroducer) {
            if (ReadByte(file) < 0) return true;
            SkipSubBlocks(file);
        } else if (introducer != kIgnoredIntroducer) {
            return true;   // no image: the image facts stay 0
        }
    }
    uint8_t descriptor[kDescriptorBytes];
    if (!ReadExact(file, descriptor, sizeof descriptor)) return true;
    scan.imageWidth = GetLe16(descriptor + 4);
    scan.imageHeight = GetLe16(descriptor + 6);
    scan.interlaced = (descriptor[8] & 0x40) != 0;
    return true;
}

void ShowPanel(const GifScan& scan)
{
    DrawPanelFrame(13, Gif.request->fileName);
    PanelFact(4, "%9sFile name: %s", "", Gif.request->fileName);
    PanelFact(5, "%7sGIF version: %s", "", scan.version);
    PanelFact(6, "%6sScreen Width: %u", "", scan.screenWidth);
    PanelFact(7, "%5sScreen Height: %u", "", scan.screenHeight);
    PanelFact(8, "%7sImage Width: %u", "", scan.imageWidth);
    PanelFact(9, "%6sImage Height: %u", "", scan.imageHeight);
    PanelFact(10, "%4sMaximum Colors: %u", "", static_cast<unsigned>(scan.globalColours));
    PanelFact(11, "%8sInterlaced: %s", "", scan.interlaced ? "Y" : "N");
}

// ---- Images ----

// Pixel values of an image into the merged palette: its own local table where that was
// placed, the global table otherwise, and the nearest colours already in the palette for
// a local table that found no room.
uint8_t PixelMap[256];

void MapIdentity()
{
    for (int p = 0; p < 256; ++p) PixelMap[p] = static_cast<uint8_t>(p);
}

void MapToNearest(const uint8_t (*colours)[3], int count)
{
    for (int p = 0; p < 256; ++p) {
        const uint8_t* want = colours[p < count ? p : 0];
        int best = 0;
        long bestDistance = -1;
        for (int e = 0; e < Gif.paletteUsed; ++e) {
            const uint8_t* have = ImageHeader.palette.rgb[e];
            long d = 0;
            for (int c = 0; c < 3; ++c) d += (want[c] - have[c]) * (want[c] - have[c]);
            if (bestDistance < 0 || d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
        PixelMap[p] = static_cast<uint8_t>(best);
    }
}

// Reads the local colour table of `count` entries and decides the pixel map.
int PlaceLocalTable(int count)
{
    uint8_t table[256][3], full[256][3];
    if (!ReadExact(*Gif.file, table, static_cast<size_t>(3 * count))) return kGifBadRead;
    std::memcpy(full, table, static_cast<size_t>(3 * count));
    for (int e = 0; e < count; ++e)
        for (int c = 0; c < 3; ++c) table[e][c] = Dac6From8(table[e][c]);
    // The merged palette takes a table while it stays below 256 entries; the first table
    // of a file without a global one always has room, even with 256 entries.
    if (Gif.paletteUsed + count < 256 || Gif.paletteUsed == 0) {
        std::memcpy(ImageHeader.palette.rgb[Gif.paletteUsed], table, static_cast<size_t>(3 * count));
        for (int e = 0; e < count && Gif.paletteUsed + e < 256; ++e)
            KeepFileColour(Gif.paletteUsed + e, full[e][0], full[e][1], full[e][2]);
        for (int p = 0; p < 256; ++p) PixelMap[p] = static_cast<uint8_t>(Gif.paletteUsed + p);
        Gif.paletteUsed += count;
        if (GifPhase > kGifFirstImage && Drawing()) {
            WorkingPalette = ImageHeader.palette;
            LoadPalette(WorkingPalette);
        }
    } else {
        MapToNearest(table, count);
    }
    return kGifOk;
}

// The row of the image that its n-th line goes to: in file order, or in the four passes of
// an interlaced image (every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd
// from 1). Passes that start below a short image are passed over.
struct RowWalk {
    bool interlaced = false;
    int height = 0;
    int row = 0;
    int pass = 0;
};

constexpr int kPassStep[4] = {8, 8, 4, 2};
constexpr int kPassStart[4] = {0, 4, 2, 1};

void NextRow(RowWalk& walk)
{
    if (!walk.interlaced) {
        ++walk.row;
        return;
    }
    walk.row += kPassStep[walk.pass];
    while (walk.row >= walk.height && walk.pass < 3) {
        ++walk.pass;
        walk.row = kPassStart[walk.pass];
    }
}

// The logo's pixels as decoded when the build made the program, if its image data are the
// same bytes (the file is then left after them, as decoding leaves it); otherwise nullptr,
// and the file is where it was.
const uint8_t* KnownPixels(int width, int height, int codeSize)
{
    ByteReader& file = *Gif.file;
    const uint64_t start = TellOffset(file);
    uint64_t key = 0;
    if (KeyOfImageData(file, width, height, codeSize, key)) {
        const BuiltinForm* form = FindBuiltinForm(kGifImageForm, key);
        if (form && form->size == static_cast<size_t>(width) * static_cast<size_t>(height)) return form->bytes;
    }
    SeekTo(file, start);
    return nullptr;
}

int DecodeImage(int left, int top, int width, int height, bool interlaced, int codeSize)
{
    // The logo is shown at every start: the copy of its pixels built into the program
    // spares decoding it again.
    const uint8_t* known = Logo() ? KnownPixels(width, height, codeSize) : nullptr;
    int result = known ? kGifOk : LzwStart(Decoder, *Gif.file, codeSize);
    if (result) return result;
    std::unique_ptr<uint8_t[]> line(new (std::nothrow) uint8_t[static_cast<size_t>(width) + 4]);
    std::unique_ptr<uint8_t[]> under(new (std::nothrow) uint8_t[static_cast<size_t>(width) + 4]);
    if (!line || !under) return kGifMemoryError;

    StoreRect clip = ClipToStore(left, top, width, height);
    RowWalk walk{interlaced, height, 0, 0};
    // Most pictures keep their own colour numbers: their lines go to the store as decoded.
    bool identity = true;
    for (int p = 0; p < 256 && identity; ++p) identity = PixelMap[p] == p;
    for (int n = 0; n < height; ++n, NextRow(walk)) {
        if (known) {
            std::memcpy(line.get(), known + static_cast<size_t>(n) * static_cast<size_t>(width), static_cast<size_t>(width));
        } else {
            result = LzwReadLine(Decoder, line.get(), static_cast<size_t>(width));
            if (result == kLzwEndedEarly) return kGifOk;
            if (result) return result;
        }
        ProgressBox(kProgressStep);

        int row = top + walk.row;
        bool stored = walk.row < clip.height && clip.width > 0;
        if (stored && Gif.control.transparent) {
            ReadSpan(under.get(), row, clip.x, clip.width);
            for (int x = 0; x < clip.width; ++x)
                under[x] = line[x] == Gif.control.transparentIndex ? under[x] : PixelMap[line[x]];
        } else if (stored && !identity) {
            for (int x = 0; x < clip.width; ++x) under[x] = PixelMap[line[x]];
        }
        if (AbortRequested()) {
            ImageStatus = kStatusCancelled;
            return kGifOk;
        }
        if (stored) WriteSpan(identity && !Gif.control.transparent ? line.get() : under.get(), row, clip.x, clip.width);
        if (ImageStatus != kStatusGoingOn) return kGifOk;
    }
    return known ? kGifOk : LzwFinish(Decoder);
}

int HandleImage()
{
    if (GifPhase == kGifIdle) GifPhase = kGifFirstImage;
    uint8_t descriptor[kDescriptorBytes];
    if (!ReadExact(*Gif.file, descriptor, sizeof descriptor)) return kGifBadRead;
    int left = GetLe16(descriptor), top = GetLe16(descriptor + 2);
    int width = GetLe16(descriptor + 4), height = GetLe16(descriptor + 6);
    uint8_t flags = descriptor[8];

    if (Gif.request->imageAlreadyStored) {
        SetHeaderFacts();
        FrameShow(*Gif.request);
        Gif.pictureShown = true;
        Gif.stopped = true;
        return kGifOk;
    }

    MapIdentity();
    if (flags & 0x80) {
        int result = PlaceLocalTable(2 << (flags & 7));
        if (result) return result;
    }
    int codeSize = ReadByte(*Gif.file);
    if (codeSize < 0) return kGifBadFile;

    ApplyPendingDisposal();
    StoreRect rect = ClipToStore(left, top, width, height);
    if (ImageStatus != kStatusGoingOn || !PrepareDisposal(rect)) {
        Gif.stopped = true;
        return kGifOk;
    }

    ProgressQuietBusy = GifPhase > kGifFirstImage;
    int result = DecodeImage(left, top, width, height, (flags & 0x40) != 0, codeSize);
    ProgressQuietBusy = false;
    if (ImageStatus != kStatusGoingOn) {
        Gif.stopped = true;
        return kGifOk;
    }
    Gif.imageDecoded = true;
    SetHeaderFacts();
    ShowPicture();
    WaitAsAsked();

    Gif.control = {};
    GifPhase = kGifLaterImage;
    Gif.pictureShown = true;
    // A conversion takes the first image as it stands on the logical screen.
    if (PictureCapture.firstImageOnly) Gif.stopped = true;
    return result;
}

// ---- Extensions ----

int HandleExtension()
{
    int label = ReadByte(*Gif.file);
    if (label < 0) return kGifOk;
    switch (label) {
    case kGraphicControlLabel: {
        int size = ReadByte(*Gif.file);
        uint8_t block[255] = {};
        if (size > 0 && ReadExact(*Gif.file, block, static_cast<size_t>(size)) && size >= 4) {
            Gif.control.transparent = (block[0] & 1) != 0;
            Gif.control.wait = (block[0] & 2) != 0;
            Gif.control.disposal = (block[0] >> 2) & 7;
            Gif.control.delay = GetLe16(block + 1);
            Gif.control.transparentIndex = block[3];
        }
        if (size > 0) SkipSubBlocks(*Gif.file);
        return kGifOk;
    }
    case kPlainTextLabel:
        return HandlePlainText();
    default:
        // Comments, application data and extensions of unknown kinds: every sub-block up to
        // the terminator is passed over, however many there are.
        SkipSubBlocks(*Gif.file);
        return kGifOk;
    }
}

// ---- The decoding pass ----

int DecodeFile()
{
    ByteReader& file = *Gif.file;
    if (!SeekTo(file, 0)) return kGifBadFile;
    uint8_t header[kHeaderBytes];
    if (!ReadExact(file, header, sizeof header) || std::memcmp(header, "GIF", 3) != 0) return kGifBadFile;
    Gif.paletteUsed = 0;
    Gif.pictureShown = Gif.textShown = Gif.imageDecoded = Gif.stopped = false;
    Gif.control = {};
    Gif.pending = {};
    ImageHeader.palette = ScreenPalette{};
    if (header[10] & 0x80) {
        int count = 2 << (header[10] & 7);
        if (!ReadExact(file, ImageHeader.palette.rgb, static_cast<size_t>(3 * count))) return kGifBadRead;
        uint8_t full[256][3];
        std::memcpy(full, ImageHeader.palette.rgb, static_cast<size_t>(3 * count));
        for (int e = 0; e < count; ++e) {
            for (int c = 0; c < 3; ++c) ImageHeader.palette.rgb[e][c] = Dac6From8(ImageHeader.palette.rgb[e][c]);
            KeepFileColour(e, full[e][0], full[e][1], full[e][2]);
        }
        Gif.paletteUsed = count;
    }

    int result = kGifOk;
    while (result == kGifOk && !Gif.stopped && ImageStatus == kStatusGoingOn) {
        int introducer = ReadByte(file);
        if (introducer == kImageIntroducer)
            result = HandleImage();
        else if (introducer == kExtensionIntroducer)
            result = HandleExtension();
        else if (introducer != kIgnoredIntroducer)
            break;
    }
    // A rectangle kept for the next image that never came is not needed any more.
    Gif.pending = {};
    XmemFree(ScratchHandle);
    return result;
}

// The end of the file: the finished picture goes to the viewer's key loop, or the failure
// is reported.
void FinishFile(int result)
{
    const ViewRequest& request = *Gif.request;
    if (result == kGifOk) {
        bool nothingShown = !Gif.pictureShown && !Gif.textShown;
        if (nothingShown && ImageStatus != kStatusGoingOn) {
            // Cancelled, or a store failure already reported: nothing more to say.
        } else if (nothingShown && SingleView(request) && !request.indexPageOpen) {
            ShowErrorBox(24, 10, "ERROR reading GIF file");
        } else {
            SetHeaderFacts();
            GifPhase = kGifFinished;
            EnableDefaultPaletteLoading();
            if (BgiActive()) {
                BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
                BgiSetTextJustify(kLeftText, kTopText);
            }
            if (ImageStatus == kStatusGoingOn) {
                ByteReaderClose(*Gif.file);
                FrameShow(request);
            }
        }
        GifPhase = kGifIdle;
        if (!Gif.pictureShown && !Gif.textShown) SetLogoFailed();
    } else {
        GifPhase = kGifIdle;
        SetLogoFailed();
        char message[40];
        std::snprintf(message, sizeof message, "ERROR %d reading GIF file ", result);
        ReportFailure(request, 24, 15, message);
    }
}

}  // namespace

void ReadGif(const ViewRequest& request)
{
    Gif = GifRead{};
    Gif.request = &request;
    ImageHeader.kind = ImageKind::Gif;
    FrameStart();

    ByteReader file;
    Gif.file = &file;
    if (!ByteReaderOpen(file, request.fileName) || !ScanHeader(file, Gif.scan)) {
        InvalidFormat();
        return;
    }
    const GifScan& scan = Gif.scan;
    if (PanelWanted(request)) ShowPanel(scan);
    RecordSummary(request.imageNumber, scan.imageWidth, scan.imageHeight, static_cast<uint16_t>(scan.globalColours));

    // An image wider than the logical screen widens the store, up to the longest row any
    // store may have; what lies beyond is clipped.
    Gif.storeWidth = std::min<int>(std::max(scan.screenWidth, scan.imageWidth), kMaxLineBytes);
    Gif.storeHeight = std::max(scan.screenHeight, scan.imageHeight);
    Gif.fullWidth = Gif.storeWidth;
    Gif.fullHeight = Gif.storeHeight;
    // A screen wider than a stored line, or higher than the store holds, is kept sampled.
    if (scan.screenWidth > kMaxLineBytes || !StoreHolds(Gif.storeHeight, Gif.storeWidth)) {
        Gif.fullWidth = std::max(scan.screenWidth, scan.imageWidth);
        Gif.reduction = ReductionFactor(Gif.fullWidth, Gif.fullHeight, false);
        if (Gif.reduction == 0) {
            SetLogoFailed();
            ReportWidthLimit(request);
            return;
        }
        Gif.storeWidth = (Gif.fullWidth + Gif.reduction - 1) / Gif.reduction;
        Gif.storeHeight = (Gif.fullHeight + Gif.reduction - 1) / Gif.reduction;
        PanelReduction(request, 13, Gif.reduction);
    }
    if (!FrameChooseMode(request, Gif.storeWidth, Gif.storeHeight)) {
        SetLogoFailed();
        return;
    }
    if (!request.imageAlreadyStored) {
        int64_t size = static_cast<int64_t>(Gif.storeHeight) * XmemEven(Gif.storeWidth);
        int16_t& store = Store();
        if (request.useAlternateStore) ImageHandle = kNoBlock;
        if (size > INT32_MAX || XmemOpen(static_cast<int32_t>(size), &store) != 1) {
            store = kNoBlock;
            AllocationFailed();
            return;
        }
        BackgroundIndex = scan.background;
        XmemClear(Gif.storeWidth, Gif.storeHeight, store);
    }

    SetHeaderFacts();
    ProgressSetup(request, Gif.fullHeight);
    EnableDefaultPaletteLoading();
    ProgressBox(kProgressDraw);

    FinishFile(DecodeFile());

    ByteReaderClose(file);
    BackgroundIndex = 0;
    FrameRelease();
}
