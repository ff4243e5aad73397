// The GEM IMG reader. The 16-byte header (big-endian words) must begin with version 1, a
// header of 8 words and one plane. Each scanline is made of records until it holds at
// least its bytes: solid runs of black or white bytes, pattern runs, bit strings, and at
// the start of a line a vertical replication record that stores the next line on several
// rows. File bits are 1 = black; the store holds them complemented. A file that ends early
// shows the rows it holds, the rest of the picture white.
#include "readers/gem_img.h"

#include <cstdint>
#include <cstring>

#include "core/process_state.h"
#include "display/display_modes.h"
#include "readers/reader_frame.h"

namespace {

constexpr int kHeaderBytes = 16;
constexpr uint8_t kSignature[6] = {0x00, 0x01, 0x00, 0x08, 0x00, 0x01};

struct GemImgRead {
    uint16_t patternLength = 0;
    uint16_t pixelWidth = 0;
    uint16_t pixelHeight = 0;
};

// The pattern of a pattern run (its length is a 16-bit header field).
uint8_t Pattern[65536];

GemImgRead Img;

GemImgRead& Read(ReaderContext& context) { return *static_cast<GemImgRead*>(context.format); }

void OpenFailed(ReaderContext& context) { ReportFailure(context.request, 24, 10, "Invalid IMG format1"); }

bool ReadHeader(ReaderContext& context)
{
    GemImgRead& img = Read(context);
    uint8_t bytes[kHeaderBytes];
    if (!ReadExact(context.file, bytes, sizeof bytes)) return false;
    if (std::memcmp(bytes, kSignature, sizeof kSignature) != 0) return false;
    img.patternLength = GetBe16(bytes + 6);
    img.pixelWidth = GetBe16(bytes + 8);
    img.pixelHeight = GetBe16(bytes + 10);
    context.width = GetBe16(bytes + 12);
    context.height = GetBe16(bytes + 14);
    context.lineBytes = static_cast<uint16_t>((context.width + 7) / 8);
    context.colourCode = 2;
    // The frame's own mode choice reports a missing mode; this reader does not.
    context.chooseMode = false;
    return true;
}

void PanelFacts(ReaderContext& context)
{
    const GemImgRead& img = Read(context);
    PanelFact(4, "%9sFile name: %s", "", context.request.fileName);
    PanelFact(5, "%6sPattern Size: %u", "", img.patternLength);
    PanelFact(6, "%7sPixel Width: %u", "", img.pixelWidth);
    PanelFact(7, "%6sPixel Height: %u", "", img.pixelHeight);
    PanelFact(8, "%7sImage Width: %u", "", context.width);
    PanelFact(9, "%6sImage Height: %u", "", context.height);
    PanelFact(10, "%12sColors: Black & White", "");
}

// An empty picture has nothing to show; the mode is then chosen without reporting a
// missing one.
bool CheckLimits(ReaderContext& context)
{
    if (context.width == 0 || context.height == 0) return false;
    const ViewRequest& request = context.request;
    ImageHeader.colourView = 1;
    if (!request.arrayMode) FindVesaMode(context.width, context.height, kPackedPixelModel, 8);
    if (request.imageCount == 1 && !request.arrayMode && !request.graphicsModeActive) {
        SelectVesaMode(context.width, context.height);
        if (ViewOutcome == 27 || ViewOutcome == 1) {
            ImageStatus = kStatusCancelled;
            return false;
        }
    }
    return true;
}

// One scanline into `line`: records until at least `lineBytes` bytes are produced; bytes
// beyond the line are dropped. `repeat` receives the rows a replication record asks for
// (1 without one). Returns the bytes produced; when the file ends inside the line, `ended`
// is set and the bytes not reached are white.
int64_t DecodeScanline(ByteReader& file, const GemImgRead& img, uint8_t* line, int lineBytes, int& repeat, bool& ended)
{
    int64_t produced = 0;
    repeat = 1;
    // Bytes past the line are only counted: a hostile run cannot write beyond it, nor
    // keep the decoder busy byte by byte.
    auto put = [&](uint8_t value, int64_t count) {
        for (; count > 0 && produced < lineBytes; --count) line[produced++] = value;
        produced += count;
    };
    auto end = [&]() {
        ended = true;
        if (produced < lineBytes) std::memset(line + produced, 0xFF, static_cast<size_t>(lineBytes - produced));
        return produced;
    };
    while (produced < lineBytes) {
        int code = ReadByte(file);
        if (code < 0) return end();
        if (code == 0x00) {
            int count = ReadByte(file);
            if (count < 0) return end();
            int length = img.patternLength;
            if (count == 0 && produced == 0) {
                // 00h 00h FFh n at a line's start: the next scanline is stored n times.
                int marker = ReadByte(file);
                if (marker < 0) return end();
                if (marker == 0xFF) {
                    int times = ReadByte(file);
                    if (times < 0) return end();
                    repeat = times > 0 ? times : 1;
                    continue;
                }
                // Otherwise a pattern run of no repeats whose pattern began with that byte.
                if (length > 0) --length;
            }
            if (length > 0 && !ReadExact(file, Pattern, static_cast<size_t>(length))) return end();
            if (count == 0 || length == 0) continue;
            int r = 0;
            for (; r < count && produced < lineBytes; ++r)
                for (int k = 0; k < length; ++k) put(static_cast<uint8_t>(~Pattern[k]), 1);
            // The repeats beyond the line are counted, not written.
            produced += static_cast<int64_t>(count - r) * length;
        } else if (code == 0x80) {
            int count = ReadByte(file);
            if (count < 0) return end();
            for (int k = 0; k < count; ++k) {
                int byte = ReadByte(file);
                if (byte < 0) return end();
                put(static_cast<uint8_t>(~byte), 1);
            }
        } else if (code & 0x80) {
            put(0x00, code & 0x7F);
        } else {
            put(0xFF, code);
        }
    }
    return produced;
}

void DecodeImage(ReaderContext& context)
{
    if (context.request.imageAlreadyStored) return;
    const GemImgRead& img = Read(context);
    const int lineBytes = context.lineBytes;
    int64_t lastLength = 0;
    bool ended = false;
    int row = 0;
    while (row < context.height && !ended && ImageStatus == kStatusGoingOn) {
        int repeat = 1;
        lastLength = DecodeScanline(context.file, img, context.line, lineBytes, repeat, ended);
        for (int k = 0; k < repeat && row < context.height; ++k, ++row)
            if (!FramePutSourceLine(context, context.line, row, lineBytes)) return;
    }
    if (ended) {
        // The rows the file does not hold are white.
        std::memset(context.line, 0xFF, static_cast<size_t>(lineBytes));
        for (; row < context.height; ++row)
            if (!FramePutSourceLine(context, context.line, row, lineBytes)) return;
        return;
    }
    // A picture whose last line overran its bytes is not shown.
    if (ImageStatus == kStatusGoingOn && lastLength != lineBytes) ImageStatus = kStatusFailed;
}

ReaderFormat GemImgFormat()
{
    ReaderFormat format;
    format.openFailed = OpenFailed;
    format.readHeader = ReadHeader;
    format.invalidMessage = "Invalid IMG format";
    format.panelBottomRow = 12;
    format.panelFacts = PanelFacts;
    format.checkLimits = CheckLimits;
    format.decodeImage = DecodeImage;
    return format;
}

}  // namespace

void ReadGemImg(const ViewRequest& request)
{
    Img = GemImgRead{};
    ReaderFormat format = GemImgFormat();
    // A header cut short has a message of its own.
    ByteReader probe;
    if (ByteReaderOpen(probe, request.fileName)) {
        uint8_t bytes[kHeaderBytes];
        if (!ReadExact(probe, bytes, sizeof bytes)) format.invalidMessage = "ERROR reading IMG file";
        ByteReaderClose(probe);
    }
    ReadWithFrame(request, format, &Img);
}

bool StoreGemImg(const ViewRequest& request)
{
    Img = GemImgRead{};
    const ReaderFormat format = GemImgFormat();
    ReaderContext context(request);
    context.format = &Img;
    if (!ByteReaderOpen(context.file, request.fileName) || !format.readHeader(context)) return false;
    if (context.width == 0 || context.height == 0 || !FrameOpenStore(request, context.height, context.lineBytes))
        return false;
    ImageHeader.width = context.width;
    ImageHeader.height = context.height;
    ImageHeader.lineBytes = context.lineBytes;
    ImageStatus = kStatusGoingOn;
    ProgressSetup(request, context.height);
    format.decodeImage(context);
    return ImageStatus == kStatusGoingOn;
}
