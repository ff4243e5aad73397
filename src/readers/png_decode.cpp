// The libpng stage of the PNG reader: the file's chunks read through the reader's own byte
// reader, the rows transformed to one of three 8-bit layouts (png_read.h) and written into
// a store, Adam7 passes laid into the rows already stored.
//
// libpng leaves a failed read with a long jump from its error handler back to PngDecode.
// Every frame such a jump crosses (PngDecode, the row loop, the read and error callbacks)
// is plain C-style code: no object with a destructor lives in them, the state is in the
// caller's plain record and in locals set before the jump point, and libpng's structures
// are destroyed after the jump.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <png.h>
#include <zlib.h>

#include "display/xmem_store.h"
#include "readers/png_read.h"
#include "ui/input.h"

namespace {

// One row as libpng gives it: up to kMaxSourcePixels pixels of 4 bytes, with room for the
// byte an odd transfer of the store adds.
uint8_t Row[kMaxSourcePixels * kPngRgbaBytes + 8];

// Chunks the reader has no use for are not even decompressed: text, colour profiles,
// physical facts. PLTE, tRNS and bKGD are kept.
constexpr png_byte kIgnoredChunks[] = "iCCP\0zTXt\0iTXt\0tEXt\0sPLT\0hIST\0pCAL\0sCAL\0sBIT\0sRGB\0"
                                      "cHRM\0gAMA\0oFFs\0pHYs\0tIME\0eXIf";
constexpr int kIgnoredChunkCount = 16;
// Ancillary chunks kept at most, and the largest chunk libpng allocates for: a hostile
// file cannot make it hold megabytes of chunks nobody reads.
constexpr png_uint_32 kChunkCacheMax = 256;
constexpr png_alloc_size_t kChunkMallocMax = 1u << 22;

void PutBe32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// Up to `count` bytes of the stream made up from the first frame; 0 at its end or when the
// file cannot give them. Each fdAT chunk becomes the IDAT chunk of the same data, its CRC
// computed afresh; an fdAT whose own CRC is wrong gets a wrong one, so libpng refuses it.
size_t ReadFrameStream(PngDecoding& decoding, uint8_t* out, size_t count)
{
    const PngFirstFrame& frame = *decoding.frame;
    PngFrameStream& stream = decoding.stream;
    ByteReader& file = *decoding.file;
    const int chunkParts = 3 * frame.chunkCount;
    if (stream.part > chunkParts + 1) return 0;   // after IEND
    if (stream.part == 0) {
        const uint64_t left = frame.picturesStart - stream.done;
        const size_t n = static_cast<size_t>(left < count ? left : count);
        if (!SeekTo(file, stream.done) || ReadBytes(file, out, n) != n) return 0;
        stream.done += n;
        if (stream.done == frame.picturesStart) stream.part = 1, stream.done = 0;
        return n;
    }
    uint8_t literal[12];
    size_t literalLength = 0;
    if (stream.part > chunkParts) {
        PutBe32(literal, 0);
        std::memcpy(literal + 4, "IEND", 4);
        PutBe32(literal + 8, static_cast<uint32_t>(crc32(0, literal + 4, 4)));
        literalLength = 12;
    } else {
        const PngFrameChunk& chunk = frame.chunks[(stream.part - 1) / 3];
        const int step = (stream.part - 1) % 3;
        if (step == 0) {
            PutBe32(literal, chunk.length);
            std::memcpy(literal + 4, "IDAT", 4);
            literalLength = 8;
            stream.crc = static_cast<uint32_t>(crc32(0, literal + 4, 4));
            uint8_t head[8];
            std::memcpy(head, "fdAT", 4);
            PutBe32(head + 4, chunk.sequence);
            stream.fileCrc = static_cast<uint32_t>(crc32(0, head, 8));
        } else if (step == 1) {
            const uint64_t left = chunk.length - stream.done;
            const size_t n = static_cast<size_t>(left < count ? left : count);
            if (!SeekTo(file, chunk.dataOffset + stream.done) || ReadBytes(file, out, n) != n) return 0;
            stream.crc = static_cast<uint32_t>(crc32(stream.crc, out, static_cast<uInt>(n)));
            stream.fileCrc = static_cast<uint32_t>(crc32(stream.fileCrc, out, static_cast<uInt>(n)));
            stream.done += n;
            if (stream.done == chunk.length) ++stream.part, stream.done = 0;
            return n;
        } else {
            uint8_t stored[4];
            if (!SeekTo(file, chunk.dataOffset + chunk.length) || !ReadExact(file, stored, sizeof stored)) return 0;
            const bool right = GetBe32(stored) == stream.fileCrc;
            PutBe32(literal, right ? stream.crc : ~stream.crc);
            literalLength = 4;
        }
    }
    const size_t left = literalLength - static_cast<size_t>(stream.done);
    const size_t n = left < count ? left : count;
    std::memcpy(out, literal + stream.done, n);
    stream.done += n;
    if (stream.done == literalLength) {
        ++stream.part;
        stream.done = 0;
    }
    return n;
}

void ReadData(png_structp png, png_bytep out, size_t count)
{
    PngDecoding* decoding = static_cast<PngDecoding*>(png_get_io_ptr(png));
    if (!decoding->frame) {
        if (ReadBytes(*decoding->file, out, count) != count) png_error(png, "Read Error");
        return;
    }
    for (size_t done = 0; done < count;) {
        const size_t n = ReadFrameStream(*decoding, out + done, count - done);
        if (n == 0) png_error(png, "Read Error");
        done += n;
    }
}

void OnError(png_structp png, png_const_charp message)
{
    PngDecoding* decoding = static_cast<PngDecoding*>(png_get_error_ptr(png));
    std::snprintf(decoding->message, sizeof decoding->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings (an ancillary chunk with a bad CRC, a tRNS that does not fit) leave the chunk
// out; nothing to tell the user.
void OnWarning(png_structp, png_const_charp) {}

// A sample of `bits` bits widened to 8 (16-bit samples: their high byte).
uint8_t Sample8(unsigned value, int bits)
{
    if (bits == 16) return static_cast<uint8_t>(value >> 8);
    if (bits == 8) return static_cast<uint8_t>(value > 255 ? 255 : value);
    const unsigned top = (1u << bits) - 1;
    return static_cast<uint8_t>((value > top ? top : value) * 255 / top);
}

void TakeColours(PngDecoding& decoding, png_structp png, png_infop info)
{
    const PngFacts& facts = *decoding.facts;
    std::memset(decoding.alpha, 255, sizeof decoding.alpha);
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) && entries) {
        decoding.paletteEntries = count < 256 ? count : 256;
        for (int i = 0; i < decoding.paletteEntries; ++i) {
            decoding.palette[i][0] = entries[i].red;
            decoding.palette[i][1] = entries[i].green;
            decoding.palette[i][2] = entries[i].blue;
        }
    }
    png_bytep alpha = nullptr;
    int alphaCount = 0;
    png_color_16p transparent = nullptr;
    if (facts.colourType == kPngPalette && png_get_tRNS(png, info, &alpha, &alphaCount, &transparent) && alpha)
        for (int i = 0; i < alphaCount && i < 256; ++i) decoding.alpha[i] = alpha[i];
    png_color_16p background = nullptr;
    if (!png_get_bKGD(png, info, &background) || !background) return;
    if (facts.colourType == kPngPalette) {
        if (background->index >= decoding.paletteEntries) return;
        std::memcpy(decoding.background, decoding.palette[background->index], 3);
    } else if (facts.colourType == kPngGray || facts.colourType == kPngGrayAlpha) {
        decoding.background[0] = decoding.background[1] = decoding.background[2] = Sample8(background->gray, facts.bitDepth);
    } else {
        decoding.background[0] = Sample8(background->red, facts.bitDepth);
        decoding.background[1] = Sample8(background->green, facts.bitDepth);
        decoding.background[2] = Sample8(background->blue, facts.bitDepth);
    }
    decoding.hasBackground = true;
}

// The transformations to the layout PngPixelBytes names for the picture.
void SetTransforms(const PngDecoding& decoding, png_structp png, png_infop info)
{
    const PngFacts& facts = *decoding.facts;
    const int bytes = PngPixelBytes(facts);
    const bool transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    if (facts.bitDepth == 16) png_set_strip_16(png);
    switch (facts.colourType) {
    case kPngPalette:
        if (facts.bitDepth < 8) png_set_packing(png);
        break;
    case kPngGray:
        if (facts.bitDepth < 8) png_set_expand_gray_1_2_4_to_8(png);
        // A tRNS chunk libpng left out (a bad CRC, a wrong length): every pixel opaque.
        if (bytes == kPngGrayAlphaBytes && transparency) png_set_tRNS_to_alpha(png);
        else if (bytes == kPngGrayAlphaBytes) png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    case kPngRgb:
        if (transparency) png_set_tRNS_to_alpha(png);
        else png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
        break;
    default:
        break;
    }
}

// Whether row y has pixels in the pass (every row when the file is not interlaced).
bool RowInPass(const PngFacts& facts, int passes, int pass, int y)
{
    if (passes == 1) return true;
    return PNG_ROW_IN_INTERLACE_PASS(static_cast<png_uint_32>(y), pass) && PNG_PASS_COLS(facts.width, pass) > 0;
}

int ReadRows(PngDecoding& decoding, png_structp png, int passes)
{
    const PngFacts& facts = *decoding.facts;
    const int height = static_cast<int>(facts.height);
    if (passes == 1 && decoding.sink) {
        for (int y = 0; y < height; ++y) {
            png_read_row(png, Row, nullptr);
            if (!decoding.sink(decoding, Row, y)) return kPngStopped;
        }
        return kPngDecoded;
    }
    const ViewRequest& request = *decoding.request;
    const int rowBytes = static_cast<int>(facts.width) * PngPixelBytes(facts);
    int steps = 0;
    for (int pass = 0; pass < passes; ++pass)
        for (int y = 0; y < height; ++y) steps += RowInPass(facts, passes, pass, y);
    ProgressSetup(request, steps);
    for (int pass = 0; pass < passes; ++pass) {
        for (int y = 0; y < height; ++y) {
            if (!RowInPass(facts, passes, pass, y)) {
                png_read_row(png, Row, nullptr);   // libpng counts the row and leaves it
                continue;
            }
            // A later pass fills the gaps of the row the earlier ones stored.
            if (pass > 0) XmemGetLine(Row, y, rowBytes, rowBytes, 0, *decoding.store);
            png_read_row(png, Row, nullptr);
            if (AbortRequested()) {
                ImageStatus = kStatusCancelled;
                return kPngStopped;
            }
            ProgressBox(kProgressStep);
            XmemPutLine(Row, y, rowBytes, *decoding.store);
            if (ImageStatus != kStatusGoingOn) return kPngStopped;
        }
    }
    return kPngDecoded;
}

}  // namespace

