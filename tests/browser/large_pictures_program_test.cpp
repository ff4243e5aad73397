// Today's pictures in today's folders, as a user meets them: a camera's photo, a large PNG
// and a scanned A4 page in G4 fax coding, each picked from the file list of a folder of
// 5,000 files, are shown (the photo and the PNG reduced to fit); N saves what is shown as a PNG
// equal to the screen; an array of 300 pictures of every kind is saved unattended as PNG
// pages with their index files, and a page opens again as an index page.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/many_files.h"
#include "support/run_program.h"

namespace {

std::string Quote(const std::string& s) { return "'" + s + "'"; }

// What a command prints, its last newline cut.
std::string Output(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// `large.py FOLDER NAME`: PHOTO.JPG 4032 x 3024 (gradients and hard-edged shapes), HUGE.PNG
// the same photo at 6000 x 4000, or PAGE.TIF a page of text lines and a black block, 2480 x
// 3508 at 300 dpi, in G4 (libtiff's coder, through Pillow).
const char* kLargePictures = R"PY(
import sys
from PIL import Image, ImageDraw
folder, name = sys.argv[1], sys.argv[2]
size = (4032, 3024)
photo = Image.merge('RGB', (Image.linear_gradient('L').resize(size), Image.linear_gradient('L').rotate(90).resize(size),
                            Image.radial_gradient('L').resize(size)))
draw = ImageDraw.Draw(photo)
for i in range(12):
    draw.ellipse((300 * i, 200 * i, 300 * i + 500, 200 * i + 400), fill=(20 * i, 255 - 20 * i, 128))
if name == 'PHOTO.JPG': photo.save(folder + '/PHOTO.JPG', quality=90)
if name == 'HUGE.PNG': photo.resize((6000, 4000), Image.NEAREST).save(folder + '/HUGE.PNG', compress_level=1)
page = Image.new('1', (2480, 3508), 1)
draw = ImageDraw.Draw(page)
for y in range(100, 3400, 60):
    draw.text((150 + y % 7, y), 'The quick brown fox jumps over the lazy dog %d' % y, fill=0)
    draw.line((100, y + 20, 2380, y + 20), fill=0, width=1)
draw.rectangle((1000, 200, 1300, 700), fill=0)
if name == 'PAGE.TIF': page.save(folder + '/PAGE.TIF', compression='group4', dpi=(300, 300))
)PY";

// `same.py A B`: "ok" when the indexed PNGs A and B hold the same indices and palette over
// A's size, from B's top-left corner.
const char* kSame = R"PY(
import sys
from PIL import Image
a, b = Image.open(sys.argv[1]), Image.open(sys.argv[2])
if a.format != 'PNG' or a.mode != 'P': sys.exit(print('not an indexed PNG: %s %s' % (a.format, a.mode)))
if list(a.getdata()) != list(b.crop((0, 0) + a.size).getdata()): sys.exit(print('indices differ'))
if a.getpalette()[:768] != b.getpalette()[:768]: sys.exit(print('palettes differ'))
print('ok')
)PY";

// `page.py TIFF SNAP`: "ok" when the snapshot's pixels are white exactly where Pillow's
// decoding of the two-colour TIFF is, over the snapshot's size.
const char* kPage = R"PY(
import sys
from PIL import Image
page, snap = Image.open(sys.argv[1]).convert('L'), Image.open(sys.argv[2]).convert('L')
part = page.crop((0, 0) + snap.size)
differ = sum((p > 127) != (s > 127) for p, s in zip(part.getdata(), snap.getdata()))
print('ok' if differ == 0 else '%d pixels differ' % differ)
)PY";

class LargePicturesProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::filesystem::create_directories(pictures());
        std::filesystem::create_directories(snaps());
    }
    std::string pictures() const { return folder.path() + "/pics"; }
    std::string snaps() const { return folder.path() + "/snaps"; }
    std::string Snap(const std::string& name) const { return snaps() + "/" + name + ".png"; }

    std::string Python(const char* script, const std::vector<std::string>& arguments)
    {
        std::string command = "/usr/bin/python3 " + Quote(folder.Write("script.py", script));
        for (const std::string& a : arguments) command += " " + Quote(a);
        return Output(command);
    }

    // The large picture `name` among 4,999 empty files: a folder of 5,000 entries.
    void MakeLargeFolder(const std::string& name)
    {
        ASSERT_EQ(Python(kLargePictures, {pictures(), name}), "");
        ASSERT_TRUE(MakeEmptyFiles(pictures(), "F%04d.DAT", 0, 4999));
    }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script)
    {
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", snaps()},
                                                     {"KALEIDON_SCRIPT", folder.Write("script.txt", script)},
                                                     {"KALEIDON_DRIVES", "C=" + folder.path()}};
        return RunProgram(KALEIDON_BINARY, arguments, variables, pictures());
    }

    // From the file list: the logo ended, a search for `name`, Enter on what it found (the
    // panel and the mode menu), the menu's choice; then `then` on the picture.
    ProgramRun OpenFromList(const std::string& name, const std::string& then)
    {
        return Run({}, "sync\nkey Esc\nsync\nkey s\ntype " + name + "\nkey Enter\nkey Enter\nsnap panel\nkey Enter\n"
                       "snap shown\n" + then + "key Esc\nsync\nkey Esc\n");
    }

    std::string Mode(const std::string& snap) { return SnapshotMode(folder.Read("snaps/" + snap + ".json")); }
    std::string Panel() { return folder.Read("snaps/panel.txt"); }

    TempFolder folder;
};

