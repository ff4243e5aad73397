// Ordered-dither halftoning: each dot compares its level (0 black .. 63 white) with the
// entry of an 8 x 8 threshold matrix at (x mod 8, y mod 8), x counted across the printed
// row and y over the printed rows, and prints where the threshold is larger.
#pragma once

#include <cstdint>

#include "core/palette.h"

// matrix[x mod 8][y mod 8]; every matrix holds each of 0..63 once.
using ThresholdMatrix = uint8_t[8][8];

// The matrix of a print style: 1/7 Square, 2/8 Diamond, 3 and 9 Vertical, 4 and 10
// Horizontal (black-and-white and colour have their own lines), 5/11 Bayer.
const ThresholdMatrix& ThresholdMatrixFor(int style);

// The level of each palette entry per plane, worked out once per job: one plane of print
// grays for the black-and-white styles, three of red, green and blue (or their complements,
// for printers that print the RGB palette) for the colour styles.
struct DotLevels {
    int planes = 1;
    uint8_t level[3][256] = {};
};
DotLevels MonoLevels(const ScreenPalette& printPalette);
DotLevels ColourLevels(const ScreenPalette& printPalette, bool invertComponents);

// Halftones `dots` palette indices of printed row `y` into the bit rows `planes` (one per
// level plane); every bit of the first `dots` dots is set or cleared.
void HalftoneRow(const uint8_t* dots, int count, int y, const ThresholdMatrix& matrix, const DotLevels& levels,
                 uint8_t* const planes[3]);
