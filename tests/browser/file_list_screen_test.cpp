// The file-list screen, cell by cell: characters and attributes of whole rows.
#include <utime.h>

#include <cstdio>
#include <ctime>
#include <map>

#include "core/process_state.h"
#include "file_list_fixture.h"

namespace browser_test {
namespace {

// These are text-mode attribute bytes, background times 16 plus foreground. So 64 is black on red,
// and 74 is the same red with the 10 of a marked file on it: 64 + 10. kMarkField and kDrive share
// the value 14, so a check on that colour alone cannot tell the two apart.
constexpr uint8_t kTitle = 27, kHeader = 48, kHot = 52, kMarkField = 14, kDrive = 14, kDirectory = 3, kFile = 2,
                  kMarkedFile = 10, kCursor = 64, kCursorMarked = 74, kLabel = 116, kValue = 71, kTrack = 112;

// Attributes written as one letter a cell, so a row reads like the screen.
std::vector<uint8_t> Pattern(const std::string& letters, const std::map<char, uint8_t>& meaning)
{
    std::vector<uint8_t> attrs;
    // at() throws for a letter missing from the map, so a mistyped pattern fails the test instead
    // of comparing against an attribute of 0.
    for (char c : letters) attrs.push_back(meaning.at(c));
    return attrs;
}

// The count must not be negative: the cast would turn it into a huge size and the string
// constructor would throw. Callers that pad with a difference such as 14 minus a name's length
// rely on the name fitting.
std::string Repeat(char c, int count) { return std::string(static_cast<size_t>(count), c); }

class FileListScreenTest : public FileListTest {
protected:
    std::vector<std::string> expectedNames;   // the listing as the user should see it

    void SetUp() override
    {
        FileListTest::SetUp();
        fs::path pics = folderC / "PICS";
        fs::create_directories(pics / "ALPHA");
        fs::create_directories(pics / "BETA");
        // File i is i * 100 bytes long, so a size on the status line identifies its file:
        // IMG07.GIF shows 700. Two digits in the name keep the alphabetical and the numerical
        // order the same.
        for (int i = 1; i <= 80; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "IMG%02d.GIF", i);
            MakeFile(pics / name, static_cast<size_t>(i * 100));
            SetDate(pics / name, 2021, 3, 4);
        }
        // The current directory has to be PICS before the scan, because the names expected below
        // are the contents of that folder.
        ASSERT_EQ(DosChangeDirectory("C:\\PICS"), 0);
        ScanDirectory(0);

        // The drives are those of the machine (the tests' own folders get drives too); the
        // rest is what this folder holds.
        int drives = DriveEntries();
        // The next checks index the first two names, so fewer than two drives must stop the set-up
        // here.
        ASSERT_GE(drives, 2);
        // The table's entries count from 1 while expectedNames counts from 0: entry n is
        // expectedNames[n - 1].
        for (int entry = 1; entry <= drives; ++entry) expectedNames.emplace_back(FileTable.names[entry]);
        EXPECT_EQ(expectedNames[0], "  C: ");
        EXPECT_EQ(expectedNames[1], "  D: ");
        // The leading blanks carry the kind of an entry: two for a drive, one for a directory,
        // none for a file. ExpectListRow derives the colour of a name from them.
        for (const char* name : {" .", " ..", " ALPHA", " BETA"}) expectedNames.emplace_back(name);
        for (int i = 1; i <= 80; ++i) {
            char name[16];
            std::snprintf(name, sizeof name, "IMG%02d.GIF", i);
            expectedNames.emplace_back(name);
        }
        ASSERT_EQ(Names(), expectedNames);
    }

    // Sets the modification time that the list shows as the file's date. Noon and an undetermined
    // daylight-saving flag leave mktime to settle the offset without the day slipping to a
    // neighbouring one.
    static void SetDate(const fs::path& path, int year, int month, int day)
    {
        std::tm local{};
        local.tm_year = year - 1900;
        local.tm_mon = month - 1;
        local.tm_mday = day;
        local.tm_hour = 12;
        local.tm_isdst = -1;
        utimbuf times{};
        times.actime = times.modtime = std::mktime(&local);
        ASSERT_EQ(utime(path.c_str(), &times), 0);
    }