int PngPixelBytes(const PngFacts& facts)
{
    switch (facts.colourType) {
    case kPngGray: return facts.transparency ? kPngGrayAlphaBytes : kPngIndexBytes;
    case kPngGrayAlpha: return kPngGrayAlphaBytes;
    case kPngRgb:
    case kPngRgba: return kPngRgbaBytes;
    default: return kPngIndexBytes;
    }
}

int PngDecode(PngDecoding& decoding)
{
    if (!SeekTo(*decoding.file, 0)) return kPngBadInfo;
    decoding.stream = PngFrameStream{};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &decoding, OnError, OnWarning);
    if (!png) return kPngBadInfo;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return kPngBadInfo;
    }
    // Set before each stage, read after a jump: volatile, so the jump cannot lose it.
    volatile int failure = kPngBadInfo;
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return failure;
    }
    png_set_read_fn(png, &decoding, ReadData);
    // The reader has checked the size; libpng is held to the same bounds.
    png_set_user_limits(png, kMaxSourcePixels, 65535);
    png_set_chunk_cache_max(png, kChunkCacheMax);
    png_set_chunk_malloc_max(png, kChunkMallocMax);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kIgnoredChunks, kIgnoredChunkCount);
    png_read_info(png, info);
    TakeColours(decoding, png, info);
    int result = kPngDecoded;
    if (!decoding.infoOnly) {
        failure = kPngBadData;
        SetTransforms(decoding, png, info);
        const int passes = png_set_interlace_handling(png);
        png_read_update_info(png, info);
        const size_t wanted = static_cast<size_t>(decoding.facts->width) * PngPixelBytes(*decoding.facts);
        if (png_get_rowbytes(png, info) != wanted) png_error(png, "unexpected row layout");
        result = ReadRows(decoding, png, passes);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}
