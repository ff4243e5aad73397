// The state of one PCX read and the parts the PCX reader's files share: pcx.cpp reads the
// header, checks it and sets the palette; pcx_decode.cpp undoes the run-length coding and
// turns the planes of each line into stored rows.
#pragma once

#include <cstdint>

#include "readers/byte_reader.h"
#include "readers/reader_frame.h"

namespace pcx {

constexpr int kHeaderBytes = 128;

// The header fields the reader uses or shows.
struct PcxHeader {
    uint8_t manufacturer = 0;
    uint8_t version = 0;
    uint8_t encoding = 0;
    uint8_t bitsPerPixel = 0;     // per plane
    uint16_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    uint16_t horizontalResolution = 0, verticalResolution = 0;
    uint8_t colourMap[48] = {};   // 16 entries of red, green, blue
    uint8_t planes = 0;
    uint16_t bytesPerLine = 0;    // per plane
    uint16_t paletteType = 0;
};

// How the planes of a line make the stored row.
enum class Layout {
    PackedBits,    // one plane of 1 bit: stored as it is, two colours
    Bytes,         // one plane of 8 bits: stored as it is
    BitPlanes,     // three or four planes of 1 bit: one byte per pixel of 8 or 16 colours
    ColourPlanes,  // three planes of 8 bits (and a fourth, unused): reduced to 256 colours
};

struct PcxRead {
    PcxHeader header;
    Layout layout = Layout::Bytes;
};

// A run carried from one plane of a line into the next; a run still going at the end of a
// line is dropped.
struct PcxRun {
    int count = 0;
    uint8_t value = 0;
};

// Decodes the next `count` bytes of the line into `out`, keeping only the first `keep` of
// them (the rest are decoded and thrown away). Bytes past the end of the file are 0.
void DecodeBytes(ByteReader& file, PcxRun& run, uint8_t* out, int count, int keep);

// The decoding of the whole picture, for the frame.
void DecodePcxImage(ReaderContext& context);

}  // namespace pcx
