// The TGA reader's own record and the parts its files share: the header with the colour
// map (tga.cpp), the pixels of the file or of the JPEG staging store (tga_pixels.cpp), and
// the decoding paths (tga_paths.cpp).
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

constexpr int kTgaHeaderBytes = 18;

// The image types this reader decodes; bit 3 marks the run-length ones.
constexpr uint8_t kTgaMapped = 1, kTgaTrueColour = 2, kTgaGray = 3;
constexpr uint8_t kTgaRunLength = 8;
// Descriptor bits: the first row in the file is the top row; each row starts at the right.
constexpr uint8_t kTgaTopFirst = 0x20, kTgaRightToLeft = 0x10;

struct TgaRead {
    // The header.
    uint8_t idLength = 0;
    uint8_t mapType = 0;
    uint8_t imageType = 0;
    uint16_t mapFirst = 0;
    uint16_t mapLength = 0;
    uint8_t mapEntryBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t depth = 0;
    uint8_t descriptor = 0;

    uint64_t pixelStart = 0;   // offset of the first pixel: header, identification, map
    int pixelBytes = 1;        // bytes per pixel in the file (depth / 8)
    bool jpegStage = false;    // the second stage of the JPEG reader

    // Run-length packets run on from one row into the next, so their state outlives a row.
    int packetLeft = 0;        // pixels of the current packet not yet given out
    bool packetRepeats = false;
    uint8_t packetPixel[4] = {};

    int stagingRow = 0;        // JPEG stage: the next row of TrueColourHandle
};
extern TgaRead Tga;

// Whether the image type is one the reader decodes (1, 2, 3, 9, 10, 11).
bool TgaKnownType(uint8_t imageType);
// Whether the file has a colour map whose entries give colours (15, 16, 24 or 32 bits).
bool TgaMapTaken();
// Pictures of gray values: types 3 and 11, and true-colour types 2 and 10 of 8 bits a
// pixel, which hold one value a pixel and no colour map to look it up in.
inline bool TgaGrayType(uint8_t imageType, uint8_t depth)
{
    if (!TgaKnownType(imageType)) return false;
    return (imageType & 7) == kTgaGray || ((imageType & 7) == kTgaTrueColour && depth == 8);
}

// Back to the first pixel: the file to the end of the colour map (packets start afresh),
// or the first row of the staging store. False when the file cannot be positioned.
bool TgaRewind(ReaderContext& context);
// The next row in file order as the file's pixels, pixelBytes each, into TgaPixelRow.
// Pixels beyond the end of the data read as 0.
void TgaReadPixelRow(ReaderContext& context);
extern uint8_t TgaPixelRow[kMaxSourcePixels * 4 + 4];

// The next row as palette indices (the first byte of each pixel) into `line`.
void TgaReadIndexRow(ReaderContext& context, uint8_t* line);
// The next row as 8-bit red, green, blue (the colour reduction's source).
bool TgaReadRgbRow(ReaderContext& context, uint8_t* rgb);

// The reader as the frame runs it (header, panel, checks, decoding).
const ReaderFormat& TgaFormat();

// Decodes the picture by its path: gray, palette, standard or reduced.
void TgaDecodeImage(ReaderContext& context);
