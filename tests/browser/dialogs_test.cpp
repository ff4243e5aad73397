#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>

#include "browser/file_list_screen.h"
#include "browser_fixture.h"

namespace browser_test {
namespace {

class DialogTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        fs::create_directories(folderC / "PICS");
        fs::create_directories(folderC / "S");
        fs::create_directories(folderD / "ART");
        MakeFile(folderC / "OLD.TXT", 3);
        MakeFile(folderC / "OTHER.TXT", 4);
        MakeFile(folderC / "PICS" / "CAT.GIF");
        MakeFile(folderD / "ON_D.TXT");
        ScanDirectory(0);
    }

    static void Mark(const char* name, int16_t number)
    {
        int entry = EntryOf(name);
        ASSERT_NE(entry, 0) << name;
        FileTable.marks[entry] = number;
    }
    static int MarkedEntries()
    {
        int marked = 0;
        for (int entry = 1; entry <= EntryCount; ++entry) marked += FileTable.marks[entry] != 0;
        return marked;
    }
    bool HostFile(const fs::path& path) const { return fs::exists(path); }
};

// --- change path --------------------------------------------------------------------

struct ChangePathCase {
    const char* typed;
    const char* path;       // CurrentPath afterwards
    int drive;              // current drive afterwards (2 = C)
    const char* message;    // error window, or null
};
std::ostream& operator<<(std::ostream& out, const ChangePathCase& c) { return out << '"' << c.typed << '"'; }

class ChangePathTest : public DialogTest, public ::testing::WithParamInterface<ChangePathCase> {};

