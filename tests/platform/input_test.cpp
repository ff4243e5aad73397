/*
 * Checks the keyboard buffer and the mouse driver calls directly, with no script or front end.
 * Tests push keys and move the pointer or buttons as the host would, then read back through the
 * calls the program uses. That device state is shared by the whole process, so the fixture empties
 * the buffer, resets the driver and uses up old press counts before each test. Press counts,
 * unseen presses and motion are consumed by reading, which makes the order of the reads part of
 * each case.
 */
#include <gtest/gtest.h>

#include "platform/config.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"

namespace {

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MutableConfig() = PlatformConfig{};
        KeyboardClear();
        VideoSetMode(kTextMode);
        uint16_t buttons = 0;
        ASSERT_EQ(MouseDriverReset(&buttons), 0xFFFF);
        EXPECT_EQ(buttons, 2);
        MouseSetButtons(0);
        ReadPresses(0);
        ReadPresses(1);
    }
    // Returns the presses of one button since the last call and thereby sets its count back to
    // zero; 0 is left and 1 is right. SetUp calls it just for that effect.
    static uint16_t ReadPresses(uint16_t button)
    {
        uint16_t count = 0, x = 0, y = 0;
        MouseDriverPresses(button, &count, &x, &y);
        return count;
    }
};

TEST_F(InputTest, ExtendedKeysArriveAsZeroThenScanCode)
{
    KeyboardPush(KeyCode::f1);
    KeyboardPush(KeyCodeForCharacter('a'));
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ConsoleReadKey(), 0);
    EXPECT_TRUE(KeyWaiting());   // the second byte is still to be read
    EXPECT_EQ(ConsoleReadKey(), 0x3B);
    EXPECT_EQ(ConsoleReadKey(), 'a');
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(InputTest, BiosBufferHoldsFifteenKeys)
{
    for (int i = 0; i < 20; ++i) KeyboardPush(KeyCodeForCharacter('x'));
    int keys = 0;
    while (KeyWaiting()) {
        // BiosReadKey takes a whole key at a time, so the loop counts keys. ConsoleReadKey would
        // need two calls for an extended key.
        BiosReadKey();
        ++keys;
    }
    EXPECT_EQ(keys, 15);
}

TEST_F(InputTest, CharacterCodesCarryUsScanCodes)
{
    // The high byte is the scan code and the low byte the character: 0x1E is the A key and 0x61 is
    // 'a'. Upper case shares the scan code and differs in the low byte alone.
    EXPECT_EQ(KeyCodeForCharacter('a'), 0x1E61);
    EXPECT_EQ(KeyCodeForCharacter('A'), 0x1E41);
    EXPECT_EQ(KeyCodeForCharacter('1'), 0x0231);
    EXPECT_EQ(KeyCodeForCharacter('+'), 0x0D2B);
    EXPECT_EQ(KeyCodeForCharacter(' '), 0x3920);
}

TEST_F(InputTest, PressCountersCountPressesSinceTheLastCall)
{
    MouseMoveTo(100, 50);
    MouseSetButtons(2);
    MouseSetButtons(0);
    MouseMoveTo(200, 60);
    MouseSetButtons(2);
    MouseSetButtons(0);
    uint16_t count = 0, x = 0, y = 0;
    // The return value is the buttons held at this moment, while count covers past presses and x,
    // y give the place of the latest one, here the second press at 200, 60.
    EXPECT_EQ(MouseDriverPresses(1, &count, &x, &y), 0);   // no button down now
    EXPECT_EQ(count, 2);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 60);
    MouseDriverPresses(1, &count, &x, &y);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ReadPresses(0), 0);   // the left button was never pressed
}

TEST_F(InputTest, PressesStayUnseenUntilTheProgramLooks)
{
    MouseSetButtons(1);
    // The result is a bit mask like the button state, so 1 stands for the left button.
    EXPECT_EQ(MouseUnseenPresses(), 1);
    EXPECT_EQ(ReadPresses(1), 0);            // asking about the right button does not see the left
    EXPECT_EQ(MouseUnseenPresses(), 1);
    uint16_t x = 0, y = 0;
    EXPECT_EQ(MouseDriverState(&x, &y), 1);
    EXPECT_EQ(MouseUnseenPresses(), 0);
}

