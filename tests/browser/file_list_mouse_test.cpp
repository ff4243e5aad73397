// The file list driven with the mouse: the command bar, the scroll bar and the list itself.
#include <ostream>

#include "file_list_fixture.h"

namespace browser_test {
namespace {

class FileListMouseTest : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        fs::create_directories(folderC / "PICS");
        MakeFile(folderC / "A.GIF");
        MakeFile(folderC / "B.GIF");
        MakeFile(folderC / "C.TXT");
        ScanDirectory(0);
        FileListScreen();
        DrawListFromStart();
    }
    bool SeenAnywhere(const std::string& text) const
    {
        for (const std::string& screen : user->screensAtReads)
            if (screen.find(text) != std::string::npos) return true;
        return false;
    }
    void PlaceOn(const char* name)
    {
        int entry = EntryOf(name);
        ASSERT_NE(entry, 0) << name;
        PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
    }
};

struct BarCase {
    const char* name;
    int column;                         // where on row 24 the click lands
    std::vector<uint16_t> answers;      // what the command then asks for
    const char* seen;                   // a text the command shows, or null
    int markedAfter;                    // MarkedCount after it, with B.GIF marked before
    bool leaves;                        // the click ends the loop
};
std::ostream& operator<<(std::ostream& out, const BarCase& c) { return out << c.name; }

class CommandBarTest : public FileListMouseTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(CommandBarTest, AClickOnAWordRunsItsCommand)
{
    const BarCase& c = GetParam();
    PlaceOn("B.GIF");
    Key(KeyCode::space);
    Click(c.column, 24);
    for (uint16_t key : c.answers) Key(key);
    if (!c.leaves) Key(KeyCode::escape);
    FileListLoop();

    EXPECT_TRUE(AllDone() || c.leaves);
    if (c.seen) {
        EXPECT_TRUE(SeenAnywhere(c.seen)) << c.seen;
    }
    EXPECT_EQ(MarkedCount, c.markedAfter);
}

constexpr uint16_t kEnter = KeyCode::enter, kEscape = KeyCode::escape;

INSTANTIATE_TEST_SUITE_P(
    Words, CommandBarTest,
    ::testing::Values(BarCase{"Exit", 2, {}, nullptr, 1, true},
                      BarCase{"ExitLeadingBlank", 1, {}, nullptr, 1, true},
                      BarCase{"Search", 10, {kEnter}, "Search string:", 3, false},   // empty: every file
                      BarCase{"UnmarkAll", 20, {}, nullptr, 0, false},
                      BarCase{"MarkAll", 30, {}, nullptr, 3, false},
                      BarCase{"Array", 37, {kEnter}, "Can't find adequate VESA 8-bit mode", 0, false},   // no VESA here
                      BarCase{"AutoGen", 45, {kEnter}, "Can't find adequate VESA 8-bit mode", 0, false},
                      BarCase{"Plot", 52, {kEnter}, "Printer Offline or Out of Paper", 0, false},
                      BarCase{"ChangePath", 60, {kEnter}, "New Path:", 0, false},
                      BarCase{"Help", 68, {kEscape}, "SELECT HELP DESIRED", 1, false},
                      BarCase{"Options", 75, {kEscape}, "OPTIONS MENU", 1, false},
                      BarCase{"BlankBetweenExitAndSearch", 7, {}, nullptr, 1, false},
                      BarCase{"BlankBetweenHelpAndOptions", 71, {}, nullptr, 1, false}),
    [](const ::testing::TestParamInfo<BarCase>& info) { return std::string(info.param.name); });

TEST_F(FileListMouseTest, AClickBetweenWordsChangesNothingOnScreen)
{
    std::string before;
    Do([&before] { before = TypingFrontEnd::ScreenText(); });
    Click(7, 24);
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_EQ(TypingFrontEnd::ScreenText(), before);
    EXPECT_EQ(user->doneBeeps + user->errorBeeps, 0);
}

