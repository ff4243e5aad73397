// JPEG pictures in array cells are decoded by libjpeg at a reduced DCT scale (M/8) just
// large enough for what the cell samples. The scale chosen for a table of pages and
// pictures, and a whole 12 x 12 page in 1280 x 1024 checked against an independent
// working: djpeg decodes the picture at the same scale, the reference colour reduction
// (tests/support/colour_reference.py) reduces it, and a model written here from the cell
// rules samples it and dithers it into the standard palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "readers/jpeg_cell_scale.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

TEST(JpegCellScale, TheLargestReductionThatStillCoversTheCell)
{
    const struct {
        int width, height, screenX, screenY, n, eighths;
    } cases[] = {
        // 12 x 12 at 1280 x 1024: cells of 96.4 x 74.4; 160 x 120 covers them, 80 x 60 not.
        {640, 480, 1280, 1024, 12, 2},
        // 3 x 3 at 640 x 480: cells of 205.3 x 149.3; 320 x 200 needs 6/8 (240 x 150).
        {320, 200, 640, 480, 3, 6},
        // A picture no larger than its cell is decoded whole.
        {80, 60, 1280, 1024, 12, 8},
        // Only a little larger: 7/8 (88 x 67) would fall short of the cell.
        {100, 76, 1280, 1024, 12, 8},
        // A tall picture keeps its proportions: drawn 14 wide and 74 high, 2/8 (24 x 125) covers it.
        {96, 500, 1280, 1024, 12, 2},
        // A wide picture keeps its proportions: drawn 96.4 wide and 4.8 high, 1/8 is enough.
        {4000, 200, 1280, 1024, 12, 1},
        // 2 x 2 at 640 x 480: cells of 313.5 x 229; 1280 x 960 needs 2/8 (320 x 240).
        {1280, 960, 640, 480, 2, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " n " + std::to_string(c.n));
        EXPECT_EQ(JpegCellEighths(c.width, c.height, c.screenX, c.screenY, c.n), c.eighths);
    }
}

TEST(JpegCellScale, TheScaledPictureNeverDrawsSmallerThanTheFullOne)
{
    // Over many sizes: the cell draws as many columns and rows from the scaled picture as
    // from the full one (within the one pixel the rounding up of libjpeg's sizes can add),
    // and keeps the choice between filling the cell and keeping the proportions.
    for (int n : {2, 5, 9, 12})
        for (int width = 50; width <= 2000; width += 37)
            for (int height = 40; height <= 1600; height += 53) {
                int m = JpegCellEighths(width, height, 1280, 1024, n);
                int w = (width * m + 7) / 8, h = (height * m + 7) / 8;
                CellSampling full = ArrayCellSampling(width, height, 1280, 1024, n);
                CellSampling scaled = ArrayCellSampling(w, h, 1280, 1024, n);
                ASSERT_EQ(full.xStep == full.yStep, scaled.xStep == scaled.yStep) << width << "x" << height;
                int drawnFull = static_cast<int>(static_cast<float>(width) * (1.0f / full.xStep));
                int drawnScaled = static_cast<int>(static_cast<float>(w) * (1.0f / scaled.xStep));
                ASSERT_GE(drawnScaled + 1, drawnFull) << width << "x" << height << " n " << n;
                if (m < 8) {
                    // No source pixel is shown twice.
                    ASSERT_GE(scaled.xStep, 1.0f) << width << "x" << height << " n " << n;
                    ASSERT_GE(scaled.yStep, 1.0f) << width << "x" << height << " n " << n;
                }
            }
}

// The standard palette (6-bit): the 6 x 6 x 6 cube at 0, 12, 25, 37, 50, 63, then grays.
std::vector<std::array<int, 3>> StandardColours()
{
    std::vector<std::array<int, 3>> palette(256, {0, 0, 0});
    const int levels[6] = {0, 12, 25, 37, 50, 63};
    for (int r = 0; r < 6; ++r)
        for (int g = 0; g < 6; ++g)
            for (int b = 0; b < 6; ++b) palette[static_cast<size_t>(r * 36 + g * 6 + b)] = {levels[r], levels[g], levels[b]};
    for (int i = 0; i < 15; ++i) palette[static_cast<size_t>(216 + i)] = {4 * (i + 1), 4 * (i + 1), 4 * (i + 1)};
    palette[231] = {63, 63, 63};
    return palette;
}

