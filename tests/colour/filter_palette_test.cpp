// The two pieces of palette work the screen filters add to the colour reduction: the
// CellMap of an existing palette (Standard), and error diffusion whose last column passes
// nothing below-right (Opt/Dith).
#include <gtest/gtest.h>

#include <vector>

#include "colour/colour_reduction.h"
#include "colour/screen_filters.h"

namespace {

int Cell(int r, int g, int b) { return r << 8 | g << 4 | b; }

void SetEntry(ScreenPalette& palette, int entry, int r, int g, int b)
{
    palette.rgb[entry][0] = static_cast<uint8_t>(r);
    palette.rgb[entry][1] = static_cast<uint8_t>(g);
    palette.rgb[entry][2] = static_cast<uint8_t>(b);
}

TEST(FilterPalette, CellMapOfAPaletteTakesTheNearestMarkedCell)
{
    // 0 black, 1 red, 2 green, 3 a second red in the same cell as 1, 4..255 one blue.
    ScreenPalette palette;
    SetEntry(palette, 1, 60, 0, 0);
    SetEntry(palette, 2, 0, 60, 0);
    SetEntry(palette, 3, 61, 2, 3);
    for (int j = 4; j < 256; ++j) SetEntry(palette, j, 0, 0, 60);
    CellMapFromPalette(palette);

    struct Case {
        int cell;
        int entry;
        const char* why;
    };
    const Case cases[] = {
        {Cell(0, 0, 0), 0, "black marks its own cell, though it is entry 0"},
        {Cell(0, 0, 7), 0, "black is 7 away, blue 8"},
        {Cell(0, 0, 8), 255, "blue is 7 away; the last of the equal blues"},
        {Cell(15, 0, 0), 3, "the later of two entries in one cell"},
        {Cell(7, 8, 0), 2, "green is 7 away, red and black 8"},
        {Cell(8, 7, 0), 3, "red is 7 away"},
        {Cell(8, 8, 0), 3, "black, red and green are all 8 away: the highest cell, red"},
        {Cell(15, 15, 15), 3, "all four 15 away: red again"},
    };
    for (const Case& c : cases) EXPECT_EQ(CellMap[c.cell], c.entry) << c.why;
    for (int cell = 0; cell < kColourCells; ++cell) ASSERT_GE(CellMap[cell], 0) << cell;
}

// Entry e (1..16) is the corner of red cell e - 1; every cell maps by its red alone.
ScreenPalette RedSteps()
{
    ScreenPalette palette;
    for (int cell = 0; cell < kColourCells; ++cell) CellMap[cell] = static_cast<int16_t>((cell >> 8) + 1);
    for (int e = 1; e <= 16; ++e) SetEntry(palette, e, (e - 1) * 4, 0, 0);
    return palette;
}

std::vector<std::vector<int>> Diffuse(int width, int lines, bool inLine)
{
    const ScreenPalette palette = RedSteps();
    ResetErrorDiffusion();
    std::vector<std::vector<int>> entries(static_cast<size_t>(lines));
    for (auto& line : entries)
        for (int x = 0; x < width; ++x)
            line.push_back(inLine ? ErrorDiffusionInLine(11, 0, 0, x, width, palette)
                                  : ErrorDiffusion(11, 0, 0, x, palette));
    return entries;
}

TEST(FilterPalette, TheLastColumnPassesNoBelowRightShare)
{
    // A column of red 11: the error 11 gives right 4 and below-right 1. Line by line the
    // carry into the next line is 4, then 4 + 1 = 5 when the last pixel's below-right share
    // stays: 11 + 5 = 16 reaches the next cell on the third line. Without it the carry
    // stays 4 and the line stays in the first cell.
    EXPECT_EQ(Diffuse(1, 3, false), (std::vector<std::vector<int>>{{1}, {1}, {2}}));
    EXPECT_EQ(Diffuse(1, 3, true), (std::vector<std::vector<int>>{{1}, {1}, {1}}));
    // Wider lines: only the shares from the last column differ, and they move the pattern.
    EXPECT_EQ(Diffuse(3, 3, false), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 2, 1}, {2, 1, 2}}));
    EXPECT_EQ(Diffuse(3, 3, true), (std::vector<std::vector<int>>{{1, 1, 1}, {1, 2, 1}, {1, 2, 1}}));
}

}  // namespace
