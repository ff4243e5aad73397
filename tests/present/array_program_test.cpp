// Arrays end to end: pictures made at run time in every format with a reader, generated
// unattended into numbered pages with their index files, a saved page opened again as an
// index page whose cell shows its picture, and the file list's A command.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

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
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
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
        return SnapshotMode(folder.Read("snaps/" + snap + ".json"));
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

    // Cell 2 (P1.BMP, green on the page) is crossed in red as soon as the page opens, and
    // stays so when it is pointed at: the inner rectangle narrowed by (216 - 10) / 3 = 68 on
    // each side and shortened by (159 - 10) / 3 = 49.
    ASSERT_EQ(Run({"PIC01.GIF"}, "snap opened\nclick right " + PointAtCell(2) + "\nsnap page\nkey Esc\n").status, 0);
    for (const char* snap : {"/opened.png", "/page.png"}) {
        EXPECT_EQ(PixelAt(snaps() + snap, 432 + 68, 100), "255 0 0") << snap;
        EXPECT_EQ(PixelAt(snaps() + snap, 432 + 100, 10 + 49), "255 0 0") << snap;
        EXPECT_EQ(PixelAt(snaps() + snap, 432 + 30, 100), "0 255 0") << snap;
    }
    EXPECT_EQ(PixelAt(snaps() + "/opened.png", 216 + 68, 159 + 100), "255 255 0") << "P3's cell is not crossed";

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
    EXPECT_NE(folder.Read("snaps/type.txt").find("Save as <G>IF, <B>MP, <J>PG, <N>PNG or <Z>oft :"), std::string::npos);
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

