// The program started as a user starts it: through the headless harness, with the
// program file copied into a folder of its own so that its folder (where the configuration
// file goes) belongs to the test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/run_program.h"

namespace {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(programFolder() + "/bin");
        std::filesystem::copy_file(KALEIDON_BINARY, program());
        std::filesystem::create_directories(pictures());
        for (const char* name : {"A.GIF", "B.GIF", "notes.txt"}) std::ofstream(pictures() + "/" + name) << "x";
    }
    std::string programFolder() const { return folder_.path(); }
    std::string program() const { return folder_.path() + "/bin/kaleidon"; }
    std::string pictures() const { return folder_.path() + "/pics"; }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script,
                   std::map<std::string, std::string> variables = {})
    {
        variables["KALEIDON_SCRIPT"] = folder_.Write("script.txt", script);
        variables["KALEIDON_SNAPSHOTS"] = folder_.path() + "/snaps";
        return RunProgram(program(), arguments, variables, pictures());
    }
    std::string Snapshot(const std::string& name) const { return folder_.Read("snaps/" + name + ".txt"); }

    TempFolder folder_;
};

// Line `row` (1-based) of a text snapshot.
std::string Line(const std::string& text, int row)
{
    size_t start = 0;
    for (int i = 1; i < row; ++i) start = text.find('\n', start) + 1;
    return text.substr(start, text.find('\n', start) - start);
}

TEST_F(StartupTest, NoVesaIsReportedOnlyInAnInteractiveStart)
{
    ProgramRun run = Run({}, "snap box\nkey Enter\nsnap list\nkey Esc\n", {{"KALEIDON_VESA", "none"}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string box = Snapshot("box");
    // The error window at column 24, row 10 of the whole screen.
    EXPECT_EQ(Line(box, 10).substr(0, 23), std::string(23, ' '));
    EXPECT_NE(Line(box, 10).find("┌──────────────── ERROR ────────────────┐"), std::string::npos);
    EXPECT_NE(Line(box, 12).find("│ NO VESA modes on this card            │"), std::string::npos);
    EXPECT_EQ(Snapshot("list").find("NO VESA"), std::string::npos);

    // With a file named on the command line the box is not shown.
    run = Run({"A.GIF"}, "snap batch\nkey Esc\n", {{"KALEIDON_VESA", "none"}});
    EXPECT_EQ(Snapshot("batch").find("NO VESA"), std::string::npos);
}

TEST_F(StartupTest, QuotedWildcardMarksTheFilesThroughAListOfTheRunsOwn)
{
    // The list of matches is a temporary file of the run (its content: the file-list
    // tests); nothing is left of it in the program's folder, which other runs share.
    ProgramRun run = Run({"*.GIF"}, "snap view\nkey Esc\n");
    EXPECT_FALSE(std::filesystem::exists(programFolder() + "/bin/KLFILLST.TMP"));
    EXPECT_EQ(Snapshot("view").find("File(s) Not found"), std::string::npos);
}

TEST_F(StartupTest, NamesMatchingNothingAreReported)
{
    Run({"*.PCX"}, "snap missing\nkey Esc\n");
    EXPECT_NE(Snapshot("missing").find("ERROR -File(s) Not found in file list"), std::string::npos);
}

TEST_F(StartupTest, BadQualifierIsReportedWithItsText)
{
    Run({"/PX"}, "snap bad\nkey Esc\n");
    EXPECT_NE(Snapshot("bad").find("Argument /PX unknown or bad value"), std::string::npos);
}

}  // namespace