TEST_P(ChangePathTest, GoesWhereTypedOrLeavesEverythingAsItWas)
{
    const ChangePathCase& c = GetParam();
    Mark("OLD.TXT", 1);
    MarkedCount = 1;
    Type(c.typed);
    if (c.message) PressEnter();

    ChangePathDialog();

    EXPECT_STREQ(CurrentPath, c.path);
    EXPECT_EQ(DosGetDrive(), c.drive);
    char actual[sizeof CurrentPath];
    GetCurrentPath(actual);
    EXPECT_STREQ(actual, c.path);   // the table describes the directory DOS is in
    if (c.message) {
        EXPECT_TRUE(ErrorWindowShown(c.message));
        EXPECT_EQ(frontEnd->errorBeeps, 1);
    } else {
        EXPECT_EQ(frontEnd->errorBeeps, 0);
    }
    EXPECT_TRUE(AllTyped());
    EXPECT_EQ(ViewOutcome, 27);
    EXPECT_EQ(MarkedEntries(), 0);   // the redraw after the dialog clears the marks
    EXPECT_EQ(MarkedCount, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, ChangePathTest,
    ::testing::Values(ChangePathCase{"d:", "D:\\", 3, nullptr},
                      ChangePathCase{"D:\\ART\\", "D:\\ART", 3, nullptr},
                      ChangePathCase{"C:\\PICS\\", "C:\\PICS", 2, nullptr},
                      ChangePathCase{"pics", "C:\\PICS", 2, nullptr},
                      ChangePathCase{"C:\\", "C:\\", 2, nullptr},
                      ChangePathCase{"", "C:\\", 2, nullptr},
                      ChangePathCase{"C:\\MISSING", "C:\\", 2, "Invalid Disk/Directory in new path"},
                      ChangePathCase{"D:\\MISSING", "C:\\", 2, "Invalid Disk/Directory in new path"},
                      ChangePathCase{"OLD.TXT", "C:\\", 2, "Invalid Disk/Directory in new path"},
                      ChangePathCase{"q:", "C:\\", 2, "Invalid Disk Drive in new path"},
                      ChangePathCase{"1:\\", "C:\\", 2, "Invalid Disk Drive in new path"}));

TEST_F(DialogTest, ChangePathDriveAloneGoesToThatDrivesRoot)
{
    ASSERT_EQ(DosChangeDirectory("D:\\ART"), 0);   // D keeps a current directory of its own
    Type("d:");
    ChangePathDialog();
    EXPECT_STREQ(CurrentPath, "D:\\");
}

TEST_F(DialogTest, ChangePathListsTheNewDirectory)
{
    Type("d:");
    ChangePathDialog();
    EXPECT_NE(EntryOf("ON_D.TXT"), 0);
    EXPECT_EQ(EntryOf("OLD.TXT"), 0);
}

TEST_F(DialogTest, ChangePathFieldTakesSixtyFiveCharacters)
{
    // 70 characters typed: the field stops at 65 and the rest are ignored.
    Type(std::string(70, 'x'));
    PressEnter();
    ChangePathDialog();
    EXPECT_TRUE(ErrorWindowShown("Invalid Disk/Directory in new path"));
    EXPECT_TRUE(AllTyped());
    EXPECT_STREQ(CurrentPath, "C:\\");
}

TEST_F(DialogTest, ChangePathBoxAndFieldStandInTheListWindow)
{
    Type("z");
    PressEnter();   // "Z" is no directory here: the error window waits too
    ChangePathDialog();
    bool seen = false;
    for (const std::string& screen : frontEnd->screensAtReads) {
        std::string row = screen.substr(12 * 80, 80);   // list row 11 is screen row 13
        if (row.substr(0, 11) == "\xB3 New Path:" && row[77] == '\xB3' && row[12] == 'z') seen = true;
    }
    EXPECT_TRUE(seen);
}

// --- rename ------------------------------------------------------------------------

TEST_F(DialogTest, RenameRefusesTwoMarkedFiles)
{
    Mark("OLD.TXT", 1);
    Mark("OTHER.TXT", 2);
    MarkedCount = 2;
    PressEnter();   // only the error window waits; no field is offered

    RenameFileDialog();

    EXPECT_TRUE(ErrorWindowShown("Can only rename 1 file at a time"));
    EXPECT_TRUE(AllTyped());
    EXPECT_TRUE(HostFile(folderC / "OLD.TXT"));
    EXPECT_TRUE(HostFile(folderC / "OTHER.TXT"));
    EXPECT_EQ(MarkedEntries(), 0);
}

TEST_F(DialogTest, RenamingALongNameReachesThatFileAfterOthersWent)
{
    for (const char* name : {"Long Name A.txt", "Long Name B.txt", "Long Name C.txt"})
        std::ofstream(folderC / name) << name;
    ScanDirectory(0);
    std::string alias = DosPathOfHost((folderC / "Long Name B.txt").string());
    alias = alias.substr(alias.rfind('\\') + 1);
    Mark(alias.c_str(), 1);
    MarkedCount = 1;
    // Files listed before it go away behind the program's back.
    fs::remove(folderC / "Long Name A.txt");
    fs::remove(folderC / "OLD.TXT");
    Type("new.txt");
    Type("Y");

    RenameFileDialog();

    EXPECT_EQ(frontEnd->errorBeeps, 0);
    std::ifstream renamed(folderC / "NEW.TXT");
    std::string content((std::istreambuf_iterator<char>(renamed)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "Long Name B.txt");
    EXPECT_TRUE(HostFile(folderC / "Long Name C.txt"));
}

struct RenameCase {
    const char* typed;
    const char* answer;
    const char* message;       // error window, or null
    const char* hostResult;    // host path (below C's folder) that holds the file afterwards
};
std::ostream& operator<<(std::ostream& out, const RenameCase& c)
{
    return out << '"' << c.typed << "\" answer \"" << c.answer << '"';
}

class RenameTest : public DialogTest, public ::testing::WithParamInterface<RenameCase> {};

TEST_P(RenameTest, RenamesOnlyWhenConfirmedOnTheSameDisk)
{
    const RenameCase& c = GetParam();
    Mark("OLD.TXT", 1);
    MarkedCount = 1;
    Type(c.typed);
    if (*c.typed) Type(c.answer);
    if (c.message) PressEnter();

    RenameFileDialog();

    EXPECT_TRUE(AllTyped());
    if (c.message) EXPECT_TRUE(ErrorWindowShown(c.message));
    else EXPECT_EQ(frontEnd->errorBeeps, 0);
    EXPECT_TRUE(HostFile(folderC / c.hostResult)) << c.hostResult;
    EXPECT_EQ(HostFile(folderC / "OLD.TXT"), std::string(c.hostResult) == "OLD.TXT");
    EXPECT_TRUE(fs::is_empty(folderD / "ART"));
    EXPECT_EQ(fs::file_size(folderC / "OTHER.TXT"), 4u);
    // The table was read again and the marks are gone.
    EXPECT_EQ(EntryOf("OLD.TXT") != 0, std::string(c.hostResult) == "OLD.TXT");
    EXPECT_EQ(MarkedEntries(), 0);
    EXPECT_EQ(ViewOutcome, 27);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, RenameTest,
    ::testing::Values(RenameCase{"new.txt", "Y", nullptr, "NEW.TXT"},
                      RenameCase{"new.txt", "y", nullptr, "NEW.TXT"},
                      RenameCase{"new.txt", "N", nullptr, "OLD.TXT"},
                      RenameCase{"new.txt", "", nullptr, "OLD.TXT"},
                      RenameCase{"", "", nullptr, "OLD.TXT"},
                      RenameCase{"C:NEW.TXT", "Y", nullptr, "NEW.TXT"},
                      RenameCase{"s\\moved.txt", "Y", nullptr, "S/MOVED.TXT"},
                      RenameCase{"D:NEW.TXT", "Y", "Can only rename file to same Disk", "OLD.TXT"},
                      RenameCase{"d:\\art\\x.txt", "Y", "Can only rename file to same Disk", "OLD.TXT"},
                      RenameCase{"other.txt", "Y", "ERROR renaming file", "OLD.TXT"}));

TEST_F(DialogTest, RenameWithNothingMarkedChangesNothing)
{
    RenameFileDialog();
    EXPECT_TRUE(HostFile(folderC / "OLD.TXT"));
    EXPECT_EQ(frontEnd->errorBeeps, 0);
    EXPECT_NE(EntryOf("OLD.TXT"), 0);
}

TEST_F(DialogTest, RenameFieldTakesFiftySixCharacters)
{
    Mark("OLD.TXT", 1);
    MarkedCount = 1;
    Type(std::string(60, 'a'));
    Type("Y");

    RenameFileDialog();

    EXPECT_TRUE(AllTyped());
    EXPECT_FALSE(HostFile(folderC / "OLD.TXT"));
    EXPECT_TRUE(HostFile(folderC / std::string(56, 'A')));
}

TEST_F(DialogTest, RenameAsksWithTheOldName)
{
    Mark("OLD.TXT", 1);
    MarkedCount = 1;
    Type("new.txt");
    Type("n");
    RenameFileDialog();
    bool shown = false, asked = false;
    for (const std::string& screen : frontEnd->screensAtReads) {
        // List rows 11 and 13 are screen rows 13 and 15.
        if (screen.substr(12 * 80, 30) == "\xB3 Rename Old File:  OLD.TXT   ") shown = true;
        if (screen.substr(14 * 80 + 2, 38) == "Confirm rename of OLD.TXT       (Y/N)?") asked = true;
    }
    EXPECT_TRUE(shown);
    EXPECT_TRUE(asked);
}

// --- search -------------------------------------------------------------------------

class SearchTest : public BrowserTest {
protected:
    void SetUp() override
    {
        BrowserTest::SetUp();
        fs::create_directories(folderC / "GIFS");
        for (const char* name : {"A.GIF", "B.TXT", "C.GIF", "D.TXT", "GIFT.TXT"}) MakeFile(folderC / name);
        ScanDirectory(0);
    }
    static std::vector<std::pair<std::string, int>> Marked()
    {
        std::vector<std::pair<std::string, int>> marked;
        for (int entry = 1; entry <= EntryCount; ++entry)
            if (FileTable.marks[entry]) marked.emplace_back(FileTable.names[entry], FileTable.marks[entry]);
        return marked;
    }
};

TEST_F(SearchTest, EmptyStringMarksEveryFileAndNothingElse)
{
    Type("");
    SearchDialog();
    using Marks = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Marked(), (Marks{{"A.GIF", 1}, {"B.TXT", 2}, {"C.GIF", 3}, {"D.TXT", 4}, {"GIFT.TXT", 5}}));
    EXPECT_EQ(MarkedCount, 5);
}

TEST_F(SearchTest, EarlierMarksAreKeptAndRenumberedByTablePosition)
{
    FileTable.marks[EntryOf("D.TXT")] = 1;
    MarkedCount = 1;
    Type("gif");
    SearchDialog();
    using Marks = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Marked(), (Marks{{"A.GIF", 1}, {"C.GIF", 2}, {"D.TXT", 3}, {"GIFT.TXT", 4}}));
    EXPECT_EQ(MarkedCount, 4);
}