// Ten pictures PIC01 ... PIC10.GIF, each of its own colour, in `folder`.
bool MakeNumberedPictures(const std::string& folder)
{
    const std::string script = "import sys\n"
                               "from PIL import Image\n"
                               "for i in range(1, 11):\n"
                               "    Image.new('RGB', (160, 100), (i * 20, 255 - i * 20, 100)).convert('P')"
                               ".save(sys.argv[1] + '/PIC%02d.GIF' % i)\n";
    std::string command = "/usr/bin/python3 -c \"" + script + "\" '" + folder + "' 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

std::string Bytes(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The names an index file lists, after its four lines of directory and numbers.
std::vector<std::string> ListedNames(const std::string& file)
{
    std::vector<std::string> names;
    std::vector<std::string> lines = Lines(Bytes(file));
    for (size_t i = 4; i < lines.size(); ++i) names.push_back(lines[i].substr(0, lines[i].size() - 1));
    return names;
}

TEST_F(ArrayProgramTest, UnattendedPagesGoOnlyToFreeNumbersNeverOverTheirPicturesOrTheUsersFiles)
{
    const std::string gen = folder.path() + "/gen";
    std::filesystem::create_directories(gen);
    ASSERT_TRUE(MakeNumberedPictures(gen));
    // Number 12 has a file of the user's as its index file; 13 a picture of another type,
    // which would take a new PIC13.KNX as its own.
    folder.Write("gen/PIC12.KNX", "the user's notes");
    folder.Write("gen/PIC13.BMP", "the user's picture");
    std::map<std::string, std::string> before;
    for (const auto& entry : std::filesystem::directory_iterator(gen))
        before[entry.path().filename().string()] = Bytes(entry.path().string());

    // Three pages of 2 x 2 from ten pictures: on 11, 14 and 15.
    ProgramRun run = RunProgram(KALEIDON_BINARY, {"/AD2", "/AFPIC", "/AEGIF", "*.GIF"},
                                {{"KALEIDON_SNAPSHOTS", snaps()}}, gen);
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(gen + "/" + name), bytes) << name << " was changed";
    const struct {
        const char* page;
        std::vector<std::string> pictures;
    } pages[] = {{"PIC11", {"PIC01.GIF", "PIC02.GIF", "PIC03.GIF", "PIC04.GIF"}},
                 {"PIC14", {"PIC05.GIF", "PIC06.GIF", "PIC07.GIF", "PIC08.GIF"}},
                 {"PIC15", {"PIC09.GIF", "PIC10.GIF"}}};
    for (const auto& p : pages) {
        EXPECT_TRUE(std::filesystem::exists(gen + "/" + p.page + ".GIF")) << p.page;
        EXPECT_EQ(ListedNames(gen + "/" + p.page + ".KNX"), p.pictures) << p.page;
    }
    EXPECT_FALSE(std::filesystem::exists(gen + "/PIC13.KNX"));
    EXPECT_FALSE(std::filesystem::exists(gen + "/PIC16.GIF"));
    for (const auto& p : pages) before[std::string(p.page) + ".GIF"] = Bytes(gen + "/" + p.page + ".GIF");

    // The file list's AUTO/GEN the same, in a later run: every file there marked, the pages
    // of the first run are the user's now. Twelve files on 2 x 2: pages 16, 17 and 18.
    ProgramRun list = RunProgram(KALEIDON_BINARY, {},
                                 {{"KALEIDON_SNAPSHOTS", snaps()},
                                  {"KALEIDON_SCRIPT", folder.Write("gen.txt", "sync\nkey Esc\nsync\nkey M\nkey G\n"
                                                                              "key Enter\nkey Enter\ntype g\nkey Enter\n"
                                                                              "type pic\nkey Enter\nsnap list\nkey Esc\n")}},
                                 gen);
    ASSERT_EQ(list.status, 0) << list.errorOutput;
    for (const auto& [name, bytes] : before) EXPECT_EQ(Bytes(gen + "/" + name), bytes) << name << " was changed";
    for (const char* name : {"PIC16.GIF", "PIC17.GIF", "PIC18.GIF", "PIC16.KNX", "PIC17.KNX", "PIC18.KNX"})
        EXPECT_TRUE(std::filesystem::exists(gen + "/" + name)) << name;
}

TEST_F(ArrayProgramTest, NoPageSavedNoIndexFile)
{
    // The file list's array of the ten files, 2 x 2: page 1 lists NOTE.TXT, P0.GIF, P1.BMP, P2.PCX.
    // n at the overwrite question for P0, then ESC; P1 saved; page 2, G and ESC at the name;
    // B to a drive with room for the check but not for the whole file.
    const std::string script = "sync\nkey Esc\nsync\nkey M\nkey A\nkey Enter\nkey Enter\n"
                               "snap page1\nkey G\ntype p0\nkey Enter\ntype n\nkey Enter\nkey Esc\n"
                               "snap refused\nkey G\ntype p1\nkey Enter\nsnap saved\nkey Esc\n"
                               "key PgDn\nsnap page2\nkey G\nkey Esc\nsnap cancelled\n"
                               "key B\ntype d:full\nkey Enter\nsnap failed\nkey Esc\nsnap list\nkey Esc\n";
    const std::string full = folder.path() + "/full";
    std::filesystem::create_directories(full);
    const std::string original = Bytes(pictures() + "/P0.GIF");
    std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", snaps()},
                                                 {"KALEIDON_SCRIPT", folder.Write("script.txt", script)},
                                                 {"KALEIDON_DRIVES", "C=/;D=" + full},
                                                 {"KALEIDON_DRIVE_FREE", "D=308000"}};
    ProgramRun run = RunProgram(KALEIDON_BINARY, {}, variables, pictures());
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(Mode("page2"), "0x101");
    EXPECT_EQ(Bytes(pictures() + "/P0.GIF"), original);
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/P0.KNX")) << "P0.GIF would open as an index page";
    EXPECT_EQ(ListedNames(pictures() + "/P1.KNX"),
              (std::vector<std::string>{"NOTE.TXT", "P0.GIF", "P1.BMP", "P2.PCX"}))
        << "the index of the page saved, not of the page on screen at a later cancel";
    EXPECT_TRUE(std::filesystem::is_empty(full)) << "a failed write leaves neither page nor index";
}

TEST_F(ArrayProgramTest, IndexPagesInAFolderWhoseDosPathIsLongerThanEightyCharacters)
{
    std::string deep = pictures();
    for (int i = 1; i <= 8; ++i) deep += "/FOLDER0" + std::to_string(i);
    std::filesystem::create_directories(deep);
    for (const char* name : {"P0.GIF", "P1.BMP", "P2.PCX", "P3.JPG"})
        std::filesystem::copy_file(pictures() + "/" + name, deep + "/" + name);
    ProgramRun made = RunProgram(KALEIDON_BINARY, {"/AD2", "/AFIDX", "/AEGIF", "*.*"}, {}, deep);
    ASSERT_EQ(made.status, 0) << made.errorOutput;
    std::vector<std::string> lines = Lines(Bytes(deep + "/IDX01.KNX"));
    ASSERT_GE(lines.size(), 8u);
    const std::string directory = lines[0].substr(0, lines[0].size() - 1);
    EXPECT_GT(directory.size(), 80u);
    EXPECT_EQ(directory.substr(0, 3), "C:\\");
    EXPECT_EQ(directory.substr(directory.size() - 26), "FOLDER06\\FOLDER07\\FOLDER08") << directory;

    // The page opens as an index page; its first cell shows P0.GIF.
    std::map<std::string, std::string> variables{
        {"KALEIDON_SNAPSHOTS", snaps()},
        {"KALEIDON_SCRIPT", folder.Write("deep.txt", "snap index\nclick left 800 800\nsnap shown\nkey Esc\n"
                                                     "snap back\nkey Esc\n")}};
    ProgramRun run = RunProgram(KALEIDON_BINARY, {"IDX01.GIF"}, variables, deep);
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_EQ(Mode("index"), "0x101");
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(PixelAt(snaps() + "/shown.png", 100, 100), "255 0 0");
    EXPECT_EQ(Mode("back"), "0x101");
}

