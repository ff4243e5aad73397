// PNG as a user meets it: a PNG picked in the file list shows its panel and its picture; N
// saves the screen and the crop box as PNG files that Pillow reads back equal to the
// snapshot of the screen (indices and palette); a two-colour picture on a 256-colour screen
// and in the two-colour viewer saves a 1-bit PNG equal to it; an array of PNG pictures is
// saved unattended as PNG pages with index files, and a page opens again as an index page;
// the mask /MPNG lists PNG files alone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// `check.py FILE SNAP [BITS]`: "ok" when FILE is an indexed PNG of BITS bits whose pixels
// are those of the snapshot SNAP from its top-left corner: with 8 bits the same indices and
// the same palette, with 1 bit the same colours.
const char* kCheck = R"PY(
import sys
from PIL import Image
saved, snap = Image.open(sys.argv[1]), Image.open(sys.argv[2])
bits = int(sys.argv[3]) if len(sys.argv) > 3 else 8
if saved.format != 'PNG' or saved.mode != 'P':
    sys.exit(print('not an indexed PNG: %s %s' % (saved.format, saved.mode)))
with open(sys.argv[1], 'rb') as f:
    depth = f.read(25)[24]
if depth != bits:
    sys.exit(print('bit depth %d' % depth))
part = snap.crop((0, 0) + saved.size)
if bits == 8:
    if list(saved.getdata()) != list(part.getdata()): sys.exit(print('indices differ'))
    if saved.getpalette()[:768] != snap.getpalette()[:768]: sys.exit(print('palettes differ'))
elif list(saved.convert('RGB').getdata()) != list(part.convert('RGB').getdata()):
    sys.exit(print('colours differ'))
print('ok')
)PY";

const char* kPictures = R"PY(
import sys
from PIL import Image
folder = sys.argv[1]
photo = Image.new('RGB', (200, 150))
p = photo.load()
for y in range(150):
    for x in range(200):
        p[x, y] = ((x * 5) % 256, (y * 7) % 256, ((x + y) * 3) % 256)
photo.save(folder + '/PHOTO.PNG')
if len(sys.argv) > 2:
    bw = Image.new('1', (300, 100))
    q = bw.load()
    for y in range(100):
        for x in range(300):
            q[x, y] = 255 if (x // 10 + y // 10) % 2 else 0
    bw.save(folder + '/BW.PCX')
    photo.quantize(16).save(folder + '/PAL.PNG')
    over = photo.convert('RGBA')
    over.putalpha(128)
    over.save(folder + '/ALPHA.PNG')
    Image.new('P', (100, 80), 3).save(folder + '/FLAT.GIF')
)PY";

class PngProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::filesystem::create_directories(pictures());
        std::filesystem::create_directories(snaps());
    }
    std::string pictures() const { return folder.path() + "/pics"; }
    std::string snaps() const { return folder.path() + "/snaps"; }

    void MakePictures(bool all)
    {
        const std::string script = folder.Write("pictures.py", kPictures);
        std::string command = "/usr/bin/python3 '" + script + "' '" + pictures() + "'" + (all ? " all" : "");
        ASSERT_EQ(std::system(command.c_str()), 0);
    }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", snaps()},
                                                     {"KALEIDON_SCRIPT", folder.Write("script.txt", script)}};
        return RunProgram(KALEIDON_BINARY, arguments, variables, pictures());
    }

    std::string Check(const std::string& file, const std::string& snap, int bits = 8)
    {
        const std::string script = folder.Write("check.py", kCheck);
        std::string command = "/usr/bin/python3 '" + script + "' '" + pictures() + "/" + file + "' '" + snaps() + "/" +
                              snap + ".png' " + std::to_string(bits) + " 2>&1";
        std::string out;
        if (FILE* pipe = popen(command.c_str(), "r")) {
            char buffer[256];
            while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
            pclose(pipe);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }

    std::string Mode(const std::string& snap)
    {
        return SnapshotMode(folder.Read("snaps/" + snap + ".json"));
    }

    TempFolder folder;
};