struct SearchCase {
    std::string typed;
    std::vector<std::string> marked;
};
std::ostream& operator<<(std::ostream& out, const SearchCase& c) { return out << '"' << c.typed << '"'; }

class SearchCaseTest : public SearchTest, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(SearchCaseTest, MarksFilesContainingTheText)
{
    Type(GetParam().typed);
    SearchDialog();
    std::vector<std::string> names;
    for (const auto& [name, mark] : Marked()) names.push_back(name);
    EXPECT_EQ(names, GetParam().marked);
    EXPECT_EQ(MarkedCount, static_cast<int16_t>(GetParam().marked.size()));
    EXPECT_TRUE(AllTyped());
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SearchCaseTest,
    ::testing::Values(SearchCase{".GIF", {"A.GIF", "C.GIF"}},
                      SearchCase{"*.GIF", {}},                       // wildcards are plain characters
                      SearchCase{"?.GIF", {}},
                      SearchCase{"GIFS", {}},                        // directories are never marked
                      SearchCase{"C:", {}},                          // nor drives
                      SearchCase{"t.t", {"GIFT.TXT"}},
                      SearchCase{"GIFT.TXTGIFT.TXT", {}}));          // cut at 12 characters

// --- redraw -------------------------------------------------------------------------

TEST_F(DialogTest, RedrawKeepsMarksOnlyAfterARefusedView)
{
    Mark("OLD.TXT", 1);
    MarkedCount = 1;
    ViewOutcome = 1;
    RedrawFileList();
    EXPECT_EQ(MarkedEntries(), 1);
    EXPECT_EQ(MarkedCount, 1);
    ViewOutcome = 27;
    RedrawFileList();
    EXPECT_EQ(MarkedEntries(), 0);
    EXPECT_EQ(MarkedCount, 0);
}

TEST_F(DialogTest, RedrawShowsEachKindInItsColour)
{
    RedrawFileList();
    // Column-major cells of 18 characters: the name follows a 4-character mark field.
    for (int entry = 1; entry <= EntryCount; ++entry) {
        int k = entry - 1;
        int column = 1 + (k / 20) * 18 + 4, row = 3 + k % 20;
        std::string name = FileTable.names[entry];
        EXPECT_EQ(ScreenRow(row).substr(column - 1, name.size()), name);
        uint8_t expected = name.rfind("  ", 0) == 0 ? 14 : name[0] == ' ' ? 3 : 2;
        if (entry == 1) expected = 64;   // the cursor starts on the first entry
        EXPECT_EQ(AttributeAt(column, row), expected) << name;
    }
}

}  // namespace
}  // namespace browser_test
