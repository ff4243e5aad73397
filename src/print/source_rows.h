// The first stage of every print job: which source row the next printed row comes from,
// fetching it from the line store (a picture column for a quarter turn), and stretching or
// shrinking it to the dots across the page.
#pragma once

#include <cstdint>

#include "print/print_geometry.h"

// The walk over the source rows: `src` the row of the next printed row, `end` the first
// row beyond the walk, `dir` +1 or -1 (from the last row up for rotation 180), and the
// accumulator of source rows per printed row.
struct RowWalk {
    int src = 0;
    int end = 0;
    int dir = 1;
    float acc = 0.0f;
};
RowWalk StartRowWalk(const PrintGeometry& geometry, int rotation);
// The step of one printed row: the accumulator moves on by one `step`.
inline void AdvanceRowWalk(RowWalk& walk, float step) { walk.acc += static_cast<float>(walk.dir) * step; }
// The source row of the following printed row: trunc(acc + dir x step).
inline int NextSourceRow(const RowWalk& walk, float step)
{
    return static_cast<int>(walk.acc + static_cast<float>(walk.dir) * step);
}
// How far the walk has come, 0..100, as the progress line shows it.
long WalkPercent(const RowWalk& walk, int rowCount, int rotation);

// The picture in the line store: `store` holds `height` rows of `rowLength` bytes, one
// palette index per pixel, of which the first `width` are pixels.
struct SourcePicture {
    int16_t* store;
    int rowLength;
    int width;
    int height;
};

// Source row `src` into `buffer`: picture row src for rotation 0 and 180 (the buffer takes
// rowLength + 1 bytes), picture column for 90 and 270 (FetchRotatedRow).
void FetchSourceRow(uint8_t* buffer, int src, int rotation, const SourcePicture& picture);
// Rotation 90: buffer[i] = pixel (W - 1 - r, i), the rightmost column first, top down.
// Rotation 270: buffer[H - 1 - i] = pixel (r, i), the leftmost column first, bottom up.
// Pixels are read one at a time with two-byte reads; the buffer takes H + 1 bytes.
void FetchRotatedRow(uint8_t* buffer, int r, int rotation, const SourcePicture& picture);

// Replaces the first `dots` bytes of `row` (a source row of `rowLength` pixels) by the row
// sampled every `step` pixels, through `scratch` (dots bytes). Rotation 0, 90, 270: dot 0
// takes pixel 0 and dot i pixel trunc((i + 1) x step), the last dot is `white`, so a row
// always ends in white. Rotation 180 mirrors: dot 0 takes pixel W - 1, dot i pixel
// trunc(W - 1 - (i + 1) x step), never before pixel 0.
void ResampleRow(uint8_t* row, uint8_t* scratch, int dots, float step, int rotation, int rowLength, uint8_t white);
