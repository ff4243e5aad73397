// The GIF image-data encoder: LZW with variable-length codes from the minimum code size
// up to 12 bits, a clear code once the code table is full, codes packed least significant
// bit first into data sub-blocks of 254 or 255 bytes. The code table is direct: the code
// of the string prefix + pixel is at pixel x 4,096 + prefix, one table kept for every
// encoding, and a clear empties only the entries that were filled.
//
// All the state of one encoding lives in one GifEncoder; the bit packer and the block
// writer are separate steps below it.
#pragma once

#include <cstdint>

#include "writers/byte_sink.h"

// Where the encoder takes its pixels from: next(context) answers the next pixel value, -1
// after the last one, or another negative value for an error of the source. A source that
// holds its pixels in rows may also give span(context, &pixels): the pixels up to the end
// of its current row at once (their count, at least 1, and where they are, valid until the
// next call), -1 after the last one or another negative error; the encoder then takes
// every pixel through span, in the same order, and never calls next.
struct PixelFeed {
    int (*next)(void* context) = nullptr;
    void* context = nullptr;
    int (*span)(void* context, const uint8_t** pixels) = nullptr;
};

// GifLzwEncode's results.
enum GifEncodeResult : int {
    kGifEncodeOk = 0,
    kGifEncodeWriteFailed = 1,     // a byte could not be written: the encoding stopped there
    kGifEncodeNoTable = -2,        // no memory for the code table: nothing written
    kGifEncodeBadCodeSize = -3,    // minimum code size outside 2..9: nothing written
};

constexpr int kGifMaxCode = 4095;        // codes are at most 12 bits wide
constexpr int kGifMaxCodeBits = 12;
constexpr int kGifBlockBytes = 255;      // the largest data sub-block
constexpr int kGifFlushAt = 254;         // completed bytes that go out as a block

// Codes on their way to the stream: the bits of the block being filled.
struct GifCodePacker {
    ByteSink* sink = nullptr;
    int bitPosition = 0;               // bits filled in `buffer`
    // A full block, the byte the last code ran into, and the slack of the four-byte
    // stores that put codes in place.
    uint8_t buffer[kGifBlockBytes + 4] = {};
};

// The code table: entry pixel << 12 | prefix holds the code of that string,
// 0 for none (no string has a code that low); `filled` lists the entries in use, which a
// clear sets back to 0.
struct GifEncoder {
    uint16_t* codes = nullptr;               // 512 x 4,096 entries: pixels of up to 9 bits
    uint32_t filled[kGifMaxCode + 1] = {};
    int filledCount = 0;
    int minimumCodeSize = 8;
    GifCodePacker packer;
};

// One data sub-block: the count byte, then `count` bytes (1..255; 0 writes the terminator).
bool WriteGifBlock(ByteSink& sink, const uint8_t* bytes, int count);

// Writes what is left in the packer as the last block(s).
bool FlushGifCodes(GifCodePacker& packer);

// Encodes the pixels of `feed` with minimum code size `minimumCodeSize` (1 is taken as 2):
// writes the code size byte, the data sub-blocks and the empty block that ends them.
// Pixel values are taken modulo 2^minimumCodeSize, so every stream written is valid.
// Returns a GifEncodeResult, or the feed's own negative error (other than -1).
int GifLzwEncode(int minimumCodeSize, PixelFeed feed, ByteSink& sink);
