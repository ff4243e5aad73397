// Small pictures whose printed dots can be worked out by hand: a 4 x 4 and an 8 x 8
// picture printed eight dots wide (two dots a pixel and one) in each family of styles,
// ordered dither in black and white and in colour, Scatter in black and white and in
// colour, and a two-colour picture. The print file is read back with the test's own PCL
// decoder and every dot compared with the arithmetic done here, from the sampled pixels
// written out below, the gray and colour levels of the palette, the Bayer matrix built by
// its recursive rule and an error diffusion written for this test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "print/pcl_decoder.h"
#include "print/print_fixture.h"

namespace {

constexpr uint8_t kWhite = 255;   // the brightest colour: the white that ends every row

// The colours of the pictures and their printed gray 0.3 R + 0.59 G + 0.11 B, rounded:
// 18.9, 37.17, 6.93, 20 and 12 + 17.7 + 1.1 = 30.8. The video BIOS's sum to gray of the
// Scatter style, (30 R + 59 G + 11 B + 50) / 100, gives the same levels for these colours.
struct Colour {
    int r, g, b, gray;
};
const std::array<Colour, 6> kColours = {{{0, 0, 0, 0}, {63, 0, 0, 19}, {0, 63, 0, 37}, {0, 0, 63, 7}, {20, 20, 20, 20}, {40, 30, 10, 31}}};

Colour ColourOf(uint8_t index) { return index == kWhite ? Colour{63, 63, 63, 63} : kColours[index]; }

struct Picture {
    int size;
    std::function<uint8_t(int, int)> pixel;
    // The picture is printed 8 dots wide: the pixel of each dot, and the source row of each
    // printed row (ordered dither and two-colour), or of each Scatter row followed by the row
    // that receives the error of the last one. The last dot is white (-1 here).
    std::vector<int> dotPixel, rows, scatterRows;
};

const uint8_t k4x4[4][4] = {{0, 1, 2, 3}, {4, 5, kWhite, 0}, {3, 2, 1, 4}, {kWhite, 0, 5, 2}};
const uint8_t kCycle[7] = {0, 1, 2, 3, 4, 5, kWhite};

// 4 x 4 at half a pixel a dot: dot i takes pixel (i + 1) / 2, rows 0 1 1 2 2 3 3; Scatter
// prints rows 0 1 2 2 3 with row 3 again as the last receiver (the walk stops when the row
// after the source position would be past the picture).
// 8 x 8 at a pixel a dot: dot i takes pixel i + 1 (pixel 1 is skipped), rows 0 2 3 4 5 6 7;
// Scatter prints rows 0 1 3 4 5 6, then row 7 receives.
const Picture kPictures[] = {
    {4, [](int x, int y) { return k4x4[y][x]; }, {0, 1, 1, 2, 2, 3, 3, -1}, {0, 1, 1, 2, 2, 3, 3}, {0, 1, 2, 2, 3, 3}},
    {8, [](int x, int y) { return kCycle[(x + 2 * y) % 7]; }, {0, 2, 3, 4, 5, 6, 7, -1}, {0, 2, 3, 4, 5, 6, 7},
     {0, 1, 3, 4, 5, 6, 7}},
};

// The 8 x 8 Bayer matrix: M(2n) = [[4M, 4M + 2], [4M + 3, 4M + 1]] from M(1) = [0]; the
// threshold of dot x on printed row y is M[x mod 8][y mod 8].
std::array<std::array<int, 8>, 8> Bayer()
{
    std::array<std::array<int, 8>, 8> m{};
    for (int n = 1; n < 8; n *= 2)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j) {
                const int v = m[static_cast<size_t>(i)][static_cast<size_t>(j)];
                m[static_cast<size_t>(i)][static_cast<size_t>(j)] = 4 * v;
                m[static_cast<size_t>(i)][static_cast<size_t>(j + n)] = 4 * v + 2;
                m[static_cast<size_t>(i + n)][static_cast<size_t>(j)] = 4 * v + 3;
                m[static_cast<size_t>(i + n)][static_cast<size_t>(j + n)] = 4 * v + 1;
            }
    return m;
}

int Brightened(int component) { return std::min(63, component + 5); }

// The colour index that dot x of a row printed from source row y samples.
uint8_t Sampled(const Picture& picture, int x, int y)
{
    const int p = picture.dotPixel[static_cast<size_t>(x)];
    return p < 0 ? kWhite : picture.pixel(p, y);
}

class HalftoneCasesTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        Settings.Resolution = 75;
        Settings.PrintWidth = 8.0f / 75.0f;   // eight dots
    }

    void Show(const Picture& picture)
    {
        XmemFree(ImageHandle);
        ScreenPalette palette;
        for (size_t i = 0; i < kColours.size(); ++i) {
            palette.rgb[i][0] = static_cast<uint8_t>(kColours[i].r);
            palette.rgb[i][1] = static_cast<uint8_t>(kColours[i].g);
            palette.rgb[i][2] = static_cast<uint8_t>(kColours[i].b);
        }
        palette.rgb[kWhite][0] = palette.rgb[kWhite][1] = palette.rgb[kWhite][2] = 63;
        ShowPicture(picture.size, picture.size, picture.pixel, palette);
        ASSERT_EQ(UiColours.white, kWhite);
    }

    std::vector<std::vector<pcl5::Plane>> PrintedRows()
    {
        EXPECT_EQ(PrintImage(Source()), 0);
        const pcl5::Decoded page = pcl5::Decode(PrintedFile());
        for (const std::string& problem : page.problems) ADD_FAILURE() << problem;
        std::filesystem::remove(std::filesystem::path(Folder()) / "PICTURE.klp");
        return page.rows;
    }
};

TEST_F(HalftoneCasesTest, OrderedBlackAndWhite)
{
    // DeskJet, no gamma: the gray of each colour exactly, no brightening.
    const auto bayer = Bayer();
    Settings.PrintStyle = 5;
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.size);
        Show(picture);
        const auto rows = PrintedRows();
        ASSERT_EQ(rows.size(), picture.rows.size());
        for (size_t y = 0; y < rows.size(); ++y) {
            ASSERT_EQ(rows[y].size(), 1u);
            ASSERT_EQ(rows[y][0].size(), 1u);
            for (int x = 0; x < 8; ++x) {
                const int gray = ColourOf(Sampled(picture, x, picture.rows[y])).gray;
                EXPECT_EQ(pcl5::Dot(rows[y][0], x), bayer[static_cast<size_t>(x)][y % 8] > gray) << "row " << y << " dot " << x;
            }
        }
    }
}

TEST_F(HalftoneCasesTest, OrderedColour)
{
    // DeskJet 500C: each component brightened by 5, a CMY plane where the threshold is above
    // it. PaintJet: the same on the complements.
    const auto bayer = Bayer();
    Settings.PrintStyle = 11;
    for (int model : {3, 1}) {
        Settings.PrinterModel = static_cast<int16_t>(model);
        for (const Picture& picture : kPictures) {
            SCOPED_TRACE(testing::Message() << "model " << model << " picture " << picture.size);
            Show(picture);
            const auto rows = PrintedRows();
            ASSERT_EQ(rows.size(), picture.rows.size());
            for (size_t y = 0; y < rows.size(); ++y) {
                ASSERT_EQ(rows[y].size(), 3u);
                for (int x = 0; x < 8; ++x) {
                    const Colour c = ColourOf(Sampled(picture, x, picture.rows[y]));
                    const int levels[3] = {Brightened(c.r), Brightened(c.g), Brightened(c.b)};
                    for (size_t k = 0; k < 3; ++k) {
                        const int level = model == 1 ? 63 - levels[k] : levels[k];
                        EXPECT_EQ(pcl5::Dot(rows[y][k], x), bayer[static_cast<size_t>(x)][y % 8] > level)
                            << "row " << y << " plane " << k << " dot " << x;
                    }
                }
            }
        }
    }
}

// Burkes error diffusion over rows of three components 0..255: each component above 128
// becomes 255, the rest 0, and the difference goes on in 32nds (8 and 4 along the row; 2, 4,
// 8, 4, 2 on the next row, which the last printed row does not feed; nothing two dots back
// before dot 3 nor one dot back before dot 2), every share truncated and every sum kept
// within 0..255.
using Rgb = std::array<int, 3>;
void Diffuse(std::vector<Rgb>& row, std::vector<Rgb>& next, bool feedNext, bool colour)
{
    const int n = static_cast<int>(row.size());
    auto add = [n](std::vector<Rgb>& r, int x, size_t c, int amount) {
        if (x >= n) return;
        int& v = r[static_cast<size_t>(x)][c];
        v = std::clamp(v + amount, 0, 255);
    };
    for (int x = 0; x < n; ++x) {
        Rgb& dot = row[static_cast<size_t>(x)];
        for (size_t c = 0; c < (colour ? 3u : 1u); ++c) {
            const int v = dot[c];
            dot[c] = v > 128 ? 255 : 0;
            const int e = v - dot[c];
            add(row, x + 1, c, e * 8 / 32);
            add(row, x + 2, c, e * 4 / 32);
            if (!feedNext) continue;
            if (x > 2) add(next, x - 2, c, e * 2 / 32);
            if (x > 1) add(next, x - 1, c, e * 4 / 32);
            add(next, x, c, e * 8 / 32);
            add(next, x + 1, c, e * 4 / 32);
            add(next, x + 2, c, e * 2 / 32);
        }
        if (!colour) dot[1] = dot[2] = 0;
    }
}

