// The temporary files of a run (the JPEG stage's header, the list a pattern matched) go into
// a folder of the run's own under the host's temporary folder, gone when the run ends. Two
// runs that share the program's folder, as the users of an installed program share its
// settings folder's neighbours, then never write or delete each other's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Entries(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

class TempFilesProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const fs::path demo = fs::path(KALEIDON_BINARY).parent_path() / "demo";
        if (!fs::exists(demo / "LANDSCAP.JPG")) GTEST_SKIP() << "the build made no demo folder";
        fs::create_directories(folder.path() + "/bin");
        fs::copy_file(KALEIDON_BINARY, program());
        fs::create_directories(pictures());
        fs::copy_file(demo / "LANDSCAP.JPG", pictures() + "/PHOTO.JPG");
        fs::copy_file(demo / "GRAYHILL.JPG", pictures() + "/HILL.JPG");
        fs::create_directories(temp());
    }
    std::string program() const { return folder.path() + "/bin/kaleidon"; }
    std::string pictures() const { return folder.path() + "/pics"; }
    std::string temp() const { return folder.path() + "/tmp"; }

    std::map<std::string, std::string> Variables() const
    {
        return {{"TMPDIR", temp()}, {"KALEIDON_DRIVES", "C=" + pictures()}};
    }
    // A shell line run in the pictures' folder, with $KALEIDON naming the program.
    ProgramRun Shell(const std::string& line)
    {
        std::map<std::string, std::string> variables = Variables();
        variables["KALEIDON"] = program();
        variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", "snap shown\nkey Esc\n");
        return RunProgram("/bin/sh", {"-c", line}, variables, pictures());
    }
    std::string Mode(const std::string& snapshots) const
    {
        const std::string json = folder.Read(snapshots + "/shown.json"), key = "\"mode\": \"";
        const size_t at = json.find(key);
        return at == std::string::npos ? "" : json.substr(at + key.size(), json.find('"', at + key.size()) - at - key.size());
    }

    TempFolder folder;
};

TEST_F(TempFilesProgramTest, RunsSharingTheProgramsFolderEachShowTheirJpeg)
{
    // What another run keeps under the staging file's name in the program's folder
    // (here a folder, which no run can delete or write over) is none of this run's business.
    fs::create_directories(folder.path() + "/bin/KLJPEG.TGA");
    ProgramRun run = Shell("KALEIDON_SNAPSHOTS=$PWD/../alone \"$KALEIDON\" PHOTO.JPG");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string mode = Mode("alone");
    EXPECT_TRUE(!mode.empty() && mode != "text") << "the JPEG was not shown";
    const std::string alone = folder.Read("alone/shown.png");
    fs::remove(folder.path() + "/bin/KLJPEG.TGA");

    // Pairs started together, each showing its JPEG, the two a different picture.
    for (int pair = 0; pair < 10; ++pair) {
        SCOPED_TRACE(pair);
        run = Shell("(KALEIDON_SNAPSHOTS=$PWD/../one \"$KALEIDON\" PHOTO.JPG; echo $? > ../one.status) & "
                    "(KALEIDON_SNAPSHOTS=$PWD/../two \"$KALEIDON\" HILL.JPG; echo $? > ../two.status) & wait");
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(folder.Read("one.status"), "0\n");
        EXPECT_EQ(folder.Read("two.status"), "0\n");
        EXPECT_TRUE(folder.Read("one/shown.png") == alone) << "the first run did not show its picture";
        EXPECT_NE(Mode("two"), "text") << "the second run did not show its picture";
        EXPECT_FALSE(folder.Read("two/shown.png").empty());
    }
    // Nothing temporary was left, neither in the program's folder nor in the host's.
    EXPECT_EQ(Entries(folder.path() + "/bin"), std::vector<std::string>{"kaleidon"});
    EXPECT_EQ(Entries(temp()), std::vector<std::string>{});
}

TEST_F(TempFilesProgramTest, TheRunsFolderIsGoneHoweverTheRunEnds)
{
    struct Case {
        const char* how;
        std::string line;
        int status;
    };
    const Case cases[] = {
        {"normal end", "KALEIDON_SNAPSHOTS=$PWD/../snaps \"$KALEIDON\" '*.JPG'", 0},
        // The script used up while the program waits: the harness ends the run.
        {"harness end", "KALEIDON_SCRIPT=/dev/null \"$KALEIDON\" PHOTO.JPG", 75},
        // Ended by a signal during a slide show that waits on the real clock; while it runs,
        // the folder holds the list of the files the pattern matched.
        {"terminated", "KALEIDON_CLOCK=real KALEIDON_SCRIPT=/dev/null \"$KALEIDON\" /D60 '*.JPG' & pid=$!; "
                       "n=0; while [ -z \"$(ls ../tmp/*/KLFILLST.TMP 2>/dev/null)\" ] && [ $n -lt 200 ]; do "
                       "sleep 0.05; n=$((n + 1)); done; sleep 0.5; "
                       "ls ../tmp/* > ../during; kill -TERM $pid; wait $pid; exit $?",
         128 + 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        ProgramRun run = Shell(c.line);
        EXPECT_EQ(run.status, c.status) << run.errorOutput;
        EXPECT_EQ(Entries(temp()), std::vector<std::string>{});
        EXPECT_EQ(Entries(folder.path() + "/bin"), std::vector<std::string>{"kaleidon"});
    }
    EXPECT_NE(folder.Read("during").find("KLFILLST.TMP"), std::string::npos) << folder.Read("during");
}

}  // namespace
