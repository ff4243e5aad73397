// The byte-oriented codings of whole strips and tiles: Deflate through zlib (compression 8,
// and 32946 as older writers numbered it) and PackBits across rows.
#include <zlib.h>

#include <cstring>

#include "readers/tiff_decoders.h"

size_t TiffInflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 0;
    size_t made = 0;
    // zlib counts in 32 bits: larger spans go in pieces.
    constexpr size_t kPiece = size_t{1} << 30;
    size_t inLeft = inSize;
    z.next_in = const_cast<Bytef*>(in);
    for (;;) {
        if (z.avail_in == 0 && inLeft > 0) {
            z.avail_in = static_cast<uInt>(inLeft < kPiece ? inLeft : kPiece);
            inLeft -= z.avail_in;
        }
        const size_t room = outSize - made;
        z.next_out = out + made;
        z.avail_out = static_cast<uInt>(room < kPiece ? room : kPiece);
        const uInt before = z.avail_out;
        const int status = inflate(&z, Z_NO_FLUSH);
        made += before - z.avail_out;
        if (status != Z_OK || made >= outSize || (before == z.avail_out && z.avail_in == 0 && inLeft == 0)) break;
    }
    inflateEnd(&z);
    return made;
}

size_t TiffUnpackBits(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize)
{
    size_t made = 0, at = 0;
    while (made < outSize && at < inSize) {
        const int n = in[at++];
        if (n < 128) {
            size_t run = static_cast<size_t>(n) + 1;
            if (run > inSize - at) run = inSize - at;
            if (run > outSize - made) run = outSize - made;
            std::memcpy(out + made, in + at, run);
            made += run;
            at += static_cast<size_t>(n) + 1;
        } else if (n > 128) {
            if (at >= inSize) break;
            size_t run = static_cast<size_t>(257 - n);
            if (run > outSize - made) run = outSize - made;
            std::memset(out + made, in[at++], run);
            made += run;
        }
    }
    return made;
}
