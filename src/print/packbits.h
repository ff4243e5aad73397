// PCL compression mode 2 (PackBits) for raster rows: runs of equal bytes become a count
// byte 257 - length (81h..FFh, two to 128 bytes) and one copy of the byte; everything else
// goes out as literal runs of one to 127 bytes behind a count byte (length - 1). A packed
// row always has an even length: an odd one gets the no-operation count 80h at its end.
#pragma once

#include <cstdint>

// The most bytes PackRasterRow can write for `count` input bytes. A literal run of two or
// more bytes costs at most 1.5 bytes per byte; a lone literal byte costs two but is
// followed by a run of at least two bytes that costs two, so three input bytes give at most
// four; the last literal run and the pad byte add one each.
constexpr int PackBitsBound(int count) { return count + (count + 1) / 2 + 2; }

// Packs `count` bytes of `row` into `out` (room for PackBitsBound(count) bytes) and
// returns the packed length. Every data byte, literal or repeated, is XORed with `flip`
// on the way out (FFh turns the white-is-1 bits of two-colour pictures into printer
// dots); count bytes never are.
int PackRasterRow(const uint8_t* row, int count, uint8_t* out, uint8_t flip = 0);
