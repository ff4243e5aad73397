// The PNG writer: the screen as an 8-bit indexed PNG with the 256-entry palette
// (c x 255 / 63), or, when the area shows no more than two colours (a two-colour picture
// on the screen), as a 1-bit PNG of those two; and a two-colour picture of the
// line store as a 1-bit PNG. Rows are deflated without a filter (the filter that suits
// indexed pixels) into IDAT chunks of up to 32 KB.
#include <cstring>
#include <memory>

#include <zlib.h>

#include "writers/save_dialogue.h"
#include "writers/screen_files.h"
#include "writers/screen_pixels.h"
#include "writers/screen_writers.h"
#include "writers/store_writers.h"
#include "display/xmem_store.h"

char PngFileName[kSaveNameBytes];

namespace {

constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr size_t kIdatBytes = 32768;
constexpr uint8_t kIndexedColour = 3;
// zlib's level 5 rather than its default 6: on a dithered photograph of 256 colours the
// file is 1.7 % larger and written in little more than half the time (level 6 spends it
// on the lazy search for longer matches, which such pixels rarely give).
constexpr int kDeflateLevel = 5;

// 6-bit components to 8 bits: 63 becomes 255, 32 becomes 129.
uint8_t Full(uint8_t component) { return static_cast<uint8_t>(component * 255 / 63); }

bool PutBe32(ByteSink& sink, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    return SinkWrite(sink, bytes, sizeof bytes);
}

bool PutChunk(ByteSink& sink, const char* type, const uint8_t* data, size_t length)
{
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
    if (length) crc = crc32(crc, data, static_cast<uInt>(length));
    PutBe32(sink, static_cast<uint32_t>(length));
    SinkWrite(sink, type, 4);
    if (length) SinkWrite(sink, data, length);
    return PutBe32(sink, static_cast<uint32_t>(crc));
}

// The deflate stream of the rows, handed out as IDAT chunks as its output fills.
struct IdatStream {
    z_stream zip{};
    bool started = false;
    uint8_t out[kIdatBytes];

