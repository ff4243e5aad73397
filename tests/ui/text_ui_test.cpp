#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "display/display_modes.h"
#include "platform/speaker.h"
#include "platform/trace.h"
#include "platform/video.h"
#include "support/run_program.h"
#include "ui/text_ui.h"
#include "ui_test_support.h"

namespace {

class ErrorWindowTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The file list's window: screen rows 3..22.
        ConsoleWindow(1, 3, 80, 22);
        ConsoleSetAttribute(0x02);
        ConsoleGotoXY(5, 7);
    }
};

TEST_F(ErrorWindowTest, TextFormIsDrawnInTheCurrentWindowAndWaitsForAKey)
{
    User().Key(KeyCode::enter);
    uint32_t beeps = BeepCount();
    ShowErrorBox(24, 10, "File not found");

    const std::string rule(16, '\xC4');
    const std::string blank(39, ' ');
    EXPECT_EQ(ScreenText(12, 24, 64), "\xDA" + rule + " ERROR " + rule + "\xBF");
    EXPECT_EQ(ScreenText(13, 24, 64), "\xB3" + blank + "\xB3");
    EXPECT_EQ(ScreenText(14, 24, 64), "\xB3 File not found" + std::string(23, ' ') + " \xB3");
    EXPECT_EQ(ScreenText(15, 24, 64), "\xB3" + blank + "\xB3");
    EXPECT_EQ(ScreenText(16, 24, 64), "\xB3      (Press any key to continue)      \xB3");
    EXPECT_EQ(ScreenText(17, 24, 64), "\xC0" + std::string(39, '\xC4') + "\xD9");
    for (int row = 12; row <= 17; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(ScreenAttrs(row, 24, 64), std::vector<uint8_t>(41, TextColours::ErrorAttr));
        // Nothing beside the box is touched.
        EXPECT_EQ(ScreenText(row, 23, 23), " ");
        EXPECT_EQ(ScreenText(row, 65, 65), " ");
        EXPECT_NE(ScreenAttr(65, row), TextColours::ErrorAttr);
    }
    EXPECT_EQ(ScreenText(11, 24, 64), std::string(41, ' '));
    EXPECT_EQ(ScreenText(18, 24, 64), std::string(41, ' '));

    EXPECT_TRUE(User().Finished());
    EXPECT_TRUE(KeyboardEmpty());
    EXPECT_EQ(BeepCount() - beeps, 2u);
    // Cursor and attribute are as the caller left them.
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    EXPECT_EQ(info.cursorX, 5);
    EXPECT_EQ(info.cursorY, 7);
    EXPECT_EQ(info.attribute, 0x02);
}

TEST_F(ErrorWindowTest, MessageFillsAFieldOfThirtySevenCharacters)
{
    const std::string abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";   // 36
    struct Case {
        std::string message, field;
    } cases[] = {
        {"", std::string(37, ' ')},
        {abc + "!", abc + "!"},
        {abc + "!?+", abc + "!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        User().Key(KeyCode::escape);
        ShowErrorBox(24, 10, c.message.c_str());
        EXPECT_EQ(ScreenText(14, 24, 64), "\xB3 " + c.field + " \xB3");
    }
}

TEST_F(ErrorWindowTest, AMouseClickAlsoEndsTheWait)
{
    User().Press(1).Release();
    ShowErrorBox(24, 10, "Click me");
    EXPECT_TRUE(User().Finished());
    EXPECT_EQ(MouseCurrentView().buttons, 0);
}

TEST_F(ErrorWindowTest, WhileArraysAreDrawnOnlyTheBeepIsLeft)
{
    ArrayMode = 1;
    KeyboardPush(KeyCode::enter);   // would end a wait, if there were one
    uint32_t beeps = BeepCount();
    ShowErrorBox(24, 10, "File not found");
    EXPECT_EQ(BeepCount() - beeps, 2u);
    EXPECT_FALSE(KeyboardEmpty());
    EXPECT_EQ(User().userReads, 0);
    EXPECT_EQ(ScreenText(12, 1, 80), std::string(80, ' '));
    EXPECT_EQ(ScreenText(14, 1, 80), std::string(80, ' '));

    beeps = BeepCount();
    BadArgumentMessage("/XYZ");
    EXPECT_EQ(BeepCount() - beeps, 2u);
    EXPECT_FALSE(KeyboardEmpty());
    EXPECT_EQ(ScreenText(14, 1, 80), std::string(80, ' '));
}

TEST_F(ErrorWindowTest, FixedMessages)
{
    struct Case {
        void (*show)();
        const char* field;
    } cases[] = {
        {[] { InvalidOptionMessage(); }, "Invalid Option Selected              "},
        {[] { BadArgumentMessage("/PW99"); }, "Argument /PW99 unknown or bad value  "},
        {[] { BadArgumentMessage("/VERYLONGQUALIFIER"); }, "Argument /VERYLONGQUALIFIER unknown o"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        User().Key(KeyCode::enter);
        c.show();
        EXPECT_EQ(ScreenText(14, 24, 64), std::string("\xB3 ") + c.field + " \xB3");
    }
}

TEST(BeepTest, TonesGoToTheSpeakerInOrder)
{
    ClockStart(true);
    TempFolder scratch;
    std::string path = scratch.path() + "/beeps.txt";
    TraceOpen(path.c_str());
    uint32_t beeps = BeepCount();
    ErrorBeep();
    DoneBeep();
    TraceClose();
    EXPECT_EQ(BeepCount() - beeps, 3u);

    std::ifstream trace(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(trace, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"beep 660 100", "beep 440 75", "beep 400 25"}));
}

class WaitSecondsTest : public UiTest {
protected:
    static long SecondOfDay()
    {
        DosTime time{};
        DosGetTime(&time);
        return (time.hour * 60L + time.minute) * 60L + time.second;
    }
};

TEST_F(WaitSecondsTest, CountsWholeSecondsOfTheTimeOfDay)
{
    for (int seconds : {0, 1, 3}) {
        SCOPED_TRACE(seconds);
        ClockIdle(400);   // start inside a second, not on its edge
        long start = SecondOfDay();
        WaitSeconds(seconds);
        EXPECT_EQ(SecondOfDay(), start + seconds);
    }
}

TEST_F(WaitSecondsTest, EndsAcrossMidnight)
{
    // The virtual day starts at noon: go to half a second before midnight.
    ClockIdle(12u * 3600u * 1000u - 500u);
    ASSERT_EQ(SecondOfDay(), 24L * 3600L - 1);
    WaitSeconds(2);
    EXPECT_EQ(SecondOfDay(), 1);
}

TEST_F(UiTest, HexWordWritesFourUpperCaseDigits)
{
    struct Case {
        uint16_t value;
        const char* text;
    } cases[] = {{0, "0000"}, {0xF, "000F"}, {0xABCD, "ABCD"}, {0xFFFF, "FFFF"}};
    for (const Case& c : cases) {
        char out[5] = {'x', 'x', 'x', 'x', 'x'};
        HexWord(c.value, out);
        EXPECT_STREQ(out, c.text);
    }
}

}  // namespace