TEST_F(FileListMouseTest, TheScrollBarPagesOnBelowItsMiddleAndBackAboveIt)
{
    FakeTable(200);
    DrawListFromStart();
    struct Seen {
        int first, column, row;
    };
    std::vector<Seen> seen;
    auto note = [this, &seen] { Do([&seen] { seen.push_back({FirstShown, CursorX / 18, CursorY}); }); };
    Click(79, 15);
    note();
    Click(79, 5);
    note();
    Click(79, 24);   // the bar's column reaches into the command bar's row
    note();
    Click(79, 11);
    note();
    Key(KeyCode::escape);
    FileListLoop();
    ASSERT_EQ(seen.size(), 4u);
    // Paging on starts from column 0, row 18 of a full page: six columns on.
    EXPECT_EQ(seen[0].first, 61);
    EXPECT_EQ(seen[0].column, 3);
    EXPECT_EQ(seen[0].row, 18);
    EXPECT_EQ(seen[1].first, 1);
    EXPECT_EQ(seen[1].column, 0);
    EXPECT_EQ(seen[1].row, 18);
    EXPECT_EQ(seen[2].first, 61);
    EXPECT_EQ(seen[3].first, 1);
    EXPECT_EQ(user->doneBeeps, 0);
}

TEST_F(FileListMouseTest, LeftClickEntersRightClickMarksWithoutMovingOn)
{
    int b = EntryOf("B.GIF");
    int pics = EntryOf(" PICS");
    int bx = 1 + ((b - 1) / 20) * 18, by = 3 + (b - 1) % 20;
    int px = 1 + ((pics - 1) / 20) * 18, py = 3 + (pics - 1) % 20;
    Click(bx + 6, by, 2);
    Do([this, b] {
        // The cursor went to the cell under the pointer and stayed on it after the mark.
        EXPECT_EQ(CursorEntry, b);
        EXPECT_EQ(FileTable.marks[b], 1);
    });
    Click(bx + 6, by, 2);   // a second right click on it takes the mark away
    Do([this, b] { EXPECT_EQ(FileTable.marks[b], 0); });
    Click(px + 2, py, 1);
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_TRUE(AllDone());
    EXPECT_STREQ(CurrentPath, "C:\\PICS");
}

TEST_F(FileListMouseTest, MovingThePointerMovesTheCursorOnlyOverCells)
{
    int c = EntryOf("C.TXT");
    int cx = 1 + ((c - 1) / 20) * 18, cy = 3 + (c - 1) % 20;
    std::vector<int> cursorEntries;
    auto note = [this, &cursorEntries] { Do([&cursorEntries] { cursorEntries.push_back(CursorEntry); }); };
    MoveMouse(cx + 10, cy);
    note();
    MoveMouse(75, cy + 1);   // right of the fourth column
    note();
    MoveMouse(40, 23);       // the status line
    note();
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_EQ(cursorEntries, (std::vector<int>{c, c, c}));
    EXPECT_EQ(AttributeAt(cx + 4, cy), 64);
}

TEST_F(FileListMouseTest, ThePointerFollowsTheCursorMovedByKeys)
{
    FakeTable(60);
    DrawListFromStart();
    std::vector<std::pair<int, int>> pointer;
    auto note = [this, &pointer] {
        Do([&pointer] {
            MouseView view = MouseCurrentView();
            pointer.emplace_back(view.x, view.y);
        });
    };
    note();
    Keys({KeyCode::down, KeyCode::down, KeyCode::right});
    note();
    Key(KeyCode::escape);
    FileListLoop();
    // On entry the pointer is put on the cursor cell; a key move takes it along.
    EXPECT_EQ(pointer, (std::vector<std::pair<int, int>>{{8, 22}, {19 * 8, 6 * 8 - 10}}));
    EXPECT_TRUE(MouseCurrentView().minY == 16 && MouseCurrentView().maxY == 188);
}

}  // namespace
}  // namespace browser_test
