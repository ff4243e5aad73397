// The whole program in interactive mode: it starts on the file list, takes keys and the
// mouse there, and ends normally when the user leaves the list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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

}  // namespace
