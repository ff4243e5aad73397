// The row reducer on its own: the factor chosen for a picture, the blocks at the picture's
// right and bottom edges, rows that come bottom line first or out of order, and the
// reduction as the panel names it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "readers/row_reduction.h"

namespace {

TEST(RowReduction, TheFactorIsTheSmallestThatFitsTheLineAndTheStore)
{
    struct Case {
        int64_t width, height;
        bool packedBits;
        int factor;
    };
    const Case cases[] = {
        {1280, 1024, false, 1},    {1281, 1, false, 2},      {4032, 3024, false, 4},  {4000, 3000, false, 4},
        {2600, 1000, false, 3},    {65535, 1, false, 52},    {65536, 1, false, 0},    {0, 5, false, 0},
        {5, 0, false, 0},          {10240, 1, true, 1},      {10241, 1, true, 2},     {65535, 1, true, 7},
        // 1280 x 65535 bytes are more than one block of the store holds; 1 x 65535 are not.
        {1280, 65535, false, 2},   {1, 65535, false, 1},     {10240, 65535, true, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << (c.packedBits ? " bits" : ""));
        EXPECT_EQ(ReductionFactor(c.width, c.height, c.packedBits), c.factor);
    }
}

// Feeds rows in the given order; returns the stored rows by row number.
std::vector<std::vector<uint8_t>> Reduce(RowReducer& r, const std::vector<std::vector<uint8_t>>& rows,
                                         const std::vector<int>& order)
{
    std::vector<std::vector<uint8_t>> stored(static_cast<size_t>(r.height));
    const size_t bytes = r.how == ReduceBy::Averaging ? 3 * static_cast<size_t>(r.width) : static_cast<size_t>(r.lineBytes);
    int at = 0;
    for (int row : order)
        if (const uint8_t* out = ReducerTake(r, rows[static_cast<size_t>(row)].data(), row, at))
            stored[static_cast<size_t>(at)].assign(out, out + bytes);
    if (const uint8_t* out = ReducerFinish(r, at)) stored[static_cast<size_t>(at)].assign(out, out + bytes);
    return stored;
}

TEST(RowReduction, AveragingTakesEachBlockAsTheFileGivesItEvenBottomUp)
{
    // 5 x 3 pixels by 2: blocks of 2 x 2, 1 x 2, 2 x 1 and 1 x 1 at the edges; the mean is
    // rounded to nearest.
    std::vector<std::vector<uint8_t>> rows(3, std::vector<uint8_t>(15));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            for (int c = 0; c < 3; ++c) rows[y][3 * x + c] = static_cast<uint8_t>(10 * y + x + 100 * c);
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp ? "bottom up" : "top down");
        RowReducer r;
        ReducerStart(r, ReduceBy::Averaging, 2, 5, 3);
        ASSERT_EQ(r.width, 3);
        ASSERT_EQ(r.height, 2);
        auto stored = Reduce(r, rows, bottomUp ? std::vector<int>{2, 1, 0} : std::vector<int>{0, 1, 2});
        // Row 0: (0+1+10+11)/4 = 5.5 -> 6, (2+3+12+13)/4 = 7.5 -> 8, (4+14)/2 = 9.
        EXPECT_EQ(stored[0], (std::vector<uint8_t>{6, 106, 206, 8, 108, 208, 9, 109, 209}));
        // Row 1: (20+21)/2 = 20.5 -> 21, (22+23)/2 -> 23, 24.
        EXPECT_EQ(stored[1], (std::vector<uint8_t>{21, 121, 221, 23, 123, 223, 24, 124, 224}));
    }
}

TEST(RowReduction, MajorityKeepsInkAtATieAndSamplingTakesRowsInAnyOrder)
{
    // 8 pixels by 2, bits 1 = white: a block is white only where more than half its bits
    // are; a stroke one pixel wide is half its block, a tie, and stays black.
    std::vector<std::vector<uint8_t>> bits = {{0xDB}, {0xD8}};   // 1101 1011 / 1101 1000
    RowReducer majority;
    ReducerStart(majority, ReduceBy::Majority, 2, 8, 2);
    auto stored = Reduce(majority, bits, {0, 1});
    // Blocks: (11,11) white; (01,01) tie black; (10,10) tie black; (11,00) tie black.
    EXPECT_EQ(stored[0], std::vector<uint8_t>{0x80});
    std::vector<std::vector<uint8_t>> more = {{0xEE}, {0xFE}};   // 1110 1110 / 1111 1110
    ReducerStart(majority, ReduceBy::Majority, 2, 8, 2);
    // (11,11) white; (10,11) 3 of 4 white; (11,11) white; (10,10) tie black.
    EXPECT_EQ(Reduce(majority, more, {0, 1})[0], std::vector<uint8_t>{0xE0});

    // Interlaced rows come 0, 4, 2, 1, 3: the sampled ones (0, 2, 4) are taken wherever
    // they come.
    std::vector<std::vector<uint8_t>> rows;
    for (int y = 0; y < 5; ++y) rows.push_back({static_cast<uint8_t>(y), 9, static_cast<uint8_t>(y + 50)});
    RowReducer sampling;
    ReducerStart(sampling, ReduceBy::Sampling, 2, 3, 5);
    auto sampled = Reduce(sampling, rows, {0, 4, 2, 1, 3});
    EXPECT_EQ(sampled, (std::vector<std::vector<uint8_t>>{{0, 50}, {2, 52}, {4, 54}}));
}

TEST(RowReduction, ThePanelNamesTheReductionInLowestTerms)
{
    struct Case {
        int factor, eighths;
        const char* text;
    };
    for (const Case& c : {Case{4, 8, "1/4"}, Case{1, 2, "1/4"}, Case{1, 6, "3/4"}, Case{2, 3, "3/16"}, Case{52, 8, "1/52"}}) {
        char text[16];
        ReductionText(text, sizeof text, c.factor, c.eighths);
        EXPECT_EQ(std::string(text), c.text);
    }
}

}  // namespace
