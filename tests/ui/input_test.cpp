/*
 * Checks how keys and mouse buttons become the single codes that the UI works with, in calls that
 * answer at once and in calls that wait. For the first kind the input is put straight into the
 * keyboard buffer or the mouse state; for the second it is scripted through User() and arrives
 * during the wait. Characters come back as themselves, extended keys with their scan code in the
 * high byte, and buttons as the values 1 to 3 or as Enter and Escape, depending on the call.
 */
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "ui_test_support.h"

namespace {

using InputTest = UiTest;

TEST_F(InputTest, GetKeyFoldsExtendedKeysIntoOneCode)
{
    struct Case {
        uint16_t bios;
        int key;
    } cases[] = {
        {KeyCodeForCharacter('a'), 'a'}, {KeyCode::enter, Key::Enter}, {KeyCode::escape, Key::Escape},
        {KeyCode::up, Key::Up},          {KeyCode::del, Key::Delete},  {KeyCode::f1, 0x3B00},
        {KeyCode::altF10, 0x7100},
    };
    // All keys go in before the first is read, so the test also shows that they come out in the
    // order typed.
    for (const Case& c : cases) KeyboardPush(c.bios);
    for (const Case& c : cases) EXPECT_EQ(GetKey(), c.key);
    EXPECT_TRUE(KeyboardEmpty());
}

// The abort test, with what happened before each call and what the calls answer.
struct AbortCase {
    const char* name;
    bool mouse;
    std::vector<uint16_t> keys;
    uint8_t click;                 // buttons pressed and released before the first call
    std::vector<int> answers;
};

// googletest finds this overload through the namespace of AbortCase, so the two must stay
// together. Failures then show the case's name instead of its raw bytes.
void PrintTo(const AbortCase& c, std::ostream* out) { *out << c.name; }

// Joins the UI fixture to a parameter, so the TEST_P body below runs once for each AbortCase in
// the list.
class AbortTest : public UiTest, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(AbortTest, AnswersFromWhatWasTypedOrClickedBefore)
{
    const AbortCase& c = GetParam();
    if (!c.mouse) WithoutMouse();
    for (uint16_t key : c.keys) KeyboardPush(key);
    // The button is already up when the first call is made. A 1 can therefore come only from the
    // press having been remembered, not from the present state of the button.
    if (c.click) {
        MouseSetButtons(c.click);
        MouseSetButtons(0);
    }
    std::vector<int> answers;
    // The length of the expected list sets the number of calls. For {0, 1, 0}, the first call
    // drops the letter, the second meets Escape, and the third finds nothing left.
    for (size_t i = 0; i < c.answers.size(); ++i) answers.push_back(AbortRequested());
    EXPECT_EQ(answers, c.answers);
    EXPECT_TRUE(KeyboardEmpty());
    // A long job must never stop at a point where a script waits for the user.
    EXPECT_EQ(User().userReads, 0);
    // Shows that the calls did read through the path counted for abort tests; otherwise the zero
    // above would prove little.
    EXPECT_GT(User().abortReads, 0);
}

// The last argument turns each case's name into part of the test's name, so names must be unique
// and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AbortTest,
    ::testing::Values(
        AbortCase{"Nothing", true, {}, 0, {0, 0}},
        AbortCase{"Escape", true, {KeyCode::escape}, 0, {1, 0}},
        AbortCase{"OtherKeysAreDropped", true, {KeyCodeForCharacter('x'), KeyCode::escape}, 0, {0, 1, 0}},
        // F1 arrives as two bytes, 0 and its scan code; both are dropped by one call, so the
        // next key read does not take the scan code for a letter.
        AbortCase{"FunctionKeyIsTwoDroppedBytes", true, {KeyCode::f1}, 0, {0, 0, 0}},
        AbortCase{"EscapeAfterFunctionKey", true, {KeyCode::f1, KeyCode::escape}, 0, {0, 1, 0}},
        // A right click made and released before the test is still counted, once.
        AbortCase{"RightClickAlreadyReleased", true, {}, 2, {1, 0}},
        AbortCase{"LeftClickDoesNotAbort", true, {}, 1, {0}},
        AbortCase{"RightClickAndAKeyTogether", true, {KeyCodeForCharacter('x')}, 2, {1, 0}},
        AbortCase{"NoMouseRightClickIgnored", false, {}, 2, {0, 0}},
        AbortCase{"NoMouseEscape", false, {KeyCode::escape}, 2, {1, 0}}),
    [](const ::testing::TestParamInfo<AbortCase>& info) { return std::string(info.param.name); });

