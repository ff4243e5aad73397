// Folders of today's size through the whole program: a folder of 1,500 and one of 65,000
// files is listed to its last page, searched, marked and shown past the 998th entry, on
// the file list and from wildcards and file lists named on the command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/many_files.h"
#include "support/run_program.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

std::string Repeated(const std::string& line, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i) text += line;
    return text;
}

// Z1.GIF, Z2.GIF and Z3.GIF: 320 x 200 in one colour each, that colour the first of the
// palette (red 10, 20, 30 in the DAC's six bits), so a snapshot tells which one is shown.
bool MakePictures(const std::string& folder)
{
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "for i in (1, 2, 3):\n"
                               "    p = Image.new('P', (320, 200), 0)\n"
                               "    p.putpalette([40 * i, 200, 0] + [0, 0, 0] * 255)\n"
                               "    p.save('%s/Z%d.GIF' % (sys.argv[1], i))\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

class LargeFolderProgramTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::string pictures = folder.path() + "/pics";

    void SetUp() override
    {
        if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "python3-pil is missing";
        ASSERT_EQ(std::system(("mkdir -p '" + pictures + "'").c_str()), 0);
        ASSERT_TRUE(MakePictures(pictures));
    }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::string scriptPath = folder.Write("script.txt", script);
        return RunProgram(KALEIDON_BINARY, arguments,
                          {{"KALEIDON_SCRIPT", scriptPath}, {"KALEIDON_SNAPSHOTS", folder.path()},
                           {"KALEIDON_DRIVES", "C=" + folder.path()}},
                          pictures);
    }
    // The file list, once Escape has ended the start-up logo.
    ProgramRun RunList(const std::string& script) { return Run({}, "sync\nkey Esc\nsync\n" + script); }

    std::vector<std::string> Screen(const std::string& snap) { return Lines(folder.Read(snap + ".txt")); }

    std::string Mode(const std::string& snap)
    {
        return SnapshotMode(folder.Read(snap + ".json"));
    }
    // The red of the DAC's first entry: which of the Z pictures is on the screen.
    int FirstRed(const std::string& snap)
    {
        std::smatch match;
        std::string json = folder.Read(snap + ".json");
        return std::regex_search(json, match, std::regex("\"palette\": \\[\\s*\\[\\s*(\\d+)")) ? std::stoi(match[1]) : -1;
    }
};

// 297 .DOC files, 1,200 .DAT files and the three pictures: 1,500 files, in that order.
TEST_F(LargeFolderProgramTest, AFolderOf1500FilesIsPagedSearchedMarkedAndArrayedWhole)
{
    ASSERT_TRUE(MakeEmptyFiles(pictures, "F%04d.DAT", 0, 1200));
    ASSERT_TRUE(MakeEmptyFiles(pictures, "A%04d.DOC", 0, 297));

    // PgDn to the end: the last page ends in the pictures, the cursor on the last of them.
    // A search for ".DAT" marks the 1,200 of them; the last page shows the four-digit marks,
    // and the array's size menu counts them all.
    ProgramRun run = RunList(Repeated("key PgDn\n", 30) + "snap last\nkey s\ntype .DAT\nkey Enter\n" +
                             Repeated("key PgDn\n", 30) + "snap marked\nkey a\nkey Enter\nsnap sizes\nkey Esc\n"
                             "key Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::vector<std::string> last = Screen("last");
    ASSERT_EQ(last.size(), 25u);
    EXPECT_EQ(last[22].substr(0, 22), " FILE  C:\\PICS\\Z3.GIF ");
    std::string page;
    for (int row = 2; row < 22; ++row) page += last[row] + "\n";
    for (const char* name : {"F1199.DAT", "Z1.GIF", "Z2.GIF", "Z3.GIF"})
        EXPECT_NE(page.find(name), std::string::npos) << name << "\n" << page;

    std::string marked = folder.Read("marked.txt");
    EXPECT_NE(marked.find("1200 F1199.DAT"), std::string::npos) << marked;
    EXPECT_NE(marked.find("    Z1.GIF"), std::string::npos) << marked;

    std::string sizes = folder.Read("sizes.txt");
    for (const char* line : {"SELECT ARRAY SIZE", " (Images = 1200) ", "  2 x 2    300 ", "  3 x 3    134 ",
                             "  9 x 9    15 ", " 12 x 12   9 "})
        EXPECT_NE(sizes.find(line), std::string::npos) << line << "\n" << sizes;

    // A search for a picture past the 998th entry finds it, and Enter shows it (a second
    // Enter takes the mode the menu offers).
    run = RunList("key s\ntype Z2\nkey Enter\nkey Enter\nsync\nkey Enter\nsnap shown\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(FirstRed("shown"), 20);
}

// Named on the command line, a wildcard over all 1,500 files and a list of 1,201 names
// reach the pictures at the end: the files that are no pictures drop out of the show.
TEST_F(LargeFolderProgramTest, AWildcardAndAListOfThousandsOfNamesShowThePicturesPastTheOldLimit)
{
    ASSERT_TRUE(MakeEmptyFiles(pictures, "F%04d.DAT", 0, 1497));
    std::string list;
    for (int i = 0; i < 1200; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "F%04d.DAT\r\n", i + 200);
        list += name;
    }
    folder.Write("SHOW.LST", list + "Z2.GIF\r\n");

    ProgramRun run = Run({"*.*"}, "snap shown\nkey Esc\n");
    EXPECT_NE(run.errorOutput.find("F1496.DAT: File type NOT supported."), std::string::npos);
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(FirstRed("shown"), 10);

    run = Run({"@..\\SHOW.LST"}, "snap shown\nkey Esc\n");
    EXPECT_NE(run.errorOutput.find("F1399.DAT: File type NOT supported."), std::string::npos);
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(FirstRed("shown"), 20);
}

// 64,997 empty files and the three pictures: the last page is reached and shows the last
// names, and a search finds a picture 65,000 entries down.
TEST_F(LargeFolderProgramTest, AFolderOf65000FilesIsPagedToItsEndAndSearched)
{
    ASSERT_TRUE(MakeEmptyFiles(pictures, "F%05d.DAT", 0, 64997));

    // Every PgDn but the first moves three columns of twenty: 1,100 of them pass the
    // 3,251 columns of the listing.
    ProgramRun run = RunList(Repeated("key PgDn\n", 1100) + "snap last\nkey s\ntype Z2\nkey Enter\nkey Enter\nsync\nkey Enter\n"
                             "snap shown\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::vector<std::string> last = Screen("last");
    ASSERT_EQ(last.size(), 25u);
    EXPECT_EQ(last[22].substr(0, 22), " FILE  C:\\PICS\\Z3.GIF ");
    std::string page;
    for (int row = 2; row < 22; ++row) page += last[row] + "\n";
    for (const char* name : {"F64996.DAT", "Z1.GIF", "Z2.GIF", "Z3.GIF"})
        EXPECT_NE(page.find(name), std::string::npos) << name << "\n" << page;
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(FirstRed("shown"), 20);
}

}  // namespace
