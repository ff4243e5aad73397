#include "readers/gif_lzw.h"

namespace {

// The next byte of image data, crossing into the next sub-block when one is used up; -1
// (with the error set) when the data end before the end code.
int NextDataByte(LzwDecoder& d)
{
    if (d.blockPos >= d.blockSize) {
        int count = ReadByte(*d.input);
        if (count <= 0) {
            d.error = kGifUnexpectedEnd;
            return -1;
        }
        d.blockSize = static_cast<int>(ReadBytes(*d.input, d.block, static_cast<size_t>(count)));
        d.blockPos = 0;
        if (d.blockSize < count) {
            d.error = kGifUnexpectedEnd;
            return -1;
        }
    }
    return d.block[d.blockPos++];
}

// The next code of the current width; -1 when the data ended.
int NextCode(LzwDecoder& d)
{
    while (d.bitCount < d.codeWidth) {
        int byte = NextDataByte(d);
        if (byte < 0) return -1;
        d.bitBuffer |= static_cast<uint32_t>(byte) << d.bitCount;
        d.bitCount += 8;
    }
    int code = static_cast<int>(d.bitBuffer & ((1u << d.codeWidth) - 1));
    d.bitBuffer >>= d.codeWidth;
    d.bitCount -= d.codeWidth;
    return code;
}

void ResetTable(LzwDecoder& d)
{
    d.nextFree = d.clearCode + 2;
    d.codeWidth = d.rootBits + 1;
    d.codeLimit = 1 << d.codeWidth;
    d.previous = -1;
}

// Reads codes until one yields characters (on the stack), or the stream ends or fails.
// Returns true when characters are ready.
bool DecodeNextString(LzwDecoder& d)
{
    while (!d.ended && d.error == kGifOk) {
        int code = NextCode(d);
        if (code < 0) return false;
        if (code == d.endCode) {
            d.ended = true;
            return false;
        }
        if (code > d.nextFree) {
            d.error = kGifBadCode;
            return false;
        }
        if (code == d.clearCode) {
            ResetTable(d);
            continue;
        }

        int top = 0;
        int walk = code;
        if (code == d.nextFree) {
            // The string not yet in the table: the previous string and its own first
            // character (the KwKwK case).
            if (d.previous < 0) {
                d.error = kGifBadFirstCode;
                return false;
            }
            d.stack[top++] = d.firstCharacter;
            walk = d.previous;
        }
        // Prefixes always point to lower codes, so the walk ends within the table.
        while (walk >= d.clearCode) {
            if (top >= kLzwTableSize) {
                d.error = kGifBadCode;
                return false;
            }
            d.stack[top++] = d.suffix[walk];
            walk = d.prefix[walk];
        }
        uint8_t root = static_cast<uint8_t>(walk);
        d.stack[top++] = root;

        if (d.nextFree < kLzwTableSize && d.previous >= 0) {
            d.prefix[d.nextFree] = static_cast<uint16_t>(d.previous);
            d.suffix[d.nextFree] = root;
            ++d.nextFree;
            if (d.nextFree >= d.codeLimit && d.codeWidth < 12) {
                ++d.codeWidth;
                d.codeLimit <<= 1;
            }
        }
        d.previous = code;
        d.firstCharacter = root;
        d.stackTop = top;
        return true;
    }
    return false;
}

}  // namespace

int LzwStart(LzwDecoder& d, ByteReader& input, int codeSize)
{
    d.input = &input;
    d.blockSize = d.blockPos = 0;
    d.bitBuffer = 0;
    d.bitCount = 0;
    d.stackTop = 0;
    d.ended = false;
    d.error = kGifOk;
    if (codeSize < 2 || codeSize > 8) {
        d.error = kGifBadSymbolSize;
        return d.error;
    }
    d.rootBits = codeSize;
    d.clearCode = 1 << codeSize;
    d.endCode = d.clearCode + 1;
    ResetTable(d);
    return kGifOk;
}

int LzwReadLine(LzwDecoder& d, uint8_t* line, size_t count)
{
    size_t filled = 0;
    while (filled < count) {
        if (d.stackTop == 0 && !DecodeNextString(d)) return d.error ? d.error : kLzwEndedEarly;
        while (d.stackTop > 0 && filled < count) line[filled++] = d.stack[--d.stackTop];
    }
    return d.error;
}

int LzwFinish(LzwDecoder& d)
{
    d.stackTop = 0;
    while (DecodeNextString(d)) d.stackTop = 0;
    if (d.error) return d.error;
    // The end code normally sits in the last sub-block; anything after it up to the
    // terminator belongs to no pixel.
    d.blockPos = d.blockSize;
    for (;;) {
        int count = ReadByte(*d.input);
        if (count <= 0) break;
        if (SkipBytes(*d.input, static_cast<size_t>(count)) < static_cast<size_t>(count)) break;
    }
    return kGifOk;
}
