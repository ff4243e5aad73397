// The file-list loop driven from the keyboard: marking, the commands, and leaving.
#include "core/process_state.h"
#include "file_list_fixture.h"

namespace browser_test {
namespace {

using Marks = std::vector<std::pair<std::string, int>>;

class FileListLoopTest : public FileListTest {
protected:
    void StartList()
    {
        FileListScreen();
        DrawListFromStart();
    }
    // Runs the loop over what the user was given to do, which must end with leaving it.
    void RunLoop()
    {
        FileListLoop();
        EXPECT_TRUE(AllDone());
    }
};

TEST_F(FileListLoopTest, MarkingThreeAndUnmarkingTheSecondRenumbersTheRest)
{
    FakeTable(20);
    StartList();
    // Space marks and steps down: from entry 1, to 3 (mark), 7 (mark), 5 (mark), 7 (unmark).
    Keys({KeyCode::down, KeyCode::down, KeyCode::space});
    Keys({KeyCode::down, KeyCode::down, KeyCode::down, KeyCode::space});
    Keys({KeyCode::up, KeyCode::up, KeyCode::up, KeyCode::space});
    Keys({KeyCode::down, KeyCode::space, KeyCode::escape});
    RunLoop();

    EXPECT_EQ(MarkedNames(), (Marks{{"F0003.GIF", 1}, {"F0005.GIF", 2}}));
    EXPECT_EQ(MarkedCount, 2);
    EXPECT_EQ(ScreenRow(5).substr(0, 18), "  1 F0003.GIF     ");
    EXPECT_EQ(ScreenRow(7).substr(0, 18), "  2 F0005.GIF     ");
    EXPECT_EQ(ScreenRow(9).substr(0, 18), "    F0007.GIF     ");
    EXPECT_EQ(CursorY, 8);   // the unmark stepped down too
    // In marking order the files follow each other as they were chosen.
    SortByMark();
    EXPECT_STREQ(FileTable.names[19], "F0003.GIF");
    EXPECT_STREQ(FileTable.names[20], "F0005.GIF");
}

TEST_F(FileListLoopTest, SpaceOnTheLastEntryMarksWithoutMovingOrBumping)
{
    FakeTable(5);
    StartList();
    Keys({KeyCode::end, KeyCode::space, KeyCode::escape});
    RunLoop();
    EXPECT_EQ(MarkedNames(), (Marks{{"F0005.GIF", 1}}));
    EXPECT_EQ(CursorY, 5);
    EXPECT_EQ(user->doneBeeps, 0);
}

TEST_F(FileListLoopTest, OnlyDrivesAndDirectoriesMarkNothing)
{
    FakeTable(6, 2, 4);
    StartList();
    Keys({KeyCode::space, KeyCode::space, KeyCode::space});
    Letter('M');
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_TRUE(MarkedNames().empty());
    EXPECT_EQ(MarkedCount, 0);
}

TEST_F(FileListLoopTest, MarkAllNumbersFilesInTableOrderAndUnmarkAllClears)
{
    FakeTable(30, 2, 3);
    StartList();
    Keys({KeyCode::down, KeyCode::down, KeyCode::down, KeyCode::down, KeyCode::down, KeyCode::down});
    Key(KeyCode::space);   // entry 7 first
    Letter('m');
    Key(KeyCode::escape);
    RunLoop();
    Marks marks = MarkedNames();
    ASSERT_EQ(marks.size(), 25u);
    EXPECT_EQ(marks.front(), (std::pair<std::string, int>{"F0006.GIF", 1}));
    EXPECT_EQ(marks.back(), (std::pair<std::string, int>{"F0030.GIF", 25}));
    EXPECT_EQ(MarkedCount, 25);
    EXPECT_EQ(CursorY, 1);   // drawn again from the start

    Keys({KeyCode::down});
    Letter('U');
    Letter('x');
    RunLoop();
    EXPECT_TRUE(MarkedNames().empty());
    EXPECT_EQ(MarkedCount, 0);
    EXPECT_EQ(CursorY, 1);
}

TEST_F(FileListLoopTest, EnterChangesIntoDirectoriesAndDrives)
{
    fs::create_directories(folderC / "PICS" / "NEW");
    MakeFile(folderC / "PICS" / "CAT.GIF");
    MakeFile(folderD / "DOG.GIF");
    ScanDirectory(0);
    StartList();

    auto onEntry = [this](const char* name) {
        Do([this, name] {
            int entry = EntryOf(name);
            ASSERT_NE(entry, 0) << name;
            PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
            KeyboardPush(KeyCode::enter);
        });
    };
    std::vector<std::string> paths;
    auto notePath = [this, &paths] { Do([&paths] { paths.emplace_back(CurrentPath); }); };
    onEntry(" PICS");
    notePath();
    onEntry(" NEW");
    notePath();
    onEntry(" ..");
    notePath();
    onEntry("  D: ");
    notePath();
    onEntry("  C: ");
    notePath();
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_EQ(paths, (std::vector<std::string>{"C:\\PICS", "C:\\PICS\\NEW", "C:\\PICS", "D:\\", "C:\\"}));
    EXPECT_EQ(user->errorBeeps, 0);
}

TEST_F(FileListLoopTest, EnterOnTheDotEntryGoesToTheRoot)
{
    fs::create_directories(folderC / "A" / "B");
    ASSERT_EQ(DosChangeDirectory("C:\\A\\B"), 0);
    ScanDirectory(0);
    StartList();
    Do([this] {
        int entry = EntryOf(" .");
        PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
        KeyboardPush(KeyCode::enter);
    });
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_STREQ(CurrentPath, "C:\\");
    EXPECT_EQ(CursorY, 1);
}

TEST_F(FileListLoopTest, EnterOnAFileViewsItAndTheListComesBackUnmarked)
{
    MakeFile(folderC / "CAT.GIF");
    {
        std::ofstream note(folderC / "NOTE.TXT");
        note << "hello from the note\n";
    }
    ScanDirectory(0);
    StartList();
    int entry = EntryOf("NOTE.TXT");
    PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
    // The view waits for the user: what is marked then is what it shows.
    Marks markedDuringView;
    Key(KeyCode::enter);
    Do([&markedDuringView] {
        markedDuringView = MarkedNames();
        KeyboardPush(KeyCode::escape);
    });
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_EQ(markedDuringView, (Marks{{"NOTE.TXT", 1}}));
    EXPECT_TRUE(MarkedNames().empty());
    // The table is back in name order and the list where it was.
    EXPECT_EQ(EntryOf("NOTE.TXT"), entry);
    EXPECT_EQ(CursorEntry, entry);
    EXPECT_EQ(ScreenRow(1).substr(15, 9), "K  A  L  ");
    EXPECT_EQ(ScreenRow(24).substr(0, 6), " EXIT ");
}

struct LaterCommandCase {
    const char* name;
    char letter;
    bool marked;
    const char* message;
    bool keepsMarks;
    int beeps;   // the message's, and the end signal of the unattended arrays
};
std::ostream& operator<<(std::ostream& out, const LaterCommandCase& c) { return out << c.name; }

class LaterCommandTest : public FileListLoopTest, public ::testing::WithParamInterface<LaterCommandCase> {};

TEST_P(LaterCommandTest, SaysWhyItCannotStart)
{
    const LaterCommandCase& c = GetParam();
    FakeTable(10);
    StartList();
    if (c.marked) Key(KeyCode::space);
    Letter(c.letter);
    Key(KeyCode::enter);   // answers the message
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_TRUE(ErrorShown(c.message));
    EXPECT_EQ(user->errorBeeps, c.beeps);
    EXPECT_EQ(MarkedCount, c.marked && c.keepsMarks ? 1 : 0);
    EXPECT_EQ(ScreenRow(14).substr(23, 41), std::string(41, ' '));   // the list is drawn over the box again
}

INSTANTIATE_TEST_SUITE_P(
    Commands, LaterCommandTest,
    ::testing::Values(LaterCommandCase{"ArrayNothingMarked", 'a', false, "No images selected for array", false, 1},
                      LaterCommandCase{"AutoGenerateNothingMarked", 'G', false, "No images selected for array", false, 2},
                      LaterCommandCase{"PlotMarkedPrinterOff", 'P', true, "Printer Offline or Out of Paper", false, 1},
                      LaterCommandCase{"PlotNothingMarked", 'p', false, "NO files selected for Plotting", false, 1}),
    [](const ::testing::TestParamInfo<LaterCommandCase>& info) { return std::string(info.param.name); });

TEST_F(FileListLoopTest, HelpAndOptionsComeBackToTheSamePageWithTheMarks)
{
    FakeTable(120);
    StartList();
    Keys({KeyCode::pageDown, KeyCode::space});
    Letter('?');
    Do([this] {
        EXPECT_NE(TypingFrontEnd::ScreenText().find("SELECT HELP DESIRED"), std::string::npos);
        KeyboardPush(KeyCode::escape);
    });
    Letter('o');
    Do([] {
        EXPECT_NE(TypingFrontEnd::ScreenText().find("OPTIONS MENU"), std::string::npos);
        KeyboardPush(KeyCode::escape);
    });
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_EQ(FirstShown, 41);
    EXPECT_EQ(MarkedCount, 1);
    EXPECT_EQ(ScreenRow(3).substr(0, 18), "    F0041.GIF     ");
}

TEST_F(FileListLoopTest, SearchMarksAndTheListStartsAgain)
{
    FakeTable(60);
    StartList();
    Keys({KeyCode::pageDown});
    Letter('s');
    Do([] { KeyboardPush(KeyCodeForCharacter('5')); });
    Key(KeyCode::enter);
    Key(KeyCode::escape);
    RunLoop();
    EXPECT_TRUE(Shown("Search string:", 26, 13));
    EXPECT_EQ(MarkedCount, 15);   // F0005, F0015, ..., F0055 and F0050..F0059, F0055 once
    EXPECT_EQ(FirstShown, 1);
}

}  // namespace
}  // namespace browser_test
