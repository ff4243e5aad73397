// The colour viewer's save, print and filter keys, end to end: the program run headless on a
// picture Pillow makes, the keys typed as a user types them, the files written checked with
// Pillow against the screen the snapshot shows, the printer's bytes looked at as PCL.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// Bars of eight colours over a dark ground: every writer has runs, edges and a palette to keep.
const char* kMakePicture =
    "import sys\n"
    "from PIL import Image, ImageDraw\n"
    "im = Image.new('RGB', (320, 200), (0, 0, 80))\n"
    "d = ImageDraw.Draw(im)\n"
    "for i in range(8): d.rectangle([i * 40, 20 + i, i * 40 + 39, 180 - i], fill=(i * 32, 255 - i * 32, i * 70 % 256))\n"
    "im.quantize(64).save(sys.argv[1])\n";

// Prints, for each file, the largest difference of a colour component between the file as
// Pillow decodes it and the screen of the snapshot (its DAC written as c x 255 / 63), and
// the mean difference.
const char* kCompare =
    "import sys\n"
    "from PIL import Image\n"
    "snap = Image.open(sys.argv[1]).convert('RGB')\n"
    "for name in sys.argv[2:]:\n"
    "    im = Image.open(name).convert('RGB')\n"
    "    if im.size != snap.size: print(name, 'size', im.size); continue\n"
    "    a = im.tobytes(); b = snap.tobytes()\n"
    "    d = [abs(x - y) for x, y in zip(a, b)]\n"
    "    print(name, max(d), sum(d) / len(d))\n";

class ViewerKeysProgramTest : public ::testing::Test {
protected:
    TempFolder folder;

    void SetUp() override
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::string script = folder.Write("make.py", kMakePicture);
        ASSERT_EQ(std::system(("/usr/bin/python3 '" + script + "' '" + folder.path() + "/PIC.GIF'").c_str()), 0);
        fs::create_directories(folder.path() + "/snaps");
    }
    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script,
                   std::map<std::string, std::string> variables = {}, const std::string& workingFolder = "")
    {
        variables["KALEIDON_SCRIPT"] = folder.Write("script.txt", script);
        variables["KALEIDON_SNAPSHOTS"] = folder.path() + "/snaps";
        variables["KALEIDON_DRIVES"] = "C=" + folder.path();
        return RunProgram(KALEIDON_BINARY, arguments, variables, workingFolder.empty() ? folder.path() : workingFolder);
    }
    std::string Path(const std::string& name) const { return folder.path() + "/" + name; }
    std::string Bytes(const std::string& name) const
    {
        std::ifstream in(Path(name), std::ios::binary);
        std::ostringstream out;
        out << in.rdbuf();
        return out.str();
    }
};

