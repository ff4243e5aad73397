// The whole program in interactive mode: it starts on the file list, takes keys and the
// mouse there, and ends normally when the user leaves the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "support/run_program.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

class FileListProgramTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string pictures;

    void SetUp() override
    {
        pictures = folder.path() + "/pics";
        std::filesystem::create_directories(pictures + "/SUB");
        for (const char* name : {"CAT.GIF", "DOG.GIF", "EMU.GIF"}) std::ofstream(pictures + "/" + name) << "x";
    }

    // The script starts once Escape has ended the start-up logo.
    ProgramRun Run(const std::string& script)
    {
        std::string scriptPath = folder.Write("script.txt", "sync\nkey Esc\nsync\n" + script);
        return RunProgram(KALEIDON_BINARY, {},
                          {{"KALEIDON_SCRIPT", scriptPath}, {"KALEIDON_SNAPSHOTS", folder.path()},
                           {"KALEIDON_DRIVES", "C=" + folder.path()}},
                          pictures);
    }
};

TEST_F(FileListProgramTest, StartsOnTheListAndEndsNormallyWithEscape)
{
    ProgramRun run = Run("snap start\nkey End\nkey Space\nsnap marked\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;

    std::vector<std::string> start = Lines(folder.Read("start.txt"));
    ASSERT_EQ(start.size(), 25u);
    EXPECT_EQ(start[0].substr(0, 46), "               K  A  L  E  I  D  O  N   v 6.2 ");
    EXPECT_EQ(start[1].find("D I R E C T O R Y   L I S T I N G"), 24u);
    EXPECT_EQ(start[2].substr(0, 18), "      C:          ");
    EXPECT_EQ(start[22].substr(0, 17), " FILE  C:\\PICS\\  ");
    EXPECT_EQ(start[23], " EXIT  SEARCH UNMARK ALL MARK ALL ARRAY AUTO/GEN PLOT CHANGE PATH HELP OPTIONS  ");

    // End goes to the last entry, EMU.GIF; Space marks it as the first.
    std::string marked = folder.Read("marked.txt");
    EXPECT_NE(marked.find("  1 EMU.GIF"), std::string::npos) << marked;
    EXPECT_NE(marked.find(" FILE  C:\\PICS\\EMU.GIF"), std::string::npos) << marked;
}

TEST_F(FileListProgramTest, KeysTypedAheadOfTheListAllArrive)
{
    // The list's start must not eat half of an extended key typed before it was up: End
    // would read as "O" and open the options menu.
    ProgramRun run = Run("key End\nkey Up\nkey Space\nsnap marked\nkey x\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string marked = folder.Read("marked.txt");
    EXPECT_NE(marked.find("  1 DOG.GIF"), std::string::npos) << marked;
    EXPECT_EQ(marked.find("OPTIONS MENU"), std::string::npos) << marked;
}

TEST_F(FileListProgramTest, EnterOnADirectoryAndAClickOnExit)
{
    // Up from the last file to SUB, into it, and out through the command bar. The key after
    // the click is never read and the snapshot after it never taken: the click ended the run.
    ProgramRun run = Run("key End\nkey Up\nkey Up\nkey Up\nkey Enter\nsnap inside\nclick left 16 184\n"
                         "key Down\nsnap never\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/never.txt"));
    std::vector<std::string> inside = Lines(folder.Read("inside.txt"));
    ASSERT_EQ(inside.size(), 25u);
    EXPECT_EQ(inside[22].substr(0, 20), " FILE  C:\\PICS\\SUB\\ ");
}

// The user's view of deleting marked files among long names: the list shows aliases, the
// first two are marked and deleted, and exactly their host files go.
TEST_F(FileListProgramTest, DeletingTheFirstTwoMarkedPhotosDeletesExactlyThem)
{
    const std::string photos = folder.path() + "/photos";
    std::filesystem::create_directories(photos);
    const std::vector<std::string> files = {"IMG_20240101_081500.jpg", "IMG_20240101_093000.jpg",
                                            "IMG_20240101_101500.jpg", "Long Name A.txt", "Long Name B.txt",
                                            "Long Name C.txt"};
    for (const std::string& name : files) std::ofstream(photos + "/" + name) << name;
    // The list is in the order of the names it shows.
    std::vector<DosNameEntry> shown = DosNamesOfFolder(photos);
    ASSERT_EQ(shown.size(), files.size());
    std::sort(shown.begin(), shown.end(), [](const DosNameEntry& a, const DosNameEntry& b) { return a.dosName < b.dosName; });

    std::string script = "key End\n";
    for (size_t i = 1; i < files.size(); ++i) script += "key Up\n";
    // Space marks and moves on to the next entry.
    script += "key Space\nkey Space\nsnap marked\nkey d\nkey y\nkey Enter\nkey y\nkey Enter\nsnap after\nkey Esc\n";
    std::string scriptPath = folder.Write("script.txt", "sync\nkey Esc\nsync\n" + script);
    ProgramRun run = RunProgram(KALEIDON_BINARY, {},
                                {{"KALEIDON_SCRIPT", scriptPath}, {"KALEIDON_SNAPSHOTS", folder.path()},
                                 {"KALEIDON_DRIVES", "C=" + folder.path()}},
                                photos);
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string marked = folder.Read("marked.txt");
    ASSERT_NE(marked.find("  1 " + shown[0].dosName), std::string::npos) << marked;
    ASSERT_NE(marked.find("  2 " + shown[1].dosName), std::string::npos) << marked;
    EXPECT_EQ(folder.Read("after.txt").find("ERROR"), std::string::npos);
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(std::filesystem::exists(photos + "/" + shown[i].hostName), i >= 2) << shown[i].hostName;
}

// A host file known by an alias: its host name stands in the status line, cut from the left
// so that its end shows, and above the file name in the file-characteristics panel. A name
// that is its own DOS name in another case keeps the DOS name on the status line.
TEST_F(FileListProgramTest, TheStatusLineAndThePanelShowTheHostNameOfAnAlias)
{
    const std::string longName = "Holiday photo on the beach at sunset.gif";
    // A GIF of one white pixel.
    std::ofstream(pictures + "/" + longName, std::ios::binary)
        << std::string("GIF89a\x01\0\x01\0\x80\0\0\xFF\xFF\xFF\0\0\0,\0\0\0\0\x01\0\x01\0\0\x02\x02\x44\x01\0;", 35);
    std::ofstream(pictures + "/Caf\xC3\xA9 au lait.txt") << "text";
    std::ofstream(pictures + "/fox.gif") << "x";

    // The list: CAF~….TXT, CAT, DOG, EMU, FOX, HOL~….GIF.
    ProgramRun run = Run("key End\nsnap holiday\nkey Up\nsnap fox\nkey Up\nkey Up\nkey Up\nkey Up\nsnap cafe\n"
                         "key End\nkey Enter\nsnap panel\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;

    const std::string full = "C:\\PICS\\" + longName;
    const std::string field = "..." + full.substr(full.size() - 36);
    std::vector<std::string> holiday = Lines(folder.Read("holiday.txt"));
    ASSERT_EQ(holiday.size(), 25u);
    EXPECT_EQ(holiday[22].substr(0, 46), " FILE  " + field) << holiday[22];
    EXPECT_EQ(holiday[22].substr(46, 6), " SIZE ") << holiday[22];
    EXPECT_NE(holiday[22].find("HOL~"), 0u);
    EXPECT_EQ(Lines(folder.Read("fox.txt"))[22].substr(0, 23), " FILE  C:\\PICS\\FOX.GIF ");
    // UTF-8 on the host, code page 437 on the screen (the snapshot gives it back as UTF-8).
    const std::string cafe = " FILE  C:\\PICS\\Caf\xC3\xA9 au lait.txt ";
    EXPECT_EQ(Lines(folder.Read("cafe.txt"))[22].substr(0, cafe.size()), cafe);

    std::vector<std::string> panel = Lines(folder.Read("panel.txt"));
    ASSERT_EQ(panel.size(), 25u);
    // The panel's second row, inside the side lines: the label lined up with "File name"
    // and the name's last 21 characters after "...".
    EXPECT_NE(panel[4].find("         Long name: ..." + longName.substr(longName.size() - 21) + "\xE2\x94\x82"),
              std::string::npos)
        << panel[4];
    EXPECT_NE(panel[5].find("         File name: HOL~"), std::string::npos) << panel[5];
}

}  // namespace
