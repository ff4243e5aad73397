// The IFF reader's own record and the parts its pictures share: the chunks and the checks
// (iff.cpp), the lines of the BODY with their planes (iff_lines.cpp), and the pictures
// whose pixels are colours rather than colour-map indices (iff_true_colour.cpp).
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

constexpr int kIffMaxIndexPlanes = 8;
// Deep pictures: 8 planes of red, 8 of green, 8 of blue, and in 32-plane files 8 more
// (alpha, or whatever the writer kept there), which are read over.
constexpr int kIffDeepPlanes = 24, kIffDeepAlphaPlanes = 32;
// One plane's row of the widest picture (one too wide for the store is shown reduced),
// padded to 16 bits, and a source line of all planes and a mask plane. A ByteRun1 run may
// go up to 128 bytes past the line's end.
constexpr int kIffMaxPlaneBytes = (kMaxSourcePixels + 15) / 16 * 2;
constexpr int kIffMaxSourceBytes = kIffMaxPlaneBytes * (kIffDeepAlphaPlanes + 1);
constexpr int kIffRunSlack = 128;

// What the pixels of a picture are.
enum class IffPixels {
    Indexed,      // colour-map indices
    HalfBrite,    // extra-halfbrite: indices 32 to 63 are entries 0 to 31 at half brightness
    HoldModify,   // hold-and-modify: a colour-map index, or one component of the pixel before
    Deep,         // red, green and blue of 8 bits each
};

struct IffRead {
    bool pbm = false;          // FORM PBM: one byte per pixel
    uint16_t width = 0, height = 0;
    uint8_t planes = 0, masking = 0, compression = 0;
    uint32_t camg = 0;         // Amiga display mode, 0 without a CAMG chunk
    bool colourMap = false;    // a CMAP chunk was met
    IffPixels pixels = IffPixels::Indexed;
    int hamBits = 0;           // hold-and-modify: the bits of a colour-map index (4 or 6)
    uint8_t colours[256][3];   // the colour map as the file gives it, 8 bits a component
    uint64_t bodyStart = 0;    // offset of the first byte of the BODY's data
    bool bodyShort = false;    // the BODY ended before its last line
    int planeBytes = 0;        // one plane's row in an ILBM line
    int sourceBytes = 0;       // one line of the file, all planes
    uint8_t source[kIffMaxSourceBytes + kIffRunSlack];
};

extern IffRead Iff;

// The next line of the BODY into Iff.source; false when the BODY ends before it is whole.
bool IffReadSourceLine(ByteReader& file);
// Pixel x of `line` takes bit 7 - x mod 8 of byte x / 8 of each of the first `planes`
// planes p of Iff.source as its bit p.
void IffPlanesToIndices(uint8_t* line, int planes);

// Hold-and-modify and deep pictures: read twice or once through the colour reduction into
// the store. Sets ImageStatus as the reduction does; a BODY that ends early leaves
// Iff.bodyShort set.
void IffDecodeTrueColour(ReaderContext& context);
