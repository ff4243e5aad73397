#include "print/ordered_dither.h"

#include "print/print_palette.h"
#include "print/printer_channel.h"

namespace {

// One line per x mod 8, one column per y mod 8.
constexpr ThresholdMatrix kSquare = {
    {10, 42, 26, 2, 11, 43, 27, 3},   {18, 54, 58, 38, 19, 55, 59, 39}, {34, 50, 62, 22, 35, 51, 63, 23},
    {6, 30, 46, 14, 7, 31, 47, 15},   {9, 41, 25, 1, 8, 40, 24, 0},     {17, 53, 57, 37, 16, 52, 56, 36},
    {33, 49, 61, 21, 32, 48, 60, 20}, {5, 29, 45, 13, 4, 28, 44, 12},
};
constexpr ThresholdMatrix kDiamond = {
    {39, 55, 47, 33, 12, 28, 20, 10}, {43, 59, 63, 49, 16, 4, 2, 26},  {51, 61, 57, 41, 24, 0, 6, 18},
    {35, 45, 53, 37, 8, 22, 30, 14},  {15, 31, 23, 9, 38, 54, 46, 32}, {19, 7, 1, 25, 42, 58, 62, 48},
    {27, 3, 5, 17, 50, 60, 56, 40},   {11, 21, 29, 13, 34, 44, 52, 36},
};
constexpr ThresholdMatrix kVerticalMono = {
    {19, 31, 23, 27, 17, 29, 21, 25}, {51, 63, 55, 59, 49, 61, 53, 57}, {35, 47, 39, 43, 33, 45, 37, 41},
    {3, 15, 7, 11, 1, 13, 5, 9},      {16, 28, 20, 24, 18, 30, 22, 26}, {48, 60, 52, 56, 50, 62, 54, 58},
    {32, 44, 36, 40, 34, 46, 38, 42}, {0, 12, 4, 8, 2, 14, 6, 10},
};
constexpr ThresholdMatrix kHorizontalMono = {
    {19, 51, 35, 3, 16, 48, 32, 0},   {31, 63, 47, 15, 28, 60, 44, 12}, {23, 55, 39, 7, 20, 52, 36, 4},
    {27, 59, 43, 11, 24, 56, 40, 8},  {17, 49, 33, 1, 18, 50, 34, 2},   {29, 61, 45, 13, 30, 62, 46, 14},
    {21, 53, 37, 5, 22, 54, 38, 6},   {25, 57, 41, 9, 26, 58, 42, 10},
};
constexpr ThresholdMatrix kVerticalColour = {
    {3, 15, 11, 7, 2, 14, 10, 6},     {55, 63, 59, 51, 54, 62, 58, 50}, {39, 47, 43, 35, 38, 46, 42, 34},
    {23, 31, 27, 19, 22, 30, 26, 18}, {0, 12, 8, 4, 1, 13, 9, 5},       {52, 60, 56, 48, 53, 61, 57, 49},
    {36, 44, 40, 32, 37, 45, 41, 33}, {20, 28, 24, 16, 21, 29, 25, 17},
};
constexpr ThresholdMatrix kHorizontalColour = {
    {3, 55, 39, 23, 0, 52, 36, 20},   {15, 63, 47, 31, 12, 60, 44, 28}, {11, 59, 43, 27, 8, 56, 40, 24},
    {7, 51, 35, 19, 4, 48, 32, 16},   {2, 54, 38, 22, 1, 53, 37, 21},   {14, 62, 46, 30, 13, 61, 45, 29},
    {10, 58, 42, 26, 9, 57, 41, 25},  {6, 50, 34, 18, 5, 49, 33, 17},
};
// The recursive Bayer construction.
constexpr ThresholdMatrix kBayer = {
    {0, 32, 8, 40, 2, 34, 10, 42},    {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},    {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},   {63, 31, 55, 23, 61, 29, 53, 21},
};

}  // namespace

const ThresholdMatrix& ThresholdMatrixFor(int style)
{
    switch (style) {
    case 2: case 8: return kDiamond;
    case 3: return kVerticalMono;
    case 4: return kHorizontalMono;
    case 9: return kVerticalColour;
    case 10: return kHorizontalColour;
    case 5: case 11: return kBayer;
    default: return kSquare;
    }
}

DotLevels MonoLevels(const ScreenPalette& printPalette)
{
    DotLevels levels;
    for (int c = 0; c < 256; ++c) levels.level[0][c] = PrintGray(printPalette.rgb[c]);
    return levels;
}

DotLevels ColourLevels(const ScreenPalette& printPalette, bool invertComponents)
{
    DotLevels levels;
    levels.planes = 3;
    for (int c = 0; c < 256; ++c)
        for (int k = 0; k < 3; ++k) {
            const uint8_t v = printPalette.rgb[c][k];
            levels.level[k][c] = invertComponents ? static_cast<uint8_t>(63 - (v & 63)) : v;
        }
    return levels;
}

void HalftoneRow(const uint8_t* dots, int count, int y, const ThresholdMatrix& matrix, const DotLevels& levels,
                 uint8_t* const planes[3])
{
    const int column = y & 7;
    // Eight dots make a byte of each plane, and dot x meets threshold x mod 8: the byte
    // is built whole; a last byte that is not full keeps its bits past the last dot.
    for (int x = 0; x < count; x += 8) {
        const int n = count - x < 8 ? count - x : 8;
        for (int k = 0; k < levels.planes; ++k) {
            const uint8_t* level = levels.level[k];
            unsigned bits = 0;
            for (int i = 0; i < n; ++i) bits |= static_cast<unsigned>(matrix[i][column] > level[dots[x + i]]) << (7 - i);
            uint8_t& byte = planes[k][x >> 3];
            const auto keep = static_cast<uint8_t>(0xFF >> n);
            byte = static_cast<uint8_t>((byte & keep) | (bits & ~keep));
        }
    }
}
