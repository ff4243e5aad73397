// The screen writers' pixel source: rows read back from video memory through the banked
// window, top down and bottom up, whatever the window layout, and the progress marks it
// leaves in the corner (never in what it reads).
#include <gtest/gtest.h>

#include <vector>

#include "writers/writer_fixture.h"

namespace {

class ScreenPixelsTest : public WriterTest {
protected:
    struct Layout {
        uint16_t granularityKb, sizeKb;
        uint8_t attributesA, attributesB;
    };
    static void UseLayout(const Layout& layout)
    {
        VideoConfigureWindows(VesaWindowLayout{layout.granularityKb, layout.sizeKb, layout.attributesA,
                                               layout.attributesB, 0xA000,
                                               static_cast<uint16_t>(layout.attributesB ? 0xB000 : 0)});
    }
    // 64 KB windows; 4 KB granularity; 32 KB windows; reading through B, writing through A.
    static std::vector<Layout> Layouts()
    {
        return {{64, 64, 0x07, 0x00}, {4, 64, 0x07, 0x00}, {16, 32, 0x07, 0x00}, {64, 64, 0x05, 0x03}};
    }

    // What the screen holds now, row by row, `rowLength` bytes from the left edge of each row.
    static std::vector<uint8_t> Expected(const ScreenRect& area, int rowLength, bool upward)
    {
        std::vector<uint8_t> pixels;
        for (int i = 0; i <= area.bottom - area.top; ++i) {
            int y = upward ? area.bottom - i : area.top + i;
            for (int x = 0; x < rowLength; ++x) pixels.push_back(Linear(area.left + x, y));
        }
        return pixels;
    }
    static std::vector<uint8_t> ReadDown(const ScreenRect& area)
    {
        ScreenPixelSource source;
        StartScreenPixels(source, area);
        std::vector<uint8_t> pixels;
        for (int p; (p = NextScreenPixel(source)) >= 0;) pixels.push_back(static_cast<uint8_t>(p));
        EXPECT_EQ(NextScreenPixel(source), -1);
        return pixels;
    }
    static std::vector<uint8_t> ReadUp(const ScreenRect& area, int rowLength, const void* strip)
    {
        ScreenPixelSource source;
        StartScreenPixelsUp(source, area, rowLength, strip);
        std::vector<uint8_t> pixels;
        for (int p; (p = NextScreenPixelUp(source)) >= 0;) pixels.push_back(static_cast<uint8_t>(p));
        EXPECT_EQ(NextScreenPixelUp(source), -1);
        return pixels;
    }
    // The top strip as the save dialogue keeps it.
    static std::vector<uint8_t> SavedStrip()
    {
        std::vector<uint8_t> strip(BgiImageSize(0, 0, BgiMaxX(), 10));
        BgiGetImage(0, 0, BgiMaxX(), 10, strip.data());
        return strip;
    }
};

TEST_F(ScreenPixelsTest, RowsAcrossWindowBoundariesReadTopDown)
{
    struct Screen {
        uint16_t mode;
        ScreenRect area;
    };
    // 800- and 1280-byte rows straddle every window size; 1024-byte rows meet them exactly.
    const Screen screens[] = {
        {kMode103, Area(0, 0, 799, 599)},
        {kMode103, Area(37, 3, 790, 598)},
        {kMode107, Area(0, 0, 1279, 1023)},
        {kMode105, Area(0, 0, 1023, 767)},
    };
    for (const Layout& layout : Layouts()) {
        for (const Screen& screen : screens) {
            UseLayout(layout);
            Show(screen.mode);
            Paint(Busy);
            std::vector<uint8_t> expected = Expected(screen.area, screen.area.right - screen.area.left + 1, false);
            EXPECT_EQ(ReadDown(screen.area), expected)
                << "mode " << std::hex << screen.mode << std::dec << " layout " << layout.granularityKb << "/"
                << layout.sizeKb << " area " << screen.area.left << "," << screen.area.top;
        }
    }
}

TEST_F(ScreenPixelsTest, RowsReadBottomUpWithTheScreenRightOfTheArea)
{
    // 1022 pixels from column 1 are padded to 1024: each row takes the first byte of the
    // next, and row 63's read crosses from the first 64 KB window into the second.
    struct Screen {
        uint16_t mode;
        ScreenRect area;
        int rowLength;
    };
    const Screen screens[] = {
        {kMode105, Area(1, 0, 1022, 767), 1024},
        {kMode101, Area(0, 0, 636, 479), 640},
        {kMode103, Area(5, 20, 645, 300), 644},
    };
    for (const Layout& layout : Layouts()) {
        for (const Screen& screen : screens) {
            UseLayout(layout);
            Show(screen.mode);
            Paint(Busy);
            std::vector<uint8_t> strip = SavedStrip();
            std::vector<uint8_t> expected = Expected(screen.area, screen.rowLength, true);
            EXPECT_EQ(ReadUp(screen.area, screen.rowLength, strip.data()), expected)
                << "mode " << std::hex << screen.mode << std::dec << " layout " << layout.granularityKb << "/"
                << layout.sizeKb;
        }
    }
}

TEST_F(ScreenPixelsTest, TheMarksAreDrawnOnlyWhereTheRowsAreReadAlready)
{
    Show(kMode101);
    Paint(Busy);
    const ScreenRect area = Area(0, 0, 639, 479);
    std::vector<uint8_t> before = Corner(200, 10);
    BgiSetColour(UiColours.white);
    std::vector<uint8_t> expected = Expected(area, 640, false);
    EXPECT_EQ(ReadDown(area), expected);
    // The outline from (0, 0) to (480 / 4 + 2, 8) in the current colour, and the bar in
    // UI red up to (440 / 4, 7) from row 440, the last divisible by 40.
    EXPECT_EQ(Linear(0, 0), UiColours.white);
    EXPECT_EQ(Linear(122, 8), UiColours.white);
    EXPECT_EQ(Linear(1, 1), UiColours.red);
    EXPECT_EQ(Linear(110, 7), UiColours.red);
    EXPECT_EQ(Linear(111, 4), before[4 * 201 + 111]);
    EXPECT_EQ(Linear(123, 4), before[4 * 201 + 123]);
    EXPECT_EQ(Linear(5, 10), before[10 * 201 + 5]);
}

TEST_F(ScreenPixelsTest, ReadingUpwardPutsTheStripBackBeforeItsRows)
{
    Show(kMode101);
    Paint(Busy);
    const ScreenRect area = Area(0, 0, 639, 479);
    std::vector<uint8_t> before = Corner(639, 10);
    std::vector<uint8_t> strip = SavedStrip();
    std::vector<uint8_t> expected = Expected(area, 640, true);
    BgiSetColour(UiColours.white);

    ScreenPixelSource source;
    StartScreenPixelsUp(source, area, 640, strip.data());
    std::vector<uint8_t> pixels;
    pixels.push_back(static_cast<uint8_t>(NextScreenPixelUp(source)));
    // After the bottom row: the outline to (480 / 4 + 2, 8).
    EXPECT_EQ(Linear(0, 0), UiColours.white);
    EXPECT_EQ(Linear(122, 8), UiColours.white);
    for (int p; (p = NextScreenPixelUp(source)) >= 0;) pixels.push_back(static_cast<uint8_t>(p));
    EXPECT_EQ(pixels, expected);
    EXPECT_EQ(Corner(639, 10), before);
}

TEST_F(ScreenPixelsTest, ASmallAreaUnderTheMarksIsReadWithoutThem)
{
    // Eleven rows or fewer: reading upward draws no outline over rows still to be read.
    Show(kMode101);
    Paint(Busy);
    for (ScreenRect area : {Area(0, 0, 99, 5), Area(0, 0, 99, 10), Area(3, 2, 50, 12)}) {
        std::vector<uint8_t> strip = SavedStrip();
        std::vector<uint8_t> expected = Expected(area, 100, true);
        EXPECT_EQ(ReadUp(area, 100, strip.data()), expected) << area.bottom;
        expected = Expected(area, area.right - area.left + 1, false);
        EXPECT_EQ(ReadDown(area), expected) << area.bottom;
    }
}

}  // namespace
