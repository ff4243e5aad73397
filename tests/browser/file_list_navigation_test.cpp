// Moving the cursor: where it lands, how the view scrolls, and when it bumps.
#include <ostream>

#include "file_list_fixture.h"

namespace browser_test {
namespace {

struct MoveCase {
    const char* name;
    int entries;
    int first, column, row;   // the view and the cursor before the move
    void (*move)();
    int wantFirst, wantLast, wantColumn, wantRow;
    int bumps;
};
std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }

class MoveTest : public FileListTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(MoveTest, LandsWhereTheGridSays)
{
    const MoveCase& c = GetParam();
    FakeTable(c.entries);
    FileListScreen();
    PlaceView(c.first, c.column, c.row);
    int beepsBefore = user->doneBeeps;

    c.move();

    EXPECT_EQ(FirstShown, c.wantFirst);
    EXPECT_EQ(LastShown, c.wantLast);
    EXPECT_EQ(CursorColumn(), c.wantColumn);
    EXPECT_EQ(CursorY, c.wantRow);
    EXPECT_EQ(user->doneBeeps - beepsBefore, c.bumps);
    // The screen follows the view: the cursor cell is drawn in the cursor colours and the
    // top-left cell holds the first entry shown.
    UpdateCursorEntry();
    if (CursorEntry <= LastShown) {
        EXPECT_EQ(AttributeAt(CursorX + 4, CursorY + 2), 64);
    }
    if (c.entries > 0) {
        char first[16];
        std::snprintf(first, sizeof first, "F%04d.GIF", FirstShown);
        EXPECT_EQ(ScreenRow(3).substr(4, 9), first);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MoveTest,
    ::testing::Values(
        MoveCase{"DownOnRow20OfTheFourthColumnScrollsOneColumn", 200, 1, 3, 20, MoveDown, 21, 100, 3, 1, 0},
        MoveCase{"DownOnTheLastEntryBumps", 50, 1, 2, 10, MoveDown, 1, 50, 2, 10, 1},
        MoveCase{"DownOnTheLastEntryOfAScrolledViewBumps", 95, 21, 3, 15, MoveDown, 21, 95, 3, 15, 1},
        MoveCase{"DownFromRow20GoesToTheNextColumn", 50, 1, 1, 20, MoveDown, 1, 50, 2, 1, 0},
        MoveCase{"DownOnRow20OfTheLastColumnAtTheEndBumps", 80, 1, 3, 20, MoveDown, 1, 80, 3, 20, 1},
        MoveCase{"UpFromTheTopOfColumn0ScrollsBack", 200, 21, 0, 1, MoveUp, 1, 80, 0, 20, 0},
        MoveCase{"UpOnEntry1Bumps", 200, 1, 0, 1, MoveUp, 1, 80, 0, 1, 1},
        MoveCase{"UpFromTheTopOfALaterColumn", 200, 1, 2, 1, MoveUp, 1, 80, 1, 20, 0},
        MoveCase{"LeftInColumn0ScrollsBack", 200, 41, 0, 7, MoveLeft, 21, 100, 0, 7, 0},
        MoveCase{"LeftAtTheStartBumps", 200, 1, 0, 7, MoveLeft, 1, 80, 0, 7, 1},
        MoveCase{"RightPastTheFourthColumnScrollsAndStaysInTheShortColumn", 95, 1, 3, 18, MoveRight, 21, 95, 3, 15, 0},
        MoveCase{"RightOntoAFullLastColumnKeepsTheRow", 100, 1, 3, 18, MoveRight, 21, 100, 3, 18, 0},
        MoveCase{"RightIntoTheShortLastColumnRaisesTheCursor", 50, 1, 1, 15, MoveRight, 1, 50, 2, 10, 0},
        MoveCase{"RightPastTheEndBumps", 50, 1, 2, 5, MoveRight, 1, 50, 2, 5, 1},
        MoveCase{"HomeGoesToTheTopLeftOfTheView", 200, 41, 2, 9, MoveHome, 41, 120, 0, 1, 0},
        MoveCase{"EndGoesToTheLastEntryShown", 95, 21, 0, 3, MoveEnd, 21, 95, 3, 15, 0},
        MoveCase{"EndOnAFullPage", 200, 21, 1, 3, MoveEnd, 21, 100, 3, 20, 0},
        MoveCase{"PageDownFromColumn0With200EntriesScrollsThreeColumns", 200, 1, 0, 5, PageDown, 61, 140, 3, 5, 0},
        MoveCase{"PageDownFromColumn3ScrollsThreeColumns", 200, 1, 3, 5, PageDown, 61, 140, 3, 5, 0},
        MoveCase{"PageDownToTheEndRestsOnTheLastEntry", 90, 1, 0, 5, PageDown, 21, 90, 3, 10, 1},
        MoveCase{"PageDownOnAShortListGoesToItsLastEntry", 30, 1, 0, 15, PageDown, 1, 30, 1, 10, 1},
        MoveCase{"PageUpFromColumn3ScrollsThreeColumnsBack", 200, 61, 3, 5, PageUp, 1, 80, 0, 5, 0},
        MoveCase{"PageUpReachingEntry1Bumps", 200, 41, 3, 5, PageUp, 1, 80, 0, 1, 1},
        MoveCase{"PageUpOnTheFirstPageGoesToEntry1", 200, 1, 1, 12, PageUp, 1, 80, 0, 1, 1},
        MoveCase{"DownInAnEmptyListBumps", 0, 1, 0, 1, MoveDown, 1, 0, 0, 1, 1},
        MoveCase{"RightInAnEmptyListBumps", 0, 1, 0, 1, MoveRight, 1, 0, 0, 1, 1}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

TEST_F(FileListTest, DownThroughAWholeTableVisitsEveryEntryOnceAndBumpsAtTheEnd)
{
    FakeTable(137);
    FileListScreen();
    DrawListFromStart();
    for (int expected = 1; expected <= 137; ++expected) {
        UpdateCursorEntry();
        ASSERT_EQ(CursorEntry, expected);
        ASSERT_GE(CursorEntry, FirstShown);
        ASSERT_LE(CursorEntry, LastShown);
        MoveDown();
    }
    EXPECT_EQ(user->doneBeeps, 1);
    EXPECT_EQ(CursorEntry, 137);
    // Up all the way back scrolls column by column to entry 1.
    for (int expected = 137; expected >= 1; --expected) {
        UpdateCursorEntry();
        ASSERT_EQ(CursorEntry, expected);
        MoveUp();
    }
    EXPECT_EQ(user->doneBeeps, 2);
    EXPECT_EQ(FirstShown, 1);
}

TEST_F(FileListTest, PointerPicksTheCellUnderIt)
{
    FakeTable(50);
    FileListScreen();
    DrawListFromStart();
    struct Case {
        int column, row;   // screen cell of the pointer
        int wantX, wantY;  // cursor afterwards; unchanged = previous values
    };
    const Case cases[] = {
        {1, 3, 1, 1},     {18, 4, 1, 2},   // the whole 18-character cell is column 0
        {19, 5, 19, 3},   {40, 22, 37, 20}, {72, 10, 55, 8},
        {73, 11, 55, 8},  {77, 12, 55, 8},  // right of the fourth column: no cell
    };
    for (const Case& c : cases) {
        PointerColumn = static_cast<int16_t>(c.column);
        PointerRow = static_cast<int16_t>(c.row);
        MoveCursorToPointer();
        EXPECT_EQ(CursorX, c.wantX) << c.column << "," << c.row;
        EXPECT_EQ(CursorY, c.wantY) << c.column << "," << c.row;
    }
    // An empty cell may hold the cursor; the status line is then blank.
    PointerColumn = 60;
    PointerRow = 20;
    MoveCursorToPointer();
    EXPECT_EQ(CursorEntry, 78);
    EXPECT_EQ(ScreenRow(23).substr(6, 40), std::string(40, ' '));
}

}  // namespace
}  // namespace browser_test