TEST_F(InputTest, AbortTestSeesAButtonStillHeld)
{
    // The button is still down through both calls, so an answer taken from its state alone would
    // give 1 twice.
    MouseSetButtons(2);
    EXPECT_EQ(AbortRequested(), 1);
    EXPECT_EQ(AbortRequested(), 0);   // the press is counted once, however long it is held
    MouseSetButtons(0);
}

TEST_F(InputTest, AnyKeyOrButtonAcceptsOneButtonOrAnOrdinaryKey)
{
    // Accepted are one button alone, Enter, Escape and the characters from space to 0x7F. A
    // refused key, such as Tab, is still taken out of the buffer; a key stays there only when a
    // button has answered first.
    struct Case {
        const char* name;
        uint8_t buttons;
        uint16_t key;              // 0: none
        int answer;
        bool keyLeft;              // the key is still in the buffer afterwards
    } cases[] = {
        {"nothing", 0, 0, 0, false},
        {"left", 1, 0, 1, false},
        {"right", 2, 0, 1, false},
        {"both buttons", 3, 0, 0, false},
        {"space", 0, KeyCode::space, 1, false},
        {"enter", 0, KeyCode::enter, 1, false},
        {"escape", 0, KeyCode::escape, 1, false},
        {"tilde", 0, KeyCodeForCharacter('~'), 1, false},
        {"delete character", 0, 0x0E7F, 1, false},
        {"tab", 0, KeyCode::tab, 0, false},
        {"cedilla", 0, 0x0080, 0, false},
        {"function key", 0, KeyCode::f1, 0, false},
        {"button beats key", 1, KeyCode::tab, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyboardClear();
        MouseSetButtons(c.buttons);
        if (c.key) KeyboardPush(c.key);
        EXPECT_EQ(AnyKeyOrButton(), c.answer);
        EXPECT_EQ(!KeyboardEmpty(), c.keyLeft);
        MouseSetButtons(0);
    }
}

TEST_F(InputTest, WaitKeyOrClickGivesEnterOnlyAfterTheLeftButtonIsLetGoAndAPause)
{
    uint64_t releasedAt = 0;
    // The script notes the time at which the button goes up, because the pause is measured from
    // the release and not from the press.
    User().Press(1).Then([&] { MouseSetButtons(0); releasedAt = ClockMs(); }, 200);
    EXPECT_EQ(WaitKeyOrClick(), Key::Enter);
    ASSERT_NE(releasedAt, 0u);
    EXPECT_GE(ClockMs(), releasedAt + 500);
    // The upper limit leaves 100 ms beyond the pause of 500, so a wait that runs much longer fails
    // too.
    EXPECT_LT(ClockMs(), releasedAt + 600);
}

TEST_F(InputTest, WaitKeyOrClick)
{
    struct Case {
        const char* name;
        bool mouse;
        // Scripts the input for the case; it is queued before the wait begins and played while the
        // wait runs.
        std::function<void(TestUser&)> act;
        int key;
    } cases[] = {
        {"right click is escape", true, [](TestUser& u) { u.Press(2).Release(); }, Key::Escape},
        {"both buttons count as left", true, [](TestUser& u) { u.Press(3).Release(); }, Key::Enter},
        {"extended key", true, [](TestUser& u) { u.Key(KeyCode::pageDown); }, Key::PgDn},
        {"key wins over a held button", true,
         [](TestUser& u) { u.Then([] { KeyboardPush(KeyCodeForCharacter('k')); MouseSetButtons(1); }); }, 'k'},
        {"without a mouse buttons do nothing", false,
         [](TestUser& u) { u.Press(1).Release().Press(2).Release().Type("z"); }, 'z'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The mouse is not brought back inside this loop, so the case without one has to stay
        // last.
        if (!c.mouse) WithoutMouse();
        c.act(User());
        EXPECT_EQ(WaitKeyOrClick(), c.key);
        // One click gives one code: nothing is left for the next read.
        MouseSetButtons(0);
        // A click that had been turned into a code but left pending would show up here as a second
        // answer.
        EXPECT_EQ(PollKeyOrButtons(), 0);
    }
}

TEST_F(InputTest, WaitKeyOrButtonsReportsButtonsWithoutWaitingForRelease)
{
    User().Press(1);
    // The answer is the button's own value, given while it is still down; WaitKeyOrClick would
    // wait for the release and give Enter.
    EXPECT_EQ(WaitKeyOrButtons(), 1);
    EXPECT_EQ(MouseCurrentView().buttons, 1);   // still held
    MouseSetButtons(0);

    User().Press(2);
    EXPECT_EQ(WaitKeyOrButtons(), 2);
    MouseSetButtons(0);

    // Both buttons: Enter, after a pause that lets the second finger catch up.
    User().Press(3);
    uint64_t start = 0;
    // Notes only the first moment at which both buttons are seen down, so the pause is measured
    // from there.
    User().observer = [&] { if (!start && MouseCurrentView().buttons == 3) start = ClockMs(); };
    EXPECT_EQ(WaitKeyOrButtons(), Key::Enter);
    EXPECT_GE(ClockMs(), start + 500);
    User().observer = nullptr;
    MouseSetButtons(0);

    User().Key(KeyCode::home);
    EXPECT_EQ(WaitKeyOrButtons(), Key::Home);
}

TEST_F(InputTest, PollKeyOrButtonsNeverWaits)
{
    EXPECT_EQ(PollKeyOrButtons(), 0);
    MouseSetButtons(3);
    EXPECT_EQ(PollKeyOrButtons(), 3);
    // Both buttons are still held here, so getting End back shows that a waiting key goes before
    // the buttons.
    KeyboardPush(KeyCode::end);
    EXPECT_EQ(PollKeyOrButtons(), Key::End);
    MouseSetButtons(0);
    WithoutMouse();
    MouseSetButtons(2);
    EXPECT_EQ(PollKeyOrButtons(), 0);
}

TEST_F(InputTest, PointerIsShownAndHiddenOnlyOnAChange)
{
    ShowPointer();
    ShowPointer();
    EXPECT_TRUE(MouseCurrentView().pointerShown);
    HidePointer();
    HidePointer();   // a second hide must not stack up in the driver
    EXPECT_FALSE(MouseCurrentView().pointerShown);
    // One show must be enough after two hides; if the driver had counted both, the pointer would
    // stay hidden.
    ShowPointer();
    EXPECT_TRUE(MouseCurrentView().pointerShown);
    HidePointer();
}

TEST_F(InputTest, PointerPositionInCellsOrPixels)
{
    // Cells are 8 units wide and high and counted from 1: 17 / 8 + 1 = 3 and 9 / 8 + 1 = 2.
    MouseMoveTo(17, 9);
    MouseSetButtons(2);
    EXPECT_EQ(ReadPointer(), 2);
    EXPECT_EQ(PointerColumn, 3);
    EXPECT_EQ(PointerRow, 2);
    EXPECT_EQ(Buttons, 2);
    ReadPointerPixels();
    EXPECT_EQ(PointerColumn, 17);
    EXPECT_EQ(PointerRow, 9);
    MouseSetButtons(0);

    // The range is 100 to 200 across and 50 to 60 down. The point (10, 199) lies outside it both
    // ways and is moved to the nearest limits, 100 and 60.
    SetPointerRange(100, 200, 50, 60);
    SetPointer(10, 199);
    ReadPointerPixels();
    EXPECT_EQ(PointerColumn, 100);
    EXPECT_EQ(PointerRow, 60);
}

TEST_F(InputTest, WithoutAMouseNoButtonIsEverReported)
{
    WithoutMouse();
    EXPECT_EQ(MousePresent, 0);
    // Buttons are pressed in the simulated mouse all the same, so the zeros below come from the
    // missing mouse and not from idle buttons.
    MouseSetButtons(3);
    EXPECT_EQ(ReadPointer(), 0);
    EXPECT_EQ(Buttons, 0);
    EXPECT_EQ(AnyKeyOrButton(), 0);
    ShowPointer();
    EXPECT_EQ(PointerShown, 0);
    MouseSetButtons(0);
}

}  // namespace
