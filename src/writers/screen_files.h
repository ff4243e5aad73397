// The files the screen writers make, written to a sink: the area of the screen given, read
// back from video memory, with the palette given (6-bit components). The save dialogue
// calls these with DisplayArea and the working palette; tests call them with memory sinks.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/palette.h"
#include "display/renderer.h"
#include "display/display_modes.h"
#include "writers/byte_sink.h"

// An area the writers can save: at least one pixel, and rows no longer than the widest
// screen (the row buffers hold kMaxRowBytes). The writers write nothing for any other.
inline bool SavableArea(const ScreenRect& area)
{
    const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
    return width > 0 && width <= kMaxRowBytes && height > 0;
}

// GIF87a: header, a 256-entry global colour table (c x 255 / 63), one image descriptor,
// the LZW data with minimum code size 8 and the trailer. Returns GifLzwEncode's result, or
// kGifEncodeWriteFailed when the header or the trailer could not be written.
int WriteGifFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette);

// BMP: rows padded to a multiple of 4 bytes with the screen pixels right of the area.
constexpr int32_t kBmpHeaderBytes = 54 + 1024;
inline int32_t BmpPaddedRow(int width) { return (width + 3) / 4 * 4; }
// The 54-byte header and the colour table (blue, green, red, 0 from components x 4), then
// the rows bottom row first. `row` holds BmpPaddedRow(width) bytes; `strip` is the saved
// top strip the pixel source puts back (may be null). False when a write failed.
bool WriteBmpFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette, uint8_t* row,
                  const void* strip);

// PCX version 5, one 8-bit plane, run-length rows, 0Ch and the 768-byte palette
// (c x 255 / 63). False when a write failed.
bool WritePcxFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette);

// The PCX run-length encoding of one row of n bytes into `out` (room for 2 x n bytes). At
// each position j, the number of following bytes (up to 63) that repeat the byte before
// them, is counted; j > 0 gives the count byte C0h | j and the byte, standing for j bytes,
// so a run of k equal bytes becomes a count of k - 1 and its last byte starts the next
// token. A single byte of C0h or more goes behind C1h. Returns the bytes written.
int PcxPackRow(const uint8_t* row, int n, uint8_t* out);

// JFIF through libjpeg at `quality` (25..95): every pixel's palette entry x 4 as red,
// green and blue. Returns 0, or 1 after a library error (shown in the error window; a
// failed write is one) or when the library could not start.
int WriteJpegFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette, int quality);

// PNG: signature, IHDR, PLTE, the rows deflated (no filter) in IDAT chunks of up to 32 KB,
// IEND. 8-bit indexed with all 256 entries (c x 255 / 63); when the area shows at most two
// colours, 1-bit indexed with those two (the colour of the lower entry first, 0). False when a
// write failed or the deflate stream could not start (then the sink has not failed).
bool WritePngFile(ByteSink& sink, const ScreenRect& area, const ScreenPalette& palette);
