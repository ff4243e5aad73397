// Deleting from the file list: one question per marked file, and a stop at the first
// file that cannot be deleted.
#include "file_list_fixture.h"

namespace browser_test {
namespace {

class FileListDeleteTest : public FileListTest {
protected:
    void SetUp() override
    {
        FileListTest::SetUp();
        fs::create_directories(folderC / "PICS");
        for (const char* name : {"A.GIF", "B.GIF", "C.GIF", "D.GIF"}) MakeFile(folderC / name);
        ScanDirectory(0);
        FileListScreen();
        DrawListFromStart();
    }
    void Mark(const char* name)
    {
        int entry = EntryOf(name);
        ASSERT_NE(entry, 0) << name;
        FileTable.marks[entry] = ++MarkedCount;
    }
    void PlaceOn(const char* name)
    {
        int entry = EntryOf(name);
        ASSERT_NE(entry, 0) << name;
        PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
    }
    void Answer(char c)
    {
        Letter(c);
        Key(KeyCode::enter);
    }
    // The files the confirmation box asked about, in the order it asked.
    std::vector<std::string> Asked() const
    {
        std::vector<std::string> asked;
        for (const std::string& screen : user->screensAtReads) {
            std::string line = screen.substr(12 * 80 + 23, 37);
            if (line.rfind("\xB3 Delete ", 0) != 0) continue;
            std::string name = line.substr(9, 13);
            name.erase(name.find_last_not_of(' ') + 1);
            if (asked.empty() || asked.back() != name) asked.push_back(name);
        }
        return asked;
    }
    bool OnDisk(const char* name) const { return fs::exists(folderC / name); }
};

TEST_F(FileListDeleteTest, TwoMarkedFilesAreAskedForInMarkOrderAndDeleted)
{
    Mark("C.GIF");
    Mark("A.GIF");
    Letter('d');
    Answer('Y');
    Answer('y');
    Key(KeyCode::escape);
    FileListLoop();

    EXPECT_TRUE(AllDone());
    EXPECT_EQ(Asked(), (std::vector<std::string>{"C.GIF", "A.GIF"}));
    EXPECT_FALSE(OnDisk("A.GIF"));
    EXPECT_FALSE(OnDisk("C.GIF"));
    EXPECT_TRUE(OnDisk("B.GIF"));
    EXPECT_EQ(EntryOf("A.GIF"), 0);
    EXPECT_EQ(EntryOf("C.GIF"), 0);
    EXPECT_NE(EntryOf("B.GIF"), 0);
    EXPECT_TRUE(MarkedNames().empty());
    EXPECT_EQ(MarkedCount, 0);
    EXPECT_EQ(user->doneBeeps, 2);   // one with each question
    EXPECT_EQ(user->errorBeeps, 0);
    EXPECT_EQ(CursorY, 1);
}

TEST_F(FileListDeleteTest, NoKeepsTheFileAndTheNextIsStillAsked)
{
    Mark("B.GIF");
    Mark("D.GIF");
    Key(KeyCode::del);
    Answer('N');
    Answer('Y');
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_EQ(Asked(), (std::vector<std::string>{"B.GIF", "D.GIF"}));
    EXPECT_TRUE(OnDisk("B.GIF"));
    EXPECT_FALSE(OnDisk("D.GIF"));
    EXPECT_TRUE(MarkedNames().empty());   // the kept file is not left marked
}

TEST_F(FileListDeleteTest, AnEmptyAnswerKeepsTheFile)
{
    Mark("B.GIF");
    Letter('D');
    Key(KeyCode::enter);
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_EQ(Asked(), std::vector<std::string>{"B.GIF"});
    EXPECT_TRUE(OnDisk("B.GIF"));
}

TEST_F(FileListDeleteTest, WithoutMarksTheFileUnderTheCursorIsTheOne)
{
    PlaceOn("C.GIF");
    Letter('D');
    Answer('Y');
    Key(KeyCode::escape);
    FileListLoop();
    EXPECT_EQ(Asked(), std::vector<std::string>{"C.GIF"});
    EXPECT_FALSE(OnDisk("C.GIF"));
    EXPECT_TRUE(OnDisk("B.GIF"));
}

TEST_F(FileListDeleteTest, WithoutMarksADirectoryOrDriveIsLeftAlone)
{
    for (const char* name : {" PICS", "  C: "}) {
        PlaceOn(name);
        Letter('D');
        Key(KeyCode::escape);
        FileListLoop();
        EXPECT_TRUE(Asked().empty()) << name;
        EXPECT_TRUE(fs::is_directory(folderC / "PICS"));
        EXPECT_EQ(CursorEntry, EntryOf(name)) << name;   // not even drawn again
    }
}

TEST_F(FileListDeleteTest, AFileThatCannotBeDeletedStopsTheRun)
{
    Mark("A.GIF");
    Mark("B.GIF");
    Letter('D');
    // While the first question waits, A.GIF turns into a directory: DOS refuses to
    // delete that.
    Do([this] {
        fs::remove(folderC / "A.GIF");
        fs::create_directory(folderC / "A.GIF");
        KeyboardPush(KeyCodeForCharacter('Y'));
    });
    Key(KeyCode::enter);
    Key(KeyCode::enter);   // answers the error window
    Key(KeyCode::escape);
    FileListLoop();

    EXPECT_TRUE(AllDone());
    EXPECT_TRUE(ErrorShown("ERROR deleting file"));
    EXPECT_EQ(user->errorBeeps, 1);
    EXPECT_EQ(Asked(), std::vector<std::string>{"A.GIF"});   // B.GIF is not offered
    EXPECT_TRUE(OnDisk("B.GIF"));
    EXPECT_TRUE(MarkedNames().empty());
}

// Long host names are listed under aliases; deleting some must never move the aliases of
// the others, or a later question would name (and delete) a file the user never marked.
TEST_F(FileListDeleteTest, ExactlyTheMarkedFilesGoWhateverTheirNames)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::vector<std::string> marked;   // host names, in mark order
    };
    const Case cases[] = {
        {"photos of one day",
         {"IMG_20240101_081500.jpg", "IMG_20240101_093000.jpg", "IMG_20240101_101500.jpg"},
         {"IMG_20240101_081500.jpg", "IMG_20240101_093000.jpg"}},
        {"names that differ in their last letter",
         {"Long Name A.txt", "Long Name B.txt", "Long Name C.txt"},
         {"Long Name B.txt", "Long Name A.txt"}},
        {"a plain 8.3 name among long ones",
         {"E.GIF", "Long Name A.gif", "Long Name B.gif"},
         {"E.GIF", "Long Name B.gif"}},
        {"every file of a kind",
         {"IMG_20240101_081500.jpg", "IMG_20240101_093000.jpg", "IMG_20240101_101500.jpg"},
         {"IMG_20240101_101500.jpg", "IMG_20240101_081500.jpg", "IMG_20240101_093000.jpg"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& file : c.files) MakeFile(folderC / file);
        ScanDirectory(0);
        FileListScreen();
        DrawListFromStart();
        auto aliasOf = [this](const std::string& hostName) {
            for (const DosNameEntry& entry : DosNamesOfFolder(folderC.string()))
                if (entry.hostName == hostName) return entry.dosName;
            return std::string();
        };
        for (const std::string& file : c.marked) Mark(aliasOf(file).c_str());
        Letter('D');
        for (size_t i = 0; i < c.marked.size(); ++i) Answer('y');
        Key(KeyCode::escape);
        FileListLoop();

        EXPECT_TRUE(AllDone());
        EXPECT_EQ(user->errorBeeps, 0);
        for (const std::string& file : c.files) {
            bool marked = std::find(c.marked.begin(), c.marked.end(), file) != c.marked.end();
            EXPECT_EQ(fs::exists(folderC / file), !marked) << file;
            fs::remove(folderC / file);
        }
        user->errorBeeps = 0;
    }
}

}  // namespace
}  // namespace browser_test