TEST_F(InputTest, RangesClampThePointer)
{
    MouseDriverSetXRange(0, 8 * 800 - 1);
    MouseDriverSetYRange(8 * 600 - 1, 0);    // given the wrong way round: the driver swaps
    MouseMoveTo(99999, -5);
    uint16_t x = 0, y = 0;
    MouseDriverState(&x, &y);
    EXPECT_EQ(x, 6399);
    EXPECT_EQ(y, 0);
    MouseDriverSetXRange(10, 20);            // a narrower range pulls the pointer in
    MouseDriverState(&x, &y);
    EXPECT_EQ(x, 20);
    MouseDriverSetPosition(5, 7);
    MouseDriverState(&x, &y);
    // The requested 5 lies below the range of 10 to 20 and is raised to 10; the 7 fits the
    // vertical range of 0 to 4799 and stays.
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 7);
}

TEST_F(InputTest, TextModeRangeIsEightUnitsPerCell)
{
    MouseVideoModeChanged(640, 200, true);
    MouseView view = MouseCurrentView();
    EXPECT_EQ(view.maxX, 639);
    EXPECT_EQ(view.maxY, 199);
    VideoSetMode(kMode13h);   // mode 13h: x doubled to 640
    view = MouseCurrentView();
    EXPECT_EQ(view.maxX, 639);
    EXPECT_EQ(view.maxY, 199);
    VideoSetMode(kTextMode);
}

TEST_F(InputTest, MotionCountsMickeysAtTheRatio)
{
    MouseDriverSetMickeyRatio(8, 16);
    MouseMoveTo(100, 100);
    int16_t dx = 0, dy = 0;
    // Uses up the motion from wherever the pointer was to 100, 100, so the next call reports the
    // second move alone.
    MouseDriverMotion(&dx, &dy);
    MouseMoveTo(110, 95);
    MouseDriverMotion(&dx, &dy);
    // The ratio is in mickeys per 8 units: 10 to the right gives 10 * 8 / 8 = 10, and 5 up gives
    // -5 * 16 / 8 = -10.
    EXPECT_EQ(dx, 10);
    EXPECT_EQ(dy, -10);
    MouseDriverMotion(&dx, &dy);
    EXPECT_EQ(dx, 0);
}

TEST_F(InputTest, ShowAndHideKeepTheDriversCounter)
{
    EXPECT_FALSE(MouseCurrentView().pointerShown);
    MouseDriverShowPointer();
    EXPECT_TRUE(MouseCurrentView().pointerShown);
    MouseDriverShowPointer();   // the counter never rises above "shown"
    MouseDriverHidePointer();
    EXPECT_FALSE(MouseCurrentView().pointerShown);
    MouseDriverHidePointer();
    MouseDriverShowPointer();   // two hides need two shows
    EXPECT_FALSE(MouseCurrentView().pointerShown);
    MouseDriverShowPointer();
    EXPECT_TRUE(MouseCurrentView().pointerShown);
}

TEST_F(InputTest, NoMouseDriver)
{
    MutableConfig().mousePresent = false;
    uint16_t buttons = 9;
    EXPECT_EQ(MouseDriverReset(&buttons), 0);
    // The 9 set beforehand shows that reset writes the button count even when it reports no
    // driver.
    EXPECT_EQ(buttons, 0);
    uint16_t x = 1, y = 1;
    EXPECT_EQ(MouseDriverState(&x, &y), 0);
    MutableConfig().mousePresent = true;
}

TEST_F(InputTest, AbortAndTimedWaitScopesNest)
{
    EXPECT_FALSE(InAbortTest());
    {
        AbortTestScope outer;
        {
            AbortTestScope inner;
            EXPECT_TRUE(InAbortTest());
        }
        // Leaving the inner scope must not end the outer one, so a plain flag cleared by the
        // destructor would fail here.
        EXPECT_TRUE(InAbortTest());
        EXPECT_FALSE(InTimedWait());
    }
    EXPECT_FALSE(InAbortTest());
    TimedWaitScope timed;
    EXPECT_TRUE(InTimedWait());
}

}  // namespace
