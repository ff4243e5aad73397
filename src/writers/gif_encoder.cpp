#include "writers/gif_encoder.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

namespace {

// The bits of the block being filled, kept in locals while the pixels are encoded: `bytes`
// completed bytes in the buffer, then `count` (0..7) bits in `bits`, which the buffer also
// holds at buffer[bytes].
struct BitWriter {
    GifCodePacker* packer;
    uint8_t* buffer;
    uint64_t bits = 0;
    int count = 0;
    int bytes = 0;

    // Adds `code` of `width` bits; first writes the completed bytes as a block when there
    // are 254 or more of them. False when the block could not be written.
    bool Put(uint32_t code, int width)
    {
        if (bytes >= kGifFlushAt) {
            if (!WriteGifBlock(*packer->sink, buffer, bytes)) return false;
            bytes = 0;
        }
        bits |= static_cast<uint64_t>(code) << count;
        count += width;
        const uint32_t low = static_cast<uint32_t>(bits);
        const uint8_t stored[4] = {static_cast<uint8_t>(low), static_cast<uint8_t>(low >> 8),
                                   static_cast<uint8_t>(low >> 16), static_cast<uint8_t>(low >> 24)};
        std::memcpy(buffer + bytes, stored, sizeof stored);
        bytes += count >> 3;
        bits >>= count & ~7;
        count &= 7;
        return true;
    }

    // Hands the bits back to the packer, for FlushGifCodes.
    void Finish() { packer->bitPosition = bytes * 8 + count; }
};

// The state of one encoding that changes per pixel, kept out of memory.
struct Lzw {
    GifEncoder& encoder;
    BitWriter out;
    uint32_t prefix = 0;               // the code of the string matched so far
    int codeSize = 9;                  // bits of the next code
    int clearCode = 256;
    int nextFree = 258;                // the code the next new string gets
    int codeLimit = 512;               // 1 << codeSize
};

void Reset(Lzw& lzw)
{
    GifEncoder& e = lzw.encoder;
    const int minimum = e.minimumCodeSize;
    lzw.codeSize = minimum + 1;
    lzw.clearCode = 1 << minimum;
    lzw.nextFree = lzw.clearCode + 2;
    lzw.codeLimit = 1 << lzw.codeSize;
    for (int i = 0; i < e.filledCount; ++i) e.codes[e.filled[i]] = 0;
    e.filledCount = 0;
}

// A new string, prefix + the pixel of `entry`: the code of the prefix goes out and the
// string gets the next code while there is one; the code width grows, or the table starts
// again, as the decoder will. False when a block could not be written.
[[gnu::always_inline]] inline bool AddString(Lzw& lzw, uint32_t prefix, uint32_t entry)
{
    if (!lzw.out.Put(prefix, lzw.codeSize)) return false;
    GifEncoder& e = lzw.encoder;
    const int code = lzw.nextFree;
    if (code <= kGifMaxCode) {
        e.codes[entry] = static_cast<uint16_t>(code);
        e.filled[e.filledCount++] = entry;
        ++lzw.nextFree;
    }
    // A decoder widens its codes once it has made code 2^n itself, one code after the
    // encoder: so the width grows right after code 2^n is given out. Once code 4095 is
    // out, the next new string starts the table again.
    if (code == lzw.codeLimit) {
        if (lzw.codeSize == kGifMaxCodeBits) {
            if (!lzw.out.Put(static_cast<uint32_t>(lzw.clearCode), lzw.codeSize)) return false;
            Reset(lzw);
        } else {
            ++lzw.codeSize;
            lzw.codeLimit <<= 1;
        }
    }
    return true;
}

// Encodes `count` pixels after the string matched so far. False when a block could not
// be written. `Masked`: pixel values may reach the clear code and are cut below it.
// A string already in the table costs one look-up: that is the loop's whole work.
template <bool Masked, typename Pixel>
bool EncodePixels(Lzw& lzw, const Pixel* pixels, int count)
{
    const uint16_t* const codes = lzw.encoder.codes;
    const uint32_t pixelMask = static_cast<uint32_t>(lzw.clearCode - 1);
    uint32_t prefix = lzw.prefix;
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = Masked ? pixels[i] & pixelMask : pixels[i];
        const uint32_t entry = pixel << kGifMaxCodeBits | prefix;
        const uint16_t known = codes[entry];
        if (known != 0) {
            prefix = known;
            continue;
        }
        if (!AddString(lzw, prefix, entry)) return false;
        prefix = pixel;
    }
    lzw.prefix = prefix;
    return true;
}

