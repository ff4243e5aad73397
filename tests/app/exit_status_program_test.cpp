// Command-line runs that cannot do what they were asked: each ends with its sysexits status
// and says why in one line on the error output as well as on the screen; an interactive run
// ends 0 whatever it showed. Also the files named on the command line that used to be
// missed: host paths that are not there, and pictures in folders larger than the file table.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/many_files.h"
#include "support/run_program.h"

namespace {

// 320 x 200 GIF pictures of one colour each.
bool MakeGifs(const std::string& folder, int count, const std::string& stem = "P")
{
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "for i in range(int(sys.argv[2])):\n"
                               "    Image.new('RGB', (320, 200), (40 * i % 256, 200, 0)).convert('P')"
                               ".save('%s/%s%d.GIF' % (sys.argv[1], sys.argv[3], i + 1))\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' " + std::to_string(count) + " " +
                          stem + " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

class ExitStatusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::filesystem::create_directories(pictures());
        std::filesystem::create_directories(snaps());
    }

    std::string pictures() const { return folder.path() + "/pics"; }
    std::string snaps() const { return folder.path() + "/snaps"; }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script,
                   std::map<std::string, std::string> variables = {})
    {
        variables["KALEIDON_SNAPSHOTS"] = snaps();
        if (!script.empty()) variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        return RunProgram(KALEIDON_BINARY, arguments, variables, pictures());
    }

    std::string Screen(const std::string& snap) { return folder.Read("snaps/" + snap + ".txt"); }

    // The two message rows of the error window (columns 26-62 of the second and third rows
    // below its top), joined; "" when no window is on the screen.
    std::string BoxMessage(const std::string& snap)
    {
        // Code page 437 as UTF-8, one character each: the box's lines become '?'.
        std::vector<std::u32string> rows(1);
        const std::string text = Screen(snap);
        for (size_t i = 0; i < text.size();) {
            unsigned char c = static_cast<unsigned char>(text[i]);
            size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            if (c == '\n') rows.emplace_back();
            else rows.back().push_back(c < 0x80 ? c : U'?');
            i += length;
        }
        size_t top = 0;
        while (top < rows.size() && rows[top].find(U" ERROR ") == std::u32string::npos) ++top;
        std::string message;
        for (size_t row = top + 2; row <= top + 3 && row < rows.size(); ++row)
            for (size_t column = 25; column < 62 && column < rows[row].size(); ++column)
                message += static_cast<char>(rows[row][column]);
        message.erase(message.find_last_not_of(' ') + 1);
        return message;
    }

    std::string Mode(const std::string& snap)
    {
        return SnapshotMode(folder.Read("snaps/" + snap + ".json"));
    }

    TempFolder folder;
};

struct FailureCase {
    const char* what;
    std::vector<std::string> arguments;
    std::string script;
    std::map<std::string, std::string> variables;
    int status;
    std::string errorLine;   // after "kaleidon: "
    bool boxShown;           // the same text in the error window
};

