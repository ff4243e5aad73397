// Error diffusion of the Scatter styles: the quantization, the shares of the error with
// their truncation and limits, the edges where the error is dropped, and the plane masks.
#include <gtest/gtest.h>

#include <vector>

#include "print/scatter.h"

namespace {

using Row = std::vector<uint8_t>;

// A row of dots from their first components (the other two 7, to see them cleared).
Row MonoRow(std::initializer_list<int> values)
{
    Row row;
    for (int v : values) {
        row.push_back(static_cast<uint8_t>(v));
        row.push_back(7);
        row.push_back(7);
    }
    return row;
}

std::vector<int> Firsts(const Row& row)
{
    std::vector<int> values;
    for (size_t i = 0; i < row.size(); i += 3) values.push_back(row[i]);
    return values;
}

TEST(Scatter, MiddleValueRoundsDownAndPassesItsErrorOn)
{
    struct Case {
        const char* what;
        Row current;
        std::vector<int> quantized;
        std::vector<int> next;   // the first components of a next row that began at 100
    };
    const Case cases[] = {
        // 128 prints (0), +32 to its neighbour, which then rounds up (255, error -123):
        // -30 and -15 below it, nothing one dot left (x = 1), 36 at x = 2 gives 4 one left.
        {"128 then 100 then 50", MonoRow({128, 100, 50}), {0, 255, 0}, {132, 90, 102}},
        // 129 rounds up (no dot), error -126: -31 to its neighbour.
        // 169 rounds up too: -86 gives -21 below it.
        {"129 then 200", MonoRow({129, 200}), {255, 255}, {100 - 31, 100 - 15 - 21}},
        {"shares are kept within 0..255", MonoRow({128, 250}), {0, 255}, {132, 116}},
        {"and never below 0", MonoRow({129, 10}), {255, 0}, {69, 85}},
    };
    for (const Case& c : cases) {
        Row current = c.current;
        Row next(c.current.size(), 100);
        DiffuseRow(current.data(), next.data(), 1, static_cast<int>(c.quantized.size()), 5, false);
        EXPECT_EQ(Firsts(current), c.quantized) << c.what;
        for (size_t i = 0; i < current.size(); i += 3) {
            EXPECT_EQ(current[i + 1], 0) << c.what;
            EXPECT_EQ(current[i + 2], 0) << c.what;
        }
        EXPECT_EQ(Firsts(next), c.next) << c.what;
    }
}

TEST(Scatter, NextRowOnlyBeforeTheLastPrintedRow)
{
    Row current = MonoRow({128, 100, 50});
    Row next(9, 100);
    DiffuseRow(current.data(), next.data(), 4, 3, 5, false);   // k + 1 = down: the last row
    EXPECT_EQ(next, Row(9, 100));
    EXPECT_EQ(Firsts(current), (std::vector<int>{0, 255, 0}));
}

TEST(Scatter, ErrorReachesTwoDotsLeftOnlyFromTheFourthDot)
{
    // Each dot below is 64 (rounds to 0, error 64: 4 two left, 8 one left, 16 below, 8 and 4
    // right), so what arrives below tells which shares were given.
    Row current(15, 0);
    for (size_t i = 0; i < current.size(); i += 3) current[i] = 64;
    Row next(15, 0);
    // Along the row the error grows the later dots: 64, 80, 84 ... each rounds to 0 until
    // one exceeds 128; the next row therefore receives unequal shares, computed by hand:
    DiffuseRow(current.data(), next.data(), 1, 5, 9, false);
    // x: value, error → shares below (2 at x-2 if x > 2, 4 at x-1 if x > 1, 8 at x, 4, 2)
    // 0: 64, 64 → 16@0 8@1 4@2;     row: x1 += 16, x2 += 8
    // 1: 80, 80 → 20@1 10@2 5@3;    (x - 1 skipped: x = 1)   row: x2 += 20, x3 += 10
    // 2: 92, 92 → 11@1 23@2 11@3 5@4; (x - 2 skipped: x = 2) row: x3 += 23, x4 += 11
    // 3: 97, 97 → 6@1 12@2 24@3 12@4; (x + 2 off the row)   row: x4 += 24
    // 4: 99, 99 → 6@2 12@3 24@4
    EXPECT_EQ(Firsts(current), (std::vector<int>{0, 0, 0, 0, 0}));
    EXPECT_EQ(Firsts(next), (std::vector<int>{16, 8 + 20 + 11 + 6, 4 + 10 + 23 + 12 + 6, 5 + 11 + 24 + 12,
                                              5 + 12 + 24}));
}

TEST(Scatter, ColourComponentsSpreadApart)
{
    Row current = {128, 129, 10, 100, 100, 100};
    Row next(6, 50);
    DiffuseRow(current.data(), next.data(), 1, 2, 3, true);
    // Red: +32 makes 132 (255); green: -31 makes 69 (0); blue: +2 makes 102 (0).
    EXPECT_EQ(current, (Row{0, 255, 0, 255, 0, 0}));
    // Below: red 50+32 then 50+16-30; green 50-31 then 50-15+17; blue 50+2 then 50+1+25.
    EXPECT_EQ(next, (Row{82, 19, 52, 36, 52, 76}));
}

TEST(Scatter, WhiteAreasStayWhite)
{
    // 252 (white x 4) rounds up with an error of -3, whose shares truncate to nothing.
    Row current(30, 252), next(30, 252);
    for (int k = 1; k <= 3; ++k) {
        DiffuseRow(current.data(), next.data(), k, 10, 5, true);
        EXPECT_EQ(current, Row(30, 255)) << k;
        current = next;
        next.assign(30, 252);
    }
}

TEST(Scatter, PlaneMasksInBothOrders)
{
    struct Case {
        uint8_t rgb[3];
        int rgbMask, cmyMask;
    };
    const Case cases[] = {
        {{0, 0, 0}, 0, 7},       {{255, 0, 0}, 1, 6},   {{0, 255, 0}, 2, 5},     {{255, 255, 0}, 3, 4},
        {{0, 0, 255}, 4, 3},     {{255, 0, 255}, 5, 2}, {{0, 255, 255}, 6, 1},   {{255, 255, 255}, 7, 0},
        {{128, 0, 0}, 7, 7},     // in neither table
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlaneMask(c.rgb, true), c.rgbMask) << int(c.rgb[0]) << int(c.rgb[1]) << int(c.rgb[2]);
        EXPECT_EQ(PlaneMask(c.rgb, false), c.cmyMask) << int(c.rgb[0]) << int(c.rgb[1]) << int(c.rgb[2]);
    }
}

