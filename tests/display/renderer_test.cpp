// Drawing the stored image into video memory: single views with panning in mode 13h and
// the banked modes, array cells with their reduction and dithering, scale mode, two-colour
// pictures, and the abort.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "display/display_fixture.h"

namespace {

class RendererTest : public DisplayTest {
protected:
    // The viewer's set-up before it draws a single view: mode set, screen area and pan.
    static void ViewIn(uint16_t mode, int firstByte = 0, int firstRow = 0)
    {
        Enter(mode);
        DisplayStateRecord& d = DisplayState;
        d.areaWidth = static_cast<int16_t>(std::min<int>(d.info.xResolution, ImageHeader.width));
        d.areaHeight = static_cast<int16_t>(std::min<int>(d.info.yResolution, ImageHeader.height));
        d.rowBytes = IsTwoColourKind(ImageHeader.kind) ? static_cast<int16_t>((d.areaWidth + 7) / 8) : d.areaWidth;
        d.firstByte = static_cast<int16_t>(firstByte);
        d.firstRow = static_cast<int16_t>(firstRow);
    }
    // True when the screen shows picture (firstByte + x, firstRow + y) over width x height,
    // with the screen position shifted by (left, top).
    static ::testing::AssertionResult ShowsPattern(int firstByte, int firstRow, int width, int height, int left = 0,
                                                   int top = 0)
    {
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (ScreenPixel(left + x, top + y) != Pattern(firstByte + x, firstRow + y))
                    return ::testing::AssertionFailure() << "screen (" << left + x << ", " << top + y << ") shows "
                                                         << int(ScreenPixel(left + x, top + y)) << ", picture "
                                                         << int(Pattern(firstByte + x, firstRow + y));
        return ::testing::AssertionSuccess();
    }
    static int Drawn(int left, int top, int right, int bottom, uint8_t background = 0)
    {
        int count = 0;
        for (int y = top; y <= bottom; ++y)
            for (int x = left; x <= right; ++x) count += ScreenPixel(x, y) != background;
        return count;
    }
};

TEST_F(RendererTest, Mode13hFullScreenTakesOneStoreCall)
{
    StorePicture(320, 200, Pattern);
    ViewIn(kMode13);
    uint32_t before = XmemStore.operations;
    EXPECT_EQ(RenderImage(Request()), 0);
    EXPECT_EQ(XmemStore.operations - before, 1u);
    EXPECT_TRUE(ShowsPattern(0, 0, 320, 200));
}

TEST_F(RendererTest, Mode13hShowsThePannedPartOrTheSmallPicture)
{
    StorePicture(500, 300, Pattern);
    ViewIn(kMode13, 140, 77);
    EXPECT_EQ(RenderImage(Request()), 0);
    EXPECT_TRUE(ShowsPattern(140, 77, 320, 200));

    XmemFree(ImageHandle);
    StorePicture(101, 50, Pattern);
    ViewIn(kMode13);
    VideoSetMode(kMode13h);
    RenderImage(Request());
    EXPECT_TRUE(ShowsPattern(0, 0, 101, 50));
    EXPECT_EQ(Drawn(102, 0, 319, 199), 0) << "nothing right of the picture but its padding byte";
    EXPECT_EQ(Drawn(0, 50, 319, 199), 0);
}

TEST_F(RendererTest, BankedModesDrawTheVisiblePartWithoutSeams)
{
    struct Case {
        uint16_t mode;
        int width, height, firstByte, firstRow;
        uint16_t granularityKb;
    };
    const Case cases[] = {
        {kMode101, 1000, 700, 123, 45, 64},
        {kMode101, 1000, 700, 360, 220, 4},     // granularity smaller than the window
        {kMode105, 1024, 768, 0, 0, 64},        // every 64th row ends exactly at a window end
        {kMode107, 1280, 1024, 0, 0, 16},
        {kMode103, 333, 101, 0, 0, 64},         // smaller than the screen, odd width
    };
    for (const Case& c : cases) {
        XmemFree(ImageHandle);
        VideoConfigureWindows(VesaWindowLayout{c.granularityKb, 64, 0x07, 0x00, 0xA000, 0});
        StorePicture(c.width, c.height, Pattern);
        ViewIn(c.mode, c.firstByte, c.firstRow);
        uint32_t before = XmemStore.operations;
        ASSERT_EQ(RenderImage(Request()), 0);
        const DisplayStateRecord& d = DisplayState;
        EXPECT_EQ(XmemStore.operations - before, static_cast<uint32_t>(d.areaHeight)) << "one store call per row";
        EXPECT_TRUE(ShowsPattern(c.firstByte, c.firstRow, d.areaWidth, d.areaHeight)) << "mode " << c.mode;
        if (d.areaWidth < d.info.xResolution) {
            EXPECT_EQ(Drawn(d.areaWidth + 1, 0, d.info.xResolution - 1, d.areaHeight - 1), 0);
        }
        EXPECT_EQ(ImageStatus, kStatusGoingOn);
    }
}

TEST_F(RendererTest, TwoColourPicturesExpandToOneBytePerBit)
{
    // 21 pixels in 3 bytes per row; bit set where (x + y) % 3 == 0.
    constexpr int kWidth = 21, kHeight = 9, kBytes = 3;
    ImageHeader.width = kWidth;
    ImageHeader.height = kHeight;
    ImageHeader.lineBytes = kBytes;
    ImageHeader.kind = ImageKind::PcxMono;
    ASSERT_EQ(XmemOpen(kHeight * 4, &ImageHandle), 1);
    auto bit = [](int x, int y) { return (x + y) % 3 == 0; };
    for (int y = 0; y < kHeight; ++y) {
        uint8_t row[4] = {};
        for (int x = 0; x < kWidth; ++x)
            if (bit(x, y)) row[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
        XmemPutLine(row, y, kBytes, ImageHandle);
    }
    ViewIn(kMode101);
    ASSERT_EQ(RenderImage(Request()), 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            ASSERT_EQ(ScreenPixel(x, y), bit(x, y) ? 0x80 >> (x % 8) : 0) << x << "," << y;
    EXPECT_EQ(Drawn(kWidth, 0, 40, kHeight), 0);
}

TEST_F(RendererTest, ExpandBitsKeepsEachBitsValue)
{
    const uint8_t source[2] = {0xA5, 0x0F};
    uint8_t out[17];
    out[16] = 0xEE;
    ExpandBits(out, source, 2);
    const uint8_t expected[16] = {0x80, 0, 0x20, 0, 0, 0x04, 0, 0x01, 0, 0, 0, 0, 0x08, 0x04, 0x02, 0x01};
    EXPECT_EQ(std::vector<uint8_t>(out, out + 16), std::vector<uint8_t>(expected, expected + 16));
    EXPECT_EQ(out[16], 0xEE);
}

TEST_F(RendererTest, ArrayCellsStandWhereTheGridPutsThem)
{
    // 3 x 3 in 101h: cell 5 starts at row 11 + 159 = 170, column 216 + 1 = 217. A 640 x 480
    // picture keeps both steps (3.117, 3.214): 205 columns, 148 rows.
    StorePicture(640, 480, [](int, int) { return uint8_t{9}; });
    Enter(kMode101);
    ArrayMode = 1;
    Settings.ArrayDimension = 3;
    MarkedCount = 1;   // one image: own palette, no dithering
    ASSERT_EQ(RenderImage(Request(5)), 0);
    EXPECT_EQ(ScreenPixel(217, 170), 9);
    EXPECT_EQ(Drawn(217, 170, 217 + 204, 170 + 147), 205 * 148);
    EXPECT_EQ(Drawn(0, 0, 639, 479), 205 * 148) << "nothing outside the cell";
    EXPECT_EQ(DisplayState.areaWidth, 640) << "the screen area becomes the image";
    EXPECT_EQ(DisplayState.rowBytes, 640);

    // A wide picture: both steps become the larger, 4.870, and the cell is 205 x 41.
    XmemFree(ImageHandle);
    VesaSetMode(kMode101);
    StorePicture(1000, 200, [](int, int) { return uint8_t{9}; });
    ASSERT_EQ(RenderImage(Request(1)), 0);
    EXPECT_EQ(ScreenPixel(1, 11), 9);
    EXPECT_EQ(Drawn(0, 0, 639, 479), 205 * 42);
    EXPECT_EQ(Drawn(1, 11, 205, 11 + 41), 205 * 42);
}

TEST_F(RendererTest, ScaleModeSamplesEveryStepThColumnAndRow)
{
    StorePicture(200, 100, Pattern);
    // Banked, with ArrayMode on as scale-and-save draws: the box starts at column 1 of row 0.
    Enter(kMode101);
    ArrayMode = 1;
    ScaleMode = 1;
    DisplayArea = ScreenRect{0, 0, 100, 50};
    ASSERT_EQ(RenderImage(Request(1)), 0);
    for (int j = 0; j < 50; ++j)
        for (int c = 0; c < 100; ++c) ASSERT_EQ(ScreenPixel(1 + c, j), Pattern(2 * c, 2 * j)) << c << "," << j;
    EXPECT_EQ(Drawn(101, 0, 639, 479), 0);
    EXPECT_EQ(Drawn(0, 50, 639, 479), 0);

    // Enlarging in 13h: each source pixel twice, from column 0.
    Enter(kMode13);
    ArrayMode = 0;
    DisplayArea = ScreenRect{0, 0, 300, 160};
    XmemFree(ImageHandle);
    StorePicture(150, 80, Pattern);
    ASSERT_EQ(RenderImage(Request(1)), 0);
    for (int j = 0; j < 160; ++j)
        for (int c = 0; c < 300; ++c) ASSERT_EQ(ScreenPixel(c, j), Pattern(c / 2, j / 2)) << c << "," << j;
}

TEST_F(RendererTest, APictureOfTheMostRowsIsScaledWhole)
{
    // 65535 rows into a box 255 high: exactly every 257th row. While it is drawn scaled the
    // screen area is the whole picture, 65535 rows.
    StorePicture(16, 65535, Pattern);
    Enter(kMode101);
    ArrayMode = 1;
    ScaleMode = 1;
    DisplayArea = ScreenRect{0, 0, 16, 255};
    ASSERT_EQ(RenderImage(Request(1)), 0);
    EXPECT_EQ(DisplayState.areaHeight, 65535);
    for (int j = 0; j < 255; ++j)
        for (int c = 0; c < 16; ++c) ASSERT_EQ(ScreenPixel(1 + c, j), Pattern(c, 257 * j)) << c << "," << j;
    EXPECT_EQ(Drawn(17, 0, 639, 479), 0);
    EXPECT_EQ(Drawn(0, 255, 639, 479), 0);
}

TEST_F(RendererTest, ArraysOfSeveralImagesAreDitheredIntoTheStandardPalette)
{
    BuildStandardPalette(StandardPalette);
    Enter(kMode101);
    ArrayMode = 1;
    Settings.ArrayDimension = 2;
    MarkedCount = 4;
    struct Case {
        uint8_t red, green, blue;
        double tolerance;
    };
    // Errors smaller than 16 / 7 are lost in the integer divisions, so components within a
    // few steps of a cube level stay on it (3 shows as 0, 60 as 63).
    for (Case c : {Case{25, 37, 50, 0.0}, Case{6, 30, 57, 1.5}, Case{41, 41, 41, 1.5}, Case{3, 60, 17, 3.0}}) {
        XmemFree(ImageHandle);
        VesaSetMode(kMode101);
        for (auto& entry : ImageHeader.palette.rgb) entry[0] = entry[1] = entry[2] = 0;
        ImageHeader.palette.rgb[77][0] = c.red;
        ImageHeader.palette.rgb[77][1] = c.green;
        ImageHeader.palette.rgb[77][2] = c.blue;
        GreyImage = 0;
        StorePicture(300, 220, [](int, int) { return uint8_t{77}; });
        ASSERT_EQ(RenderImage(Request(1)), 0);
        // The cell of a 2 x 2 array in 101h: 306.5 x 229.5 pixels, at (1, 11).
        double sum[3] = {};
        int count = 0;
        for (int y = 11; y < 11 + 200; ++y)
            for (int x = 1; x < 1 + 290; ++x) {
                uint8_t index = ScreenPixel(x, y);
                for (int k = 0; k < 3; ++k) sum[k] += StandardPalette.rgb[index][k];
                ++count;
            }
        const double wanted[3] = {double(c.red), double(c.green), double(c.blue)};
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(sum[k] / count, wanted[k], c.tolerance) << int(c.red) << "/" << int(c.green) << "/" << int(c.blue);
    }
    // Grey pictures use the grey entries 216 + wanted / 4: 20 is 221 (24), its error -4
    // carries -1 to the right, 19 is 220 (20) whose error -1 is lost in the division, and
    // so on: the row alternates.
    XmemFree(ImageHandle);
    VesaSetMode(kMode101);
    ImageHeader.palette.rgb[77][0] = ImageHeader.palette.rgb[77][1] = ImageHeader.palette.rgb[77][2] = 20;
    GreyImage = 1;
    StorePicture(300, 220, [](int, int) { return uint8_t{77}; });
    RenderImage(Request(1));
    for (int x = 1; x < 1 + 290; ++x) ASSERT_EQ(ScreenPixel(x, 11), x % 2 ? 221 : 220) << x;
    for (int y = 11; y < 11 + 200; ++y) ASSERT_GE(ScreenPixel(100, y), 216);

    // A colour of the cube itself comes out as that entry everywhere.
    GreyImage = 0;
    XmemFree(ImageHandle);
    VesaSetMode(kMode101);
    ImageHeader.palette.rgb[77][0] = 25;
    ImageHeader.palette.rgb[77][1] = 37;
    ImageHeader.palette.rgb[77][2] = 50;
    StorePicture(300, 220, [](int, int) { return uint8_t{77}; });
    RenderImage(Request(1));
    EXPECT_EQ(Drawn(1, 11, 290, 200, 2 * 36 + 3 * 6 + 4), 0);

    // One image alone keeps its own palette.
    MarkedCount = 1;
    VesaSetMode(kMode101);
    RenderImage(Request(1));
    EXPECT_EQ(Drawn(1, 11, 290, 200, 77), 0);
}

TEST_F(RendererTest, ReductionKeepsThinForegroundLines)
{
    // A white page of bits with one black line across, on a row the reduction passes over.
    constexpr int kWidth = 640, kHeight = 480, kBytes = 80, kLine = 201;
    auto drawWithForeground = [&](int16_t foreground) {
        XmemFree(ImageHandle);
        ImageHeader.width = kWidth;
        ImageHeader.height = kHeight;
        ImageHeader.lineBytes = kBytes;
        ImageHeader.kind = ImageKind::PcxMono;
        EXPECT_EQ(XmemOpen(kHeight * kBytes, &ImageHandle), 1);
        for (int y = 0; y < kHeight; ++y) {
            uint8_t row[kBytes];
            std::memset(row, y == kLine ? 0x00 : 0xFF, sizeof row);
            XmemPutLine(row, y, kBytes, ImageHandle);
        }
        Enter(kMode101);
        UiColours = UiColourSet{0, 1, 100, 101, 102};
        ArrayMode = 1;
        Settings.ArrayDimension = 3;
        Settings.BwForeground = foreground;
        MarkedCount = 2;
        EXPECT_EQ(RenderImage(Request(1)), 0);
        // Count the black pixels of the cell (1, 11) .. (205, 158).
        int black = 0;
        for (int y = 11; y < 11 + 148; ++y)
            for (int x = 1; x < 1 + 205; ++x) black += ScreenPixel(x, y) == 0;
        return black;
    };
    // Row 201 is not a multiple of 3.214..: sampling alone misses it.
    EXPECT_EQ(drawWithForeground(2), 0);
    EXPECT_EQ(drawWithForeground(0), 205);
}

TEST_F(RendererTest, EscapeStopsTheDrawing)
{
    StorePicture(640, 480, Pattern);
    ViewIn(kMode101);
    KeyboardPush(27);
    ASSERT_EQ(RenderImage(Request()), 0);
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_TRUE(ShowsPattern(0, 0, 640, 1));
    EXPECT_EQ(Drawn(0, 1, 639, 479), 0);
}

TEST_F(RendererTest, PendingPaletteIsPutBackFirst)
{
    StorePicture(64, 64, Pattern);
    ViewIn(kMode101);
    BuildGrayRamp(ImageHeader.palette);
    ImageHeader.palette.rgb[9][0] = 63;
    ImageHeader.palette.rgb[9][1] = ImageHeader.palette.rgb[9][2] = 0;
    WorkingPalette = ScreenPalette{};
    PalettePending = 1;
    ASSERT_EQ(RenderImage(Request()), 0);
    EXPECT_EQ(PalettePending, 0);
    EXPECT_EQ(CurrentVideoState().dac[200 * 3], 50);
    EXPECT_EQ(WorkingPalette.rgb[200][0], 50);
    EXPECT_EQ(UiColours.red, 9);
    EXPECT_EQ(UiColours.white, 255);
}

TEST_F(RendererTest, AnIndexPageKeptInItsOwnStoreIsDrawnFromThere)
{
    StorePicture(100, 60, Pattern);
    IndexPageHandle = ImageHandle;
    ImageHandle = kNoBlock;
    ViewIn(kMode101);
    ASSERT_EQ(RenderImage(Request()), 0);
    EXPECT_TRUE(ShowsPattern(0, 0, 100, 60));
}

}  // namespace
