// The file formats the samples are written in. Every encoder returns the whole file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "samples/image.h"

using Bytes = std::vector<uint8_t>;

// ---- GIF ----
struct GifFrame {
    IndexedImage image;      // its palette is the local colour table when `localTable`
    int left = 0, top = 0;
    bool interlaced = false;
    bool localTable = false;
    int delay = 0;           // hundredths of a second; a control block is written when any of
    int transparent = -1;    // delay, transparent index or disposal is set (GIF89a only)
    int disposal = 0;
};

struct GifPicture {
    int width = 0, height = 0;   // the logical screen
    bool version89a = true;
    std::vector<Rgb> globalPalette;
    int background = 0;
    std::string comment;         // a comment block (GIF89a only) when not empty
    std::vector<GifFrame> frames;
};

Bytes EncodeGif(const GifPicture& picture);

// The variable-length code stream of one image (without the code-size byte and blocks).
Bytes LzwCompress(const std::vector<uint8_t>& pixels, int minimumCodeSize);

// ---- PCX (run-length, version 5) ----
Bytes EncodePcx8(const IndexedImage& image);        // one plane of 8 bits, 256-entry palette at the end
Bytes EncodePcx16(const IndexedImage& image);       // four planes of 1 bit, palette in the header
Bytes EncodePcx1(const IndexedImage& image);        // one plane of 1 bit (index 0 black, 1 white)
Bytes EncodePcx24(const RgbImage& image);           // three planes of 8 bits: red, green, blue

// ---- BMP (uncompressed) ----
Bytes EncodeBmpIndexed(const IndexedImage& image, int bitsPerPixel, bool topDown);   // 4 or 8 bits
Bytes EncodeBmp24(const RgbImage& image, bool topDown);

// ---- TGA ----
struct TgaOptions {
    bool rle = false;
    bool topDown = false;
    std::string id;          // the identification field
};
Bytes EncodeTgaMapped(const IndexedImage& image, const TgaOptions& options);   // 8 bits, 24-bit colour map
Bytes EncodeTgaGray(const IndexedImage& gray, const TgaOptions& options);      // 8-bit gray values
Bytes EncodeTgaTrue(const RgbImage& image, int depth, const TgaOptions& options);   // 16, 24 or 32 bits

// The colours a 16-bit TGA can hold: each component cut to 5 bits and spread back to 0..255.
RgbImage ReduceTo15Bits(const RgbImage& image);

// ---- JPEG (through libjpeg) ----
struct JpegOptions {
    int quality = 90;
    bool gray = false;
    bool progressive = false;
};
Bytes EncodeJpeg(const RgbImage& image, const JpegOptions& options);

// ---- IFF (FORM ILBM and PBM, with BMHD, CMAP and BODY) ----
Bytes EncodeIlbm(const IndexedImage& image, bool byteRun1);   // as few bit planes as the palette needs
Bytes EncodePbm(const IndexedImage& image, bool byteRun1);    // one byte per pixel

// ---- TIFF (one image, uncompressed or PackBits, in strips) and EPS with a TIFF preview ----
struct TiffOptions {
    bool bigEndian = false;   // "MM"
    bool packBits = false;
    int rowsPerStrip = 0;     // 0: one strip
    bool whiteIsZero = false; // two-colour pictures: photometric 0 instead of 1
};
Bytes EncodeTiff1(const IndexedImage& image, const TiffOptions& options);   // index 0 black, others white
Bytes EncodeTiffPalette(const IndexedImage& image, int bits, const TiffOptions& options);   // 4 or 8 bits
Bytes EncodeTiffRgb(const RgbImage& image, const TiffOptions& options);
// A DOS EPS file: the binary header, the PostScript, then the TIFF preview.
Bytes EncodeEpsWithPreview(const std::string& postscript, const Bytes& tiff);

// ---- Two-colour: GEM IMG and MacPaint (index 0 black, others white) ----
Bytes EncodeGemImg(const IndexedImage& image);
Bytes EncodeMacPaint(const IndexedImage& image);   // 576 x 720 only, without a MacBinary header

// ---- PNG (deflated through zlib) ----
// Palette indices of `bits` (1, 2, 4 or 8) each, plain or Adam7 interlaced.
Bytes EncodePngIndexed(const IndexedImage& image, int bits, bool adam7);
// Red, green, blue and alpha of 8 bits; `alpha` one value a pixel, rows top to bottom.
Bytes EncodePngRgba(const RgbImage& image, const std::vector<uint8_t>& alpha);

// ---- PPM (binary), for reference copies ----
Bytes EncodePpm(const RgbImage& image);
