#include <algorithm>
#include <cstring>
#include <ostream>
#include <set>

#include "browser_fixture.h"
#include "support/many_files.h"
#include "display/display_modes.h"
#include "platform/bgi.h"

namespace browser_test {
namespace {

using ScanTest = BrowserTest;

bool IsUpperCaseShortName(const std::string& name)
{
    if (name.empty() || name.size() > 12) return false;
    size_t dot = name.find('.');
    size_t base = dot == std::string::npos ? name.size() : dot;
    if (base == 0 || base > 8) return false;
    if (dot != std::string::npos && name.size() - dot - 1 > 3) return false;
    return std::none_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

TEST_F(ScanTest, LongMixedCaseHostNamesListUniqueShortNamesInGroupOrder)
{
    fs::path folder = folderC / "Photos";
    fs::create_directories(folder / "Some Long Directory");
    fs::create_directories(folder / "alpha");
    fs::create_directories(folder / ".git");
    MakeFile(folder / "Holiday Pictures 2020.jpeg", 10);
    MakeFile(folder / "holiday pictures 2021.JPEG", 20);
    MakeFile(folder / "Holiday.Pictures.2022.jpeg", 30);
    MakeFile(folder / "MixedCase.Gif");
    MakeFile(folder / "readme");
    MakeFile(folder / "a.txt", 5);
    MakeFile(folder / "Zebra.TXT");
    MakeFile(folder / ".hidden");
    ASSERT_EQ(DosChangeDirectory("C:\\PHOTOS"), 0);

    ScanDirectory(0);

    std::vector<std::string> names = Names();
    // Drives, " ." and " ..", directories and files each sort as a block because of the
    // leading blanks, so byte order alone gives the group order.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end(),
                               [](const std::string& a, const std::string& b) { return std::strcmp(a.c_str(), b.c_str()) < 0; }));
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());

    int drives = DriveEntries();
    ASSERT_GE(drives, 2);
    EXPECT_EQ(names[0], "  C: ");
    EXPECT_EQ(names[1], "  D: ");
    ASSERT_GE(names.size(), static_cast<size_t>(drives + 2));
    EXPECT_EQ(names[drives], " .");
    EXPECT_EQ(names[drives + 1], " ..");

    std::vector<std::string> expected;
    for (const DosNameEntry& entry : DosNamesOfFolder(folder.string())) {
        bool directory = fs::is_directory(folder / entry.hostName);
        EXPECT_TRUE(IsUpperCaseShortName(entry.dosName)) << entry.dosName;
        expected.push_back(directory ? " " + entry.dosName.substr(0, 11) : entry.dosName);
    }
    std::vector<std::string> listed(names.begin() + drives + 2, names.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(listed.size(), 9u);   // two directories and seven files; the dot names stay hidden
    for (const char* name : {" ALPHA", "A.TXT", "README", "ZEBRA.TXT"}) EXPECT_NE(EntryOf(name), 0) << name;
    for (const std::string& name : names) EXPECT_EQ(name.find("HIDDEN"), std::string::npos);
    for (const std::string& name : names) EXPECT_EQ(name.find("GIT"), std::string::npos);

    EXPECT_STREQ(CurrentPath, "C:\\PHOTOS");
    int text = EntryOf("A.TXT");
    EXPECT_EQ(FileTable.sizes[text], 5);
    EXPECT_GE(FileTable.dates[text] >> 9, 2020 - 1980);
    EXPECT_EQ(FileTable.sizes[1], 0);
    EXPECT_EQ(FileTable.dates[1], 0);
}

TEST_F(ScanTest, DirectoryNamesKeepElevenCharacters)
{
    fs::create_directories(folderC / "ABCDEFGH.IJK");
    fs::create_directories(folderC / "PICS");
    MakeFile(folderC / "ABCDEFGH.IJK.TXT");   // not a short name: gets an alias

    ScanDirectory(0);

    EXPECT_NE(EntryOf(" ABCDEFGH.IJ"), 0);
    EXPECT_NE(EntryOf(" PICS"), 0);
    EXPECT_EQ(EntryOf(" ."), 0);   // a root has no dot entries
    EXPECT_STREQ(CurrentPath, "C:\\");
}

TEST_F(ScanTest, MasksFilterFilesButNeverDirectoriesOrDrives)
{
    fs::create_directories(folderC / "PICS");
    fs::create_directories(folderC / "TEXT.DIR");
    MakeFile(folderC / "GIFT.TXT");
    MakeFile(folderC / "X.GIF");
    MakeFile(folderC / "Y.PCX");
    std::strcpy(Settings.FileMasks[0], " ");
    for (int slot = 1; slot < kMaskSlots; ++slot)
        std::strcpy(Settings.FileMasks[slot], std::strcmp(kMaskExtensions[slot], ".GIF") == 0 ? ".GIF" : " ");

    ScanDirectory(0);

    EXPECT_NE(EntryOf("X.GIF"), 0);
    EXPECT_EQ(EntryOf("GIFT.TXT"), 0);
    EXPECT_EQ(EntryOf("Y.PCX"), 0);
    EXPECT_NE(EntryOf(" PICS"), 0);
    EXPECT_NE(EntryOf(" TEXT.DIR"), 0);
    EXPECT_NE(EntryOf("  C: "), 0);
    EXPECT_NE(EntryOf("  D: "), 0);
}

// A folder of a camera's pictures: the table holds 65,535 entries. A folder that fills it
// exactly is listed whole without a word; with one more entry one is left out, and the
// message says so.
TEST_F(ScanTest, FullTableKeepsEveryEntryAndOnlyAnOverflowShowsTheMessage)
{
    ScanDirectory(0);
    const int drives = DriveEntries();
    const int files = kLastFileEntry - drives;
    ASSERT_TRUE(MakeEmptyFiles(folderC.string(), "F%05d.TXT", 0, files));
    const std::string message = "Directory has exceeded 65535 entries";

    ScanDirectory(0);

    EXPECT_EQ(EntryCount, kLastFileEntry);
    EXPECT_FALSE(ErrorWindowShown(message));
    std::vector<std::string> names = Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names[drives], "F00000.TXT");
    char last[32];
    std::snprintf(last, sizeof last, "F%05d.TXT", files - 1);
    EXPECT_EQ(names.back(), last);
    EXPECT_EQ(EntryOf("F40000.TXT"), drives + 40001);

