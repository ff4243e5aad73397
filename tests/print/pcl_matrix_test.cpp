// Every printer model, every print style and every rotation, with and without compression:
// a small picture like those of the demo folder printed to the print file gives a stream
// that the test's own PCL decoder reads whole, with rows that fill the raster width, the
// planes, plane command and page end of the model, and the rows the walk over the picture
// asks for.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/pcl_decoder.h"
#include "print/print_fixture.h"

namespace {

constexpr int kW = 40, kH = 30;

// A sky that darkens from left to right, a white sun, a black ground with a stripe pattern
// and speckled hills between: runs and literal stretches for the packer, gray and colour
// for the halftones.
uint8_t DemoPixel(int x, int y)
{
    if ((x - 28) * (x - 28) + (y - 7) * (y - 7) < 25) return 255;
    if (y < 12) return static_cast<uint8_t>(100 + x);
    if (y >= 24) return (x / 3) % 2 ? 0 : 60;
    return static_cast<uint8_t>((x * 7 + y * 11) % 254 + 1);
}

// What each model is sent, from the table of printer models: the plane command of the
// ordered black-and-white and colour styles and of COLOR Scatter (0: none), and the page end.
struct Model {
    int planesMono, planesColour, planesScatterColour;
    std::vector<std::string> end;
};
const Model kModels[8] = {
    {0, 0, 0, {"*rB", "FF"}},          // DeskJet
    {1, 3, 3, {"*rB"}},                // PaintJet: no form feed
    {1, 3, 3, {"*r0C", "FF"}},         // PaintJet XL
    {1, -3, -3, {"*rB", "*rC", "FF"}}, // DeskJet 500C
    {1, -3, 3, {"*r0C", "FF"}},        // PaintJet XL300
    {0, 0, 0, {"*rB", "FF"}},          // LaserJet 2/3
    {1, -3, -3, {"*rB", "*rC", "FF"}}, // DeskJet 550C
    {0, 0, 0, {"*rB", "FF"}},          // LaserJet 4
};
bool ColourModel(int model) { return kModels[model].planesMono != 0; }

// The printed rows of a walk over `rowCount` source rows at `step` source rows per printed
// row: forward from row 0, or from the last row back for rotation 180; the Scatter walk
// also needs the source row after each printed one.
int WalkedRows(int rowCount, float step, bool backward, bool scatter)
{
    const int dir = backward ? -1 : 1, end = backward ? -1 : rowCount;
    int src = backward ? rowCount - 1 : 0;
    float acc = backward ? static_cast<float>(rowCount) : 0.0f;
    auto inRange = [&](int row) { return backward ? row > end : row < end; };
    int rows = 0;
    while (inRange(src)) {
        acc += static_cast<float>(dir) * step;
        if (scatter && !inRange(src + dir)) break;
        ++rows;
        src = static_cast<int>(acc + static_cast<float>(dir) * step);
    }
    return rows;
}

class PclMatrixTest : public PrintTest {};

TEST_F(PclMatrixTest, EveryModelStyleAndRotationGivesACompletePage)
{
    ShowPicture(kW, kH, DemoPixel, BlackWhitePalette());
    Settings.Resolution = 75;
    Settings.PrintWidth = 1.0f;
    const int across = 75;
    const float step = static_cast<float>(kW) / across;
    const int down = static_cast<int>(kH * (1.0f / step));
    for (int model = 0; model < 8; ++model)
        for (int style = 1; style <= 12; ++style)
            for (int rotation : {0, 90, 180, 270})
                for (int compression : {0, 1}) {
                    SCOPED_TRACE(testing::Message() << "model " << model << " style " << style << " rotation "
                                                    << rotation << " compression " << compression);
                    Settings.PrinterModel = static_cast<int16_t>(model);
                    Settings.PrintStyle = static_cast<int16_t>(style);
                    Settings.Rotation = static_cast<int16_t>(rotation);
                    Settings.PrintCompression = static_cast<int16_t>(compression);
                    const bool scatter = style == 6 || style == 12;
                    const bool colour = style >= 7;
                    std::filesystem::remove(std::filesystem::path(Folder()) / "PICTURE.klp");
                    ASSERT_EQ(PrintImage(Source()), 0);
                    if (style == 12 && !ColourModel(model)) {
                        EXPECT_FALSE(PrintFileExists()) << "COLOR Scatter needs a colour printer";
                        continue;
                    }
                    const pcl5::Decoded page = pcl5::Decode(PrintedFile());
                    for (const std::string& problem : page.problems) ADD_FAILURE() << problem;
                    if (!page.problems.empty()) continue;

                    const bool turned = rotation == 90 || rotation == 270;
                    const int dotsAcross = turned ? down : across;
                    EXPECT_EQ(page.rasterWidth, dotsAcross / 8 * 8);
                    EXPECT_EQ(page.resolution, 75);
                    const Model& m = kModels[model];
                    EXPECT_EQ(page.planeCommand, scatter && colour ? m.planesScatterColour
                                                                   : (colour ? m.planesColour : m.planesMono));
                    EXPECT_EQ(page.compressionModes, std::vector<int>{compression && model != 1 ? 2 : 0});
                    ASSERT_GE(page.beforeRaster.size(), 4u);
                    EXPECT_EQ(page.beforeRaster.front(), "&l0L");
                    EXPECT_EQ(page.beforeRaster.back(), "*r1A");
                    EXPECT_EQ(page.afterRows, m.end);

                    // The rows: one per printed source row, each of one plane or three.
                    const float walkStep = scatter && turned ? static_cast<float>(kH) / static_cast<float>(dotsAcross) : step;
                    EXPECT_EQ(static_cast<int>(page.rows.size()),
                              WalkedRows(turned ? kW : kH, walkStep, rotation == 180, scatter));
                    const size_t planes = scatter ? (ColourModel(model) ? 3 : 1) : (colour ? 3 : 1);
                    long dots = 0;
                    for (const auto& row : page.rows) {
                        ASSERT_EQ(row.size(), planes);
                        for (const pcl5::Plane& plane : row)
                            for (uint8_t byte : plane) dots += __builtin_popcount(byte);
                    }
                    EXPECT_GT(dots, 0) << "the dark ground prints";
                }
}

}  // namespace
