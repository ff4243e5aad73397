// The arithmetic of the screen filters on one pixel: each kernel's weights and their
// orientation, the division and its truncation, the limits 0..63, and the neighbours
// beyond the left and right edges.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "colour/filter_kernels.h"

namespace {

using Colour = std::array<int, 3>;

// Entry 0 black; entries 1.. as a case lists them.
ScreenPalette PaletteOf(const std::vector<Colour>& entries)
{
    ScreenPalette palette;
    // Entries shift up by one, so digit 1 in a row names entries[0], and digit 0 stays free for
    // the black background.
    for (size_t i = 0; i < entries.size(); ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i + 1][c] = static_cast<uint8_t>(entries[i][c]);
    return palette;
}

// One row of the table. The three strings need the same length, because only the middle one gives
// the width, and x must lie in 0 to that length minus 1.
struct Case {
    const char* what;
    int kind;
    std::vector<Colour> entries;       // palette entries 1, 2, ...
    // One character is one pixel, so a case can use entries 0 to 9 at most.
    std::array<std::string, 3> rows;   // rows above, at, below: one digit (entry) per column
    int x;                             // the column filtered
    Colour expected;
};

// Builds a screen three rows high from the digits, runs the kernel on the middle row at column x
// and returns the three channels. The kind must be one that has a kernel, since the pointer from
// KernelOf is dereferenced without a test; Mosaic would give null here.
Colour Filter(const Case& c)
{
    const ScreenPalette palette = PaletteOf(c.entries);
    std::array<std::vector<uint8_t>, 3> pixels;
    for (int r = 0; r < 3; ++r)
        for (char digit : c.rows[static_cast<size_t>(r)]) pixels[static_cast<size_t>(r)].push_back(static_cast<uint8_t>(digit - '0'));
    // The pointers are taken only once the rows are complete, because push_back may move a
    // vector's storage.
    const uint8_t* const rows[3] = {pixels[0].data(), pixels[1].data(), pixels[2].data()};
    uint8_t colour[3];
    FilteredColour(*KernelOf(c.kind), rows, c.x, static_cast<int>(pixels[1].size()), palette, colour);
    // Widened to int, so the result compares directly with the expected colour and a failure
    // prints numbers instead of characters.
    return Colour{colour[0], colour[1], colour[2]};
}

TEST(FilterKernels, OnePixelPerKernel)
{
    using namespace FilterType;
    // Worked values: the blurred spot is 63 * 4 / 16 = 15.75, cut to 15; the light spot sharpened
    // is (300 - 80) / 6 = 36.67, cut to 36. Where the two emboss weights cancel, blue is 70 - 10 =
    // 60: the limit applies to the finished sum, as holding 70 at 63 first would give 53. For blur
    // at the left edge, column 0 also stands in for column -1, so it weighs 4 + 8 = 12 of 16 and
    // 16 becomes 12.
    const std::vector<Case> cases = {
        // Blur: 1 2 1 / 2 4 2 / 1 2 1, divided by 16.
        {"blur, uniform area unchanged", Blur, {{10, 20, 30}}, {"111", "111", "111"}, 1, {10, 20, 30}},
        {"blur, a spot keeps a quarter", Blur, {{63, 0, 32}}, {"000", "010", "000"}, 1, {15, 0, 8}},
        {"blur, sums below 16 truncate to 0", Blur, {{3, 3, 3}}, {"000", "010", "000"}, 1, {0, 0, 0}},
        {"blur, a neighbour above counts 2", Blur, {{40, 40, 40}}, {"010", "000", "000"}, 1, {5, 5, 5}},
        // Sharpen: 0 -1 0 / -1 10 -1 / 0 -1 0, divided by 6.
        {"sharpen, uniform area unchanged", Sharpen, {{20, 20, 20}}, {"111", "111", "111"}, 1, {20, 20, 20}},
        {"sharpen, a light spot grows lighter", Sharpen, {{20, 20, 20}, {30, 30, 30}}, {"111", "121", "111"}, 1,
         {36, 36, 36}},
        {"sharpen, past 63 holds at 63", Sharpen, {{63, 0, 0}}, {"000", "010", "000"}, 1, {63, 0, 0}},
        {"sharpen, below 0 holds at 0", Sharpen, {{40, 40, 40}}, {"111", "101", "111"}, 1, {0, 0, 0}},
        {"sharpen, corners do not count", Sharpen, {{60, 60, 60}}, {"101", "000", "101"}, 1, {0, 0, 0}},
        // Edge: -1 -1 1 / -2 0 2 / -1 1 1.
        {"edge, uniform area turns black", Edge, {{30, 30, 30}}, {"111", "111", "111"}, 1, {0, 0, 0}},
        {"edge, light on the right: 1 + 2 + 1", Edge, {{10, 10, 10}}, {"001", "001", "001"}, 1, {40, 40, 40}},
        {"edge, light on the left: negative", Edge, {{10, 10, 10}}, {"100", "100", "100"}, 1, {0, 0, 0}},
        {"edge, light below: -1 + 1 + 1", Edge, {{10, 10, 10}}, {"000", "000", "111"}, 1, {10, 10, 10}},
        {"edge, light above: -1 - 1 + 1", Edge, {{10, 10, 10}}, {"111", "000", "000"}, 1, {0, 0, 0}},
        {"edge, the middle pixel weighs nothing", Edge, {{50, 50, 50}}, {"000", "010", "000"}, 1, {0, 0, 0}},
        // Emboss: -10 at the top left, +10 at the bottom right.
        {"emboss, uniform area turns black", Emboss, {{30, 30, 30}}, {"111", "111", "111"}, 1, {0, 0, 0}},
        {"emboss, light at the bottom right", Emboss, {{4, 5, 7}}, {"000", "000", "001"}, 1, {40, 50, 63}},
        {"emboss, light at the top left", Emboss, {{4, 5, 7}}, {"100", "000", "000"}, 1, {0, 0, 0}},
        {"emboss, the two cancel", Emboss, {{4, 5, 7}, {1, 1, 1}}, {"200", "000", "001"}, 1, {30, 40, 60}},
        // Neighbours past the left and right edges repeat the edge pixel.
        {"blur at the left edge", Blur, {{16, 16, 16}}, {"100", "100", "100"}, 0, {12, 12, 12}},
        {"blur at the right edge", Blur, {{16, 16, 16}}, {"001", "001", "001"}, 2, {12, 12, 12}},
        {"edge at the right edge: the right column is the pixel's own", Edge, {{10, 10, 10}}, {"001", "001", "001"}, 2,
         {40, 40, 40}},
        {"edge at the left edge: the left column is the pixel's own", Edge, {{10, 10, 10}}, {"11", "11", "11"}, 0,
         {0, 0, 0}},
        {"emboss at the right edge", Emboss, {{3, 3, 3}}, {"000", "000", "001"}, 2, {30, 30, 30}},
        {"one pixel wide", Blur, {{32, 16, 8}}, {"1", "1", "1"}, 0, {32, 16, 8}},
    };
    for (const Case& c : cases) EXPECT_EQ(Filter(c), c.expected) << c.what;
}

TEST(FilterKernels, PromptAnswersAndKinds)
{
    // Either case of a letter is accepted; other characters, the final space included, give 0.
    const std::string answers = "bBsSeEmMoOxq ";
    const int expected[] = {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0, 0, 0};
    // The loop runs to the length of answers, so a new answer needs its number in expected too, or
    // the read goes past the array.
    for (size_t i = 0; i < answers.size(); ++i) EXPECT_EQ(FilterForAnswer(answers[i]), expected[i]) << answers[i];
    // Mosaic has blocks, not a kernel; only edge and emboss start from grey.
    EXPECT_EQ(KernelOf(FilterType::Mosaic), nullptr);
    // 0 is also what an unknown answer yields above, so that result must be tested before its
    // kernel is used.
    EXPECT_EQ(KernelOf(0), nullptr);
    EXPECT_EQ(KernelOf(6), nullptr);
    for (int kind = 1; kind <= 5; ++kind)
        EXPECT_EQ(GreyFirst(kind), kind == FilterType::Edge || kind == FilterType::Emboss) << kind;
}

}  // namespace
