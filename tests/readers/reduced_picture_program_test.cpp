// Pictures too large for the store, end to end: the program shows them reduced, and the
// screen is what an independent decode reduced the same way gives. A JPEG photo is decoded
// at 1/4 by libjpeg's own scaling (held against djpeg -scale 1/4 through the tests' working
// of the colour reduction), a wide true-colour BMP is the area average of its 3 x 3 blocks,
// a wide GIF every third pixel of every third row, and a two-colour TIFF too wide for a
// stored line the majority of each block's bits. The panel gives the picture's own size
// and the reduction, and a saved screen holds what is shown.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "readers/gif_builder.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// Writes the top-left width x height pixels of an indexed PNG or GIF: "dac" as their
// 6-bit DAC colours (the snapshot's palette is c x 255 / 63), "index" as palette indices.
const char* kPixels =
    "import sys\n"
    "from PIL import Image\n"
    "im = Image.open(sys.argv[1]); w, h = int(sys.argv[2]), int(sys.argv[3])\n"
    "pal = im.getpalette(); s = im.load(); out = bytearray()\n"
    "for y in range(h):\n"
    "    for x in range(w):\n"
    "        i = s[x, y]\n"
    "        out += bytes(round(c * 63 / 255) for c in pal[3 * i:3 * i + 3]) if sys.argv[4] == 'dac' else bytes([i])\n"
    "open(sys.argv[5], 'wb').write(out)\n"
    "print(*im.size)\n";

std::string Quote(const std::string& s) { return "'" + s + "'"; }

std::vector<uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), {});
}

class ReducedPictureProgram : public testing::Test {
protected:
    void SetUp() override
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::filesystem::create_directories(Path("snaps"));
        script_ = folder_.Write("pixels.py", kPixels);
    }

    std::string Path(const std::string& name) const { return folder_.path() + "/" + name; }

    ProgramRun Run(const std::vector<std::string>& arguments, const std::string& script, const std::string& in = "")
    {
        std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", Path("snaps")},
                                                     {"KALEIDON_SCRIPT", folder_.Write("script.txt", script)}};
        return RunProgram(KALEIDON_BINARY, arguments, variables, in.empty() ? folder_.path() : Path(in));
    }

    // The pixels of `image` (a path), top-left width x height; "dac" or "index". The
    // image's own size goes to `size` ("w h").
    std::vector<uint8_t> Pixels(const std::string& image, int width, int height, const char* how, std::string* size = nullptr)
    {
        const std::string out = Path("pixels.bin"), printed = Path("size.txt");
        std::string command = "/usr/bin/python3 " + Quote(script_) + " " + Quote(image) + " " + std::to_string(width) +
                              " " + std::to_string(height) + " " + how + " " + Quote(out) + " > " + Quote(printed);
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        if (size) {
            *size = folder_.Read("size.txt");
            while (!size->empty() && size->back() == '\n') size->pop_back();
        }
        return ReadBytes(out);
    }

    // The shown colours against the reduction model's for `rgb` (rows in the order the
    // reader reduces them; `rowOf` gives the screen row of the i-th).
    void ExpectReducedShown(const std::vector<uint8_t>& rgb, int width, int height, bool bottomUp)
    {
        std::vector<uint8_t> shown = Pixels(Path("snaps/view.png"), width, height, "dac");
        ASSERT_EQ(shown.size(), rgb.size());
        std::vector<uint8_t> rows;
        for (int i = 0; i < height; ++i) {
            const int y = bottomUp ? height - 1 - i : i;
            rows.insert(rows.end(), rgb.begin() + 3L * y * width, rgb.begin() + 3L * (y + 1) * width);
        }
        auto reduced = ReferenceReduce(rows, width, height, 2, folder_.path());
        ASSERT_TRUE(reduced.has_value());
        int differing = 0;
        for (int i = 0; i < height; ++i) {
            const int y = bottomUp ? height - 1 - i : i;
            for (int x = 0; x < width; ++x) {
                const uint8_t index = reduced->indices[static_cast<size_t>(i) * width + x];
                for (int c = 0; c < 3; ++c)
                    differing += shown[3 * (static_cast<size_t>(y) * width + x) + c] != reduced->palette[index * 3u + c];
            }
        }
        EXPECT_EQ(differing, 0) << "of " << width * height << " pixels";
    }

    TempFolder folder_;
    std::string script_;
};

// A photo-like picture: gradients with sharp edges, so that a reduction that took the
// wrong pixels or blocks shows.
uint8_t Component(int x, int y, int c)
{
    switch (c) {
    case 0: return static_cast<uint8_t>((x / 7) % 256);
    case 1: return static_cast<uint8_t>((y / 5) % 256);
    default: return static_cast<uint8_t>(((x + y) / 11) % 2 ? 230 : (x * y) % 97);
    }
}

