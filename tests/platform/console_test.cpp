/*
 * Drives the text console and then reads the video text memory directly, so the checks do not
 * depend on the console's own read functions. Row and Attribute take screen positions counted from
 * 1, while the console calls take positions inside the current window.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace {

// A cell is two bytes, character then attribute, in rows of 80 cells. Row 12, column 24 starts at
// ((11 * 80) + 23) * 2 = 1806.
std::string Row(int row, int from = 1, int to = 80)
{
    std::string text;
    const auto& memory = CurrentVideoState().textMemory;
    for (int column = from; column <= to; ++column) text += static_cast<char>(memory[((row - 1) * 80 + column - 1) * 2]);
    return text;
}

uint8_t Attribute(int column, int row) { return CurrentVideoState().textMemory[((row - 1) * 80 + column - 1) * 2 + 1]; }

class ConsoleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ConsoleTextMode(kC80);
        ConsoleSetAttribute(0x07);
        ConsoleClearScreen();
    }
};

TEST_F(ConsoleTest, WindowCoordinatesAreRelative)
{
    ConsoleWindow(1, 3, 80, 22);
    ConsoleSetAttribute(0x4F);
    // The window starts at screen row 3, so its row 10 is screen row 12.
    ConsoleGotoXY(24, 10);
    ConsolePuts("\xDA\xC4\xBF");
    EXPECT_EQ(Row(12, 24, 26), "\xDA\xC4\xBF");
    EXPECT_EQ(Attribute(24, 12), 0x4F);
    EXPECT_EQ(ConsoleWhereX(), 27);
    EXPECT_EQ(ConsoleWhereY(), 10);
    ConsoleGotoXY(81, 1);   // outside: ignored
    EXPECT_EQ(ConsoleWhereX(), 27);
}

TEST_F(ConsoleTest, ControlsAndWrapping)
{
    ConsoleWindow(10, 5, 14, 6);
    ConsolePuts("ab\ncd");     // line feed only: the column stays
    EXPECT_EQ(Row(5, 10, 14), "ab   ");
    EXPECT_EQ(Row(6, 10, 14), "  cd ");
    // The backspace only moves the cursor, so Z replaces Y and the c after it stays.
    ConsolePuts("\rXY\bZ");
    EXPECT_EQ(Row(6, 10, 14), "XZcd ");
    ConsoleGotoXY(5, 1);
    ConsolePuts("12");         // wraps to the next line of the window
    EXPECT_EQ(Row(5, 10, 14), "ab  1");
    EXPECT_EQ(Row(6, 10, 14), "2Zcd ");
}

TEST_F(ConsoleTest, WritingPastTheBottomScrollsTheWindowOnly)
{
    ConsoleGotoXY(1, 25);
    ConsolePuts("outside");
    ConsoleWindow(1, 2, 80, 3);
    // The third line does not fit in two rows, so "one" scrolls away.
    ConsolePrintf("one\r\ntwo\r\nthree");
    EXPECT_EQ(Row(2, 1, 5), "two  ");
    EXPECT_EQ(Row(3, 1, 5), "three");
    EXPECT_EQ(Row(25, 1, 7), "outside");
}

TEST_F(ConsoleTest, ClearToEndOfLineAndAttributes)
{
    ConsoleGotoXY(1, 1);
    ConsolePuts("xxxxxxxxxx");
    ConsoleTextBackground(1);
    ConsoleTextColor(14);
    ConsoleGotoXY(4, 1);
    ConsoleClearToEol();
    EXPECT_EQ(Row(1, 1, 10), "xxx       ");
    // Background 1 in the high four bits, colour 14 in the low four.
    EXPECT_EQ(Attribute(5, 1), 0x1E);
    EXPECT_EQ(Attribute(3, 1), 0x07);
}

TEST_F(ConsoleTest, SaveAndRestoreARectangle)
{
    ConsoleGotoXY(3, 4);
    ConsolePuts("HELLO");
    // Five columns, two rows, two bytes per cell.
    uint8_t saved[5 * 2 * 2];
    ASSERT_TRUE(ConsoleGetText(3, 4, 7, 5, saved));
    ConsoleClearScreen();
    ASSERT_TRUE(ConsolePutText(13, 14, 17, 15, saved));
    EXPECT_EQ(Row(14, 13, 17), "HELLO");
    EXPECT_FALSE(ConsoleGetText(0, 1, 5, 1, saved));
    EXPECT_FALSE(ConsolePutText(78, 1, 81, 1, saved));
}

}  // namespace
