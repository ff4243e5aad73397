#include "writers/gif_encoder.h"

#include <cstring>
#include <memory>
#include <new>

namespace {

void Reset(GifEncoder& encoder)
{
    encoder.codeSize = encoder.minimumCodeSize + 1;
    encoder.clearCode = 1 << encoder.minimumCodeSize;
    encoder.endCode = encoder.clearCode + 1;
    encoder.nextFree = encoder.clearCode + 2;
    encoder.codeLimit = 1 << encoder.codeSize;
    for (GifCodeSlot& slot : encoder.table) slot.code = 0;
}

// The slot of the string prefix + suffix: where it is stored (`found`), or the empty slot
// where it would go. The probe steps 1, 3, 5, ... visit prefix-dependent slots of the
// prime-sized table; -1 when the probes came round without either, which a table at most
// 77 % full never sees, but which must not loop for ever.
int FindSlot(const GifEncoder& encoder, int prefix, int suffix, bool& found)
{
    int h = ((suffix << 5) ^ prefix) % kGifHashSlots;
    int d = 1;
    for (int probe = 0; probe < kGifHashSlots; ++probe) {
        const GifCodeSlot& slot = encoder.table[h];
        if (slot.code == 0) {
            found = false;
            return h;
        }
        if (slot.prefix == prefix && slot.suffix == suffix) {
            found = true;
            return h;
        }
        h += d;
        d += 2;
        // Both kept below the table size: the slots visited are the same, modulo 5003.
        if (h >= kGifHashSlots) h -= kGifHashSlots;
        if (d >= kGifHashSlots) d -= kGifHashSlots;
    }
    found = false;
    return -1;
}

// The feed's pixels one at a time; from a span feed without a call per pixel.
struct FeedReader {
    PixelFeed feed;
    const uint8_t* at = nullptr;
    int left = 0;

    int Next()
    {
        if (left > 0) {
            --left;
            return *at++;
        }
        if (!feed.span) return feed.next(feed.context);
        const int count = feed.span(feed.context, &at);
        if (count <= 0) return count < 0 ? count : -1;
        left = count - 1;
        return *at++;
    }
};

}  // namespace

bool WriteGifBlock(ByteSink& sink, const uint8_t* bytes, int count)
{
    if (!SinkPutByte(sink, static_cast<uint8_t>(count))) return false;
    return SinkWrite(sink, bytes, static_cast<size_t>(count));
}

bool PackGifCode(GifCodePacker& packer, int code, int bits)
{
    int completed = packer.bitPosition / 8;
    if (completed >= kGifFlushAt) {
        if (!WriteGifBlock(*packer.sink, packer.buffer, completed)) return false;
        packer.buffer[0] = packer.buffer[completed];
        packer.bitPosition &= 7;
        completed = 0;
    }
    // The code is ORed into the byte it starts in; the bytes after it are overwritten, so
    // the byte the next code starts in holds nothing but this code's bits.
    uint32_t value = static_cast<uint32_t>(code) << (packer.bitPosition & 7);
    packer.buffer[completed] = static_cast<uint8_t>(packer.buffer[completed] | (value & 0xFF));
    packer.buffer[completed + 1] = static_cast<uint8_t>(value >> 8);
    packer.buffer[completed + 2] = static_cast<uint8_t>(value >> 16);
    packer.bitPosition += bits;
    return true;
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
    e.packer.sink = &sink;
    if (!SinkPutByte(sink, static_cast<uint8_t>(minimumCodeSize))) return kGifEncodeWriteFailed;
    Reset(e);
    if (!PackGifCode(e.packer, e.clearCode, e.codeSize)) return kGifEncodeWriteFailed;

    const int pixelMask = e.clearCode - 1;
    FeedReader pixels{feed};
    int prefix = pixels.Next();
    if (prefix < -1) return prefix;
    if (prefix >= 0) {
        prefix &= pixelMask;
        for (;;) {
            int pixel = pixels.Next();
            if (pixel == -1) break;
            if (pixel < 0) return pixel;
            pixel &= pixelMask;
            bool found = false;
            int slot = FindSlot(e, prefix, pixel, found);
            if (found) {
                prefix = e.table[slot].code;
                continue;
            }
            if (!PackGifCode(e.packer, prefix, e.codeSize)) return kGifEncodeWriteFailed;
            const int code = e.nextFree;
            if (code <= kGifMaxCode) {
                if (slot >= 0) e.table[slot] = GifCodeSlot{static_cast<uint16_t>(prefix), static_cast<uint16_t>(code),
                                                           static_cast<uint16_t>(pixel)};
                ++e.nextFree;
            }
            // A decoder widens its codes once it has made code 2^n itself, one code after
            // the encoder: so the width grows right after code 2^n is given out. Once
            // code 4095 is out, the next new string starts the table again.
            if (code == e.codeLimit) {
                if (e.codeSize == kGifMaxCodeBits) {
                    if (!PackGifCode(e.packer, e.clearCode, e.codeSize)) return kGifEncodeWriteFailed;
                    Reset(e);
                } else {
                    ++e.codeSize;
                    e.codeLimit <<= 1;
                }
            }
            prefix = pixel;
        }
        if (!PackGifCode(e.packer, prefix, e.codeSize)) return kGifEncodeWriteFailed;
    }
    if (!PackGifCode(e.packer, e.endCode, e.codeSize)) return kGifEncodeWriteFailed;
    if (!FlushGifCodes(e.packer)) return kGifEncodeWriteFailed;
    if (!WriteGifBlock(sink, nullptr, 0)) return kGifEncodeWriteFailed;
    return kGifEncodeOk;
}
