// The pause between slides and the wait after a message on a graphics screen.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "ui/pauses.h"
#include "readers/reader_frame.h"
#include "ui/ui_test_support.h"

namespace {

class PausesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // SlideWait reports a cancel through ImageStatus, so each test starts from a status that
        // is not yet cancelled.
        ImageStatus = kStatusGoingOn;
    }
};

TEST_F(PausesTest, WhatTheUserDoesDuringTheSlidePause)
{
    struct Case {
        const char* name;
        std::function<void(TestUser&)> act;
        int code;
        int16_t status;
    };
    const Case cases[] = {
        {"space", [](TestUser& u) { u.Key(KeyCode::space); }, ' ', kStatusGoingOn},
        {"letter", [](TestUser& u) { u.Key(KeyCodeForCharacter('z')); }, 'z', kStatusGoingOn},
        {"Enter", [](TestUser& u) { u.Key(KeyCode::enter); }, 13, kStatusGoingOn},
        {"left button", [](TestUser& u) { u.Press(1); }, 1, kStatusGoingOn},
        {"Escape", [](TestUser& u) { u.Key(KeyCode::escape); }, 27, kStatusCancelled},
        {"right button", [](TestUser& u) { u.Press(2); }, 2, kStatusCancelled},
    };
    for (const Case& c : cases) {
        // The Escape and right button cases leave the status cancelled, so it is set again for
        // each case.
        ImageStatus = kStatusGoingOn;
        c.act(User());
        uint64_t start = ClockMs();
        EXPECT_EQ(SlideWait(30), c.code) << c.name;
        EXPECT_EQ(ImageStatus, c.status) << c.name;
        // The delay asked for is 30 seconds, so returning within one second shows that the input
        // ended the pause.
        EXPECT_LT(ClockMs() - start, 1000u) << c.name;
        // The button cases press without letting go, and a button still held would end the pause
        // of the next case.
        MouseSetButtons(0);
    }
}

TEST_F(PausesTest, OtherKeysAreIgnoredUntilTheTimeIsUp)
{
    // Function keys, the braces above "z" and both buttons together do not end a pause.
    User().Key(KeyCode::f1).Key(KeyCodeForCharacter('{')).Key(KeyCode::down);
    uint64_t start = ClockMs();
    // The answer 0 means that the time ran out; none of the typed keys may show up as the code.
    EXPECT_EQ(SlideWait(3), 0);
    EXPECT_GE(ClockMs() - start, 2000u);
    EXPECT_LE(ClockMs() - start, 3100u);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);
    EXPECT_TRUE(User().Finished());
}

TEST_F(PausesTest, AKeyTypedBeforeThePauseIsDroppedAndNoDelayMeansNoPause)
{
    KeyboardPush(KeyCode::escape);
    // Escape was in the buffer before the call. Had it been read during the pause, the answer
    // would be 27 and the status cancelled.
    EXPECT_EQ(SlideWait(1), 0);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);

    // No pause, no reading: Escape typed meanwhile is left for the walk's abort test.
    int readsBefore = User().userReads;
    KeyboardPush(KeyCode::escape);
    // A delay of 0 returns before the input is touched, so the count of reads stays the same and
    // Escape is still waiting.
    EXPECT_EQ(SlideWait(0), 0);
    EXPECT_EQ(User().userReads, readsBefore);
    EXPECT_FALSE(KeyboardEmpty());
    KeyboardClear();
}

TEST_F(PausesTest, WaitForAbortKeyWaitsForEscapeOrTheRightButton)
{
    // The space and the letter must pass without ending the wait; all three keys being used up
    // shows that only Escape did.
    User().Key(KeyCode::space).Key(KeyCodeForCharacter('q')).Key(KeyCode::escape);
    WaitForAbortKey();
    EXPECT_TRUE(User().Finished());
    EXPECT_GE(User().userReads, 30);

    // Enter does not end this wait either; the right button does, while it is still held down.
    User().Key(KeyCode::enter).Press(2);
    WaitForAbortKey();
    EXPECT_TRUE(User().Finished());
    MouseSetButtons(0);
}

}  // namespace
