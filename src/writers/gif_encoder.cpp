#include "writers/gif_encoder.h"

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
    const int minimum = lzw.encoder.minimumCodeSize;
    lzw.codeSize = minimum + 1;
    lzw.clearCode = 1 << minimum;
    lzw.nextFree = lzw.clearCode + 2;
    lzw.codeLimit = 1 << lzw.codeSize;
    std::memset(lzw.encoder.keys, 0, sizeof lzw.encoder.keys);
}

// k * k modulo the table size: the probe steps 1, 3, 5, ... from slot h reach slot
// h + k * k (modulo the size) after k of them.
struct ProbeOffsets {
    uint16_t offset[kGifHashSlots];
    constexpr ProbeOffsets() : offset()
    {
        for (int k = 0; k < kGifHashSlots; ++k) offset[k] = static_cast<uint16_t>(k * k % kGifHashSlots);
    }
};
constexpr ProbeOffsets kProbe;

// The slot of key (prefix + suffix) after the first probe found another string in slot
// `h`: where it is stored (`found`), or the empty slot where it would go. The probe steps
// 1, 3, 5, ... visit prefix-dependent slots of the prime-sized table; -1 when the probes
// came round without either, which a table at most 77 % full never sees, but which must
// not loop for ever.
int Probe(const GifEncoder& encoder, uint32_t key, uint32_t h, bool& found)
{
    const uint32_t* keys = encoder.keys + h;
    for (const uint16_t* step = kProbe.offset + 1; step != kProbe.offset + kGifHashSlots; ++step) {
        const uint32_t entry = keys[*step];
        if (entry == key || entry == 0) {
            found = entry != 0;
            h += *step;
            return static_cast<int>(h >= kGifHashSlots ? h - kGifHashSlots : h);
        }
    }
    found = false;
    return -1;
}

// The first slot a string probes: ((suffix << 5) ^ prefix) modulo the table size. The
// value is below 2^14, where x * 13414 >> 26 is x / 5003 exactly.
inline uint32_t FirstSlot(uint32_t prefix, uint32_t suffix)
{
    static_assert(kGifHashSlots == 5003, "the quotient below is for 5003");
    const uint32_t x = (suffix << 5) ^ prefix;
    return x - (x * 13414u >> 26) * kGifHashSlots;
}

// Encodes `count` pixels after the string matched so far. False when a block could not
// be written. `Masked`: pixel values may reach the clear code and are cut below it.
template <bool Masked, typename Pixel>
bool EncodePixels(Lzw& lzw, const Pixel* pixels, int count)
{
    GifEncoder& e = lzw.encoder;
    const uint32_t pixelMask = static_cast<uint32_t>(lzw.clearCode - 1);
    uint32_t prefix = lzw.prefix;
    for (int i = 0; i < count; ++i) {
        const uint32_t pixel = Masked ? pixels[i] & pixelMask : pixels[i];
        const uint32_t key = kGifSlotUsed | pixel << 12 | prefix;
        const uint32_t h = FirstSlot(prefix, pixel);
        const uint32_t entry = e.keys[h];
        if (entry == key) {
            prefix = e.codes[h];
            continue;
        }
        int slot = static_cast<int>(h);
        if (entry != 0) {
            bool found = false;
            slot = Probe(e, key, h, found);
            if (found) {
                prefix = e.codes[slot];
                continue;
            }
        }
        if (!lzw.out.Put(prefix, lzw.codeSize)) return false;
        const int code = lzw.nextFree;
        if (code <= kGifMaxCode) {
            if (slot >= 0) {
                e.keys[slot] = key;
                e.keys[slot + kGifHashSlots] = key;
                e.codes[slot] = static_cast<uint16_t>(code);
            }
            ++lzw.nextFree;
        }
        // A decoder widens its codes once it has made code 2^n itself, one code after
        // the encoder: so the width grows right after code 2^n is given out. Once code
        // 4095 is out, the next new string starts the table again.
        if (code == lzw.codeLimit) {
            if (lzw.codeSize == kGifMaxCodeBits) {
                if (!lzw.out.Put(static_cast<uint32_t>(lzw.clearCode), lzw.codeSize)) return false;
                Reset(lzw);
            } else {
                ++lzw.codeSize;
                lzw.codeLimit <<= 1;
            }
        }
        prefix = pixel;
    }
    lzw.prefix = prefix;
    return true;
}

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
    e.packer.sink = &sink;
    if (!SinkPutByte(sink, static_cast<uint8_t>(minimumCodeSize))) return kGifEncodeWriteFailed;
    Lzw lzw{e, BitWriter{&e.packer, e.packer.buffer}};
    Reset(lzw);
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
