// The five screen filters by number, their 3 x 3 kernels, and the filtered colour of one
// screen pixel worked out from the palette colours of its neighbourhood.
#pragma once

#include <cstdint>

#include "core/palette.h"

// The filter numbers the colour viewer's prompt hands over (FilterKind): B, S, E, M, O.
namespace FilterType {
constexpr int Blur = 1, Sharpen = 2, Edge = 3, Mosaic = 4, Emboss = 5;
}  // namespace FilterType

// The filter of one prompt answer, without regard to case; 0 for any other answer.
int FilterForAnswer(char answer);

// Weights of the rows above, at and below the pixel, each from the left neighbour to the
// right one; the weighted sum is divided by `divisor`. `greyFirst` filters turn the
// palette grey before they start.
struct FilterKernel {
    int8_t weight[3][3];
    int8_t divisor;
    bool greyFirst;
};

// The kernel of a filter number, or null for Mosaic (blocks, no kernel) and unknown numbers.
const FilterKernel* KernelOf(int kind);
// Whether the filter turns the palette grey first (edge and emboss).
bool GreyFirst(int kind);

// The filtered colour (6-bit red, green, blue) of column x of the middle row: for each
// component the weighted sum of the nine neighbours' palette components, divided by the
// divisor with truncation toward zero, then held to 0..63. `rows` are the rows above, at
// and below, each `width` pixels; a neighbour left of column 0 or right of the last column
// is the edge pixel itself.
void FilteredColour(const FilterKernel& kernel, const uint8_t* const rows[3], int x, int width,
                    const ScreenPalette& palette, uint8_t colour[3]);
