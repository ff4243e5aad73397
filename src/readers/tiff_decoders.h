// The decoders of the TIFF codings beyond plain and PackBits rows, each from a strip's or a
// tile's bytes in memory into an output of a known size. None reads or writes outside the
// spans it is given, and each stops when its output is full or its input ends, so the work
// a file can cause is bounded by its own size and the picture's.
#pragma once

#include <cstddef>
#include <cstdint>

// TIFF's LZW: codes of 9 to 12 bits, highest bit first, 256 clears the table, 257 ends;
// the width grows one code early (at 511, 1023 and 2047 entries). Returns the bytes made.
size_t TiffLzwDecode(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// zlib (Deflate) data. Returns the bytes made, up to a damaged or missing end.
size_t TiffInflate(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// PackBits over the whole output (runs may cross rows). Returns the bytes made.
size_t TiffUnpackBits(const uint8_t* in, size_t inSize, uint8_t* out, size_t outSize);

// The fax codings of two-colour rows: 1 bits are black, rows start white.
enum class FaxCoding {
    ModifiedHuffman,   // compression 2: one-dimensional rows, each from a byte boundary, no EOL
    Group3,            // compression 3: rows after EOL codes, one- or two-dimensional
    Group4,            // compression 4: two-dimensional rows, no EOL
};
struct FaxParameters {
    FaxCoding coding = FaxCoding::Group4;
    bool twoDimensional = false;   // Group 3: a tag bit after each EOL says which coding follows
    int width = 0;                 // pixels per row
    int rows = 0;                  // rows wanted
    size_t rowBytes = 0;           // bytes per output row
};
// Decodes up to `rows` rows into `out` (rows x rowBytes bytes, cleared first). Returns the
// rows decoded before the data ended or went wrong; a row cut short keeps what it had.
int TiffFaxDecode(const uint8_t* in, size_t inSize, uint8_t* out, const FaxParameters& parameters);

// Horizontal differencing undone in place: `rows` rows of `rowBytes` bytes, `samples`
// samples per pixel of 8 or 16 bits (16-bit ones in the file's byte order).
void TiffUndoPredictor(uint8_t* data, size_t rowBytes, int rows, int samples, int bits, bool bigEndian);

// Turns a picture of `width` x `height` pixels, `pixelBytes` bytes each, by a TIFF
// orientation (1-8; others leave it) into `out`, whose width and height are swapped for 5-8.
void TiffOrient(const uint8_t* in, uint8_t* out, int width, int height, int pixelBytes, int orientation);

// JPEG data (compression 7) through libjpeg: the JPEGTables stream (may be empty) first, then
// the strip's or tile's own stream, into `rows` rows of `width` pixels of `components`
// samples. Photometric RGB and CMYK are taken as the samples stand, YCbCr is converted to
// RGB. A stream larger than the segment, progressive, or of other components gives 0.
// Returns the bytes made.
size_t TiffJpegDecode(const uint8_t* tables, size_t tablesSize, const uint8_t* in, size_t inSize, uint8_t* out,
                      int width, int rows, int components, int photometric);

// YCbCr data units (each `across` x `down` luma samples, then one blue and one red chroma
// sample) of a strip or tile `width` x `rows` into chunky Y, Cb, Cr pixels, each block's
// chroma given to all of its pixels. `out` holds width x rows x 3 bytes.
void TiffUnpackSubsampled(const uint8_t* in, size_t inSize, uint8_t* out, int width, int rows, int across, int down);
// The bytes of those data units.
size_t TiffSubsampledBytes(int width, int rows, int across, int down);

// How a pixel's chunky 8-bit samples become what is shown: one sample of gray (or palette
// index), or RGB.
struct TiffColourModel {
    int photometric = 1;
    int samples = 1;          // in the file, per pixel
    int shown = 1;            // 1 or 3
    bool composite = false;   // the sample after the colour ones is alpha
    bool associated = false;  // ... and the colour samples are already multiplied by it
    uint8_t background = 0;   // the level alpha is laid over
    const uint8_t (*palette)[3] = nullptr;   // 256 entries of 8-bit RGB, for a palette index
    // YCbCr: luma weights and the codes of black and white of Y, Cb, Cr.
    double luma[3] = {0.299, 0.587, 0.114};
    double reference[6] = {0, 255, 128, 255, 128, 255};
};
// `pixels` pixels from `in` (samples each) into `out` (shown each).
void TiffConvertColour(const uint8_t* in, uint8_t* out, size_t pixels, const TiffColourModel& model);