    ASSERT_TRUE(MakeEmptyFiles(folderC.string(), "A%d.TXT", 0, 1));
    PressEnter();   // for the error window's wait
    ScanDirectory(0);

    EXPECT_TRUE(ErrorWindowShown(message));
    EXPECT_TRUE(AllTyped());
    EXPECT_EQ(EntryCount, kLastFileEntry);
    names = Names();
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(names[0], "  C: ");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size());
    EXPECT_STREQ(CurrentPath, "C:\\");
}

// Marks stay with their entry numbers through a scan, but a smaller directory leaves no
// mark behind past its last entry: the marks are cleared only up to the entry count.
TEST_F(ScanTest, ASmallerDirectoryKeepsNoMarkPastItsLastEntry)
{
    fs::create_directories(folderC / "SMALL");
    ASSERT_TRUE(MakeEmptyFiles(folderC.string(), "F%04d.TXT", 0, 1500));
    ScanDirectory(0);
    ASSERT_GT(EntryCount, 1200);
    FileTable.marks[1200] = 1;
    FileTable.marks[3] = 2;
    ASSERT_EQ(DosChangeDirectory("SMALL"), 0);

    ScanDirectory(0);

    EXPECT_LT(EntryCount, 10);
    EXPECT_EQ(FileTable.marks[3], 2);
    EXPECT_EQ(FileTable.marks[1200], 0);
    ASSERT_EQ(DosChangeDirectory(".."), 0);
    ScanDirectory(0);
    EXPECT_EQ(FileTable.marks[1200], 0);
}

struct MessageCase {
    int16_t runMode;
    int flag;
    int row;   // screen row of the message, 0 = none
};
std::ostream& operator<<(std::ostream& out, const MessageCase& c)
{
    return out << "RunMode " << c.runMode << " flag " << c.flag;
}

class ScanMessageTest : public BrowserTest, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ScanMessageTest, ProcessingLineStandsOnTheRowTheFlagChooses)
{
    RunMode = GetParam().runMode;
    ConsoleWindow(1, 1, 80, 25);
    ConsoleSetAttribute(0);
    ConsoleClearScreen();

    ScanDirectory(GetParam().flag);

