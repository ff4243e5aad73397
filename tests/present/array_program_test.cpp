// Arrays end to end: pictures made at run time in every format with a reader, generated
// unattended into numbered pages with their index files, a saved page opened again as an
// index page whose cell shows its picture, and the file list's A command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace {

bool HavePillow() { return std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") == 0; }

// Nine pictures of one colour each, one per cell, in each format there is a reader for,
// and a text file first in the list: ten files, two pages of 3 x 3.
bool MakePictures(const std::string& folder)
{
    const std::string script =
        "import sys\n"
        "from PIL import Image\n"
        "pictures = [('P0.GIF', (255, 0, 0)), ('P1.BMP', (0, 255, 0)), ('P2.PCX', (0, 0, 255)),\n"
        "            ('P3.JPG', (255, 255, 0)), ('P4.TGA', (0, 255, 255)), ('P5.GIF', (255, 0, 255)),\n"
        "            ('P6.BMP', (255, 255, 255)), ('P7.PCX', (0, 0, 0)), ('P8.GIF', (255, 0, 0))]\n"
        "formats = {'GIF': 'GIF', 'BMP': 'BMP', 'PCX': 'PCX', 'JPG': 'JPEG', 'TGA': 'TGA'}\n"
        "for name, colour in pictures:\n"
        "    image = Image.new('RGB', (320, 200), colour)\n"
        "    kind = formats[name[-3:]]\n"
        "    if kind in ('GIF', 'PCX'): image = image.convert('P')\n"
        "    image.save(sys.argv[1] + '/' + name, kind)\n"
        "open(sys.argv[1] + '/NOTE.TXT', 'w').write('hello')\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

// The colour of a pixel of a PNG or GIF, through Pillow: "r g b".
std::string PixelAt(const std::string& file, int x, int y)
{
    std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                          "p = Image.open(sys.argv[1]).convert('RGB').getpixel((int(sys.argv[2]), int(sys.argv[3]))); "
                          "print(*p)\" '" + file + "' " + std::to_string(x) + " " + std::to_string(y);
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[64];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

class ArrayProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!HavePillow()) GTEST_SKIP() << "python3-pil is not installed";
        std::filesystem::create_directories(pictures());
        std::filesystem::create_directories(snaps());
        ASSERT_TRUE(MakePictures(pictures()));
    }

    std::string pictures() const { return folder.path() + "/pics"; }
    std::string snaps() const { return folder.path() + "/snaps"; }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", snaps()}};
        if (!script.empty()) variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        return RunProgram(KALEIDON_BINARY, arguments, variables, pictures());
    }

    std::string Mode(const std::string& snap)
    {
        std::smatch match;
        std::string json = folder.Read("snaps/" + snap + ".json");
        if (std::regex_search(json, match, std::regex("\"mode\": \"([^\"]*)\""))) return match[1];
        return "";
    }

    TempFolder folder;
};

