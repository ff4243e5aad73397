// Entering the 256-colour modes, reading spans of screen rows through the banked window
// and drawing frames pixel by pixel.
#include <gtest/gtest.h>

#include <vector>

#include "display/display_fixture.h"

namespace {

class ScreenAccessTest : public DisplayTest {
protected:
    // The mode as the viewer enters it: the choice made, the library and the mode set.
    static void Show(uint16_t mode)
    {
        Enter(mode);
        ASSERT_TRUE(EnterGraphicsMode());
        ASSERT_TRUE(BgiActive());
        ASSERT_EQ(CurrentVideoState().mode, mode);
    }
    // Fills video memory with a pattern that differs from byte to byte over windows.
    static void FillScreen()
    {
        auto& memory = MutableVideoState().memory;
        for (size_t i = 0; i < 2u << 20; ++i) memory[i] = static_cast<uint8_t>(i * 31 + (i >> 16) * 7);
    }
    static uint8_t Linear(size_t address) { return CurrentVideoState().memory[address]; }
    static std::vector<uint8_t> Span(int length) { return std::vector<uint8_t>(RowBuffer, RowBuffer + length); }
};

TEST_F(ScreenAccessTest, EnteringAModeSetsTheLibraryThePaletteAndThePointerRange)
{
    BuildGrayRamp(WorkingPalette);
    Show(kMode103);
    EXPECT_EQ(BgiMaxX(), 799);
    EXPECT_EQ(BgiMaxY(), 599);
    EXPECT_EQ(CurrentVideoState().dac[3 * 200], 50);
    EXPECT_EQ(DisplayState.currentBank, kNoBank);
    Show(kMode13);
    EXPECT_EQ(BgiMaxX(), 319);
    EXPECT_EQ(CurrentVideoState().dac[3 * 255 + 2], 63);
}

TEST_F(ScreenAccessTest, SpanAcrossAWindowBoundaryEqualsTwoReads)
{
    struct Layout {
        uint16_t granularityKb, sizeKb;
        uint8_t a, b;
    };
    // 64 KB windows; 4 KB granularity; 32 KB windows; separate read (B) and write (A) windows.
    for (Layout layout : {Layout{64, 64, 0x07, 0x00}, Layout{4, 64, 0x07, 0x00}, Layout{16, 32, 0x07, 0x00},
                          Layout{64, 64, 0x05, 0x03}}) {
        VideoConfigureWindows(VesaWindowLayout{layout.granularityKb, layout.sizeKb, layout.a, layout.b, 0xA000,
                                               static_cast<uint16_t>(layout.b ? 0xB000 : 0)});
        Show(kMode101);
        FillScreen();
        const uint32_t window = layout.sizeKb * 1024u;
        // Row 102 of 640 bytes starts 256 bytes before 64 KB; row 51 before 32 KB.
        const int row = window == 65536 ? 102 : 51;
        const int boundaryX = static_cast<int>(window - static_cast<uint32_t>(row) * 640u);
        ReadScreenSpan(row - 2, 100, 2, 500);
        std::vector<uint8_t> whole = Span(500);
        for (int i = 0; i < 500; ++i)
            ASSERT_EQ(whole[static_cast<size_t>(i)], Linear(static_cast<size_t>(row) * 640 + 100 + i))
                << "layout " << layout.granularityKb << "/" << layout.sizeKb << " byte " << i;
        ReadScreenSpan(row, 100, 0, boundaryX - 100);
        std::vector<uint8_t> left = Span(boundaryX - 100);
        ReadScreenSpan(row, boundaryX, 0, 600 - boundaryX);
        std::vector<uint8_t> right = Span(600 - boundaryX);
        left.insert(left.end(), right.begin(), right.end());
        EXPECT_EQ(left, whole);
        // The switch in the middle leaves both windows on the next bank.
        ReadScreenSpan(row, 100, 0, 500);
        EXPECT_EQ(DisplayState.currentBank, 1);
        uint16_t position = 0;
        VesaGetWindow(0, &position);
        EXPECT_EQ(position * layout.granularityKb * 1024u, window);
    }
}

TEST_F(ScreenAccessTest, SpanIn13hAndSpansEndingAtTheWindowEnd)
{
    Show(kMode13);
    FillScreen();
    ReadScreenSpan(199, 0, 0, 320);
    for (int i = 0; i < 320; ++i) ASSERT_EQ(RowBuffer[i], Linear(199 * 320 + static_cast<size_t>(i)));

    Show(kMode105);
    FillScreen();
    // Row 63 of 1024 bytes ends exactly at the end of the first window: no switch.
    ReadScreenSpan(63, 0, 0, 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(RowBuffer[i], Linear(63 * 1024 + static_cast<size_t>(i)));
    EXPECT_EQ(DisplayState.currentBank, 0);
    ReadScreenSpan(64, 0, 0, 1024);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(RowBuffer[i], Linear(64 * 1024 + static_cast<size_t>(i)));
    // A span wider than the row buffer is cut to it.
    RowBuffer[kRowBufferBytes - 1] = 0;
    ReadScreenSpan(10, 0, 0, 5000);
    EXPECT_EQ(RowBuffer[kRowBufferBytes - 1], Linear(10 * 1024 + kRowBufferBytes - 1));
}

TEST_F(ScreenAccessTest, FrameEdgesLeaveOutTheFarCorner)
{
    Show(kMode101);
    // Edges run from the first corner up to, not including, the second.
    DrawFrame(10, 100, 20, 110, 0, 9, false);
    for (int x = 10; x < 20; ++x) {
        EXPECT_EQ(ScreenPixel(x, 100), 9) << x;
        EXPECT_EQ(ScreenPixel(x, 110), 9) << x;
    }
    for (int y = 100; y < 110; ++y) {
        EXPECT_EQ(ScreenPixel(10, y), 9) << y;
        EXPECT_EQ(ScreenPixel(20, y), 9) << y;
    }
    EXPECT_EQ(ScreenPixel(20, 110), 0);
    EXPECT_EQ(ScreenPixel(15, 105), 0);
    EXPECT_EQ(ScreenPixel(21, 100), 0);
    EXPECT_EQ(DisplayState.currentBank, 0);
}

TEST_F(ScreenAccessTest, DottedXorFrameAcrossBanksComesOffAgain)
{
    Show(kMode101);
    FillScreen();
    std::vector<uint8_t> before(CurrentVideoState().memory.begin(), CurrentVideoState().memory.begin() + 640 * 480);
    // From row 50 to row 300: the side edges cross several 64 KB windows.
    DrawFrame(5, 50, 600, 300, 2, 255, true);
    // The first corner belongs to the top and the left edge: XORed twice, it shows as before.
    EXPECT_EQ(ScreenPixel(5, 50), before[50 * 640 + 5]);
    EXPECT_EQ(ScreenPixel(5, 53), before[53 * 640 + 5] ^ 255);
    EXPECT_EQ(ScreenPixel(6, 50), before[50 * 640 + 6]) << "gap 2: one pixel in three";
    EXPECT_EQ(ScreenPixel(8, 50), before[50 * 640 + 8] ^ 255);
    EXPECT_EQ(ScreenPixel(600, 200), before[200 * 640 + 600] ^ 255) << "(200 - 50) is a multiple of 3";
    EXPECT_EQ(ScreenPixel(600, 201), before[201 * 640 + 600]);
    EXPECT_EQ(ScreenPixel(5, 299), before[299 * 640 + 5] ^ 255);
    DrawFrame(5, 50, 600, 300, 2, 255, true);
    std::vector<uint8_t> after(CurrentVideoState().memory.begin(), CurrentVideoState().memory.begin() + 640 * 480);
    EXPECT_EQ(after, before);
    uint16_t position = 7;
    VesaGetWindow(0, &position);
    EXPECT_EQ(position, 0);
}

TEST_F(ScreenAccessTest, FrameIsClampedAndColour150IsDrawnAs170)
{
    Show(kMode13);
    DrawFrame(-20, -5, 400, 300, 0, 150, false);
    EXPECT_EQ(ScreenPixel(0, 0), 170);
    EXPECT_EQ(ScreenPixel(318, 0), 170);
    EXPECT_EQ(ScreenPixel(319, 5), 170) << "right edge at the last column";
    EXPECT_EQ(ScreenPixel(5, 199), 170) << "bottom edge at the last row";
    EXPECT_EQ(ScreenPixel(5, 5), 0);
}

}  // namespace
