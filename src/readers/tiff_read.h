// The TIFF reader's own record, shared by its files: tiff.cpp reads the headers and the
// directory and runs the reader's steps, tiff_strips.cpp reads the rows out of the strips;
// the codings and layouts beyond plain and PackBits strips are decoded whole into memory
// first (tiff_picture.cpp, with the decoders of tiff_decoders.h).
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

constexpr uint16_t kTiffNoCompression = 1;
constexpr uint16_t kTiffPackBits = 32773;
constexpr uint16_t kTiffFaxRle = 2, kTiffFax3 = 3, kTiffFax4 = 4, kTiffLzw = 5;
constexpr uint16_t kTiffDeflate = 8, kTiffDeflateOld = 32946;
constexpr uint16_t kTiffOldJpeg = 6, kTiffJpeg = 7;

constexpr uint16_t kTiffWhiteIsZero = 0, kTiffBlackIsZero = 1, kTiffRgb = 2, kTiffPalette = 3;
constexpr uint16_t kTiffSeparated = 5, kTiffYCbCr = 6;

// An array tag as the directory holds it: its type (3 SHORT, else 32-bit), its count and
// its value field (the values themselves when they fit, else their offset).
struct TiffArray {
    uint16_t type = 0;
    uint32_t count = 0;
    uint8_t field[4] = {};
};

struct TiffRead {
    uint64_t base = 0;              // where the TIFF section starts (the EPS preview's offset)
    bool bigEndian = false;         // "MM"
    uint16_t version = 0;
    uint16_t entries = 0;           // of the first directory

    // The directory's facts, with the defaults a directory starts from.
    uint32_t subfileType = 0;
    uint16_t width = 0, height = 0;
    uint16_t bitsPerSample = 1;
    uint16_t samplesPerPixel = 1;
    uint16_t compression = kTiffNoCompression;
    uint16_t photometric = 0;
    bool photometricGiven = false;  // the directory has the tag (old files leave it out)
    uint16_t planar = 1;
    uint32_t rowsPerStrip = UINT32_MAX;
    uint32_t stripCount = 0;
    uint16_t stripType = 0;         // the field type of the strip offsets (3 SHORT, else 32-bit)
    uint8_t stripField[4] = {};     // the strip offsets' value field, as in the file
    bool colourMap = false;
    uint32_t colourMapOffset = 0;
    uint16_t fillOrder = 1;         // 2: the bits of each byte stored lowest first
    uint16_t orientation = 1;       // where row 0 and column 0 lie (1: top, left)
    uint16_t predictor = 1;         // 2: each sample stored as the difference to its left one
    uint16_t sampleFormat = 1;      // 3: floating point
    uint32_t t4Options = 0;         // bit 0: rows coded two-dimensionally
    TiffArray stripCounts;          // the strips' byte counts
    bool tiled = false;
    uint32_t tileWidth = 0, tileLength = 0;
    TiffArray tileOffsets, tileCounts;
    uint16_t extraSamples = 0;      // what the first sample beyond the colour ones is (1, 2: alpha)
    bool extraGiven = false;
    uint16_t inkSet = 1;            // separated samples: 1 CMYK
    uint16_t subsampling[2] = {2, 2};   // YCbCr: chroma samples across, down
    TiffArray ycbcrCoefficients;    // YCbCr: the luma weights (three RATIONALs)
    TiffArray referenceBlackWhite;  // the codes of black and white of each sample (six RATIONALs)
    TiffArray jpegTables;           // JPEG: the tables the strips' streams leave out

    // What the reader works out of them.
    uint32_t bitsPerPixel = 1;
    uint16_t lineBytes = 0;         // the file's bytes of one row (24 bits: per pixel of three)
    bool invert = false;            // white is zero: every pixel byte complemented
    uint16_t storedWidth = 0, storedHeight = 0;   // as the file's rows lie, before the orientation
    bool whole = false;             // decoded whole into memory (tiff_picture.cpp), not row by row
    uint16_t colourSamples = 1;     // the samples a pixel is shown from: 1 gray or palette, 3 RGB
    bool composite = false;         // an alpha sample laid over the background

    // The walk through the strips.
    uint32_t strip = 0;             // the strip being read
    uint32_t rowsLeft = 0;          // rows still to come from it
    bool dataEnded = false;         // a row could not be read: the rest read as zero bytes
    int rowsRead = 0;               // rows the file held, in the current pass
};
extern TiffRead Tiff;

uint16_t TiffGet16(const uint8_t* p);
uint32_t TiffGet32(const uint8_t* p);

// The EPS header, byte order, version and the first directory into Tiff, with what the
// reader works out of them; false after the message of an invalid file.
bool TiffReadHeaders(const ViewRequest& request, ByteReader& file);
// Back to the first row of the first strip; false when the strip tables cannot be read.
bool TiffRewind(ReaderContext& context);
// The next row in file order: `count` bytes, unpacked and complemented where the picture
// asks. A row the file does not hold (cut short, or beyond the strips) reads as zero bytes
// before the complement; Tiff.rowsRead counts the rows it did hold.
void TiffReadRow(ReaderContext& context, uint8_t* out, int count);
// Whether the picture goes through the whole decoding: a coding, a layout (16-bit samples,
// separate planes, tiles) or an orientation the strips' row-by-row reading does not take.
bool TiffNeedsWholeDecode();
// The whole decoding: decodes every strip or tile into memory once (later calls only go
// back to the first row), turned by the orientation; false when no strip or tile held data.
bool TiffPictureRewind(ReaderContext& context);
// The next row of the decoded picture, as TiffReadRow gives it before the complement.
void TiffPictureRow(uint8_t* out, int count);
// Frees the decoded picture.
void TiffPictureRelease();
// Decodes the picture into the store: packed bits, nibbles to a byte each, bytes, or the
// RGB rows through the colour reduction.
void TiffDecodeImage(ReaderContext& context);
