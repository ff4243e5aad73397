// The print palette: brightening, the gamma curve and the printed gray of a colour.
#include <gtest/gtest.h>

#include <cstring>

#include "print/print_palette.h"

namespace {

TEST(PrintPalette, GammaCurve)
{
    struct Case {
        int component;
        float gamma;
        int corrected;
    };
    // The expected values fit 63 x (1 + log10(c / 63) / gamma), cut to a whole number: for 32 at
    // gamma 1.0 the logarithm is -0.294, which gives 44.5 and so 44. A larger gamma therefore
    // lifts the dark components more.
    const Case cases[] = {
        {63, 1.0f, 63}, {63, 2.0f, 63},   // white stays white
        {32, 1.0f, 44},  {16, 1.5f, 38}, {48, 1.25f, 57}, {20, 2.0f, 47},
        {0, 1.25f, 0},   {0, 4.7f, 0},   // black stays black below a gamma of about 4.8
        {1, 1.25f, 0},   {5, 0.5f, 0},   // far below 0 is kept at 0
        {0, 4.9f, 1},
        {37, 0.0f, 37},                  // no gamma: unchanged
    };
    for (const Case& c : cases)
        EXPECT_EQ(GammaCorrected(static_cast<uint8_t>(c.component), c.gamma), c.corrected)
            << c.component << " " << c.gamma;
}

TEST(PrintPalette, BrighteningStopsAtWhiteAndGammaFollowsIt)
{
    ScreenPalette palette;
    // The step is 5: 10 becomes 15, 58 lands exactly on 63, and 60 would pass it and is held
    // there. Entry 0 is left as constructed, black, and becomes 5.
    palette.rgb[1][0] = 10;
    palette.rgb[1][1] = 58;
    palette.rgb[1][2] = 60;
    BrightenPalette(palette, kPrintBrightening);
    EXPECT_EQ(palette.rgb[0][0], 5);
    EXPECT_EQ(palette.rgb[1][0], 15);
    EXPECT_EQ(palette.rgb[1][1], 63);
    EXPECT_EQ(palette.rgb[1][2], 63);

    // Gamma works on the brightened components, so the expected values start from 5 and 15, not
    // from 0 and 10.
    GammaCorrectPalette(palette, 1.0f);
    EXPECT_EQ(palette.rgb[0][0], GammaCorrected(5, 1.0f));
    EXPECT_EQ(palette.rgb[1][0], GammaCorrected(15, 1.0f));
    EXPECT_EQ(palette.rgb[1][1], 63);

    ScreenPalette untouched = palette;
    GammaCorrectPalette(palette, 0.0f);
    EXPECT_EQ(std::memcmp(&untouched, &palette, sizeof palette), 0);
}

TEST(PrintPalette, GrayIsWeightedAndRounded)
{
    struct Case {
        uint8_t rgb[3];
        int gray;
    };
    // The weights are 0.30, 0.59 and 0.11: {40, 0, 63} gives 12 + 6.93 = 18.93, printed as 19.
    const Case cases[] = {
        {{63, 63, 63}, 63}, {{0, 0, 0}, 0}, {{10, 20, 30}, 18},   // 3 + 11.8 + 3.3
        {{0, 1, 0}, 1},     {{1, 0, 0}, 0},                        // 0.59 rounds up, 0.3 down
        {{40, 0, 63}, 19},  {{62, 63, 63}, 63},
    };
    for (const Case& c : cases) EXPECT_EQ(PrintGray(c.rgb), c.gray) << int(c.rgb[0]) << "," << int(c.rgb[1]);
}

}  // namespace
