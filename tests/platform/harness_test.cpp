#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/clock.h"
#include "platform/config.h"
#include "platform/frontend.h"
#include "platform/input.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "platform/video.h"
#include "support/run_program.h"

namespace {

class HarnessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MutableConfig() = PlatformConfig{};
        MutableConfig().display = DisplayKind::headless;
        KeyboardClear();
        VideoSetMode(kTextMode);
        uint16_t buttons;
        MouseDriverReset(&buttons);
        MouseSetButtons(0);
        uint16_t x, y;
        MouseDriverState(&x, &y);
        ClockStart(true);
    }
    void TearDown() override { SetFrontEnd(nullptr); }
    // Scripts end in a long wait unless asked not to: a read after the last event would
    // otherwise end the test process as a used-up script ends a run.
    void Run(const std::string& script, bool endless = true)
    {
        scriptPath_ = scratch_.path() + "/script.txt";
        std::ofstream(scriptPath_) << script << (endless ? "wait 86400000\n" : "");
        MutableConfig().scriptPath = scriptPath_;
        std::string error;
        auto frontEnd = MakeHeadlessFrontEnd(error);
        ASSERT_TRUE(frontEnd) << error;
        SetFrontEnd(std::move(frontEnd));
    }
    TempFolder scratch_;
    std::string scriptPath_;
};

TEST_F(HarnessTest, KeysAreTypedAheadUntilABarrier)
{
    Run("key a\nkey b\nsync\nkey c\n");
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ConsoleReadKey(), 'a');
    EXPECT_EQ(ConsoleReadKey(), 'b');
    {
        // The abort test never passes a barrier.
        AbortTestScope abortTest;
        EXPECT_FALSE(KeyWaiting());
    }
    // A wait for the user with nothing left to read passes the sync: c arrives.
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ConsoleReadKey(), 'c');
}

TEST_F(HarnessTest, AnEscapeTypedAheadReachesTheAbortTest)
{
    Run("key Enter\nkey Esc\nsync\nkey x\n");
    EXPECT_EQ(ConsoleReadKey(), 13);
    AbortTestScope abortTest;
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ConsoleReadKey(), 27);
    EXPECT_FALSE(KeyWaiting());
}

TEST_F(HarnessTest, AClickIsSeenOnceThenReleased)
{
    Run("click left 100 40\nkey x\n");
    EXPECT_FALSE(KeyWaiting());          // the click is pressed: no key yet
    uint16_t x = 0, y = 0;
    EXPECT_EQ(MouseDriverState(&x, &y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 40);
    EXPECT_EQ(MouseDriverState(&x, &y), 0);   // released at the next read
    ASSERT_TRUE(KeyWaiting());
    EXPECT_EQ(ConsoleReadKey(), 'x');
    uint16_t count = 0;
    MouseDriverPresses(0, &count, &x, &y);
    EXPECT_EQ(count, 1);
}

TEST_F(HarnessTest, AClickWaitsForKeysTypedBeforeIt)
{
    Run("key y\nclick right\n");
    uint16_t x, y;
    EXPECT_EQ(MouseDriverState(&x, &y), 0);   // the key comes first
    EXPECT_EQ(ConsoleReadKey(), 'y');
    EXPECT_EQ(MouseDriverState(&x, &y), 2);
}

TEST_F(HarnessTest, TheReadThatSeesAClickReleasedIsNotTheEndOfTheScript)
{
    Run("click left\n", false);
    auto program = [] {
        uint16_t x = 0;
        uint16_t y = 0;
        if (MouseDriverState(&x, &y) != 1) std::exit(1);   // pressed, seen
        if (MouseDriverState(&x, &y) != 0) std::exit(2);   // released: the program acts on the click
        std::fputs("acted on the click\n", stderr);
        KeyWaiting();                                      // the next wait finds the script used up
    };
    EXPECT_EXIT(program(), ::testing::ExitedWithCode(75), "acted on the click");
}

TEST_F(HarnessTest, PressHoldsUntilRelease)
{
    Run("press left\nwait 20\nrelease\nkey z\n");
    uint16_t x, y;
    for (int i = 0; i < 5; ++i) EXPECT_EQ(MouseDriverState(&x, &y), 1);
    while (!KeyWaiting()) {
    }
    EXPECT_GE(ClockMs(), 20u);
    EXPECT_EQ(MouseDriverState(&x, &y), 0);
}

TEST_F(HarnessTest, WaitHoldsEventsForClockTime)
{
    Run("wait 150\nkey q\n");
    int polls = 0;
    while (!KeyWaiting()) ++polls;
    EXPECT_GE(ClockMs(), 150u);
    EXPECT_LT(ClockMs(), 160u);
    EXPECT_GT(polls, 100);
}

TEST_F(HarnessTest, DelaysAndTimeOfDayMoveTheVirtualClock)
{
    Run("");
    uint64_t start = ClockMs();
    Delay(2500);
    EXPECT_EQ(ClockMs() - start, 2500u);
    DosTime before, after;
    DosGetTime(&before);
    // A busy wait on whole seconds ends, as the program's waits do.
    do {
        DosGetTime(&after);
    } while (after.second == before.second);
    EXPECT_EQ(before.hour, 12);
}

TEST_F(HarnessTest, UsedUpScriptEndsTheRunWithStatus75)
{
    Run("key a\n", false);
    EXPECT_EXIT(
        {
            ConsoleReadKey();
            ConsoleReadKey();
        },
        ::testing::ExitedWithCode(75), "");
}

TEST_F(HarnessTest, NoScriptEndsAtTheFirstWaitWithAMessage)
{
    MutableConfig().scriptPath.clear();
    std::string error;
    SetFrontEnd(MakeHeadlessFrontEnd(error));
    EXPECT_EXIT(KeyWaiting(), ::testing::ExitedWithCode(75), "no display and no input script");
}

TEST_F(HarnessTest, EndlessTimedWaitsEndAnHourAfterTheScriptIsUsedUp)
{
    Run("", false);
    auto slideShow = [] {
        TimedWaitScope timed;
        for (;;) KeyWaiting();
    };
    EXPECT_EXIT(slideShow(), ::testing::ExitedWithCode(75), "an hour of timed waits");
}

TEST_F(HarnessTest, ATimedWaitRunsOutOnTheClockWhenTheScriptIsUsedUp)
{
    Run("", false);
    TimedWaitScope timed;
    uint64_t start = ClockMs();
    while (ClockMs() - start < 3000) EXPECT_FALSE(KeyWaiting());
}

}  // namespace
