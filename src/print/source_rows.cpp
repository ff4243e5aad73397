#include "print/source_rows.h"

#include <cstring>

#include "display/xmem_store.h"

RowWalk StartRowWalk(const PrintGeometry& geometry, int rotation)
{
    RowWalk walk;
    if (rotation == 180) {
        walk.src = geometry.rowCount - 1;
        walk.end = -1;
        walk.dir = -1;
        walk.acc = static_cast<float>(geometry.rowCount);
    } else {
        walk.src = 0;
        walk.end = geometry.rowCount;
    }
    return walk;
}

long WalkPercent(const RowWalk& walk, int rowCount, int rotation)
{
    if (rowCount <= 0) return 0;
    const long done = rotation == 180 ? static_cast<long>(rowCount) - walk.src : walk.src;
    return done * 100L / rowCount;
}

void FetchSourceRow(uint8_t* buffer, int src, int rotation, const SourcePicture& picture)
{
    if (rotation == 90 || rotation == 270) {
        FetchRotatedRow(buffer, src, rotation, picture);
        return;
    }
    XmemGetLine(buffer, src, picture.rowLength, picture.rowLength, 0, *picture.store);
}

void FetchRotatedRow(uint8_t* buffer, int r, int rotation, const SourcePicture& picture)
{
    // The store moves even counts only: each read brings the pixel and its right-hand
    // neighbour, which lands in the next buffer position. The positions are therefore
    // filled from the first up, so that the next read overwrites that neighbour: for 270
    // that means from the bottom row of the picture up.
    const int column = rotation == 90 ? picture.width - 1 - r : r;
    for (int position = 0; position < picture.height; ++position) {
        const int row = rotation == 90 ? position : picture.height - 1 - position;
        XmemGetLine(buffer + position, row, picture.rowLength, 2, column, *picture.store);
    }
}

void ResampleRow(uint8_t* row, uint8_t* scratch, int dots, float step, int rotation, int rowLength, uint8_t white)
{
    if (dots <= 0 || rowLength <= 0) return;
    const int last = rowLength - 1;
    if (rotation == 180) {
        float a = static_cast<float>(last);
        scratch[0] = row[last];
        for (int i = 1; i < dots; ++i) {
            a -= step;
            // The last dot can fall one pixel before the row: it takes pixel 0.
            const int pixel = static_cast<int>(a - step);
            scratch[i] = row[pixel < 0 ? 0 : (pixel > last ? last : pixel)];
        }
    } else {
        float a = 0.0f;
        scratch[0] = row[0];
        for (int i = 1; i < dots; ++i) {
            a += step;
            const int pixel = static_cast<int>(a + step);
            scratch[i] = row[pixel > last ? last : pixel];
        }
        // The last dot would lie at the end of the source row: it is white.
        scratch[dots - 1] = white;
    }
    std::memcpy(row, scratch, static_cast<size_t>(dots));
}