// The cell of a picture of `indices` (width x height, `palette` 6-bit) on a 12 x 12 page of
// 1280 x 1024 with several pictures: rows and columns sampled at trunc(j x yStep) and
// trunc(c x xStep), then Floyd-Steinberg into the standard palette with the error rows kept
// from row to row. Returns the standard-palette indices, `columns` x `rows`.
std::vector<uint8_t> CellModel(const std::vector<uint8_t>& indices, const std::vector<uint8_t>& palette, int width,
                               int height, int& columns, int& rows)
{
    const int n = 12, screenX = 1280, screenY = 1024;
    float cellWidth = static_cast<float>((screenX - 2.0 - 11.0 * (n - 1)) / n);
    float cellHeight = static_cast<float>((screenY + 1 - 11.0 * n) / n);
    float xStep = static_cast<float>(width) / cellWidth, yStep = static_cast<float>(height) / cellHeight;
    if (xStep / yStep < 0.8f || xStep / yStep > 1.2f) xStep = yStep = std::max(xStep, yStep);
    columns = std::min((screenX - 9 * n + 8) / n, static_cast<int>(static_cast<float>(width) * (1.0f / xStep)));
    const int maxRows = (screenY - 1 - 9 * n) / n - 2;
    const auto standard = StandardColours();
    bool grey = true;
    for (int i = 0; i < 256; ++i)
        grey = grey && palette[static_cast<size_t>(3 * i)] == palette[static_cast<size_t>(3 * i + 1)] &&
               palette[static_cast<size_t>(3 * i)] == palette[static_cast<size_t>(3 * i + 2)];
    std::vector<int> error[3];
    for (auto& e : error) e.assign(1282, 0);
    std::vector<uint8_t> cell;
    float f = -yStep;
    int s = 0;
    rows = 0;
    for (int j = 0; s < height && j < maxRows; ++j) {
        f += yStep;
        std::vector<int> sampled;
        for (int c = 0;; ++c) {
            int x = static_cast<int>(static_cast<float>(c) * xStep);
            if (x >= width) break;
            sampled.push_back(indices[static_cast<size_t>(s * width + x)]);
        }
        const int shown = std::min<int>(columns, static_cast<int>(sampled.size()));
        int carry[3] = {0, 0, 0};
        for (int x = 0; x < shown; ++x) {
            int wanted[3];
            for (int k = 0; k < 3; ++k)
                wanted[k] = std::clamp(palette[static_cast<size_t>(3 * sampled[static_cast<size_t>(x)] + k)] + carry[k], 0, 63);
            int index;
            if (grey) {
                index = 216 + wanted[0] / 4;
            } else {
                int level[3];
                for (int k = 0; k < 3; ++k) level[k] = std::min(5, static_cast<int>(wanted[k] / 10.5));
                index = 36 * level[0] + 6 * level[1] + level[2];
            }
            for (int k = 0; k < 3; ++k) {
                std::vector<int>& row = error[k];
                int e = wanted[k] - standard[static_cast<size_t>(index)][static_cast<size_t>(k)];
                carry[k] = row[static_cast<size_t>(x + 1)] + 7 * e / 16;
                if (x != shown - 1) row[static_cast<size_t>(x + 1)] = e / 16;
                row[static_cast<size_t>(x)] = (x == 0 ? 0 : row[static_cast<size_t>(x)]) + 5 * e / 16;
                if (x > 0) row[static_cast<size_t>(x - 1)] += 3 * e / 16;
            }
            cell.push_back(static_cast<uint8_t>(index));
        }
        ++rows;
        s = static_cast<int>(f + yStep);
    }
    return cell;
}

TEST(JpegCell, ACellOfATwelveByTwelvePageIsThePictureDecodedAtItsDctScale)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    if (std::system("command -v djpeg >/dev/null 2>&1") != 0) GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    TempFolder folder;
    const std::string pictures = folder.path() + "/pics";
    std::filesystem::create_directories(pictures);

    // A photograph-like 640 x 480 picture (soft shapes, fine grain) twice: two pictures on
    // the page, so that cells are dithered into the standard palette.
    const std::string script =
        "import sys, random\n"
        "from PIL import Image, ImageDraw, ImageFilter\n"
        "rnd = random.Random(3)\n"
        "im = Image.new('RGB', (640, 480), (90, 120, 160))\n"
        "d = ImageDraw.Draw(im)\n"
        "for _ in range(60):\n"
        "    x, y, r = rnd.randrange(640), rnd.randrange(480), rnd.randrange(8, 120)\n"
        "    d.ellipse((x - r, y - r, x + r, y + r), fill=(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))\n"
        "im = im.filter(ImageFilter.GaussianBlur(4))\n"
        "grain = Image.frombytes('RGB', (640, 480), rnd.randbytes(640 * 480 * 3))\n"
        "im = Image.blend(im, grain, 0.08)\n"
        "for name in ('A.JPG', 'B.JPG'): im.save(sys.argv[1] + '/' + name, quality=85)\n";
    ASSERT_EQ(std::system(("/usr/bin/python3 -c \"" + script + "\" '" + pictures + "'").c_str()), 0);

    ProgramRun run = RunProgram(KALEIDON_BINARY, {"/AD12", "/AM107", "/AFOUT", "/AEGIF", "/AS", "*.JPG"}, {}, pictures);
    ASSERT_EQ(run.status, 0) << run.errorOutput;
    auto page = PillowDecode(pictures + "/OUT01.GIF", folder.path());
    ASSERT_TRUE(page);
    ASSERT_EQ(page->width, 1280);
    ASSERT_EQ(page->mode, "P");

    // The same picture at the scale the cell asks for, through djpeg.
    const int eighths = JpegCellEighths(640, 480, 1280, 1024, 12);
    ASSERT_EQ(eighths, 2);
    const std::string scaled = folder.path() + "/scaled.ppm";
    ASSERT_EQ(std::system(("djpeg -scale " + std::to_string(eighths) + "/8 -ppm -outfile '" + scaled + "' '" + pictures +
                           "/A.JPG'").c_str()),
              0);
    auto decoded = PillowDecode(scaled, folder.path());
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width, 160);
    ASSERT_EQ(decoded->height, 120);
    auto reduced = ReferenceReduce(decoded->rgb, 160, 120, 2, folder.path());   // Opt/Dith, the default
    ASSERT_TRUE(reduced);

    int columns = 0, rows = 0;
    std::vector<uint8_t> want = CellModel(reduced->indices, reduced->palette, 160, 120, columns, rows);
    ASSERT_EQ(columns, 96);
    ASSERT_EQ(rows, 74);
    // Cell 1 starts at column 1 of row 11; every pixel of it is the model's.
    int differing = 0;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            uint8_t got = page->indices[static_cast<size_t>((y + 11) * 1280 + x + 1)];
            if (got != want[static_cast<size_t>(y * columns + x)] && differing++ < 5)
                ADD_FAILURE() << "cell pixel " << x << "," << y << ": " << int(got) << " not "
                              << int(want[static_cast<size_t>(y * columns + x)]);
        }
    EXPECT_EQ(differing, 0);
}

}  // namespace