TEST_F(ViewerKeysProgramTest, SaveKeysWriteTheScreenInEachFormat)
{
    // G, B, Z and J each ask for a name (J for the quality too) and confirm with a message
    // that Esc takes away.
    ProgramRun run = Run({"PIC.GIF"},
                         "sync\nsnap screen\n"
                         "key g\ntype out\nkey Enter\nsnap gif\nkey Esc\n"
                         "key b\ntype out\nkey Enter\nsync\nkey Esc\n"
                         "key z\ntype out\nkey Enter\nsync\nkey Esc\n"
                         "key j\ntype out\nkey Enter\nkey Enter\nsync\nkey Esc\n"
                         "snap after\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* name : {"OUT.GIF", "OUT.BMP", "OUT.PCX", "OUT.JPG"}) ASSERT_TRUE(fs::exists(Path(name))) << name;
    EXPECT_EQ(Bytes("OUT.GIF").substr(0, 6), "GIF87a");
    EXPECT_EQ(Bytes("snaps/after.png"), Bytes("snaps/screen.png")) << "every dialogue gives the screen back";

    std::string script = folder.Write("compare.py", kCompare), out = Path("compare.txt");
    std::string command = "cd '" + folder.path() + "' && /usr/bin/python3 '" + script +
                          "' snaps/screen.png OUT.GIF OUT.BMP OUT.PCX OUT.JPG > '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::map<std::string, std::pair<int, double>> differ;
    std::ifstream in(out);
    for (std::string name, max, mean; in >> name >> max >> mean;) differ[name] = {std::stoi(max), std::stod(mean)};
    // GIF and PCX write the DAC as the snapshot does (c x 255 / 63); BMP as c x 4, at most
    // 3 below; JPEG loses a little everywhere and more at the edges of the bars.
    EXPECT_EQ(differ["OUT.GIF"].first, 0);
    EXPECT_EQ(differ["OUT.PCX"].first, 0);
    EXPECT_LE(differ["OUT.BMP"].first, 3);
    EXPECT_LT(differ["OUT.JPG"].second, 4.0);
}

TEST_F(ViewerKeysProgramTest, PrintKeySendsAPageAndAPrintFileLandsBesideThePicture)
{
    ProgramRun run = Run({"PIC.GIF"}, "sync\nkey p\nsnap done\nkey Esc\nkey Esc\n",
                         {{"KALEIDON_LPT1", Path("lpt1.prn")}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string page = Bytes("lpt1.prn");
    ASSERT_GT(page.size(), 1000u);
    EXPECT_EQ(page.substr(0, 2), "\x1b&") << "a PCL job starts with its page set-up";
    EXPECT_NE(page.find("\x1b*r1A"), std::string::npos) << "raster graphics started";
    EXPECT_NE(page.find("\x1b*rB"), std::string::npos) << "and ended";

    // /PF prints into PIC.klp beside the picture.
    run = Run({"/PF", "PIC.GIF"}, "sync\nkey p\nsync\nkey Esc\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    bool found = false;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        if (entry.path().stem() == "PIC" && entry.path().extension() != ".GIF") found = entry.file_size() > 1000;
    EXPECT_TRUE(found) << "no print file beside PIC.GIF";
}

TEST_F(ViewerKeysProgramTest, AFilteredScreenIsNotPrintedUntilSaved)
{
    ProgramRun run = Run({"PIC.GIF"}, "sync\nkey f\ntype b\nkey Enter\nsync\nsnap blurred\nkey p\nsnap refused\nkey Enter\nkey Esc\n",
                         {{"KALEIDON_LPT1", Path("lpt1.prn")}});
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_FALSE(fs::exists(Path("lpt1.prn")) && fs::file_size(Path("lpt1.prn")) > 0) << "nothing may be printed";
    EXPECT_NE(Bytes("snaps/blurred.png"), Bytes("snaps/refused.png"));
}

TEST_F(ViewerKeysProgramTest, FileListPlotPrintsTheMarkedPicturesOrSaysThePrinterIsOff)
{
    // In a folder of the picture alone, after the logo: mark it (the last entry), P; a single
    // picture from the list offers its display modes first.
    fs::create_directories(Path("pics"));
    fs::copy_file(Path("PIC.GIF"), Path("pics/PIC.GIF"));
    ProgramRun run = Run({}, "sync\nkey Esc\nsync\nkey End\nkey Space\nkey p\nsync\nkey Enter\nsync\nsnap list\nkey Esc\n",
                         {{"KALEIDON_LPT1", Path("lpt1.prn")}}, Path("pics"));
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_GT(fs::exists(Path("lpt1.prn")) ? fs::file_size(Path("lpt1.prn")) : 0u, 1000u);

    EXPECT_NE(Bytes("snaps/list.txt").find("D I R E C T O R Y"), std::string::npos) << "back on the list";
    run = Run({}, "sync\nkey Esc\nsync\nkey End\nkey Space\nkey p\nsnap list\nkey Enter\nkey Esc\n",
              {{"KALEIDON_LPT1", "offline"}}, Path("pics"));
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    std::string list = Bytes("snaps/list.txt");
    EXPECT_NE(list.find("Printer Offline or Out of Paper"), std::string::npos) << list;
}

}  // namespace
