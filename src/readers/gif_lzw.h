// The GIF image-data decoder: variable-length LZW codes, least significant bit first, taken
// from the data sub-blocks of a ByteReader and handed out line by line into a buffer the
// caller owns. It never writes past the line it is given, and it always ends: every code
// consumes input, and the input is finite.
#pragma once

#include <cstddef>
#include <cstdint>

#include "readers/byte_reader.h"

// Results of the decoding stage, shown to the user as "ERROR %d reading GIF file ".
enum GifErrorCode : int {
    kGifOk = 0,
    kGifBadFile = 1,          // short header, no signature, no code size byte
    kGifBadRead = 2,          // colour table or image descriptor cut short
    kGifUnexpectedEnd = 3,    // the data ended before the end code
    kGifBadCode = 4,          // a code beyond the next free table entry
    kGifBadFirstCode = 5,     // the next free entry with no previous code
    kGifMemoryError = 6,      // no room for the line buffers
    kGifBadSymbolSize = 7,    // minimum code size outside 2..8
};

// LzwReadLine's answer when the end code came before the line was full.
constexpr int kLzwEndedEarly = -1;

constexpr int kLzwTableSize = 4096;   // codes are at most 12 bits wide

struct LzwDecoder {
    uint16_t prefix[kLzwTableSize];
    uint8_t suffix[kLzwTableSize];
    uint16_t length[kLzwTableSize];    // characters of each code's string
    // A string that did not fit in the rest of a line: characters pendingAt up to
    // pendingEnd go to the start of the next one.
    uint8_t pending[kLzwTableSize];
    int pendingAt = 0;
    int pendingEnd = 0;

    ByteReader* input = nullptr;
    uint8_t block[255];
    int blockSize = 0;
    int blockPos = 0;
    uint64_t bitBuffer = 0;
    int bitCount = 0;                  // bits in bitBuffer, taken from block[0 .. blockPos)

    int rootBits = 0;                  // the minimum code size c
    int clearCode = 0;
    int endCode = 0;
    int nextFree = 0;
    int codeWidth = 0;
    int codeLimit = 0;
    int previous = -1;                 // -1: no previous code
    uint8_t firstCharacter = 0;        // first character of the previous string
    bool ended = false;                // the end code has been read
    int error = kGifOk;                // sticky: once set, every call answers it
};

// Prepares to decode image data with minimum code size `codeSize`, read from `input` just
// after the code size byte. Returns kGifOk or kGifBadSymbolSize.
int LzwStart(LzwDecoder& decoder, ByteReader& input, int codeSize);

// Fills line[0 .. count) with the next pixels. Returns kGifOk when the line is full,
// kLzwEndedEarly when the end code came first (the line is then incomplete), or an error.
int LzwReadLine(LzwDecoder& decoder, uint8_t* line, size_t count);

// After the last line: reads on to the end code, throwing away any surplus pixels, then skips
// the sub-blocks that remain up to the block terminator. Returns kGifOk or an error.
int LzwFinish(LzwDecoder& decoder);

// The key an image's data are known by (the start-up logo's decoded pixels are built into
// the program under it): a hash of the image's size, the minimum code size and every data
// sub-block with its count, read from `input` just after the code size byte up to and
// including the terminator, as LzwFinish leaves it. False when the data end first.
bool KeyOfImageData(ByteReader& input, int width, int height, int codeSize, uint64_t& key);
