// The print streams as they are, kept as hashes so that a change of a single byte fails:
// every style on every model, packed and plain, at every rotation, of a photograph-like
// picture and of a two-colour page; the halftoning steps alone over rows of every short
// length (their edges) and long ones; and whole runs of the program printing pictures of
// the corpus and the benchmark page to a file. The hashes were taken from the program
// before its print loops were made faster, which was to leave every byte as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "print/ordered_dither.h"
#include "print/print_fixture.h"
#include "print/scatter.h"
#include "support/byte_hash.h"
#include "support/corpus.h"

namespace {

namespace fs = std::filesystem;

// A palette with saturated and mid colours, black at 0 and white at 255, so that the
// diffusion meets errors of every size and both limits.
ScreenPalette MixedPalette()
{
    ScreenPalette palette;
    for (int i = 0; i < 256; ++i) {
        palette.rgb[i][0] = static_cast<uint8_t>((i * 5) % 64);
        palette.rgb[i][1] = static_cast<uint8_t>((i * 11 + 7) % 64);
        palette.rgb[i][2] = static_cast<uint8_t>((i * 3 + i / 4) % 64);
    }
    palette.rgb[0][0] = palette.rgb[0][1] = palette.rgb[0][2] = 0;
    palette.rgb[255][0] = palette.rgb[255][1] = palette.rgb[255][2] = 63;
    return palette;
}

// Gradients with noise and a few flat bands: the kind of picture a photograph reduced to
// 256 colours gives, the same on every machine.
uint8_t PhotoPixel(int x, int y)
{
    uint32_t noise = (static_cast<uint32_t>(x) * 73856093u) ^ (static_cast<uint32_t>(y) * 19349663u);
    noise = (noise ^ (noise >> 13)) * 0x5BD1E995u;
    if (y % 37 < 4) return static_cast<uint8_t>(y % 2 ? 255 : 0);
    return static_cast<uint8_t>((x / 3 + y / 2 + (noise >> 28)) & 0xFF);
}

class PrintHashTest : public PrintTest {
protected:
    // Every style on every model, compression off and on, at the four rotations: one hash
    // per style over all its streams (a refused job adds an empty stream).
    std::map<int, std::string> StyleHashes()
    {
        std::map<int, std::string> hashes;
        for (int style = 1; style <= 12; ++style) {
            ByteHash hash;
            for (int model = 0; model < 8; ++model)
                for (int compression = 0; compression < 2; ++compression)
                    for (int rotation : {0, 90, 180, 270}) {
                        Settings.PrintStyle = static_cast<int16_t>(style);
                        Settings.PrinterModel = static_cast<int16_t>(model);
                        Settings.PrintCompression = static_cast<int16_t>(compression);
                        Settings.Rotation = static_cast<int16_t>(rotation);
                        fs::remove(fs::path(Folder()) / "PICTURE.klp");
                        PrinterChannel.rasterBytesSent = 0;
                        EXPECT_EQ(PrintImage(Source()), 0);
                        hash.Add(PrintFileExists() ? PrintedFile() : std::string());
                        hash.Add(&PrinterChannel.rasterBytesSent, sizeof PrinterChannel.rasterBytesSent);
                    }
            hashes[style] = hash.Hex();
        }
        return hashes;
    }
};

void ExpectHashes(const std::map<int, std::string>& actual, const std::map<int, std::string>& expected)
{
    for (const auto& [style, hash] : expected) {
        ASSERT_TRUE(actual.count(style));
        EXPECT_EQ(actual.at(style), hash) << "the streams of style " << style << " changed";
    }
}

TEST_F(PrintHashTest, EveryStyleAndModelOfAPhotograph)
{
    // 1.5 inches at 150 dpi: 225 dots across, a row that does not end on a whole byte.
    Settings.Resolution = 150;
    Settings.PrintWidth = 1.5f;
    ShowPicture(240, 150, PhotoPixel, MixedPalette());
    ExpectHashes(StyleHashes(), {
                                    {1, "9e70b8b51cc967ab"}, {2, "9b819c28d02cdf31"}, {3, "6246be474e0ce10c"}, {4, "a283b8577dece9cb"}, {5, "6baad63667f36643"}, {6, "f8baccbe3eb81c8e"},
                                    {7, "ead2d727563dcd30"}, {8, "b294e24342164c5b"}, {9, "9d02e5708603a39a"}, {10, "9ef919eba696bbe9"}, {11, "789ef0c9e2d8ed20"}, {12, "54a706b111793cdd"},
                                });
}

TEST_F(PrintHashTest, EveryStyleAndModelOfATwoColourPage)
{
    Settings.Resolution = 300;
    Settings.PrintWidth = 1.0f;
    ShowMonoPicture(203, 90, [](int x, int y) { return (x * x + y * 3) % 7 < 3 || x == 202; });
    ExpectHashes(StyleHashes(), {
                                    {1, "c4c84f47b204e3ed"}, {6, "c4c84f47b204e3ed"}, {7, "c4c84f47b204e3ed"}, {12, "c4c84f47b204e3ed"},
                                });
}

// The halftoning steps over rows of 1 to 40 dots and of 2,400, each with and without a
// next row: the edges of the diffusion are where a faster loop goes wrong.
TEST(PrintStepHashes, DiffusionPlaneBitsAndHalftoneRows)
{
    std::mt19937 random(28);
    std::vector<int> counts;
    for (int n = 1; n <= 40; ++n) counts.push_back(n);
    counts.push_back(2400);
    ByteHash scatter, halftone;
    for (int count : counts)
        for (int mode = 0; mode < 8; ++mode) {
            const bool colour = mode & 1, rgbOrder = mode & 2, lastRow = mode & 4;
            std::vector<uint8_t> current(static_cast<size_t>(count) * 3), next(current.size());
            for (uint8_t& v : current) v = static_cast<uint8_t>(random());
            for (uint8_t& v : next) v = static_cast<uint8_t>(random() % 4 == 0 ? 255 * (random() & 1) : random());
            DiffuseRow(current.data(), next.data(), lastRow ? 4 : 1, count, 5, colour);
            std::vector<uint8_t> planeBytes(3 * (static_cast<size_t>(count) / 8 + 2), 0xA5);
            uint8_t* planes[3] = {planeBytes.data(), planeBytes.data() + planeBytes.size() / 3,
                                  planeBytes.data() + 2 * planeBytes.size() / 3};
            ScatterPlaneBits(current.data(), count, colour, rgbOrder, planes);
            scatter.Add(current.data(), current.size());
            scatter.Add(next.data(), next.size());
            scatter.Add(planeBytes.data(), planeBytes.size());

            std::vector<uint8_t> dots(static_cast<size_t>(count));
            for (uint8_t& v : dots) v = static_cast<uint8_t>(random());
            const ScreenPalette palette = MixedPalette();
            const DotLevels levels = colour ? ColourLevels(palette, rgbOrder) : MonoLevels(palette);
            for (int style : {1, 2, 3, 4, 5, 7, 8, 9, 10, 11}) {
                std::fill(planeBytes.begin(), planeBytes.end(), 0x5A);
                HalftoneRow(dots.data(), count, style + count, ThresholdMatrixFor(style), levels, planes);
                halftone.Add(planeBytes.data(), planeBytes.size());
            }
        }
    EXPECT_EQ(scatter.Hex(), "9e04832491ebf78f");
    EXPECT_EQ(halftone.Hex(), "fb3eb9453acbeb92");
}

// ---- Whole runs of the program ----

class PrintRunHashTest : public ::testing::Test {
protected:
    TempFolder folder;