    // The text and attributes a list row should show, with the cursor on (cursorColumn, cursorRow).
    void ExpectListRow(int row, int cursorColumn, int cursorRow, const std::string& scrollChar, uint8_t scrollAttr) const
    {
        std::string text;
        std::vector<uint8_t> attrs;
        for (int column = 0; column < 4; ++column) {
            // The list fills downwards, 20 entries a column, with rows counted from 1 and columns
            // from 0: column 3, row 6 is index 65, which is entry 66.
            size_t index = static_cast<size_t>(column * 20 + row - 1);
            std::string name = index < expectedNames.size() ? expectedNames[index] : "";
            bool present = index < expectedNames.size();
            // A column is 18 cells, four for the mark and fourteen for the name. Four columns take
            // 72, and the six blanks, the scroll bar's cell and a last blank complete the 80.
            text += "    " + name + Repeat(' ', 14 - static_cast<int>(name.size()));
            // The two-blank test has to come before the one-blank test, since a drive's name
            // begins with a blank as well.
            uint8_t nameAttr = !present              ? kFile
                               : name.rfind("  ", 0) == 0 ? kDrive
                               : name[0] == ' '      ? kDirectory
                                                     : kFile;
            // The cursor recolours the name's fourteen cells only; the mark field beside it keeps
            // its own attribute.
            if (present && column == cursorColumn && row == cursorRow) nameAttr = kCursor;
            for (int i = 0; i < 4; ++i) attrs.push_back(present ? kMarkField : kFile);
            for (int i = 0; i < 14; ++i) attrs.push_back(nameAttr);
        }
        text += Repeat(' ', 6) + scrollChar + " ";
        for (int i = 0; i < 6; ++i) attrs.push_back(0);
        attrs.push_back(scrollAttr);
        attrs.push_back(0);
        // List row 1 is screen row 3, below the title and the heading.
        EXPECT_EQ(ScreenRow(row + 2), text) << "list row " << row;
        EXPECT_EQ(RowAttributes(row + 2), attrs) << "list row " << row;
    }
};

TEST_F(FileListScreenTest, WholeScreenAfterStartMatchesCellByCell)
{
    FileListScreen();
    DrawListFromStart();

    EXPECT_EQ(ScreenRow(1), Repeat(' ', 15) + "K  A  L  E  I  D  O  N   v 6.2 " + Repeat(' ', 34));
    // The bar colours stop at column 79. The last cell of the row keeps attribute 0, here and on
    // the heading, status and command rows.
    EXPECT_EQ(RowAttributes(1), Pattern(Repeat('t', 79) + "0", {{'t', kTitle}, {'0', 0}}));
    EXPECT_EQ(ScreenRow(2), Repeat(' ', 24) + "D I R E C T O R Y   L I S T I N G" + Repeat(' ', 23));
    EXPECT_EQ(RowAttributes(2), Pattern(Repeat('h', 79) + "0", {{'h', kHeader}, {'0', 0}}));

    // Four full columns; the cursor on the first drive; the scroll bar with its thumb on
    // top (cursor on entry 1 of 86), the track, and the down arrow (more entries follow).
    ExpectListRow(1, 0, 1, " ", kCursor);
    for (int row = 2; row <= 19; ++row) ExpectListRow(row, 0, 1, "\xB2", kTrack);
    ExpectListRow(20, 0, 1, "\x19", kValue);

    // On a drive the status line shows its coded name, no size and the empty date.
    EXPECT_EQ(ScreenRow(23), " FILE  C:\\PICS\\  C: " + Repeat(' ', 26) + " SIZE         0  DATE  00-00-80   ");
    // The widths are 6 + 40 + 6 + 10 + 6 + 10 for three labels and their values, then one label
    // cell and the uncoloured last cell, 80 in all.
    EXPECT_EQ(RowAttributes(23), Pattern(Repeat('l', 6) + Repeat('v', 40) + Repeat('l', 6) + Repeat('v', 10) +
                                             Repeat('l', 6) + Repeat('v', 10) + "l0",
                                         {{'l', kLabel}, {'v', kValue}, {'0', 0}}));

    EXPECT_EQ(ScreenRow(24), " EXIT  SEARCH UNMARK ALL MARK ALL ARRAY AUTO/GEN PLOT CHANGE PATH HELP OPTIONS  ");
    // K marks the highlighted letter of each command. It is the first letter except in EXIT, where
    // it is the X, and in AUTO/GEN, where it is the G.
    EXPECT_EQ(RowAttributes(24), Pattern("hhKhhh0Khhhhh0Khhhhhhhhh0Khhhhhhh0Khhhh0hhhhhKhh0Khhh0Khhhhhhhhhh0Khhh0Khhhhhhh0",
                                         {{'h', kHeader}, {'K', kHot}, {'0', 0}}));
    EXPECT_EQ(ScreenRow(25), Repeat(' ', 80));
    EXPECT_FALSE(CurrentVideoState().cursorVisible);
}

TEST_F(FileListScreenTest, StatusLineShowsPathSizeAndDateOfTheFileUnderTheCursor)
{
    FileListScreen();
    DrawListFromStart();
    int entry = EntryOf("IMG07.GIF");
    int k = entry - 1;
    // PlaceView takes the first entry shown, a column from 0 and a row from 1. With two drives
    // IMG07.GIF is entry 13, so k is 12 and the cursor goes to column 0, row 13.
    PlaceView(1, k / 20, k % 20 + 1);

    EXPECT_EQ(ScreenRow(23), " FILE  C:\\PICS\\IMG07.GIF" + Repeat(' ', 22) + " SIZE       700  DATE  03-04-21   ");
    // The cell under the cursor in the cursor colours, the first drive back in its own.
    EXPECT_EQ(AttributeAt(1 + (k / 20) * 18 + 4, 3 + k % 20), kCursor);
    EXPECT_EQ(AttributeAt(5, 3), kDrive);
    EXPECT_EQ(CursorEntry, entry);
}

struct StatusCase {
    const char* name;
    int32_t size;
    uint16_t date;
    const char* path;
    const char* fullName;
    const char* sizeField;
    const char* dateField;
};

TEST_F(FileListScreenTest, StatusValuesKeepTheirFieldWidths)
{
    // Dates are packed as DOS does: years since 1980 shifted by 9, month by 5, then the day, so 44
    // stands for 2024. A size beyond eight digits is shown in units of 1024 with a K: 123456789 /
    // 1024 gives 120563. The root case checks that a path already ending in a backslash gets no
    // second one.
    const StatusCase cases[] = {
        {"year 1999", 12345678, (19 << 9) | (12 << 5) | 31, "C:\\PICS", "C:\\PICS\\IMG07.GIF", " 12345678 ", " 12-31-99 "},
        {"year 2024", 1, (44 << 9) | (2 << 5) | 29, "C:\\PICS", "C:\\PICS\\IMG07.GIF", "        1 ", " 02-29-24 "},
        {"beyond eight digits", 123456789, (44 << 9) | (2 << 5) | 29, "C:\\PICS", "C:\\PICS\\IMG07.GIF", "  120563K ",
         " 02-29-24 "},
        {"the root", 5, (41 << 9) | (3 << 5) | 4, "C:\\", "C:\\IMG07.GIF", "        5 ", " 03-04-21 "},
    };
    FileListScreen();
    DrawListFromStart();
    int entry = EntryOf("IMG07.GIF");
    for (const StatusCase& c : cases) {
        // The values are written straight into the scanned table, and PlaceView then has to redraw
        // the status line from them without a new scan.
        FileTable.sizes[entry] = c.size;
        FileTable.dates[entry] = c.date;
        std::snprintf(CurrentPath, sizeof CurrentPath, "%s", c.path);
        PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);
        std::string fullName = c.fullName;
        EXPECT_EQ(ScreenRow(23), " FILE  " + fullName + Repeat(' ', 39 - static_cast<int>(fullName.size())) + " SIZE " +
                                     c.sizeField + " DATE " + c.dateField + "  ")
            << c.name;
    }
}

