#include "readers/gif_lzw.h"

#include <cstring>

#include "platform/builtin_forms.h"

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

}  // namespace

int LzwStart(LzwDecoder& d, ByteReader& input, int codeSize)
{
    d.input = &input;
    d.blockSize = d.blockPos = 0;
    d.bitBuffer = 0;
    d.bitCount = 0;
    d.pendingAt = d.pendingEnd = 0;
    d.ended = false;
    d.error = kGifOk;
    if (codeSize < 2 || codeSize > 8) {
        d.error = kGifBadSymbolSize;
        return d.error;
    }
    d.rootBits = codeSize;
    d.clearCode = 1 << codeSize;
    d.endCode = d.clearCode + 1;
    for (int root = 0; root < d.clearCode; ++root) d.length[root] = 1;
    d.nextFree = d.clearCode + 2;
    d.codeWidth = d.rootBits + 1;
    d.codeLimit = 1 << d.codeWidth;
    d.previous = -1;
    return kGifOk;
}

int LzwReadLine(LzwDecoder& d, uint8_t* line, size_t count)
{
    size_t filled = 0;
    if (d.pendingAt < d.pendingEnd) {
        size_t take = static_cast<size_t>(d.pendingEnd - d.pendingAt);
        if (take > count) take = count;
        std::memcpy(line, d.pending + d.pendingAt, take);
        d.pendingAt += static_cast<int>(take);
        filled = take;
    }
    if (filled == count) return d.error;
    if (d.ended || d.error) return d.error ? d.error : kLzwEndedEarly;

    // The decoder's state in locals while the line fills (the stores into the line could
    // otherwise alias it); d is brought up to date before anything that reads it.
    uint64_t bits = d.bitBuffer;
    int bitCount = d.bitCount;
    int blockPos = d.blockPos;
    int width = d.codeWidth;
    int limit = d.codeLimit;
    int nextFree = d.nextFree;
    int previous = d.previous;
    uint8_t firstCharacter = d.firstCharacter;
    const int clearCode = d.clearCode;
    int result = kGifOk;
    while (filled < count) {
        if (bitCount < width) {
            if (blockPos + 8 <= d.blockSize) {
                // Eight bytes in hand: as many whole bytes as the buffer takes, at once
                // (the codes are least significant bit first, as the bytes are in a
                // little-endian word).
                uint64_t word = 0;
                for (int i = 7; i >= 0; --i) word = word << 8 | d.block[blockPos + i];
                const int take = (63 - bitCount) >> 3;
                bits |= (word & ((uint64_t{1} << (8 * take)) - 1)) << bitCount;
                blockPos += take;
                bitCount += 8 * take;
            }
            while (bitCount <= 56 && blockPos < d.blockSize) {
                bits |= static_cast<uint64_t>(d.block[blockPos++]) << bitCount;
                bitCount += 8;
            }
            if (bitCount < width) {
                // The next sub-block.
                d.blockPos = blockPos;
                int byte = NextDataByte(d);
                blockPos = d.blockPos;
                if (byte < 0) {
                    result = d.error;
                    break;
                }
                bits |= static_cast<uint64_t>(byte) << bitCount;
                bitCount += 8;
                continue;
            }
        }
        const int code = static_cast<int>(bits & ((1u << width) - 1));
        bits >>= width;
        bitCount -= width;

        uint8_t root;
        if (code < clearCode) {
            root = static_cast<uint8_t>(code);
            line[filled++] = root;
        } else {
            if (code == clearCode + 1) {
                d.ended = true;
                result = kLzwEndedEarly;
                break;
            }
            if (code > nextFree) {
                d.error = kGifBadCode;
                result = d.error;
                break;
            }
            if (code == clearCode) {
                nextFree = clearCode + 2;
                width = d.rootBits + 1;
                limit = 1 << width;
                previous = -1;
                continue;
            }
            int walk = code;
            int length;
            if (code == nextFree) {
                // The string not yet in the table: the previous string and its own first
                // character (the KwKwK case).
                if (previous < 0) {
                    d.error = kGifBadFirstCode;
                    result = d.error;
                    break;
                }
                walk = previous;
                length = d.length[walk] + 1;
            } else {
                length = d.length[code];
            }
            const bool fits = static_cast<size_t>(length) <= count - filled;
            uint8_t* target = fits ? line + filled : d.pending;
            // Prefixes always point to lower codes, so the walk ends within the table and
            // the string is as long as the table says.
            int at = length - 1;
            if (walk != code) target[at--] = firstCharacter;
            while (walk >= clearCode) {
                target[at--] = d.suffix[walk];
                walk = d.prefix[walk];
            }
            root = static_cast<uint8_t>(walk);
            target[0] = root;
            if (fits) {
                filled += static_cast<size_t>(length);
            } else {
                const size_t take = count - filled;
                std::memcpy(line + filled, d.pending, take);
                d.pendingAt = static_cast<int>(take);
                d.pendingEnd = length;
                filled = count;
            }
        }
        if (nextFree < kLzwTableSize && previous >= 0) {
            d.prefix[nextFree] = static_cast<uint16_t>(previous);
            d.suffix[nextFree] = root;
            d.length[nextFree] = static_cast<uint16_t>(d.length[previous] + 1);
            ++nextFree;
            if (nextFree >= limit && width < 12) {
                ++width;
                limit <<= 1;
            }
        }
        previous = code;
        firstCharacter = root;
    }
    d.bitBuffer = bits;
    d.bitCount = bitCount;
    d.blockPos = blockPos;
    d.codeWidth = width;
    d.codeLimit = limit;
    d.nextFree = nextFree;
    d.previous = previous;
    d.firstCharacter = firstCharacter;
    return result;
}

int LzwFinish(LzwDecoder& d)
{
    uint8_t surplus[1024];
    while (LzwReadLine(d, surplus, sizeof surplus) == kGifOk) {
    }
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

bool KeyOfImageData(ByteReader& input, int width, int height, int codeSize, uint64_t& key)
{
    const uint32_t facts[3] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height), static_cast<uint32_t>(codeSize)};
    uint64_t hash = ContentHash(facts, sizeof facts);
    uint8_t block[256];
    for (;;) {
        int count = ReadByte(input);
        if (count < 0) return false;
        block[0] = static_cast<uint8_t>(count);
        if (ReadBytes(input, block + 1, static_cast<size_t>(count)) < static_cast<size_t>(count)) return false;
        hash = ContentHash(block, static_cast<size_t>(count) + 1, hash);
        if (count == 0) break;
    }
    key = hash;
    return true;
}
