// The PNG reader's parts: the header and the facts of the chunks before the picture data
// (png.cpp), and the decoding through libpng into a store (png_decode.cpp).
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

// The colour types of the IHDR chunk.
constexpr uint8_t kPngGray = 0, kPngRgb = 2, kPngPalette = 3, kPngGrayAlpha = 4, kPngRgba = 6;

// What the signature, IHDR and the chunks up to the first IDAT say.
struct PngFacts {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t bitDepth = 0;
    uint8_t colourType = 0;
    uint8_t interlace = 0;          // 0 none, 1 Adam7
    bool transparency = false;      // a tRNS chunk
    uint32_t frames = 0;            // the acTL chunk's frame count; 0: not animated
    bool stillOutsideAnimation = false;   // animated, and no fcTL before the IDAT
    bool frameFromFdat = false;     // the first frame is read from its fdAT chunks
};

// The first frame of an animated file whose IDAT is a still kept out of the animation: the
// fdAT chunks of the frame, each handed to libpng as an IDAT chunk after the chunks before
// the file's IDAT. Only a frame as large as the picture, at its top left, is taken so.
constexpr int kPngFrameChunks = 1024;
struct PngFrameChunk {
    uint32_t sequence = 0;       // the fdAT's sequence number
    uint64_t dataOffset = 0;     // of the frame data after the sequence number
    uint32_t length = 0;         // bytes of frame data
};
struct PngFirstFrame {
    uint64_t picturesStart = 0;  // offset of the file's first IDAT chunk
    int chunkCount = 0;
    PngFrameChunk chunks[kPngFrameChunks];
};

// Where the stream handed to libpng stands when it is made up from a first frame.
struct PngFrameStream {
    int part = 0;                // 0 the chunks before IDAT, then three parts a chunk, then IEND
    uint64_t done = 0;           // bytes of the current part handed over
    uint32_t crc = 0;            // of the IDAT chunk being made
    uint32_t fileCrc = 0;        // of the fdAT chunk as the file has it, computed
};

// The layout of the rows libpng hands over: one byte a pixel (palette index or gray
// value), gray and alpha, or red, green, blue and alpha; 8 bits each.
constexpr int kPngIndexBytes = 1, kPngGrayAlphaBytes = 2, kPngRgbaBytes = 4;
int PngPixelBytes(const PngFacts& facts);

// Results of a decoding.
constexpr int kPngDecoded = 0;     // every row is in the store
constexpr int kPngBadInfo = 1;     // libpng refused the chunks before the picture data
constexpr int kPngBadData = 2;     // the picture data are bad or cut short
constexpr int kPngStopped = 3;     // abort key or a store failure (ImageStatus says which)

struct PngDecoding;
// Takes row y of a picture that is not interlaced as libpng gives it (PngPixelBytes a
// pixel); false stops the decoding (abort or a store failure: ImageStatus says which).
using PngRowSink = bool (*)(PngDecoding& decoding, const uint8_t* row, int y);

// One decoding: plain data, so that libpng's long jump on an error leaves nothing to be
// destroyed behind it.
struct PngDecoding {
    ByteReader* file = nullptr;           // positioned anywhere; read from its start
    const PngFirstFrame* frame = nullptr; // the first frame's chunks, or nullptr: the file as it is
    PngFrameStream stream;
    const ViewRequest* request = nullptr;
    const PngFacts* facts = nullptr;
    ReaderContext* context = nullptr;     // the read, for the row sinks
    // Rows of a picture that is not interlaced go to `sink` one by one as they come; the
    // rows of an interlaced one are laid into `store` (PngPixelBytes each pixel, the
    // picture's own size), each pass into the rows the earlier ones left.
    PngRowSink sink = nullptr;
    int16_t* store = nullptr;
    bool infoOnly = false;                // the palette and the background only, no rows
    // Filled by the decoding from PLTE, tRNS and bKGD.
    int paletteEntries = 0;
    uint8_t palette[256][3] = {};
    uint8_t alpha[256] = {};              // of the palette entries; 255 without tRNS
    // The colour transparency is laid over: the caller's, unless bKGD gives one.
    bool hasBackground = false;
    uint8_t background[3] = {};           // 8 bits a component
    char message[96] = {};                // libpng's last error (for the tests)
};

// Decodes the file through libpng as `decoding` asks. One of the results above.
int PngDecode(PngDecoding& decoding);
