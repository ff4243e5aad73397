// The fine palette: on a small picture made like a photograph (soft patches of many colours
// over a gradient, with grain) the shown picture, each entry's DAC colour widened to 8 bits
// as the screen shows it, comes far closer to the original than the cell-based settings
// do; the palette is one the DAC can take, with entry 0 black; and the plain cases (one
// colour, an empty histogram, a colour the DAC shows exactly) come out as they must.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "colour/colour_reduction.h"
#include "colour/fine_palette.h"
#include "core/image_records.h"
#include "display/display_modes.h"
#include "support/photo_like.h"
#include "ui/ui_test_support.h"

namespace {

constexpr int kWidth = 120, kHeight = 90;

struct Reduced {
    ScreenPalette palette;
    std::vector<uint8_t> indices;
    bool ok = true;
};

class FinePaletteTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ImageStatus = kStatusGoingOn;
    }

    static Reduced Fine(const std::vector<uint8_t>& rgb, int width, int height)
    {
        Reduced out;
        out.indices.resize(static_cast<size_t>(width) * height);
        ClearFineHistogram();
        for (int y = 0; y < height; ++y) CountFineLine(&rgb[static_cast<size_t>(y) * width * 3], width);
        out.ok = FinePaletteChoice(out.palette, ColourCountPlace{});
        if (!out.ok) return out;
        ResetFineDiffusion(width);
        for (int y = 0; y < height; ++y)
            FineDiffusionLine(&rgb[static_cast<size_t>(y) * width * 3], width, &out.indices[static_cast<size_t>(y) * width],
                              out.palette);
        return out;
    }

    static Reduced CellBased(const std::vector<uint8_t>& rgb, int width, int height, int method)
    {
        Reduced out;
        out.indices.resize(static_cast<size_t>(width) * height);
        ClearColourHistogram();
        for (size_t i = 0; i < out.indices.size(); ++i) CountPixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        out.ok = PaletteChoice(out.palette, ColourCountPlace{});
        StartLineDiffusion(out.palette);
        for (int y = 0; y < height; ++y) {
            const uint8_t* line = &rgb[static_cast<size_t>(y) * width * 3];
            uint8_t* out8 = &out.indices[static_cast<size_t>(y) * width];
            if (method == kPaletteOptDith)
                ErrorDiffusionLine(line, width, out8);
            else
                for (int x = 0; x < width; ++x) out8[x] = MapOptimised(line[3 * x], line[3 * x + 1], line[3 * x + 2]);
        }
        return out;
    }
};

// PSNR of the picture as the screen shows it (6-bit DAC values widened to 8 bits).
double ShownPsnr(const std::vector<uint8_t>& rgb, const Reduced& r)
{
    double sum = 0;
    for (size_t i = 0; i < r.indices.size(); ++i)
        for (int c = 0; c < 3; ++c) {
            const double d = rgb[3 * i + c] - ShownComponent(r.palette.rgb[r.indices[i]][c]);
            sum += d * d;
        }
    const double mse = sum / static_cast<double>(r.indices.size() * 3);
    return 10 * std::log10(255.0 * 255.0 / mse);
}

TEST_F(FinePaletteTest, PhotographLikePicturesComeFarCloserThanTheCellBasedSettings)
{
    for (unsigned seed : {1u, 7u, 23u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const auto rgb = PhotoLike(kWidth, kHeight, seed);
        const Reduced fine = Fine(rgb, kWidth, kHeight);
        ASSERT_TRUE(fine.ok);
        const Reduced optimize = CellBased(rgb, kWidth, kHeight, kPaletteOptimize);
        const Reduced optDith = CellBased(rgb, kWidth, kHeight, kPaletteOptDith);
        const double finePsnr = ShownPsnr(rgb, fine), optimizePsnr = ShownPsnr(rgb, optimize);
        // The cell-based settings reach 28.3 to 29.5 dB here, the fine palette 34.5 to 35.5.
        EXPECT_GE(finePsnr, 33.5);
        EXPECT_GE(finePsnr, optimizePsnr + 4.5) << "Optimize " << optimizePsnr;
        EXPECT_GE(finePsnr, ShownPsnr(rgb, optDith) + 4.5) << "Opt/Dith " << ShownPsnr(rgb, optDith);

        // A palette the DAC takes, entry 0 black.
        for (const auto& entry : fine.palette.rgb)
            for (uint8_t component : entry) ASSERT_LE(component, 63);
        EXPECT_EQ(fine.palette.rgb[0][0] | fine.palette.rgb[0][1] | fine.palette.rgb[0][2], 0);
    }
}

TEST_F(FinePaletteTest, PlainPictures)
{
    struct Case {
        const char* name;
        uint8_t r, g, b;
        uint8_t dac[3];   // the entry every pixel must get
    } cases[] = {
        // A colour the DAC shows exactly.
        {"shown exactly", 4 * 255 / 63, 32 * 255 / 63, 63 * 255 / 63, {4, 32, 63}},
        // Between two shown values: the nearer one, and no pattern of the other.
        {"between shown values", 101, 150, 201, {25, 37, 50}},
        {"white", 255, 255, 255, {63, 63, 63}},
        {"black", 0, 0, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> rgb;
        for (int i = 0; i < 24 * 10; ++i) rgb.insert(rgb.end(), {c.r, c.g, c.b});
        const Reduced r = Fine(rgb, 24, 10);
        ASSERT_TRUE(r.ok);
        const uint8_t first = r.indices[0];
        for (uint8_t index : r.indices) ASSERT_EQ(index, first);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(r.palette.rgb[first][k], c.dac[k]);
    }
}

TEST_F(FinePaletteTest, EmptyHistogramIsRefused)
{
    ClearFineHistogram();
    ScreenPalette palette;
    bool seen = false;
    User().observer = [&] {
        for (int row = 9; row <= 13; ++row) seen = seen || ScreenText(row, 1, 80).find("Colors = 0") != std::string::npos;
    };
    User().Key(KeyCode::escape);
    EXPECT_FALSE(FinePaletteChoice(palette, ColourCountPlace{}));
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_TRUE(seen) << "the message box";
}

// The diffusion runs left to right and right to left in turn: a line wider than the
// widest one it was reset for is cut, never written past its rows.
TEST_F(FinePaletteTest, LinesWiderThanTheResetWidthAreCut)
{
    const auto rgb = PhotoLike(64, 4, 3);
    ClearFineHistogram();
    for (int y = 0; y < 4; ++y) CountFineLine(&rgb[static_cast<size_t>(y) * 64 * 3], 64);
    ScreenPalette palette;
    ASSERT_TRUE(FinePaletteChoice(palette, ColourCountPlace{}));
    ResetFineDiffusion(32);
    std::vector<uint8_t> out(64, 0xEE);
    for (int y = 0; y < 4; ++y) FineDiffusionLine(&rgb[static_cast<size_t>(y) * 64 * 3], 64, out.data(), palette);
    for (int x = 32; x < 64; ++x) EXPECT_EQ(out[static_cast<size_t>(x)], 0xEE) << x;
}

}  // namespace
