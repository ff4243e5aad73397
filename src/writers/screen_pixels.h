// The pixel source of the screen writers: what the screen shows inside DisplayArea, read
// back from video memory through the banked window a whole row at a time and handed out
// one pixel at a time, top row first (GIF, PCX, JPEG) or bottom row first (BMP).
//
// While it reads, it draws a small progress indicator into the top-left corner of the
// screen; the save dialogue's final restoration of the top strip takes it away again. The
// indicator appears only once the rows it covers have been read (or, reading upward, is
// rubbed out before they are read), so it never ends up in the file.
#pragma once

#include <cstdint>

#include "display/display_modes.h"
#include "display/renderer.h"

struct ScreenPixelSource {
    ScreenRect area;
    int rowLength = 0;            // pixels handed out per row: the width, or BMP's padded row
    int column = 0;               // of the next pixel within the row buffer
    int nextRow = 0;              // the screen row read next
    bool upward = false;
    const void* strip = nullptr;  // upward: the top strip as it was, put back mid-way
    bool indicatorShown = false;  // upward: the box was drawn and must be rubbed out
    uint8_t row[kRowBufferBytes] = {};
};

// Positions the source at the top-left pixel of `area`; every row gives the area's width.
void StartScreenPixels(ScreenPixelSource& source, const ScreenRect& area);
// Positions the source at the bottom-left pixel of `area`; every row gives `rowLength`
// pixels from the left edge on (more than the width: the screen pixels right of the area).
// `strip` is the saved top strip (0, 0)-(maximum x, 10) that is put back when the reading
// reaches the rows under the indicator; without it no indicator is drawn.
void StartScreenPixelsUp(ScreenPixelSource& source, const ScreenRect& area, int rowLength, const void* strip);

// The next pixel (0..255), rows top to bottom and each row left to right, or -1 after the
// last pixel.
int NextScreenPixel(ScreenPixelSource& source);
// The pixels from the next one to the end of its row at once: their count, with `pixels`
// pointing at them (valid until the next call), or -1 after the last pixel. Mixes with
// NextScreenPixel: both take the pixels in the same order.
int NextScreenPixelSpan(ScreenPixelSource& source, const uint8_t** pixels);
// The same from the bottom row up; -1 above the top row.
int NextScreenPixelUp(ScreenPixelSource& source);