    const std::string text = "PROCESSING Directory...";
    for (int row : {3, 23}) {
        bool expected = row == GetParam().row;
        EXPECT_EQ(ScreenRow(row).substr(7, text.size()) == text, expected) << "row " << row;
        if (expected) {
            EXPECT_EQ(AttributeAt(8, row), 71);
            EXPECT_EQ(AttributeAt(8 + 23 + 15, row), 71);   // the sixteen blanks after it
        }
    }
    // The list window is selected again for what follows.
    ConsoleInfo info{};
    ConsoleGetInfo(&info);
    if (GetParam().row) {
        EXPECT_EQ(info.windowTop, 3);
        EXPECT_EQ(info.windowBottom, 22);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ScanMessageTest,
                         ::testing::Values(MessageCase{0, 1, 3}, MessageCase{0, 0, 23}, MessageCase{1, 0, 0},
                                           MessageCase{2, 1, 0}));

// Over a picture the scan shows its bar at the top left and puts the picture back after,
// also when the error bar of an overflow comes and goes over it. BGI256 mode 0 is 13h,
// mode 2 the banked VESA 101h.
TEST_F(ScanTest, GraphicsScanLeavesThePictureAsItWas)
{
    ASSERT_TRUE(MakeEmptyFiles(folderC.string(), "F%05d.GIF", 0, kLastFileEntry));
    UiColourSet savedColours = UiColours;
    UiColours.black = 200;
    UiColours.red = 201;
    UiColours.green = 202;
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        ASSERT_GE(BgiInstallUserDriver("BGI256"), 0);
        int driver = kBgi256;
        BgiInitGraph(&driver, &mode, "");
        ASSERT_EQ(BgiGraphResult(), kGrOk);
        GraphicsActive = 1;
        int width = BgiMaxX() + 1, height = BgiMaxY() + 1;
        std::vector<int> before;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                BgiPutPixel(x, y, (x * 7 + y * 13) % 199);
                before.push_back(BgiGetPixel(x, y));
            }
        PressEnter();

        ScanDirectory(0);

        std::vector<int> after;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) after.push_back(BgiGetPixel(x, y));
        EXPECT_TRUE(after == before);
        EXPECT_EQ(EntryCount, kLastFileEntry);
        EXPECT_TRUE(AllTyped());
        EXPECT_EQ(frontEnd->errorBeeps, mode == 0 ? 1 : 2);
        BgiCloseGraph();
        GraphicsActive = 0;
    }
    UiColours = savedColours;
}

TEST_F(ScanTest, SortByMarkPutsMarkedEntriesLastInMarkingOrderAndSortByNameUndoesIt)
{
    const char* names[] = {"  C: ", " SUB", "A.GIF", "B.GIF", "C.GIF", "D.GIF"};
    const int16_t marks[] = {0, 0, 3, 0, 1, 2};
    EntryCount = 6;
    for (int i = 0; i < 6; ++i) {
        std::strcpy(FileTable.names[i + 1], names[i]);
        FileTable.sizes[i + 1] = 100 + i;
        FileTable.dates[i + 1] = static_cast<uint16_t>(200 + i);
        FileTable.marks[i + 1] = marks[i];
    }

    SortByMark();

    EXPECT_EQ(Names(), (std::vector<std::string>{"  C: ", " SUB", "B.GIF", "C.GIF", "D.GIF", "A.GIF"}));
    EXPECT_EQ(FileTable.marks[4], 1);
    EXPECT_EQ(FileTable.sizes[4], 104);   // C.GIF's size and date moved with it
    EXPECT_EQ(FileTable.dates[4], 204);
    EXPECT_EQ(FileTable.marks[6], 3);

    SortByName();

    EXPECT_EQ(Names(), (std::vector<std::string>{"  C: ", " SUB", "A.GIF", "B.GIF", "C.GIF", "D.GIF"}));
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(FileTable.marks[i + 1], marks[i]);
        EXPECT_EQ(FileTable.sizes[i + 1], 100 + i);
    }
    EXPECT_EQ(FileTable.names[0][0], '\0');   // entry 0 never takes part
}

TEST_F(ScanTest, CurrentPathIsCutToItsFieldInADeepDirectory)
{
    fs::path deep = folderC;
    std::string dos = "C:";
    for (int level = 0; level < 12; ++level) {
        deep /= "DIRECTRY";
        dos += "\\DIRECTRY";
    }
    fs::create_directories(deep);
    ASSERT_EQ(DosChangeDirectory(dos.c_str()), 0);

    char buffer[120];
    std::memset(buffer, 'x', sizeof buffer);
    GetCurrentPath(buffer);
    EXPECT_EQ(std::strlen(buffer), sizeof CurrentPath - 1);
    EXPECT_EQ(std::string(buffer), dos.substr(0, sizeof CurrentPath - 1));
    EXPECT_EQ(buffer[sizeof CurrentPath], 'x');

    ScanDirectory(0);
    EXPECT_EQ(std::string(CurrentPath), dos.substr(0, sizeof CurrentPath - 1));
}

TEST_F(ScanTest, GetCurrentPathFollowsDosNotTheLastScan)
{
    fs::create_directories(folderD / "NEW");
    ScanDirectory(0);
    DosSetDrive(3);
    ASSERT_EQ(DosChangeDirectory("D:\\NEW"), 0);
    char buffer[sizeof CurrentPath];
    GetCurrentPath(buffer);
    EXPECT_STREQ(buffer, "D:\\NEW");
    EXPECT_STREQ(CurrentPath, "C:\\");
}

}  // namespace
}  // namespace browser_test