    ~IdatStream()
    {
        if (started) deflateEnd(&zip);
    }
};

bool Start(IdatStream& stream)
{
    stream.started = deflateInit(&stream.zip, kDeflateLevel) == Z_OK;
    stream.zip.next_out = stream.out;
    stream.zip.avail_out = kIdatBytes;
    return stream.started;
}

// Deflates `length` bytes (nothing with `finish`, which ends the stream); full outputs
// become IDAT chunks. False when a write failed or zlib gave up.
bool Feed(IdatStream& stream, ByteSink& sink, const uint8_t* bytes, size_t length, bool finish)
{
    z_stream& zip = stream.zip;
    zip.next_in = const_cast<Bytef*>(bytes);
    zip.avail_in = static_cast<uInt>(length);
    for (;;) {
        const int result = deflate(&zip, finish ? Z_FINISH : Z_NO_FLUSH);
        if (result == Z_STREAM_ERROR) return false;
        const bool full = zip.avail_out == 0;
        if (full || (finish && result == Z_STREAM_END)) {
            const size_t used = kIdatBytes - zip.avail_out;
            if (used && !PutChunk(sink, "IDAT", stream.out, used)) return false;
            zip.next_out = stream.out;
            zip.avail_out = kIdatBytes;
        }
        if (finish ? result == Z_STREAM_END : zip.avail_in == 0 && !full) return true;
    }
}

bool SameColour(const ScreenPalette& palette, int a, int b) { return std::memcmp(palette.rgb[a], palette.rgb[b], 3) == 0; }

// Whether the area shows no more than two colours. A two-colour picture is drawn with
// several entries of one colour (its white pixels keep their bit's value), so colours are
// counted, not entries. Then `entries` holds the lowest entry of each colour, the colour
// of the lower first, and `bit` gives each entry its bit in the file.
bool TwoColours(const ScreenRect& area, const ScreenPalette& palette, uint8_t entries[2], uint8_t bit[256])
{
    const int width = area.right - area.left + 1;
    bool seen[256] = {};
    for (int y = area.top; y <= area.bottom; ++y) {
        ReadScreenSpan(y, area.left, 0, width);
        for (int x = 0; x < width; ++x) seen[RowBuffer[x]] = true;
    }
    int count = 0;
    for (int i = 0; i < 256; ++i) {
        if (!seen[i]) continue;
        if (count > 0 && SameColour(palette, i, entries[0])) {
            bit[i] = 0;
        } else if (count > 1 && SameColour(palette, i, entries[1])) {
            bit[i] = 1;
        } else if (count == 2) {
            return false;
        } else {
            entries[count] = static_cast<uint8_t>(i);
            bit[i] = static_cast<uint8_t>(count++);
        }
    }
    if (count == 1) entries[1] = entries[0];
    return true;
}

bool WriteSignatureAndHeader(ByteSink& sink, int width, int height, int bits)
{
    SinkWrite(sink, kSignature, sizeof kSignature);
    uint8_t header[13] = {};
    for (int i = 0; i < 4; ++i) {
        header[i] = static_cast<uint8_t>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        header[4 + i] = static_cast<uint8_t>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    header[8] = static_cast<uint8_t>(bits);
    header[9] = kIndexedColour;   // compression, filter method and interlace stay 0
    return PutChunk(sink, "IHDR", header, sizeof header);
}

bool WriteHead(ByteSink& sink, int width, int height, int bits, const ScreenPalette& palette, const uint8_t* entries)
{
    WriteSignatureAndHeader(sink, width, height, bits);
    uint8_t table[256 * 3];
    const int count = entries ? 2 : 256;
    for (int i = 0; i < count; ++i) {
        const uint8_t* colour = palette.rgb[entries ? entries[i & 1] : i];
        for (int c = 0; c < 3; ++c) table[3 * i + c] = Full(colour[c]);
    }
    return PutChunk(sink, "PLTE", table, static_cast<size_t>(3 * count));
}

int WriteForDialogue(ByteSink& sink, const ScreenSaveJob& job)
{
    if (WritePngFile(sink, job.area, *job.palette)) return 0;
    if (!sink.failed) StripError("Not enough memory for buffer");
    return 1;
}

}  // namespace

bool WritePngFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette)
{
    if (!SavableArea(area)) return false;
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    uint8_t entries[2] = {}, bit[256] = {};
    const bool oneBit = TwoColours(area, palette, entries, bit);
    if (!WriteHead(sink, width, height, oneBit ? 1 : 8, palette, oneBit ? entries : nullptr)) return false;
    // The stream and the pixel source hold whole rows: kept off the stack.
    std::unique_ptr<IdatStream> stream = std::make_unique<IdatStream>();
    if (!Start(*stream)) return false;
    std::unique_ptr<ScreenPixelSource> source = std::make_unique<ScreenPixelSource>();
    StartScreenPixels(*source, area);
    uint8_t row[1 + kMaxRowBytes];
    for (int y = 0; y < height; ++y) {
        const uint8_t* pixels = nullptr;
        const int count = NextScreenPixelSpan(*source, &pixels);
        if (count != width) return false;
        row[0] = 0;   // no filter
        size_t length = 1 + static_cast<size_t>(width);
        if (oneBit) {
            std::memset(row + 1, 0, static_cast<size_t>(width + 7) / 8);
            for (int x = 0; x < width; ++x)
                if (bit[pixels[x]]) row[1 + x / 8] = static_cast<uint8_t>(row[1 + x / 8] | 0x80 >> (x % 8));
            length = 1 + static_cast<size_t>(width + 7) / 8;
        } else {
            std::memcpy(row + 1, pixels, static_cast<size_t>(width));
        }
        if (!Feed(*stream, sink, row, length, false)) return false;
    }
    if (!Feed(*stream, sink, nullptr, 0, true)) return false;
    return PutChunk(sink, "IEND", nullptr, 0);
}

bool WriteStorePng(ByteSink& sink, int16_t& store, int width, int height, int lineBytes, bool reverse,
                   void (*everyHundred)(int row))
{
    if (width <= 0 || height <= 0 || lineBytes < (width + 7) / 8 || lineBytes > kMaxRowBytes) return false;
    WriteSignatureAndHeader(sink, width, height, 1);
    // Store bits are 1 for white: black first, so that they go into the file as they are.
    const uint8_t table[6] = {0, 0, 0, 255, 255, 255};
    if (!PutChunk(sink, "PLTE", table, sizeof table)) return false;
    std::unique_ptr<IdatStream> stream = std::make_unique<IdatStream>();
    if (!Start(*stream)) return false;
    const int rowBytes = (width + 7) / 8;
    uint8_t row[1 + kMaxRowBytes + 4];
    for (int r = 0; r < height; ++r) {
        if (everyHundred && r % 100 == 0) everyHundred(r);
        row[0] = 0;   // no filter
        XmemGetLine(row + 1, r, lineBytes, lineBytes, 0, store);
        if (reverse)
            for (int i = 1; i <= rowBytes; ++i) row[i] = static_cast<uint8_t>(~row[i]);
        if (!Feed(*stream, sink, row, 1 + static_cast<size_t>(rowBytes), false)) return false;
    }
    if (!Feed(*stream, sink, nullptr, 0, true)) return false;
    return PutChunk(sink, "IEND", nullptr, 0);
}

int SaveScreenPng()
{
    ScreenSaveWriter writer{"PNG Filename: ", ".PNG", "Saving screen as PNG image...",
                            "ERROR closing OutPNG (%u) errno=%u", PngFileName};
    writer.writeFile = WriteForDialogue;
    return RunScreenSave(writer);
}
