// The palettes the program builds, the choice of the colours for text over an image, and
// the loading of the colour table.
#include <gtest/gtest.h>

#include <array>

#include "display/display_fixture.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

Rgb Entry(const ScreenPalette& palette, int index)
{
    return {palette.rgb[index][0], palette.rgb[index][1], palette.rgb[index][2]};
}

ScreenPalette Filled(Rgb colour)
{
    ScreenPalette palette;
    for (auto& entry : palette.rgb) {
        entry[0] = colour[0];
        entry[1] = colour[1];
        entry[2] = colour[2];
    }
    return palette;
}

TEST(StandardPaletteTest, CubeGreysAndFixedEntries)
{
    ScreenPalette palette = Filled({9, 9, 9});
    BuildStandardPalette(palette);
    const uint8_t levels[6] = {0, 12, 25, 37, 50, 63};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) {
                int index = r * 36 + g * 6 + b;
                EXPECT_EQ(Entry(palette, index), (Rgb{levels[r], levels[g], levels[b]})) << index;
                EXPECT_EQ(CubeIndexTable[index], index);
            }
    for (int k = 0; k < 15; ++k) {
        uint8_t grey = static_cast<uint8_t>(4 * (k + 1));
        EXPECT_EQ(Entry(palette, 216 + k), (Rgb{grey, grey, grey}));
    }
    EXPECT_EQ(Entry(palette, 230), (Rgb{60, 60, 60}));
    EXPECT_EQ(Entry(palette, 231), (Rgb{63, 63, 63}));
    for (int i = 232; i <= 252; ++i) EXPECT_EQ(Entry(palette, i), (Rgb{9, 9, 9})) << "left as it was";
    EXPECT_EQ(Entry(palette, 253), (Rgb{63, 63, 63}));
    EXPECT_EQ(Entry(palette, 254), (Rgb{63, 0, 0}));
    EXPECT_EQ(Entry(palette, 255), (Rgb{0, 63, 0}));
    EXPECT_EQ(UiColours.black, 0);
    EXPECT_EQ(UiColours.white, 253);
    EXPECT_EQ(UiColours.red, 254);
    EXPECT_EQ(UiColours.green, 255);
    EXPECT_EQ(Entry(palette, UiColours.blue), (Rgb{0, 0, 63}));
}

TEST(StandardPaletteTest, TwoColourAndGreyRamp)
{
    ScreenPalette palette;
    BuildTwoColourPalette(palette);
    for (int i = 0; i < 256; ++i) {
        Rgb expected{63, 63, 63};
        if (i == 0) expected = {0, 0, 0};
        else if (i == 100) expected = {63, 0, 0};
        else if (i == 101) expected = {0, 63, 0};
        else if (i == 102) expected = {0, 0, 63};
        else if (i == 127 || i == 191 || i == 223 || i == 239 || i == 247 || i == 251 || i == 253 || i == 254)
            expected = {63, 0, 0};
        EXPECT_EQ(Entry(palette, i), expected) << i;
    }
    EXPECT_EQ(UiColours.black, 0);
    EXPECT_EQ(UiColours.white, 1);
    EXPECT_EQ(UiColours.red, 100);
    EXPECT_EQ(UiColours.green, 101);
    EXPECT_EQ(UiColours.blue, 102);

    BuildGrayRamp(palette);
    for (int i : {0, 3, 4, 127, 255}) {
        uint8_t level = static_cast<uint8_t>(i / 4);
        EXPECT_EQ(Entry(palette, i), (Rgb{level, level, level}));
    }
}

TEST(ChooseUiColoursTest, PicksFromThePaletteOnScreen)
{
    struct Case {
        const char* what;
        std::vector<std::pair<int, Rgb>> entries;   // over a palette of mid grey
        UiColourSet expected;
    };
    const Case cases[] = {
        // Mid grey everywhere: black and white are the last entry (ties go later), the
        // colours keep their defaults.
        {"grey", {}, {255, 255, 1, 2, 3}},
        {"clear extremes", {{10, {0, 0, 0}}, {20, {63, 63, 63}}, {30, {50, 5, 5}}, {40, {5, 50, 5}}, {50, {5, 5, 50}}},
         {10, 20, 30, 40, 50}},
        // A later, stronger red wins; an equal one does not; a red with too much green is no red.
        {"strict reds", {{30, {40, 0, 0}}, {31, {40, 0, 0}}, {32, {63, 21, 0}}, {33, {45, 20, 20}}},
         {255, 255, 33, 2, 3}},
        // Black must be no lighter in every component than the black so far; the faintest
        // tint already counts as the strongest red, green or blue of a grey palette.
        {"dark", {{5, {1, 1, 1}}, {6, {0, 2, 0}}, {7, {0, 0, 0}}, {8, {0, 0, 1}}}, {7, 255, 5, 6, 5}},
    };
    for (const Case& c : cases) {
        ScreenPalette palette = Filled({32, 32, 32});
        for (auto& [index, colour] : c.entries)
            for (int k = 0; k < 3; ++k) palette.rgb[index][k] = colour[static_cast<size_t>(k)];
        ChooseUiColours(palette);
        EXPECT_EQ(UiColours.black, c.expected.black) << c.what;
        EXPECT_EQ(UiColours.white, c.expected.white) << c.what;
        EXPECT_EQ(UiColours.red, c.expected.red) << c.what;
        EXPECT_EQ(UiColours.green, c.expected.green) << c.what;
        EXPECT_EQ(UiColours.blue, c.expected.blue) << c.what;
    }
}

class LoadPaletteTest : public DisplayTest {};

TEST_F(LoadPaletteTest, PortsOutsideModeOneSevenAndTheBiosInIt)
{
    ScreenPalette palette;
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) palette.rgb[i][c] = static_cast<uint8_t>((i + 21 * c) % 64);
    for (uint16_t mode : {kMode13, kMode101, kMode107}) {
        Enter(mode);
        PortWrite(0x3C8, 77);
        LoadPalette(palette);
        const auto& dac = CurrentVideoState().dac;
        for (int i = 0; i < 256; ++i)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(dac[static_cast<size_t>(i * 3 + c)], palette.rgb[i][c]) << "mode " << mode << " entry " << i;
        // The ports leave the write index past the last entry (256 wraps to 0); the BIOS
        // call does not touch it.
        EXPECT_EQ(PortRead(0x3C8), mode == kMode107 ? 77 : 0) << mode;
    }
}

TEST_F(LoadPaletteTest, DefaultPaletteLoadingIsSwitchedOn)
{
    VideoDefaultPaletteLoading(1);
    VideoSetMode(kMode13h);
    ScreenPalette black;
    LoadPalette(black);
    EnableDefaultPaletteLoading();
    VideoSetMode(kMode13h);
    // The VGA default palette: entry 15 is bright white.
    EXPECT_EQ(CurrentVideoState().dac[15 * 3], 63);
}

}  // namespace