std::vector<uint8_t> RgbPicture(int width, int height)
{
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) rgb[3 * (static_cast<size_t>(y) * width + x) + c] = Component(x, y, c);
    return rgb;
}

void WritePpm(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    out.write(reinterpret_cast<const char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
}

std::vector<uint8_t> ReadPpmPixels(const std::string& path, int& width, int& height)
{
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maximum = 0;
    in >> magic >> width >> height >> maximum;
    in.get();
    std::vector<uint8_t> rgb(3 * static_cast<size_t>(width) * height);
    in.read(reinterpret_cast<char*>(rgb.data()), static_cast<std::streamsize>(rgb.size()));
    return magic == "P6" && in ? rgb : std::vector<uint8_t>{};
}

TEST_F(ReducedPictureProgram, APhotoOf4032By3024IsDecodedAtAQuarterAsDjpegScalesIt)
{
    const int width = 4032, height = 3024;
    WritePpm(Path("photo.ppm"), RgbPicture(width, height), width, height);
    ASSERT_EQ(std::system(("cjpeg -quality 90 " + Quote(Path("photo.ppm")) + " > " + Quote(Path("PHOTO.JPG"))).c_str()), 0);
    ProgramRun run = Run({"/COD", "PHOTO.JPG"}, "snap view\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    EXPECT_NE(folder_.Read("snaps/view.json").find("\"mode\": \"0x105\""), std::string::npos) << "1008 x 756 fits 1024 x 768";

    // The reference: libjpeg's scaling as djpeg applies it, then the reduction model.
    const std::string scaled = Path("scaled.ppm");
    ASSERT_EQ(std::system(("djpeg -scale 1/4 -ppm " + Quote(Path("PHOTO.JPG")) + " > " + Quote(scaled)).c_str()), 0);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb = ReadPpmPixels(scaled, w, h);
    ASSERT_EQ(w, 1008);
    ASSERT_EQ(h, 756);
    ExpectReducedShown(rgb, w, h, false);
}

// An uncompressed 24-bit BMP, bottom line first.
void WriteBmp(const std::string& path, const std::vector<uint8_t>& rgb, int width, int height)
{
    const int rowBytes = (3 * width + 3) / 4 * 4;
    std::string out(54, '\0');
    auto put = [&](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) out[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    out[0] = 'B', out[1] = 'M';
    put(2, 54 + rowBytes * height, 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, static_cast<uint32_t>(width), 4);
    put(22, static_cast<uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (int y = height - 1; y >= 0; --y) {
        std::string row(static_cast<size_t>(rowBytes), '\0');
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) row[3 * x + c] = static_cast<char>(rgb[3 * (static_cast<size_t>(y) * width + x) + 2 - c]);
        out += row;
    }
    std::ofstream(path, std::ios::binary) << out;
}

TEST_F(ReducedPictureProgram, AWideTrueColourBmpIsTheAreaAverageOfItsBlocks)
{
    // 2600 pixels need 1/3: 867 x 334, the last column of blocks two pixels wide and the
    // last row of blocks one row high.
    const int width = 2600, height = 1000, k = 3, w = 867, h = 334;
    std::vector<uint8_t> rgb = RgbPicture(width, height);
    WriteBmp(Path("WIDE.BMP"), rgb, width, height);
    ProgramRun run = Run({"/COD", "WIDE.BMP"}, "snap view\nkey Esc\n");
    ASSERT_EQ(run.status, 0) << run.errorOutput;

    std::vector<uint8_t> mean(3 * static_cast<size_t>(w) * h);
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx)
            for (int c = 0; c < 3; ++c) {
                unsigned sum = 0, n = 0;
                for (int y = by * k; y < std::min(by * k + k, height); ++y)
                    for (int x = bx * k; x < std::min(bx * k + k, width); ++x, ++n)
                        sum += rgb[3 * (static_cast<size_t>(y) * width + x) + c];
                mean[3 * (static_cast<size_t>(by) * w + bx) + c] = static_cast<uint8_t>((sum + n / 2) / n);
            }
    // The file gives its bottom row first: so do its blocks.
    ExpectReducedShown(mean, w, h, true);
}

TEST_F(ReducedPictureProgram, AWideGifKeepsEveryThirdPixelOfEveryThirdRow)
{
    const int width = 3000, height = 600, k = 3;
    auto index = [](int x, int y) { return static_cast<uint8_t>((x / 2 + y * 3 + (x * y) % 7) % 256); };
    for (bool interlaced : {false, true}) {
        SCOPED_TRACE(interlaced ? "interlaced" : "in order");
        GifImage image;
        image.width = width;
        image.height = height;
        image.interlaced = interlaced;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) image.pixels.push_back(index(x, y));
        folder_.Write("WIDE.GIF", GifBuilder(width, height, DistinctColours(256)).Image(image).Bytes());
        ProgramRun run = Run({"WIDE.GIF"}, "snap view\nkey Esc\n");
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        std::vector<uint8_t> shown = Pixels(Path("snaps/view.png"), width / k, height / k, "index");
        int differing = 0;
        for (int y = 0; y < height / k; ++y)
            for (int x = 0; x < width / k; ++x) differing += shown[static_cast<size_t>(y) * (width / k) + x] != index(k * x, k * y);
        EXPECT_EQ(differing, 0);
    }
}