TEST_F(ArrayProgramTest, AnArrayOfOneTwoColourPictureKeepsItsBlackAndWhite)
{
    const std::string one = folder.path() + "/one";
    std::filesystem::create_directories(one);
    std::filesystem::copy_file(KALEIDON_CORPUS "/mac/macpaintjs__CHRISTIE.MAC", one + "/ONE.MAC");
    ProgramRun saved = RunProgram(KALEIDON_BINARY, {"/AD2", "/AFONE", "/AEGIF", "ONE.MA?"}, {}, one);
    ASSERT_EQ(saved.status, 0) << saved.errorOutput;
    // The picture's cell, 2 x 2 of 640 x 480: white and black both, on the page saved and
    // on the screen of the file list's array.
    auto whiteAndBlack = [](const std::string& file) {
        std::string command = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                              "c = Image.open(sys.argv[1]).convert('RGB').crop((1, 11, 310, 229)).getcolors(1 << 20); "
                              "print(sorted(v for n, v in c if n > 500))\" '" + file + "'";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        return out;
    };
    EXPECT_EQ(whiteAndBlack(one + "/ONE01.GIF"), "[(0, 0, 0), (255, 255, 255)]\n");
    ProgramRun shown = RunProgram(KALEIDON_BINARY, {},
                                  {{"KALEIDON_SNAPSHOTS", snaps()},
                                   {"KALEIDON_SCRIPT", folder.Write("one.txt", "sync\nkey Esc\nsync\nkey M\nkey A\n"
                                                                               "key Enter\nkey Enter\nsnap page\n"
                                                                               "key Esc\nkey Esc\n")}},
                                  one);
    ASSERT_EQ(shown.status, 0) << shown.errorOutput;
    EXPECT_EQ(whiteAndBlack(snaps() + "/page.png"), "[(0, 0, 0), (255, 255, 255)]\n");
}

// Every damaged index file of the shared corpus beside a saved page: the page is told
// damaged (or its directory invalid) and shown as the picture it is, or opens as an index
// page; no run fails.
TEST_F(ArrayProgramTest, DamagedIndexFilesOfTheCorpusAreToldAndThePageShown)
{
    const std::string bad = KALEIDON_CORPUS "/knx/bad";
    if (!std::filesystem::is_directory(bad)) GTEST_SKIP() << "no corpus at " << bad;
    ASSERT_EQ(Run({"/AD2", "/AFIDX", "/AEGIF", "P?.GIF"}, "").status, 0);
    const std::map<std::string, std::string> told{
        {"craft__background-7.knx", "Index file is damaged"},
        {"craft__binary-garbage.knx", "Index file is damaged"},
        {"craft__colon-only.knx", "Invalid Disk/Directory in Index"},
        {"craft__drive-z.knx", "Invalid Disk/Directory in Index"},
        {"craft__empty.knx", "Index file is damaged"},
        {"craft__long-dir-token.knx", "Index file is damaged"},
        {"craft__long-name-token.knx", "Invalid Disk/Directory in Index"},
        {"craft__m-200-names.knx", "Invalid Disk/Directory in Index"},
        {"craft__n-0.knx", "Index file is damaged"},
        {"craft__n-99999-m-99999.knx", "Index file is damaged"},
        {"craft__nul-bytes.knx", "Index file is damaged"},
    };
    for (const auto& entry : std::filesystem::directory_iterator(bad)) {
        const std::string name = entry.path().filename().string();
        CopyCorpusFile(entry.path(), pictures() + "/IDX01.KNX");
        std::filesystem::remove_all(snaps());
        std::filesystem::create_directories(snaps());
        ProgramRun run = Run({"IDX01.GIF"}, "snap first\nkey Esc\nsnap second\nkey Esc\nsnap third\nkey Esc\n");
        EXPECT_TRUE(run.status == 0 || run.status == 75) << name << ": " << run.status << " " << run.errorOutput;
        auto it = told.find(name);
        if (it != told.end()) {
            EXPECT_NE(folder.Read("snaps/first.txt").find(it->second), std::string::npos) << name;
            EXPECT_EQ(Mode("second"), "0x101") << name << ": the page shown as a picture";
        } else {
            EXPECT_EQ(Mode("first"), "0x101") << name << ": opened as an index page";
        }
    }
}

}  // namespace
