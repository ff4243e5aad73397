/*
 * Tries the reductions from one eighth upward and returns the first that covers the cell's drawn
 * size and leads to the same proportions decision as the full picture. A result of 8 means full
 * size.
 */
#include "readers/jpeg_cell_scale.h"

namespace {

// Rounds up: 1001 pixels at 3 eighths give 3010 / 8 = 376.
int ScaledSize(int size, int eighths) { return (size * eighths + 7) / 8; }

}  // namespace

int JpegCellEighths(int width, int height, int screenX, int screenY, int n)
{
    if (width <= 0 || height <= 0) return 8;
    const CellSampling full = ArrayCellSampling(width, height, screenX, screenY, n);
    const bool proportions = CellKeepsProportions(PlainCellSteps(width, height, screenX, screenY, n));
    if (!(full.xStep > 1.0f) || !(full.yStep > 1.0f)) return 8;
    // What the cell draws of the picture, in cell pixels.
    const float drawnWidth = static_cast<float>(width) / full.xStep;
    const float drawnHeight = static_cast<float>(height) / full.yStep;
    for (int eighths = 1; eighths < 8; ++eighths) {
        const int w = ScaledSize(width, eighths), h = ScaledSize(height, eighths);
        if (static_cast<float>(w) < drawnWidth || static_cast<float>(h) < drawnHeight) continue;
        if (CellKeepsProportions(PlainCellSteps(w, h, screenX, screenY, n)) != proportions) continue;
        return eighths;
    }
    return 8;
}
