// A true-colour picture named on the command line, end to end: for each palette setting
// the screen the program shows, seen through the DAC, is the reduction of the picture that
// the second working of the arithmetic gives.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// Writes the DAC colours (6-bit) of the snapshot's top-left width x height pixels.
const char* kDacColours =
    "import sys\n"
    "from PIL import Image\n"
    "snap = Image.open(sys.argv[1]); w, h = int(sys.argv[2]), int(sys.argv[3])\n"
    "pal = snap.getpalette(); s = snap.load(); out = bytearray()\n"
    "for y in range(h):\n"
    "    for x in range(w):\n"
    "        i = s[x, y]\n"
    "        out += bytes(round(c * 63 / 255) for c in pal[3 * i:3 * i + 3])\n"
    "open(sys.argv[4], 'wb').write(out)\n";

// An uncompressed 24-bit TGA, top row first, of a gradient with a few sharp colours.
std::vector<uint8_t> Picture(int width, int height)
{
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            bool block = (x / 8 + y / 8) % 5 == 0;
            rgb.push_back(static_cast<uint8_t>(block ? 255 : x * 255 / width));
            rgb.push_back(static_cast<uint8_t>(block ? 0 : y * 255 / height));
            rgb.push_back(static_cast<uint8_t>(block ? 40 : (x * y) % 256));
        }
    return rgb;
}

void WriteTga(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    uint8_t header[18] = {0, 0, 2};
    header[12] = static_cast<uint8_t>(width), header[13] = static_cast<uint8_t>(width >> 8);
    header[14] = static_cast<uint8_t>(height), header[15] = static_cast<uint8_t>(height >> 8);
    header[16] = 24, header[17] = 0x20;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) out << rgb[i + 2] << rgb[i + 1] << rgb[i];
}

TEST(TrueColourProgram, EveryPaletteSettingShowsTheReduction)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    const int width = 64, height = 40;
    std::vector<uint8_t> rgb = Picture(width, height);
    WriteTga(folder.path() + "/PIC.TGA", rgb, width, height);
    const std::string script = folder.Write("dac.py", kDacColours);
    const char* qualifiers[] = {"/CS", "/CO", "/COD"};
    for (int method = 0; method < 3; ++method) {
        SCOPED_TRACE(qualifiers[method]);
        std::filesystem::create_directories(folder.path() + "/snaps");
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                     {"KALEIDON_SCRIPT", folder.Write("script.txt", "snap view\nkey Esc\n")}};
        ProgramRun run = RunProgram(KALEIDON_BINARY, {qualifiers[method], "PIC.TGA"}, variables, folder.path());
        ASSERT_EQ(run.status, 0) << run.errorOutput;

        std::string out = folder.path() + "/dac.bin";
        std::string command = "/usr/bin/python3 '" + script + "' '" + folder.path() + "/snaps/view.png' " +
                              std::to_string(width) + " " + std::to_string(height) + " '" + out + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::ifstream in(out, std::ios::binary);
        std::vector<uint8_t> shown((std::istreambuf_iterator<char>(in)), {});
        ASSERT_EQ(shown.size(), rgb.size());

        auto reduced = ReferenceReduce(rgb, width, height, method, folder.path());
        ASSERT_TRUE(reduced.has_value());
        int differing = 0;
        for (size_t i = 0; i < reduced->indices.size(); ++i)
            for (int c = 0; c < 3; ++c)
                differing += shown[3 * i + c] != reduced->palette[reduced->indices[i] * 3u + c];
        EXPECT_EQ(differing, 0);
    }
}

}  // namespace