// The quantized rows the Scatter job prints: its components four times the palette's
// (brightened by 5; the gray level for black and white).
std::vector<std::vector<Rgb>> ScatterReference(const Picture& picture, bool colour)
{
    auto load = [&](int y) {
        std::vector<Rgb> row;
        for (int x = 0; x < 8; ++x) {
            const Colour c = ColourOf(Sampled(picture, x, y));
            row.push_back(colour ? Rgb{4 * Brightened(c.r), 4 * Brightened(c.g), 4 * Brightened(c.b)}
                                 : Rgb{4 * Brightened(c.gray), 0, 0});
        }
        return row;
    };
    std::vector<std::vector<Rgb>> printed;
    std::vector<Rgb> current = load(picture.scatterRows[0]);
    for (size_t k = 1; k < picture.scatterRows.size(); ++k) {
        std::vector<Rgb> next = load(picture.scatterRows[k]);
        Diffuse(current, next, true, colour);   // 8 rows down the page: every printed row feeds the next
        printed.push_back(current);
        current = next;
    }
    return printed;
}

TEST_F(HalftoneCasesTest, ScatterBlackAndWhite)
{
    // The first row of the 4 x 4 picture by hand: levels 20 96 96 168 168 48 48 252;
    // 20 prints, +5 and +2 on; 101 prints, +25, +12; 123 prints, +30, +15; 210 does not,
    // -11, -5; 172 does not, -20, -10; 23 prints, +5, +2; 43 prints, +10; 264 is white.
    Settings.PrintStyle = 6;
    for (const Picture& picture : kPictures) {
        SCOPED_TRACE(picture.size);
        Show(picture);
        const auto rows = PrintedRows();
        const auto reference = ScatterReference(picture, false);
        ASSERT_EQ(rows.size(), reference.size());
        if (picture.size == 4) {
            EXPECT_EQ(rows[0][0], pcl5::Plane{0xE6});
        }
        for (size_t y = 0; y < rows.size(); ++y) {
            ASSERT_EQ(rows[y].size(), 1u);
            for (int x = 0; x < 8; ++x)
                EXPECT_EQ(pcl5::Dot(rows[y][0], x), reference[y][static_cast<size_t>(x)][0] == 0) << "row " << y << " dot " << x;
        }
    }
}

TEST_F(HalftoneCasesTest, ScatterColour)
{
    // DeskJet 500C prints cyan, magenta and yellow where red, green and blue became 0;
    // the PaintJet XL300 prints red, green and blue planes where they became 255.
    Settings.PrintStyle = 12;
    for (int model : {3, 4}) {
        Settings.PrinterModel = static_cast<int16_t>(model);
        for (const Picture& picture : kPictures) {
            SCOPED_TRACE(testing::Message() << "model " << model << " picture " << picture.size);
            Show(picture);
            const auto rows = PrintedRows();
            const auto reference = ScatterReference(picture, true);
            ASSERT_EQ(rows.size(), reference.size());
            for (size_t y = 0; y < rows.size(); ++y) {
                ASSERT_EQ(rows[y].size(), 3u);
                for (int x = 0; x < 8; ++x)
                    for (size_t k = 0; k < 3; ++k)
                        EXPECT_EQ(pcl5::Dot(rows[y][k], x), reference[y][static_cast<size_t>(x)][k] == (model == 4 ? 255 : 0))
                            << "row " << y << " plane " << k << " dot " << x;
            }
        }
    }
}

TEST_F(HalftoneCasesTest, TwoColour)
{
    // Packed bits, 1 white: black prints, white does not. The 4-pixel rows carry four
    // padding bits (stored black), which the eighth dot reaches; the 8-pixel rows end at
    // their last pixel, so the eighth dot has nothing to sample and stays white. With black
    // as the foreground a dot is black when a pixel it passes over is: at a pixel a dot that
    // is only dot 1, which passes pixel 1 on its way to pixel 2.
    for (int foreground : {2, 0}) {
        Settings.BwForeground = static_cast<int16_t>(foreground);
        for (const Picture& picture : kPictures) {
            SCOPED_TRACE(testing::Message() << "foreground " << foreground << " picture " << picture.size);
            const auto black = [&](int x, int y) { return x >= picture.size || ColourOf(picture.pixel(x, y)).gray < 30; };
            ShowMonoPicture(picture.size, picture.size, black);
            const auto rows = PrintedRows();
            ASSERT_EQ(rows.size(), picture.rows.size());
            for (size_t y = 0; y < rows.size(); ++y) {
                ASSERT_EQ(rows[y].size(), 1u);
                const int source = picture.rows[y];
                for (int x = 0; x < 8; ++x) {
                    const int p = x == 7 ? (picture.size == 4 ? 4 : -1) : picture.dotPixel[static_cast<size_t>(x)];
                    const bool passed = foreground == 0 && picture.size == 8 && x == 1 && black(1, source);
                    EXPECT_EQ(pcl5::Dot(rows[y][0], x), (p >= 0 && black(p, source)) || passed) << "row " << y << " dot " << x;
                }
            }
        }
    }
}

}  // namespace