TEST(Scatter, PlaneBitsOfARow)
{
    // Dots: black, white, red, magenta.
    const Row rgb = {0, 0, 0, 255, 255, 255, 255, 0, 0, 255, 0, 255};
    uint8_t p1[1], p2[1], p3[1];
    uint8_t* planes[3] = {p1, p2, p3};
    struct Case {
        bool colour, rgbOrder;
        uint8_t first, second, third;
    };
    const Case cases[] = {
        // Black and white reads the first component only: black and nothing else prints.
        {false, false, 0x80, 0x00, 0x00},
        // CMY: black all three, red magenta + yellow, magenta only its magenta plane.
        {true, false, 0x80, 0xB0, 0xA0},
        // RGB: white all three, red its red plane, magenta red and blue.
        {true, true, 0x70, 0x40, 0x50},
    };
    for (const Case& c : cases) {
        p1[0] = 0x40;   // a stale dot is cleared
        p2[0] = p3[0] = 0x00;
        ScatterPlaneBits(rgb.data(), 4, c.colour, c.rgbOrder, planes);
        EXPECT_EQ(p1[0], c.first) << c.colour << c.rgbOrder;
        EXPECT_EQ(p2[0], c.second) << c.colour << c.rgbOrder;
        EXPECT_EQ(p3[0], c.third) << c.colour << c.rgbOrder;
    }
}

TEST(Scatter, RgbRowsAreFourTimesThePalette)
{
    ScreenPalette palette;
    palette.rgb[9][0] = 63;
    palette.rgb[9][1] = 1;
    palette.rgb[9][2] = 32;
    const uint8_t dots[2] = {9, 0};
    uint8_t rgb[6];
    RgbRow(dots, 2, palette, rgb);
    EXPECT_EQ(Row(rgb, rgb + 6), (Row{252, 4, 128, 0, 0, 0}));
}

}  // namespace
