// The road of one view, end to end: the program run headless on a GIF file named on the
// command line shows the picture; its snapshot, seen through the DAC, matches what Pillow
// decodes from the same file, pixel for pixel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "support/corpus.h"
#include "support/run_program.h"

namespace {

// Prints the number of pixels of the snapshot's top-left corner whose DAC colour differs
// from Pillow's colour of the GIF (both at 6 bits), or "size" when they cannot be compared.
const char* kCompare =
    "import sys\n"
    "from PIL import Image\n"
    "gif = Image.open(sys.argv[1]).convert('RGB')\n"
    "snap = Image.open(sys.argv[2])\n"
    "pal = snap.getpalette()\n"
    "w, h = gif.size\n"
    "if snap.size[0] < w or snap.size[1] < h: print('size'); sys.exit()\n"
    "g = gif.load(); s = snap.load(); bad = 0\n"
    "for y in range(h):\n"
    "    for x in range(w):\n"
    "        i = s[x, y]\n"
    "        dac = [round(c * 63 / 255) for c in pal[3 * i:3 * i + 3]]\n"
    "        bad += dac != [c >> 2 for c in g[x, y]]\n"
    "print(bad)\n";

TEST(GifProgram, ACommandLinePictureIsShownAsDecoded)
{
    SKIP_WITHOUT_CORPUS();
    if (std::system("/usr/bin/python3 -c 'import PIL' 2>/dev/null") != 0) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    for (const char* name : {"pillow__hopper.gif", "imggif__interlaced.gif"}) {
        SCOPED_TRACE(name);
        CopyCorpusFile(std::string(KALEIDON_CORPUS "/gif/") + name, folder.path() + "/PIC.GIF");
        std::filesystem::create_directories(folder.path() + "/snaps");
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                     {"KALEIDON_SCRIPT", folder.Write("script.txt", "snap view\nkey Esc\n")}};
        ProgramRun run = RunProgram(KALEIDON_BINARY, {"PIC.GIF"}, variables, folder.path());
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        std::string script = folder.Write("compare.py", kCompare), out = folder.path() + "/compare.txt";
        std::string command = "/usr/bin/python3 '" + script + "' '" + folder.path() + "/PIC.GIF' '" + folder.path() +
                              "/snaps/view.png' > '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out);
        std::string differ;
        in >> differ;
        EXPECT_EQ(differ, "0");
    }
}

}  // namespace
