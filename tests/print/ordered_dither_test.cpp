// Ordered-dither halftoning: the threshold matrices of the styles and how a row of dots
// becomes bits.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "print/ordered_dither.h"

namespace {

int Entry(int style, int x, int y) { return ThresholdMatrixFor(style)[x][y]; }

TEST(OrderedDither, EveryMatrixHoldsEachThresholdOnce)
{
    for (int style : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) {
        std::vector<int> seen(64, 0);
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) ++seen[static_cast<size_t>(Entry(style, x, y))];
        EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 64) << style;
    }
}

TEST(OrderedDither, MatricesAreIndexedByDotThenRow)
{
    // (style, x, y, threshold): lines of the tables are x, columns y; the black-and-white
    // and colour styles share Square, Diamond and Bayer but not Vertical and Horizontal.
    struct Case {
        int style, x, y, threshold;
    };
    const Case cases[] = {
        {1, 0, 3, 2},   {1, 3, 0, 6},   {7, 4, 7, 0},   {1, 2, 6, 63},
        {2, 0, 0, 39},  {8, 2, 5, 0},   {2, 1, 2, 63},
        {3, 0, 1, 31},  {3, 7, 0, 0},   {9, 0, 1, 15},  {9, 4, 0, 0},
        {4, 0, 1, 51},  {4, 0, 7, 0},   {10, 0, 1, 55}, {10, 0, 4, 0},
        {5, 0, 1, 32},  {11, 1, 0, 48}, {5, 7, 0, 63},
    };
    for (const Case& c : cases) EXPECT_EQ(Entry(c.style, c.x, c.y), c.threshold) << c.style << " " << c.x << "," << c.y;
}

TEST(OrderedDither, BayerIsTheRecursiveConstruction)
{
    // M(2n) = [[4M, 4M + 2], [4M + 3, 4M + 1]] from M(1) = [0].
    std::vector<std::vector<int>> m{{0}};
    while (m.size() < 8) {
        const size_t n = m.size();
        std::vector<std::vector<int>> next(2 * n, std::vector<int>(2 * n));
        for (size_t i = 0; i < n; ++i)
            for (size_t j = 0; j < n; ++j) {
                next[i][j] = 4 * m[i][j];
                next[i][j + n] = 4 * m[i][j] + 2;
                next[i + n][j] = 4 * m[i][j] + 3;
                next[i + n][j + n] = 4 * m[i][j] + 1;
            }
        m = next;
    }
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y) EXPECT_EQ(Entry(5, x, y), m[static_cast<size_t>(x)][static_cast<size_t>(y)]) << x << "," << y;
}

ScreenPalette GrayPalette()
{
    ScreenPalette palette;
    for (int i = 0; i < 64; ++i) palette.rgb[i][0] = palette.rgb[i][1] = palette.rgb[i][2] = static_cast<uint8_t>(i);
    return palette;
}

int CountDots(const uint8_t* row, int dots)
{
    int count = 0;
    for (int x = 0; x < dots; ++x) count += row[x / 8] >> (7 - x % 8) & 1;
    return count;
}

TEST(OrderedDither, AGrayLevelPrintsWhereTheThresholdIsAboveIt)
{
    const DotLevels levels = MonoLevels(GrayPalette());
    const ThresholdMatrix& square = ThresholdMatrixFor(1);
    // Gray 1 on printed row 3 (and 11): the column 2 38 22 14 1 37 21 13 prints but for
    // the 1.
    const uint8_t ones[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    for (int y : {3, 11}) {
        uint8_t bits[2] = {0x00, 0xFF};
        uint8_t* planes[3] = {bits, nullptr, nullptr};
        HalftoneRow(ones, 8, y, square, levels, planes);
        EXPECT_EQ(bits[0], 0xF7) << y;
        EXPECT_EQ(bits[1], 0xFF) << y;   // beyond the dots nothing changes
    }
    // Over a whole 8 x 8 tile level g prints 63 - g dots: white none, black all but one.
    for (int g : {0, 1, 20, 62, 63}) {
        const std::vector<uint8_t> row(8, static_cast<uint8_t>(g));
        int dots = 0;
        for (int y = 0; y < 8; ++y) {
            uint8_t bits[1] = {0xAA};   // stale bits are overwritten
            uint8_t* planes[3] = {bits, nullptr, nullptr};
            HalftoneRow(row.data(), 8, y, square, levels, planes);
            dots += CountDots(bits, 8);
        }
        EXPECT_EQ(dots, 63 - g) << g;
    }
}

TEST(OrderedDither, ColourPlanesFollowTheirComponentsOrTheirComplements)
{
    ScreenPalette palette;
    palette.rgb[7][0] = 63;
    palette.rgb[7][1] = 0;
    palette.rgb[7][2] = 32;
    const std::vector<uint8_t> row(8, 7);
    struct Case {
        bool inverted;
        int red, green, blue;   // dots per 8 x 8 tile
    };
    const Case cases[] = {{false, 0, 63, 31}, {true, 63, 0, 32}};
    for (const Case& c : cases) {
        const DotLevels levels = ColourLevels(palette, c.inverted);
        int counts[3] = {};
        for (int y = 0; y < 8; ++y) {
            uint8_t r[1], g[1], b[1];
            uint8_t* planes[3] = {r, g, b};
            HalftoneRow(row.data(), 8, y, ThresholdMatrixFor(11), levels, planes);
            counts[0] += CountDots(r, 8);
            counts[1] += CountDots(g, 8);
            counts[2] += CountDots(b, 8);
        }
        EXPECT_EQ(counts[0], c.red) << c.inverted;
        EXPECT_EQ(counts[1], c.green) << c.inverted;
        EXPECT_EQ(counts[2], c.blue) << c.inverted;
    }
}

}  // namespace