TEST_F(PngProgramTest, APngFromTheFileListIsShownAndNSavesTheScreenAndTheCropBoxExactly)
{
    MakePictures(false);
    // The logo, the file list (its last entry is the picture), the panel and the mode menu.
    ProgramRun run = Run({}, "sync\nkey Esc\nsync\nkey End\nsync\nkey Enter\nsnap panel\nkey Enter\nsnap shown\n"
                             "key n\nsync\ntype SAVED\nkey Enter\nsnap saved\nkey Esc\nsync\n"
                             "key c\nsync\nkey Enter\nsnap ask\ntype n\nkey Enter\nsync\ntype CROP\nkey Enter\n"
                             "snap cropped\nkey Esc\nsync\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string panel = folder.Read("snaps/panel.txt");
    for (const char* fact : {"File name: PHOTO.PNG", "Bits/Pixel: 24", "Color Type: RGB", "Image Width: 200",
                             "Image Height: 150", "Interlace: None", "Transparency: None"})
        EXPECT_NE(panel.find(fact), std::string::npos) << fact << "\n" << panel;
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(Check("SAVED.PNG", "shown"), "ok");
    // The crop prompt names PNG; the box as it starts is the whole screen.
    EXPECT_EQ(Check("CROP.PNG", "shown"), "ok");
}

TEST_F(PngProgramTest, TwoColourPicturesSaveOneBitPngsFromBothViewers)
{
    MakePictures(true);
    // On the command line the picture is shown in a 256-colour mode by the colour viewer.
    ProgramRun colour = Run({"BW.PCX"}, "snap shown\nkey n\nsync\ntype SCREEN\nkey Enter\nsync\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(colour.status, 0) << colour.errorOutput;
    EXPECT_EQ(Mode("shown"), "0x100");
    EXPECT_EQ(Check("SCREEN.PNG", "shown", 1), "ok");
    // From the file list (where it is the last file), the two-colour mode of the mode menu:
    // the two-colour viewer, whose N asks whether to reverse the picture first and saves
    // the store.
    for (const auto& entry : std::filesystem::directory_iterator(pictures()))
        if (entry.path().filename() != "BW.PCX") std::filesystem::remove(entry.path());
    ProgramRun mono = Run({}, "sync\nkey Esc\nsync\nkey End\nsync\nkey Enter\nsync\n"
                              "key Down\nkey Down\nkey Down\nkey Down\nkey Down\nkey Enter\nsnap mono\n"
                              "key n\nsync\ntype n\nkey Enter\nsync\ntype STORE\nkey Enter\nsync\nkey Esc\nsync\n"
                              "key Esc\nsync\nkey Esc\n");
    ASSERT_EQ(mono.status, 0) << mono.errorOutput;
    EXPECT_EQ(Mode("mono"), "0x11");
    EXPECT_EQ(Check("STORE.PNG", "mono", 1), "ok");
}

TEST_F(PngProgramTest, TheMaskPngListsOnlyPngFiles)
{
    MakePictures(true);
    ProgramRun run = Run({"/MPNG"}, "sync\nkey Esc\nsnap list\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string list = folder.Read("snaps/list.txt");
    for (const char* name : {"ALPHA.PNG", "PAL.PNG", "PHOTO.PNG"}) EXPECT_NE(list.find(name), std::string::npos) << name;
    for (const char* name : {"BW.PCX", "FLAT.GIF"}) EXPECT_EQ(list.find(name), std::string::npos) << name;
}

TEST_F(PngProgramTest, ArrayPagesSavedAsPngWithIndexFilesOpenAgainAsIndexPages)
{
    MakePictures(true);
    ProgramRun run = Run({"/AD2", "/AFPG", "/AEPNG", "*.*"}, "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* name : {"PG01.PNG", "PG01.KNX", "PG02.PNG", "PG02.KNX"})
        EXPECT_TRUE(std::filesystem::exists(pictures() + "/" + name)) << name;
    const std::string index = folder.Read("pics/PG01.KNX");
    for (const char* line : {"\r\n2\r\n4\r\n0\r\n", "ALPHA.PNG\r\n", "PAL.PNG\r\n"})
        EXPECT_NE(index.find(line), std::string::npos) << line << "\n" << index;

    // N on a page shown from the file list (all marked, A, the mode menu, 2 x 2) saves it
    // as PNG with its index.
    ProgramRun page = Run({}, "sync\nkey Esc\nsync\nkey M\nkey A\nsync\nkey Enter\nsync\nkey Enter\nsnap page\n"
                              "key n\nsync\ntype SHEET\nkey Enter\nsync\nkey Esc\nsync\nkey Esc\nsync\nkey Esc\n");
    ASSERT_EQ(page.status, 0) << page.errorOutput;
    EXPECT_EQ(Mode("page"), "0x101");
    EXPECT_EQ(Check("SHEET.PNG", "page"), "ok");
    EXPECT_NE(folder.Read("pics/SHEET.KNX").find("\r\n2\r\n4\r\n"), std::string::npos);

    // The page alone is an index page; a click on its first cell shows that PNG picture.
    ProgramRun again = Run({"PG01.PNG"}, "snap index\nclick left 1280 640\nsnap shown\nkey Esc\nsnap back\nkey Esc\n");
    ASSERT_EQ(again.status, 0) << again.errorOutput;
    EXPECT_EQ(Mode("index"), "0x101");
    EXPECT_EQ(Check("PG01.PNG", "index"), "ok");
    EXPECT_EQ(Mode("shown"), "0x13");
    EXPECT_EQ(Mode("back"), "0x101");
}

}  // namespace