TEST_F(ArrayProgramTest, UnattendedPagesWithIndexFilesAndASavedPageOpensAsAnIndex)
{
    ProgramRun run = Run({"/AD3", "/AFPIC", "/AEGIF", "/AS", "*.*"}, "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* name : {"PIC01.GIF", "PIC02.GIF", "PIC01.KNX", "PIC02.KNX"})
        EXPECT_TRUE(std::filesystem::exists(pictures() + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/PIC03.GIF"));

    // The index: directory, n, m, background, the names in cell order, lines ended by CR LF.
    std::string first = folder.Read("pics/PIC01.KNX");
    std::vector<std::string> lines = Lines(first);
    ASSERT_EQ(lines.size(), 13u) << first;
    for (const std::string& line : lines) EXPECT_TRUE(!line.empty() && line.back() == '\r') << line;
    EXPECT_EQ(lines[0].substr(0, 3), "C:\\");
    EXPECT_NE(lines[0].find("PICS"), std::string::npos) << lines[0];
    EXPECT_EQ(lines[1], "3\r");
    EXPECT_EQ(lines[2], "9\r");
    EXPECT_EQ(lines[3], "0\r");
    EXPECT_EQ(lines[4], "NOTE.TXT\r");
    EXPECT_EQ(lines[5], "P0.GIF\r");
    EXPECT_EQ(lines[12], "P7.PCX\r");
    std::vector<std::string> second = Lines(folder.Read("pics/PIC02.KNX"));
    ASSERT_EQ(second.size(), 5u);
    EXPECT_EQ(second[2], "1\r");   // the last page holds one picture
    EXPECT_EQ(second[4], "P8.GIF\r");

    // The page: 640 x 480, each cell's picture in its colour inside its frame, the text
    // file's cell left black.
    const std::string page = pictures() + "/PIC01.GIF";
    const struct {
        int cell;
        const char* colour;
    } cells[] = {{1, "0 0 0"}, {2, "255 0 0"}, {3, "0 255 0"}, {4, "0 0 255"}, {5, "255 255 0"}, {6, "0 255 255"}};
    for (const auto& c : cells) {
        int x = (c.cell - 1) % 3 * 216 + 60, y = (c.cell - 1) / 3 * 159 + 60;
        EXPECT_EQ(PixelAt(page, x, y), c.colour) << "cell " << c.cell;
    }
    EXPECT_EQ(PixelAt(page, 216, 100), "255 255 255");   // the frame of cell 2, left side

    // The saved page alone is an index page; a click on the second cell shows P0.GIF.
    ProgramRun index = Run({"PIC01.GIF"}, "snap index\nclick left 2400 640\nsnap shown\nkey Esc\nsnap back\nkey Esc\n");
    ASSERT_EQ(index.status, 0) << index.errorOutput;
    EXPECT_EQ(Mode("index"), "0x101");
    EXPECT_EQ(Mode("shown"), "0x13");   // the 320 x 200 picture in its own mode
    EXPECT_EQ(PixelAt(snaps() + "/shown.png", 100, 100), "255 0 0");
    EXPECT_EQ(Mode("back"), "0x101");   // back on the index page after it
}

TEST_F(ArrayProgramTest, AnIndexNamingAMissingDirectoryShowsThePageAsAPicture)
{
    ASSERT_EQ(Run({"/AD2", "/AFIDX", "/AEGIF", "*.GIF"}, "").status, 0);
    folder.Write("pics/IDX01.KNX", "C:\\NO\\SUCH\\DIR\r\n2\r\n1\r\n0\r\nP0.GIF\r\n");
    ProgramRun run = Run({"IDX01.GIF"}, "snap message\nkey Enter\nsnap page\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_NE(folder.Read("snaps/message.txt").find("Invalid Disk/Directory in Index"), std::string::npos);
    EXPECT_EQ(Mode("page"), "0x101");
}

// Cell geometry of a 3 x 3 index page of 640 x 480: Wc' = 649 / 3 = 216, Hc' = 479 / 3 = 159.
// Pointer coordinates are eight times the pixel's.
std::string PointAtCell(int cell, int dx = 100, int dy = 80)
{
    return std::to_string((cell % 3 * 216 + dx) * 8) + " " + std::to_string((cell / 3 * 159 + dy) * 8);
}

TEST_F(ArrayProgramTest, IndexPageSelectionsShowInOrderUnselectSelectAllAndPrint)
{
    ASSERT_EQ(Run({"/AD3", "/AFPIC", "/AEGIF", "/AS", "*.*"}, "").status, 0);
    // Cells: 0 NOTE.TXT, 1 P0 red, 2 P1 green, 3 P2 blue, 4 P3 yellow ... 8 P7 black.
    const std::string script = "sync\nclick right " + PointAtCell(3) + "\nclick right " + PointAtCell(1) +
                               "\nsnap selected\nclick left " + PointAtCell(5) + "\nsnap first\nkey Space\n"
                               "snap second\nkey Space\nsnap back\nkey U\nsnap none\nkey M\nkey P\nsnap printed\n"
                               "key Esc\n";
    const std::string printer = folder.path() + "/lpt1.prn";
    std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", snaps()},
                                                 {"KALEIDON_SCRIPT", folder.Write("script.txt", script)},
                                                 {"KALEIDON_LPT1", printer}};
    ProgramRun run = RunProgram(KALEIDON_BINARY, {"PIC01.GIF"}, variables, pictures());
    ASSERT_EQ(run.status, 0) << run.errorOutput;

    // The right button marks cells in red (the inner rectangle starts 10 rows below a cell's top).
    EXPECT_EQ(PixelAt(snaps() + "/selected.png", 0, 200), "255 0 0");
    EXPECT_EQ(PixelAt(snaps() + "/selected.png", 216, 60), "255 0 0");
    EXPECT_EQ(PixelAt(snaps() + "/selected.png", 432, 60), "255 255 255") << "cell 2 was not selected";
    // The left button shows the selection in the order it was made, then the page again.
    EXPECT_EQ(PixelAt(snaps() + "/first.png", 100, 100), "0 0 255");
    EXPECT_EQ(PixelAt(snaps() + "/second.png", 100, 100), "255 0 0");
    EXPECT_EQ(Mode("back"), "0x101");
    EXPECT_EQ(PixelAt(snaps() + "/back.png", 300, 80), "255 0 0");
    EXPECT_EQ(PixelAt(snaps() + "/back.png", 0, 200), "255 255 255") << "selections end with the show";
    EXPECT_EQ(PixelAt(snaps() + "/none.png", 216, 60), "255 255 255");
    // M selects every cell and P prints the pictures among them, one page each, without a key.
    EXPECT_EQ(Mode("printed"), "0x101");
    std::string pcl = folder.Read("lpt1.prn");
    size_t pages = 0;
    for (size_t at = pcl.find("\x1b*rB"); at != std::string::npos; at = pcl.find("\x1b*rB", at + 1)) ++pages;
    EXPECT_EQ(pages, 8u) << "eight pictures; the text file's cell prints nothing";
}

TEST_F(ArrayProgramTest, AMissingPictureGetsTheCrossedMarkAndIndexPagesNest)
{
    ASSERT_EQ(Run({"/AD3", "/AFPIC", "/AEGIF", "/AS", "*.*"}, "").status, 0);
    ASSERT_EQ(Run({"/AD2", "/AFTOP", "/AEGIF", "/AS", "PIC0?.GIF"}, "").status, 0);
    std::filesystem::remove(pictures() + "/P1.BMP");

    // Cell 2 (P1.BMP, green on the page) is crossed in red once it is pointed at: the inner
    // rectangle narrowed by (216 - 10) / 3 = 68 on each side and shortened by (159 - 10) / 3 = 49.
    ASSERT_EQ(Run({"PIC01.GIF"}, "sync\nclick right " + PointAtCell(2) + "\nsnap page\nkey Esc\n").status, 0);
    EXPECT_EQ(PixelAt(snaps() + "/page.png", 432 + 68, 100), "255 0 0");
    EXPECT_EQ(PixelAt(snaps() + "/page.png", 432 + 30, 100), "0 255 0");

    // TOP01 lists PIC01 and PIC02 (2 x 2, 640 x 480: Wc' 324, Hc' 239). Its first cell leads
    // to PIC01, a second level; a picture shown from there returns to PIC01, ESC to TOP01,
    // ESC out.
    ProgramRun run = Run({"TOP01.GIF"}, "sync\nclick left 800 800\nsnap inner\nclick left " + PointAtCell(1) +
                                            "\nsnap shown\nkey Esc\nsnap innerAgain\nkey Esc\nsnap top\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(PixelAt(snaps() + "/inner.png", 100, 400), "255 0 255") << "PIC01's cell 6, P5";
    EXPECT_EQ(PixelAt(snaps() + "/shown.png", 100, 100), "255 0 0");
    EXPECT_EQ(PixelAt(snaps() + "/innerAgain.png", 100, 400), "255 0 255");
    EXPECT_EQ(PixelAt(snaps() + "/top.png", 100, 400), "0 0 0") << "TOP01's third cell is empty";
    EXPECT_EQ(Mode("top"), "0x101");

    // Index drive override: the index's drive letter is replaced; a drive that does not exist
    // makes the page an ordinary picture.
    ProgramRun other = Run({"/IDQ", "TOP01.GIF"}, "snap message\nkey Enter\nsnap page\nkey Esc\n");
    ASSERT_EQ(other.status, 0) << other.errorOutput;
    EXPECT_NE(folder.Read("snaps/message.txt").find("Invalid Disk/Directory in Index"), std::string::npos);
}

TEST_F(ArrayProgramTest, TheFileListsArrayCommandShowsAPageAndItsKeys)
{
    // Mark all, A, the mode menu's choice, the 2 x 2 line; the page waits for its keys.
    ProgramRun run = Run({}, "sync\nkey Esc\nsync\nkey M\nkey A\nsnap modes\nkey Enter\nsnap sizes\nkey Enter\n"
                             "snap page\nkey PgDn\nsnap page2\nkey Esc\nsnap list\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_NE(folder.Read("snaps/modes.txt").find("SELECT VESA MODE"), std::string::npos);
    std::string sizes = folder.Read("snaps/sizes.txt");
    EXPECT_NE(sizes.find("SELECT ARRAY SIZE"), std::string::npos);
    EXPECT_NE(sizes.find("(Images = 10)"), std::string::npos);
    EXPECT_NE(sizes.find("  3 x 3    2"), std::string::npos);
    EXPECT_EQ(Mode("page"), "0x101");
    EXPECT_EQ(Mode("page2"), "0x101");
    EXPECT_EQ(Mode("list"), "text");
}

TEST_F(ArrayProgramTest, TheFileListsAutoGenDialogueSavesNumberedPagesWithTheirIndexes)
{
    // Mark all, G, the mode menu's choice, the 2 x 2 line, then the save dialogue: a type
    // key that is not offered leaves at once; then G and a prefix in lower case, and the
    // three pages of ten files are written unattended.
    ProgramRun refused = Run({}, "sync\nkey Esc\nsync\nkey M\nkey G\nkey Enter\nkey Enter\nsnap type\n"
                                 "type Q\nkey Enter\nsnap list\nkey Esc\n");
    ASSERT_EQ(refused.status, 0) << refused.errorOutput;
    EXPECT_NE(folder.Read("snaps/type.txt").find("Save as <G>IF, <B>MP, <J>PG or <Z>oft :"), std::string::npos);
    EXPECT_EQ(Mode("list"), "text");
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/SHT01.GIF"));

    ProgramRun run = Run({}, "sync\nkey Esc\nsync\nkey M\nkey G\nkey Enter\nkey Enter\ntype g\nkey Enter\n"
                             "snap prefix\ntype sht\nkey Enter\nsnap list\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_NE(folder.Read("snaps/prefix.txt").find("GIF file (Optional Disk/Dir + 1st 1-6 chars of filename):"),
              std::string::npos);
    EXPECT_EQ(Mode("list"), "text");
    for (const char* name : {"SHT01.GIF", "SHT02.GIF", "SHT03.GIF", "SHT01.KNX", "SHT02.KNX", "SHT03.KNX"})
        EXPECT_TRUE(std::filesystem::exists(pictures() + "/" + name)) << name;
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/SHT04.GIF"));
    std::vector<std::string> last = Lines(folder.Read("pics/SHT03.KNX"));
    ASSERT_EQ(last.size(), 6u);
    EXPECT_EQ(last[1], "2\r");
    EXPECT_EQ(last[2], "2\r");   // ten files: 4, 4 and 2
    // The new pages are in the file list that comes back.
    EXPECT_NE(folder.Read("snaps/list.txt").find("SHT01.GIF"), std::string::npos);

    // A base name of seven characters is refused before anything is written.
    ProgramRun tooLong = Run({}, "sync\nkey Esc\nsync\nkey M\nkey G\nkey Enter\nkey Enter\ntype B\nkey Enter\n"
                                 "type SEVENCH\nkey Enter\nsnap told\nkey Enter\nsync\nkey Esc\n");
    ASSERT_EQ(tooLong.status, 0) << tooLong.errorOutput;
    EXPECT_NE(folder.Read("snaps/told.txt").find("Filename should be 1-6 chars"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/SEVENCH01.BMP"));
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/SEVENC01.BMP"));
}

}  // namespace