// The code table, kept from one encoding to the next with every entry 0 between them:
// its pages are only ever touched where pictures reach, and a fresh table would cost the
// system's zeroing of them on every save. Null when there is no memory for it. The codes
// of one pixel after every prefix lie side by side: the prefixes a picture's strings meet
// together are mostly codes made shortly before, so their look-ups share cache lines.
uint16_t* SharedCodeTable()
{
    static uint16_t* const table = static_cast<uint16_t*>(std::calloc(size_t{kGifMaxCode + 1} << 9, sizeof(uint16_t)));
    return table;
}

// Leaves the shared table empty however the encoding ends.
struct TableEmptier {
    Lzw& lzw;
    ~TableEmptier() { Reset(lzw); }
};

}  // namespace

bool WriteGifBlock(ByteSink& sink, const uint8_t* bytes, int count)
{
    if (!SinkPutByte(sink, static_cast<uint8_t>(count))) return false;
    return SinkWrite(sink, bytes, static_cast<size_t>(count));
}

bool FlushGifCodes(GifCodePacker& packer)
{
    int count = (packer.bitPosition + 7) / 8;
    // The last code may end up to 256 bytes into the buffer: a full block goes first.
    if (count > kGifBlockBytes) {
        if (!WriteGifBlock(*packer.sink, packer.buffer, kGifBlockBytes)) return false;
        std::memmove(packer.buffer, packer.buffer + kGifBlockBytes, static_cast<size_t>(count - kGifBlockBytes));
        count -= kGifBlockBytes;
    }
    if (count > 0 && !WriteGifBlock(*packer.sink, packer.buffer, count)) return false;
    packer.bitPosition = 0;
    return true;
}

int GifLzwEncode(int minimumCodeSize, PixelFeed feed, ByteSink& sink)
{
    if (minimumCodeSize == 1) minimumCodeSize = 2;
    if (minimumCodeSize < 2 || minimumCodeSize > 9) return kGifEncodeBadCodeSize;
    std::unique_ptr<GifEncoder> held(new (std::nothrow) GifEncoder);
    if (!held) return kGifEncodeNoTable;
    GifEncoder& e = *held;
    e.minimumCodeSize = minimumCodeSize;
    e.codes = SharedCodeTable();
    if (!e.codes) return kGifEncodeNoTable;
    e.packer.sink = &sink;
    if (!SinkPutByte(sink, static_cast<uint8_t>(minimumCodeSize))) return kGifEncodeWriteFailed;
    Lzw lzw{e, BitWriter{&e.packer, e.packer.buffer}};
    Reset(lzw);
    const TableEmptier emptier{lzw};
    if (!lzw.out.Put(static_cast<uint32_t>(lzw.clearCode), lzw.codeSize)) return kGifEncodeWriteFailed;

    // The pixels a span at a time, or one at a time from a feed without spans; the first
    // pixel starts the first string.
    const uint32_t pixelMask = static_cast<uint32_t>(lzw.clearCode - 1);
    bool started = false;
    for (;;) {
        bool written;
        if (feed.span) {
            const uint8_t* pixels = nullptr;
            const int count = feed.span(feed.context, &pixels);
            if (count == -1 || count == 0) break;
            if (count < 0) return count;
            int first = 0;
            if (!started) {
                lzw.prefix = pixels[0] & pixelMask;
                started = true;
                first = 1;
            }
            written = lzw.clearCode >= 256 ? EncodePixels<false>(lzw, pixels + first, count - first)
                                           : EncodePixels<true>(lzw, pixels + first, count - first);
        } else {
            const int pixel = feed.next(feed.context);
            if (pixel == -1) break;
            if (pixel < 0) return pixel;
            if (!started) {
                lzw.prefix = static_cast<uint32_t>(pixel) & pixelMask;
                started = true;
                continue;
            }
            const uint32_t one = static_cast<uint32_t>(pixel);
            written = EncodePixels<true>(lzw, &one, 1);
        }
        if (!written) return kGifEncodeWriteFailed;
    }
    if (started && !lzw.out.Put(lzw.prefix, lzw.codeSize)) return kGifEncodeWriteFailed;
    if (!lzw.out.Put(static_cast<uint32_t>(lzw.clearCode + 1), lzw.codeSize)) return kGifEncodeWriteFailed;
    lzw.out.Finish();
    if (!FlushGifCodes(e.packer)) return kGifEncodeWriteFailed;
    if (!WriteGifBlock(sink, nullptr, 0)) return kGifEncodeWriteFailed;
    return kGifEncodeOk;
}
