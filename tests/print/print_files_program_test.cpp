// Printing into print files (/PF) as a user does it: several marked pictures printed with P
// from the file list, pictures named on the command line printed unattended (/AP), and a
// JPEG, which is shown from a staging file. Every print file lies beside its picture and
// bears its name; each marked picture is printed once, in the order it was marked, though
// every print file joins the folder while the walk goes on.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "print/pcl_decoder.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

fs::path Demo(const std::string& name) { return fs::path(KALEIDON_BINARY).parent_path() / "demo" / name; }

// The print files of a folder, oldest first.
std::vector<std::string> PrintFiles(const std::string& folder)
{
    std::vector<fs::directory_entry> found;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() == ".klp") found.push_back(entry);
    std::sort(found.begin(), found.end(),
              [](const fs::directory_entry& a, const fs::directory_entry& b) { return a.last_write_time() < b.last_write_time(); });
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : found) names.push_back(entry.path().filename().string());
    return names;
}

class PrintFilesProgramTest : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        if (!fs::exists(Demo("SPIRAL.GIF")) || !fs::exists(Demo("GRAYHILL.JPG"))) GTEST_SKIP() << "the build made no demo folder";
        fs::create_directories(pictures());
    }
    std::string pictures() const { return folder.path() + "/pics"; }
    void Picture(const std::string& demo, const std::string& name) const { fs::copy_file(Demo(demo), pictures() + "/" + name); }

    // The program run from a folder of its own (so that nothing it writes there is taken
    // for the pictures' print files) in the pictures' folder.
    ProgramRun Run(std::vector<std::string> arguments, const std::string& script)
    {
        const std::string program = folder.path() + "/bin/kaleidon";
        if (!fs::exists(program)) {
            fs::create_directories(folder.path() + "/bin");
            fs::copy_file(KALEIDON_BINARY, program);
            fs::copy_file(fs::path(KALEIDON_BINARY).parent_path() / "KALEIDON.LGO", folder.path() + "/bin/KALEIDON.LGO");
        }
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                     {"KALEIDON_DRIVES", "C=" + pictures()},
                                                     {"TMPDIR", folder.path()}};
        if (!script.empty()) variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        arguments.insert(arguments.begin(), "/PF");
        return RunProgram(program, arguments, variables, pictures());
    }
};

TEST_F(PrintFilesProgramTest, MarkedPicturesArePrintedOnceEachInTheOrderMarked)
{
    for (const char* name : {"A.GIF", "B.GIF", "C.GIF", "D.GIF"}) Picture("SPIRAL.GIF", name);
    // The list shows the drives, then A-D: C is marked first, then A, B and D.
    ProgramRun run = Run({}, "sync\nkey Esc\nsync\n"
                             "key End\nkey Up\nkey Space\n"
                             "key Up\nkey Up\nkey Up\nkey Space\nkey Space\n"
                             "key Down\nkey Space\nsnap marked\n"
                             "key p\nsync\nsnap after\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string marked = folder.Read("snaps/marked.txt");
    ASSERT_NE(marked.find("  2 A.GIF"), std::string::npos) << marked;
    ASSERT_NE(marked.find("  1 C.GIF"), std::string::npos) << marked;
    ASSERT_NE(marked.find("  4 D.GIF"), std::string::npos) << marked;
    EXPECT_EQ(PrintFiles(pictures()), (std::vector<std::string>{"C.klp", "A.klp", "B.klp", "D.klp"}));
    const std::string first = folder.Read("pics/C.klp");
    ASSERT_FALSE(first.empty());
    for (const char* name : {"A.klp", "B.klp", "D.klp"}) EXPECT_TRUE(folder.Read(std::string("pics/") + name) == first) << name;
    // The list afterwards holds the print files, and the run ended on it.
    EXPECT_NE(folder.Read("snaps/after.txt").find("D.KLP"), std::string::npos);
}

TEST_F(PrintFilesProgramTest, PicturesNamedOnTheCommandLineAreAllPrintedUnattended)
{
    struct Case {
        std::vector<std::string> pictures;   // in the folder
        std::string named;                   // on the command line
        std::vector<std::string> printFiles;
    };
    const Case cases[] = {
        {{"A.GIF", "B.GIF", "C.GIF", "D.GIF"}, "*.GIF", {"A.klp", "B.klp", "C.klp", "D.klp"}},
        // The print file sorts after the picture, the other picture before it.
        {{"aa.gif", "SMALL.GIF"}, "SMALL.GIF", {"SMALL.klp"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.named);
        fs::remove_all(pictures());
        fs::create_directories(pictures());
        for (const std::string& name : c.pictures) Picture("SPIRAL.GIF", name);
        // No script: a run that stops to wait for the user (a message box) fails.
        ProgramRun run = Run({"/AP", c.named}, "");
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(PrintFiles(pictures()), c.printFiles);
    }
}

TEST_F(PrintFilesProgramTest, AJpegPrintsIntoAPrintFileBesideIt)
{
    Picture("GRAYHILL.JPG", "HILL.JPG");
    Picture("SPIRAL.GIF", "SPIRAL.GIF");
    ProgramRun run = Run({"/AP", "*.*"}, "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(PrintFiles(pictures()), (std::vector<std::string>{"HILL.klp", "SPIRAL.klp"}));
    const pcl5::Decoded page = pcl5::Decode(folder.Read("pics/HILL.klp"));
    for (const std::string& problem : page.problems) ADD_FAILURE() << problem;
    EXPECT_GT(page.rows.size(), 100u);
    // Nothing is named after the staging file, neither beside the program nor anywhere else.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder.path()))
        EXPECT_NE(entry.path().filename(), "KLJPEG.klp") << entry.path();
}

}  // namespace