TEST_F(FileListScreenTest, LongPathIsCutToItsField)
{
    std::snprintf(CurrentPath, sizeof CurrentPath, "C:\\%s", Repeat('A', 70).c_str());
    FileListScreen();
    DrawListFromStart();
    PlaceView(1, 0, 10);
    EXPECT_EQ(ScreenRow(23).substr(0, 52), " FILE  C:\\" + Repeat('A', 36) + " SIZE ");
    EXPECT_EQ(ScreenRow(24).substr(0, 6), " EXIT ");   // nothing ran over into the command bar
}

TEST_F(FileListScreenTest, MarkedFilesShowTheirNumberAndColour)
{
    FileListScreen();
    DrawListFromStart();
    int entry = EntryOf("IMG01.GIF");
    // A mark is the number shown beside the file, with 0 for unmarked. The test sets the numbers
    // and the count by hand; 12 and 3 show that the number is right-aligned in three cells.
    FileTable.marks[entry] = 12;
    FileTable.marks[entry + 1] = 3;
    MarkedCount = 2;
    PlaceView(1, (entry - 1) / 20, (entry - 1) % 20 + 1);   // the cursor on the first of them
    // x is the screen column where the mark field starts, counted from 1, so the name starts at x
    // + 4 and substr needs x - 1.
    int x = 1 + ((entry - 1) / 20) * 18, row = 3 + (entry - 1) % 20;
    EXPECT_EQ(ScreenRow(row).substr(x - 1, 18), " 12 IMG01.GIF     ");
    EXPECT_EQ(AttributeAt(x, row), kMarkField);
    EXPECT_EQ(AttributeAt(x + 4, row), kCursorMarked);
    EXPECT_EQ(ScreenRow(row + 1).substr(x - 1, 18), "  3 IMG02.GIF     ");
    EXPECT_EQ(AttributeAt(x + 4, row + 1), kMarkedFile);
}

