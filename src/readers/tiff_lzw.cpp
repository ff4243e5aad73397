// TIFF's LZW decoder. Unlike GIF's, codes are packed highest bit first and the code width
// grows when the table is one entry short of the width's limit (the "early change" every
// TIFF writer follows). A full table is kept as it is until the next clear code.
//
// The first LZW writers (before TIFF 5.0) packed codes lowest bit first, as GIF does, and
// widened them only when the table reached the limit. Their data starts with the clear
// code so packed, a byte of 0 and then one with bit 0 set, where new data starts with 80h;
// libtiff tells the two apart so, and so does this.
#include <cstring>

#include "readers/tiff_decoders.h"

namespace {

constexpr int kClear = 256, kEnd = 257, kFirstFree = 258, kTableSize = 4096;

struct LzwTable {
    uint16_t prefix[kTableSize];
    uint8_t suffix[kTableSize];
    uint8_t first[kTableSize];     // the first byte of the entry's string
    uint16_t length[kTableSize];   // the string's length (at most 4096)
};

// Writes the string of `code` at out[at], cut at `outSize`; returns its full length.
size_t PutString(const LzwTable& t, int code, uint8_t* out, size_t at, size_t outSize)
{
    const size_t length = t.length[code];
    size_t end = at + length;
    for (int c = code; c >= 0;) {
        --end;
        if (end < outSize) out[end] = t.suffix[c];
        c = t.length[c] > 1 ? t.prefix[c] : -1;
    }
    return length;
}

}  // namespace

size_t TiffLzwDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    static LzwTable t;
    for (int i = 0; i < 256; ++i) {
        t.suffix[i] = t.first[i] = static_cast<uint8_t>(i);
        t.length[i] = 1;
    }
    const bool oldStyle = inSize >= 2 && in[0] == 0 && (in[1] & 1) != 0;
    const int early = oldStyle ? 0 : 1;
    size_t made = 0, bitPos = 0;
    const size_t bits = inSize * 8;
    int width = 9, next = kFirstFree, previous = -1;
    while (made < outSize && bitPos + width <= bits) {
        int code = 0;
        if (oldStyle)
            for (int i = 0; i < width; ++i, ++bitPos) code |= (in[bitPos >> 3] >> (bitPos & 7) & 1) << i;
        else
            for (int i = 0; i < width; ++i, ++bitPos) code = code << 1 | (in[bitPos >> 3] >> (7 - (bitPos & 7)) & 1);
        if (code == kEnd) break;
        if (code == kClear) {
            width = 9;
            next = kFirstFree;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            if (code > 255) break;   // the first code after a clear must be a byte
            out[made++] = static_cast<uint8_t>(code);
            previous = code;
            continue;
        }
        if (code > next || (code == next && next >= kTableSize)) break;   // no such entry yet
        const uint8_t head = code < next ? t.first[code] : t.first[previous];
        if (next < kTableSize) {
            t.prefix[next] = static_cast<uint16_t>(previous);
            t.suffix[next] = head;
            t.first[next] = t.first[previous];
            t.length[next] = static_cast<uint16_t>(t.length[previous] + 1);
            ++next;
        }
        made += PutString(t, code, out, made, outSize);
        previous = code;
        if (next + early >= (1 << width) && width < 12) ++width;
    }
    return made < outSize ? made : outSize;
}