TEST_F(LargePicturesProgramTest, APhotoFromTheListOfA5000FileFolderIsShownReducedAndNSavesWhatIsShown)
{
    MakeLargeFolder("PHOTO.JPG");
    // N, the name, and a key to take the prompt line away again.
    ProgramRun run = OpenFromList("PHOTO", "key n\nsync\ntype SHOT\nkey Enter\nsync\nkey Esc\nsync\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* fact : {"File name: PHOTO.JPG", "Image Width: 4032", "Image Height: 3024", "Shown reduced 1/4"})
        EXPECT_NE(Panel().find(fact), std::string::npos) << fact << "\n" << Panel();
    EXPECT_EQ(Mode("shown"), "0x105");   // 1008 x 756
    // The saved PNG is the screen, index for index, its palette the screen's.
    EXPECT_EQ(Python(kSame, {pictures() + "/SHOT.PNG", Snap("shown")}), "ok");
    EXPECT_EQ(Output("/usr/bin/python3 -c \"import sys; from PIL import Image; print(*Image.open(sys.argv[1]).size)\" " +
                     Quote(pictures() + "/SHOT.PNG")),
              "1008 756");

    // The same picture named on the command line (whose decoding the reduced-picture tests
    // hold against djpeg's) is the same screen: the file list adds nothing and drops nothing.
    std::filesystem::rename(Snap("shown"), Snap("from-list"));
    ASSERT_EQ(Run({"PHOTO.JPG"}, "snap shown\nkey Esc\n").status, 0);
    EXPECT_EQ(Python(kSame, {Snap("shown"), Snap("from-list")}), "ok");
}

TEST_F(LargePicturesProgramTest, AScannedG4PageFromTheListOfA5000FileFolderIsShownAsLibtiffDecodesIt)
{
    // Its lines of 310 bytes fit a stored line: the page is stored whole and the screen
    // shows its top-left 1280 x 1024, pixel for pixel.
    MakeLargeFolder("PAGE.TIF");
    ProgramRun run = OpenFromList("PAGE", "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* fact : {"File name: PAGE.TIF", "CCITT grp 4 FAX", "Image Width: 2480", "Image Height: 3508"})
        EXPECT_NE(Panel().find(fact), std::string::npos) << fact << "\n" << Panel();
    EXPECT_EQ(Mode("shown"), "0x107");
    EXPECT_EQ(Python(kPage, {pictures() + "/PAGE.TIF", Snap("shown")}), "ok");
}

// Enabled once the PNG reader shows pictures larger than the store reduced, as the other
// true-colour readers do; until then the PNG keeps the width message.
TEST_F(LargePicturesProgramTest, ALargePngFromTheListOfA5000FileFolderIsShownReduced)
{
    MakeLargeFolder("HUGE.PNG");
    ProgramRun run = OpenFromList("HUGE", "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    for (const char* fact : {"File name: HUGE.PNG", "Image Width: 6000", "Image Height: 4000", "Shown reduced 1/"})
        EXPECT_NE(Panel().find(fact), std::string::npos) << fact << "\n" << Panel();
    EXPECT_EQ(Panel().find("ERROR"), std::string::npos) << Panel();
    EXPECT_NE(Mode("shown"), "text");
}

// `mixed.py FOLDER`: P000 .. P299, 64 x 48 each in one colour of 100 (five levels of red and
// of green, four of blue) that names its cell on the page, in ten kinds by turns: RGB PNG,
// GIF, BMP, TGA, PCX, JPEG, TIFF, palette PNG, gray PNG, two-colour PNG.
const char* kMixedPictures = R"PY(
import sys
from PIL import Image
folder = sys.argv[1]
kinds = [('PNG', 'RGB'), ('GIF', 'P'), ('BMP', 'RGB'), ('TGA', 'RGB'), ('PCX', 'P'), ('JPG', 'RGB'), ('TIF', 'RGB'),
         ('PNG', 'P'), ('PNG', 'L'), ('PNG', '1')]
for i in range(300):
    ext, mode = kinds[i % len(kinds)]
    c = i % 100
    im = Image.new('RGB', (64, 48), (c % 5 * 45 + 45, c // 5 % 5 * 45 + 45, c // 25 * 60 + 45))
    if mode == 'P': im = im.quantize(4)
    elif mode != 'RGB': im = im.convert(mode)
    im.save('%s/P%03d.%s' % (folder, i, ext), format={'JPG': 'JPEG', 'TIF': 'TIFF'}.get(ext, ext))
)PY";

// `cells.py FOLDER PAGE FIRST`: the cells of a 10 x 10 page of 640 x 480 whose mean colour
// is not within 48 of the mean of the picture it stands for (FIRST, FIRST + 1, ...), or
// "ok". A cell left empty, crossed out or given another picture's colour shows here; the
// page's one palette for all its cells moves a colour by up to 40.
const char* kCells = R"PY(
import glob, sys
from PIL import Image, ImageStat
folder, first = sys.argv[1], int(sys.argv[3])
page = Image.open(sys.argv[2]).convert('RGB')
bad = []
for c in range(100):
    source = glob.glob('%s/P%03d.*' % (folder, first + c))[0]
    want = ImageStat.Stat(Image.open(source).convert('RGB')).mean
    x, y = c % 10 * 64, c // 10 * 48
    got = ImageStat.Stat(page.crop((x + 16, y + 18, x + 48, y + 42))).mean
    if max(abs(a - b) for a, b in zip(got, want)) > 48: bad.append(source.split('/')[-1])
print(' '.join(bad) if bad else 'ok')
)PY";

TEST_F(LargePicturesProgramTest, ThreeHundredPicturesOfEveryKindBecomePngPagesWithIndexesThatOpenAsIndexPages)
{
    ASSERT_EQ(Python(kMixedPictures, {pictures()}), "");
    ProgramRun run = Run({"/AD10", "/AFPG", "/AEPNG", "*.*"}, "");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(pictures() + "/PG04.PNG"));
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const std::string name = "PG0" + std::to_string(page);
        // The index: the folder, 10, 100 cells, the background, the names in cell order.
        std::string expected = "\r\n10\r\n100\r\n0\r\n";
        for (int i = (page - 1) * 100; i < page * 100; ++i) {
            static const char* const kExtensions[] = {"PNG", "GIF", "BMP", "TGA", "PCX", "JPG", "TIF", "PNG", "PNG", "PNG"};
            char line[16];
            std::snprintf(line, sizeof line, "P%03d.%s\r\n", i, kExtensions[i % 10]);
            expected += line;
        }
        const std::string index = folder.Read("pics/" + name + ".KNX");
        ASSERT_GE(index.size(), expected.size());
        EXPECT_EQ(index.substr(index.size() - expected.size()), expected);
        EXPECT_EQ(Python(kCells, {pictures(), pictures() + "/" + name + ".PNG", std::to_string((page - 1) * 100)}), "ok");
    }

    // The last page alone is an index page; a click on the cell of P255.JPG (row 5, column
    // 5) shows that picture as it is shown on its own, and Escape returns to the page.
    ProgramRun again = Run({"PG03.PNG"}, "snap index\nclick left 2800 2144\nsnap cell\nkey Esc\nsnap back\nkey Esc\n");
    ASSERT_EQ(again.status, 0) << again.errorOutput;
    EXPECT_EQ(Mode("index"), "0x101");
    EXPECT_EQ(Python(kSame, {pictures() + "/PG03.PNG", Snap("index")}), "ok");
    EXPECT_EQ(Mode("back"), "0x101");
    ASSERT_EQ(Run({"P255.JPG"}, "snap alone\nkey Esc\n").status, 0);
    EXPECT_EQ(Mode("cell"), Mode("alone"));
    EXPECT_EQ(Python(kSame, {Snap("cell"), Snap("alone")}), "ok");
}

}  // namespace
