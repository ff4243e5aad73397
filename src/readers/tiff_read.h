// The TIFF reader's own record, shared by its two files: tiff.cpp reads the headers and the
// directory and runs the reader's steps, tiff_strips.cpp reads the rows out of the strips.
#pragma once

#include <cstdint>

#include "readers/reader_frame.h"

constexpr uint16_t kTiffNoCompression = 1;
constexpr uint16_t kTiffPackBits = 32773;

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

    // What the reader works out of them.
    uint32_t bitsPerPixel = 1;
    uint16_t lineBytes = 0;         // the file's bytes of one row (24 bits: per pixel of three)
    bool invert = false;            // white is zero: every pixel byte complemented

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
// Decodes the picture into the store: packed bits, nibbles to a byte each, bytes, or the
// RGB rows through the colour reduction.
void TiffDecodeImage(ReaderContext& context);