// A page of packed bits (1 = white): thin strokes one pixel wide, a solid bar and noise.
bool White(int x, int y)
{
    if (x % 41 == 5) return false;                  // vertical strokes, one pixel wide
    if (y % 37 == 9) return false;                  // horizontal strokes
    if (x >= 300 && x < 700 && y >= 40 && y < 60) return false;
    return (x * 7 + y * 13) % 11 != 0;
}

void WritePbm(const std::string& path, int width, int height)
{
    std::ofstream out(path, std::ios::binary);
    out << "P4\n" << width << " " << height << "\n";
    std::vector<char> row(static_cast<size_t>((width + 7) / 8));
    for (int y = 0; y < height; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (int x = 0; x < width; ++x)
            if (!White(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (0x80 >> (x % 8)));   // PBM: 1 = black
        out.write(row.data(), static_cast<std::streamsize>(row.size()));
    }
}

TEST_F(ReducedPictureProgram, TwoColourPagesKeepTheirStrokesByMajority)
{
    // An A4 page at 300 dpi has lines of 310 bytes: it is stored whole, as always. A page
    // wider than a stored line of bits (10240 pixels) is halved: a block is white only
    // where most of its bits are, so a stroke one pixel wide stays black.
    struct Case {
        int width, height, k;
    };
    for (const Case c : {Case{2480, 3508, 1}, Case{12000, 300, 2}}) {
        SCOPED_TRACE(c.width);
        WritePbm(Path("page.pbm"), c.width, c.height);
        const std::string convert = "/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                    "Image.open(sys.argv[1]).save(sys.argv[2], compression='packbits')\" " +
                                    Quote(Path("page.pbm")) + " " + Quote(Path("PAGE.TIF"));
        ASSERT_EQ(std::system(convert.c_str()), 0);
        ProgramRun run = Run({"PAGE.TIF"}, "snap view\nkey Esc\n");
        ASSERT_EQ(run.status, 0) << run.errorOutput;
        const int w = 1280, h = std::min(1024, (c.height + c.k - 1) / c.k);
        std::vector<uint8_t> shown = Pixels(Path("snaps/view.png"), w, h, "index");
        int differing = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                int white = 0, n = 0;
                for (int sy = y * c.k; sy < std::min(y * c.k + c.k, c.height); ++sy)
                    for (int sx = x * c.k; sx < x * c.k + c.k; ++sx, ++n) white += White(sx, sy);
                differing += (shown[static_cast<size_t>(y) * w + x] != 0) != (2 * white > n);
            }
        EXPECT_EQ(differing, 0);
    }
}

TEST_F(ReducedPictureProgram, ThePanelGivesThePicturesOwnSizeAndTheReductionAndASavedScreenIsTheScreen)
{
    const int width = 4032, height = 3024;
    std::filesystem::create_directories(Path("pics"));
    WritePpm(Path("photo.ppm"), RgbPicture(width, height), width, height);
    ASSERT_EQ(std::system(("cjpeg -quality 90 " + Quote(Path("photo.ppm")) + " > " + Quote(Path("pics/PHOTO.JPG"))).c_str()), 0);
    // From the file list of a folder of the one photo (C:, ., .., PHOTO.JPG): the panel
    // stands beside the mode menu.
    ProgramRun run = Run({}, "sync\nkey Esc\nsync\nkey Down\nkey Down\nkey Down\nkey Enter\nsnap panel\nkey Enter\n"
                             "snap view\nkey g\ntype outg\nkey Enter\nsync\nkey Esc\nsnap after\nkey Esc\nsync\nkey Esc\n",
                         "pics");
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    const std::string panel = folder_.Read("snaps/panel.txt");
    EXPECT_NE(panel.find("Image Width: 4032"), std::string::npos) << panel;
    EXPECT_NE(panel.find("Image Height: 3024"), std::string::npos) << panel;
    EXPECT_NE(panel.find("Shown reduced 1/4"), std::string::npos) << panel;

    // The GIF saved from the screen holds the 1008 x 756 shown, index for index.
    std::string size;
    std::vector<uint8_t> saved = Pixels(Path("pics/OUTG.GIF"), 1008, 756, "index", &size);
    EXPECT_EQ(size, "1008 756");
    std::vector<uint8_t> shown = Pixels(Path("snaps/view.png"), 1008, 756, "index");
    EXPECT_TRUE(saved == shown);
}

}  // namespace