    // The print file the program makes of `picture` (a file in the folder) with `settings`
    // and /AP /PF; empty when it made none.
    std::string PrintFile(const std::string& picture, std::vector<std::string> settings)
    {
        settings.insert(settings.begin(), {"/AP", "/PF"});
        settings.push_back(picture);
        const fs::path made = fs::path(folder.path()) / (fs::path(picture).stem().string() + ".klp");
        fs::remove(made);
        ProgramRun run = RunProgram(KALEIDON_BINARY, settings, {{"KALEIDON_DRIVES", "C=" + folder.path()}}, folder.path());
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        return folder.Read(made.filename().string());
    }
};

TEST_F(PrintRunHashTest, CorpusPicturesPrintAsBefore)
{
    SKIP_WITHOUT_CORPUS();
    struct Case {
        const char* file;
        std::vector<std::string> settings;
        const char* hash;
    };
    const Case cases[] = {
        {"gif/wuffs__hibiscus.regular.gif", {"/PTDJC", "/PSCS", "/PR300", "/PW4"}, "0eb48c80f943a7d8"},
        {"gif/wuffs__hibiscus.regular.gif", {"/PTPJXL3", "/PSCS", "/PR150", "/PW3", "/PC"}, "ef4c9602d120bf78"},
        {"gif/pillow__chi.gif", {"/PTLJ4", "/PSBS", "/PR300", "/PW3", "/PC"}, "297d998cb24d0bbe"},
        {"gif/pillow__chi.gif", {"/PTPJ", "/PSCQ", "/PR180", "/PW3"}, "9597cd920ff7557b"},
        {"bmp/gen-netpbm__hippo-8.bmp", {"/PTDJ5C", "/PSCB", "/PR300", "/PW2", "/PC"}, "79511cda15924c39"},
        {"bmp/bmpsuite__pal8.bmp", {"/PTDJ", "/PSBD", "/PR300", "/PW2", "/PC"}, "5adcca8238e2c215"},
        {"gif/gen-netpbm__bricks-2colour.gif", {"/PTDJC", "/PSCS", "/PR300", "/PW2"}, "1ce18c68925a4830"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const fs::path source = fs::path(KALEIDON_CORPUS) / c.file;
        const std::string name = "PIC" + source.extension().string();
        CopyCorpusFile(source, fs::path(folder.path()) / name);
        const std::string printed = PrintFile(name, c.settings);
        EXPECT_FALSE(printed.empty());
        EXPECT_EQ(HashOf(printed), c.hash);
    }
}

// The benchmark's page: COLOR Scatter on a DeskJet 500C, 8 inches at 300 dpi, of the
// 1280 x 1024 photograph bench/compare prints. The picture is made by Pillow, so another
// version of it may make other pixels; then there is nothing to hold the page against.
TEST_F(PrintRunHashTest, TheBenchmarkPagePrintsAsBefore)
{
    const std::string script = std::string(KALEIDON_TEST_SUPPORT) + "/../../bench/print_bench_file.py";
    const std::string command = "/usr/bin/python3 '" + script + "' '" + folder.path() + "/PIC.GIF' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "python3-pil is not installed";
    if (HashOf(folder.Read("PIC.GIF")) != "a9e42899ed4bc41c")
        GTEST_SKIP() << "this Pillow makes another benchmark picture (" << HashOf(folder.Read("PIC.GIF"))
                      << ") than the one the hash was taken from";
    EXPECT_EQ(HashOf(PrintFile("PIC.GIF", {"/PTDJC", "/PSCS", "/PR300", "/PW8"})), "93cd5cdd9a7d3002");
    EXPECT_EQ(HashOf(PrintFile("PIC.GIF", {"/PTDJC", "/PSCQ", "/PR300", "/PW8", "/PC"})), "75f24d88f1d6e3b9");
}

}  // namespace