TEST_F(ExitStatusTest, BatchFailuresEndWithTheirStatusAndOneLineOnTheErrorOutput)
{
    ASSERT_TRUE(MakeGifs(pictures(), 5));
    folder.Write("pics/BAD.GIF", "this is no picture at all");
    const std::string box = "snap box\nkey Enter\n";
    const FailureCase cases[] = {
        {"a bad qualifier, the picture shown all the same", {"/PX", "P1.GIF"}, box + "sync\nkey Esc\n", {}, 64,
         "Argument /PX unknown or bad value", true},
        {"a refused /AE type", {"/AD2", "/AFPIC", "/AEXYZ", "*.GIF"}, box, {}, 64, "/AExxx is invalid", true},
        {"a named file that is not there", {"NOPE.GIF"}, box, {}, 66, "ERROR -File(s) Not found in file list", true},
        {"a file that is no picture", {"BAD.GIF"}, box, {}, 65, "BAD.GIF: Invalid GIF format", false},
        {"array pages into a missing folder", {"/AD2", "/AFNODIR\\PIC", "/AEGIF", "*.GIF"}, box, {}, 73,
         "Invalid Disk/Directory in prefix", true},
        {"array pages onto a full drive", {"/AD2", "/AFPIC", "/AEGIF", "*.GIF"}, box, {{"KALEIDON_DRIVE_FREE", "C=1000"}},
         73, "Insufficient disk space left", true},
        // Room for two pages by the free-space check (2 x 307,200 bytes and the wildcard
        // list), but a BMP page is a little larger than the screen: the second page fills
        // the drive while it is written.
        {"an array page that fills the drive", {"/AD2", "/AFPIC", "/AEBMP", "P*.GIF"}, "",
         {{"KALEIDON_DRIVE_FREE", "C=615400"}}, 74, "ERROR writing PIC02.BMP (errno=28)", false},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(snaps());
        std::filesystem::create_directories(snaps());
        ProgramRun run = Run(c.arguments, c.script, c.variables);
        EXPECT_EQ(run.status, c.status) << run.errorOutput;
        EXPECT_EQ(run.errorOutput, "kaleidon: " + c.errorLine + "\n");
        if (c.boxShown) {
            EXPECT_EQ(BoxMessage("box"), c.errorLine) << Screen("box");
        }
    }
    // Nothing was written by the refused arrays; the page that did not fit is gone and
    // the first one stands with its index.
    std::set<std::string> expected{"BAD.GIF", "P1.GIF", "P2.GIF", "P3.GIF", "P4.GIF", "P5.GIF", "PIC01.BMP", "PIC01.KNX"};
    EXPECT_EQ(FilesIn(pictures()), expected);
}

TEST_F(ExitStatusTest, AnInteractiveRunEndsNormallyAfterItsMessages)
{
    ProgramRun run = Run({"/PX"}, "snap box\nkey Enter\nsync\nkey Esc\nsync\nkey Esc\n");
    EXPECT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(run.errorOutput, "");
    EXPECT_EQ(BoxMessage("box"), "Argument /PX unknown or bad value");
}

TEST_F(ExitStatusTest, AHostPathThatIsNotThereIsReportedWholeAsNotFound)
{
    const std::string shortPath = "pics2/typo.jpg";
    // Long enough that the window shows its beginning and end with the middle left out.
    const std::string longPath = pictures() + "/Holiday pictures of the summer/by day/typo.jpg";
    for (const std::string& path : {shortPath, longPath}) {
        SCOPED_TRACE(path);
        ProgramRun run = Run({path}, "snap box\nkey Enter\n");
        EXPECT_EQ(run.status, 66) << run.errorOutput;
        EXPECT_EQ(run.errorOutput, "kaleidon: File not found: " + path + "\n");
        std::string shown = BoxMessage("box");
        if (("File not found: " + path).size() <= 74) {
            EXPECT_EQ(shown, "File not found: " + path);
        } else {
            EXPECT_EQ(shown.size(), 74u) << shown;
            EXPECT_EQ(shown.substr(0, 17), "File not found: /");
            EXPECT_NE(shown.find("..."), std::string::npos) << shown;
            EXPECT_EQ(shown.substr(shown.size() - 9), "/typo.jpg") << shown;
        }
    }
}

TEST_F(ExitStatusTest, APictureNamedInAFolderLargerThanTheFileTableOpens)
{
    // 65,600 files sort before the picture: the table keeps the first 65,535 entries.
    ASSERT_TRUE(MakeEmptyFiles(pictures(), "A%05d.DAT", 0, 65600));
    ASSERT_TRUE(MakeGifs(pictures(), 1, "ZZ"));
    folder.Write("pics/SHOW.LST", "ZZ1.GIF\r\n");
    const std::vector<std::string> forms[] = {{"ZZ1.GIF"}, {"@SHOW.LST"}, {pictures() + "/ZZ1.GIF"}};
    for (const auto& arguments : forms) {
        SCOPED_TRACE(arguments[0]);
        ProgramRun run = Run(arguments, "snap overflow\nkey Enter\nsnap shown\nkey Esc\n");
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(BoxMessage("overflow"), "Directory has exceeded 65535 entries");
        EXPECT_EQ(Mode("shown"), "0x13") << Screen("shown");
    }
}

}  // namespace