TEST_F(FileListScreenTest, RedrawClearsMarksUnlessTheViewWasRefused)
{
    FileTable.marks[EntryOf("IMG01.GIF")] = 1;
    MarkedCount = 1;
    // An outcome of 1 makes FileListScreen keep the marks and the count; the second call, with 27,
    // must clear both.
    ViewOutcome = 1;
    FileListScreen();
    EXPECT_EQ(MarkedCount, 1);
    EXPECT_EQ(MarkedNames().size(), 1u);
    ViewOutcome = 27;
    FileListScreen();
    EXPECT_EQ(MarkedCount, 0);
    EXPECT_TRUE(MarkedNames().empty());
}

TEST_F(FileListTest, EmptyCellBlanksTheStatusValuesAndLastPageBlanksItsCells)
{
    FakeTable(86);
    FileListScreen();
    DrawListFromStart();
    // The second page holds entries 81..86: six cells, then blanks.
    PlaceView(21, 3, 10);   // entry 21 + 60 + 9 = 90: past the last entry
    EXPECT_EQ(LastShown, 86);
    EXPECT_EQ(ScreenRow(23), " FILE " + Repeat(' ', 40) + " SIZE " + Repeat(' ', 10) + " DATE " + Repeat(' ', 10) + "  ");
    // The view starts at entry 21, so the fourth column starts at 81. Its sixth row, screen row 8,
    // holds entry 86, and screen row 9 is the first blank one. Offset 54 is three columns of 18.
    EXPECT_EQ(ScreenRow(3 + 6).substr(54, 18), Repeat(' ', 18));
    EXPECT_EQ(ScreenRow(3 + 5).substr(54, 18), std::string("    F0086.GIF") + Repeat(' ', 14 - 9));
    // Entries before the view: the up arrow; no more after it: no down arrow.
    EXPECT_EQ(ScreenRow(3).substr(78, 1), "\x18");
    EXPECT_EQ(ScreenRow(22).substr(78, 1), " ");
}

TEST_F(FileListTest, ThumbFollowsTheCursorThroughTheTable)
{
    FakeTable(86);
    FileListScreen();
    DrawListFromStart();
    // Row = trunc(entry / 86 x 19 + 1).
    struct Case {
        int first, column, row, thumb;
    };
    // The cursor entries are 1, 45, 80 and 86. For 45 the formula gives 9.94 + 1, truncated to 10;
    // only the last entry reaches row 20.
    for (const Case& c : {Case{1, 0, 1, 1}, Case{1, 2, 5, 10}, Case{1, 3, 20, 18}, Case{21, 3, 6, 20}}) {
        PlaceView(c.first, c.column, c.row);
        for (int row = 1; row <= 20; ++row) {
            bool thumb = row == c.thumb;
            // The thumb takes precedence over the arrow cells, so on row 1 or 20 it hides the
            // arrow's colour.
            EXPECT_EQ(AttributeAt(79, row + 2), thumb ? kCursor : (row == 1 || row == 20 ? kValue : kTrack))
                << "cursor entry " << CursorEntry << ", row " << row;
        }
        EXPECT_EQ(ThumbRow, c.thumb);
    }
}

}  // namespace
}  // namespace browser_test
