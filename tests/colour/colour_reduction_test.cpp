// The colour reduction's arithmetic: the palette choice, the three mappings and the JPEG
// palette file, checked on the cases where a slip shows, and against a second working of
// the same arithmetic (tests/support/colour_reference.py) on whole pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <vector>

#include "core/process_state.h"
#include "colour/colour_reduction.h"
#include "display/display_modes.h"
#include "platform/dos.h"
#include "readers/reader_frame.h"
#include "support/colour_reference.h"
#include "support/photo_like.h"
#include "support/run_program.h"
#include "ui/ui_test_support.h"

namespace {

// The functions under test share global state: the histogram, CellMap, the standard palette and
// ImageStatus. Each test therefore starts from an empty histogram and a picture still going on.
class ColourReductionTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        BuildStandardPalette(StandardPalette);
        ImageStatus = kStatusGoingOn;
        ClearColourHistogram();
    }

    // The program's reduction of a picture, rows in the order given.
    struct Reduced {
        // For the two methods with a chosen palette, ok is false when no palette could be made;
        // the indices are then only zeros.
        ScreenPalette palette;
        std::vector<uint8_t> indices;
        bool ok = true;
    };
    // Runs the steps in the order they depend on: count the whole picture, choose the palette,
    // which also sets CellMap, then map pixel by pixel. rgb holds three bytes per pixel.
    Reduced Reduce(const std::vector<uint8_t>& rgb, int width, int height, int method)
    {
        Reduced out;
        out.indices.resize(static_cast<size_t>(width) * height);
        if (method == kPaletteStandard) {
            // The standard palette is fixed, so nothing is counted. MapStandard takes components
            // of 0 to 63, hence the shift by two.
            for (size_t i = 0; i < out.indices.size(); ++i)
                out.indices[i] = MapStandard(rgb[3 * i] >> 2, rgb[3 * i + 1] >> 2, rgb[3 * i + 2] >> 2);
            out.palette = StandardPalette;
            return out;
        }
        // Counts left from an earlier picture would take part in the palette choice.
        ClearColourHistogram();
        for (size_t i = 0; i < out.indices.size(); ++i) CountPixel(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]);
        out.ok = PaletteChoice(out.palette, ColourCountPlace{});
        if (!out.ok) return out;
        // Dithering carries errors from pixel to pixel; those of an earlier picture must not run
        // into this one. For the same reason the pixels are taken row by row from the left.
        ResetErrorDiffusion();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t i = static_cast<size_t>(y) * width + x;
                out.indices[i] = method == kPaletteOptimize
                                     ? MapOptimised(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2])
                                     : ErrorDiffusion(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], x, out.palette);
            }
        return out;
    }
};

std::vector<uint8_t> Uniform(int pixels, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(pixels) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) {
        rgb[i] = r;
        rgb[i + 1] = g;
        rgb[i + 2] = b;
    }
    return rgb;
}

// The fill of the cells without an entry, worked out the plain way: every chosen cell
// looked at for every empty cell, the nearest by the largest component difference, a tie
// going to the larger cell number.
std::vector<int16_t> FillByLooking(const std::vector<int16_t>& map, const std::vector<uint16_t>& chosen)
{
    // The result is a copy, so the fill reads only the entries given at the start. Zero in the map
    // means no entry yet.
    std::vector<int16_t> out = map;
    for (int cell = 0; cell < kColourCells; ++cell) {
        if (map[cell] != 0) continue;
        // Components run from 0 to 15, so 16 is larger than any real distance and the first
        // candidate is taken.
        int best = -1, bestDistance = 16;
        for (uint16_t candidate : chosen) {
            // A cell number holds red, green and blue in four bits each. For cell 0x800 both 0x700
            // and 0x900 are 1 away, and the larger one, 0x900, wins.
            int d = std::max({std::abs((cell >> 8) - (candidate >> 8)), std::abs((cell >> 4 & 15) - (candidate >> 4 & 15)),
                              std::abs((cell & 15) - (candidate & 15))});
            if (d < bestDistance || (d == bestDistance && candidate > best)) {
                best = candidate;
                bestDistance = d;
            }
        }
        // With no chosen cells best stays -1 and the cell stays 0.
        if (best >= 0) out[cell] = map[best];
    }
    return out;
}

TEST_F(ColourReductionTest, EmptyCellsTakeTheEntryOfTheNearestChosenCell)
{
    // One chosen cell, corners, a dense cluster, ties on every axis, and random sets of up
    // to 255 cells.
    std::mt19937 random(17);
    // The last set is empty: the fill must then leave the map as it is.
    std::vector<std::vector<uint16_t>> sets = {
        {0x000}, {0xFFF}, {0x000, 0xFFF}, {0x888}, {0x700, 0x900}, {0x070, 0x090, 0x007, 0x009},
        {0x123, 0x124, 0x133, 0x223, 0xEEE}, {}};
    // 255 is the most there can be, as entries run from 1 to 255.
    for (int size : {2, 7, 40, 255}) {
        std::vector<uint16_t> set;
        while (static_cast<int>(set.size()) < size) {
            uint16_t cell = static_cast<uint16_t>(random() % kColourCells);
            // A repeated cell is drawn again, so that each entry number belongs to one cell.
            if (std::find(set.begin(), set.end(), cell) == set.end()) set.push_back(cell);
        }
        sets.push_back(set);
    }
    for (const std::vector<uint16_t>& chosen : sets) {
        SCOPED_TRACE(chosen.size());
        std::vector<int16_t> map(kColourCells, 0);
        // Numbering starts at 1 because 0 marks an empty cell.
        for (size_t i = 0; i < chosen.size(); ++i) map[chosen[i]] = static_cast<int16_t>(i + 1);
        std::copy(map.begin(), map.end(), CellMap);
        FillUnmappedCells(chosen.data(), static_cast<int>(chosen.size()));
        EXPECT_EQ(std::vector<int16_t>(CellMap, CellMap + kColourCells), FillByLooking(map, chosen));
    }
}

// Four bits of each component are kept: 200, 100 and 50 give 12, 6 and 3. The palette holds them
// times four, on the scale of 0 to 63.
TEST_F(ColourReductionTest, OneColourBecomesEntryOneForEveryCell)
{
    for (int i = 0; i < 100; ++i) CountPixel(200, 100, 50);
    ScreenPalette palette;
    ASSERT_TRUE(PaletteChoice(palette, ColourCountPlace{}));
    EXPECT_EQ(palette.rgb[1][0], 12 * 4);
    EXPECT_EQ(palette.rgb[1][1], 6 * 4);
    EXPECT_EQ(palette.rgb[1][2], 3 * 4);
    for (int cell = 0; cell < kColourCells; ++cell) ASSERT_EQ(CellMap[cell], 1) << cell;
    // The three values joined by OR are 0 only if each of them is, so the unused entries must be
    // black.
    for (int e = 2; e < 256; ++e) ASSERT_EQ(palette.rgb[e][0] | palette.rgb[e][1] | palette.rgb[e][2], 0);
}

// As many colours as there are entries: none may be merged or left out, and each must keep its
// exact value.
TEST_F(ColourReductionTest, TwoHundredFiftyFiveEqualCellsGetAnEntryEach)
{
    // Cells 7, 23, 39 ... spread over the cube, ten pixels each.
    std::vector<int> cells;
    for (int i = 0; i < 255; ++i) cells.push_back(i * 16 + 7);
    // Writes the counts straight into the histogram. Cell i * 16 + 7 has red i / 16, green i % 16
    // and blue 7; the last is 4071, still below 4096.
    for (int cell : cells) ColourHistogram[cell] = 10;
    ScreenPalette palette;
    ASSERT_TRUE(PaletteChoice(palette, ColourCountPlace{}));
    std::vector<bool> seen(256, false);
    for (int cell : cells) {
        int entry = CellMap[cell];
        // The entry is used as an index below, so a wrong one has to stop the test first.
        ASSERT_GE(entry, 1);
        ASSERT_LE(entry, 255);
        EXPECT_FALSE(seen[entry]) << "entry " << entry << " given twice";
        seen[entry] = true;
        EXPECT_EQ(palette.rgb[entry][0], (cell >> 8) * 4);
        EXPECT_EQ(palette.rgb[entry][1], (cell >> 4 & 15) * 4);
        EXPECT_EQ(palette.rgb[entry][2], (cell & 15) * 4);
    }
}

TEST_F(ColourReductionTest, EmptyHistogramIsRefused)
{
    ScreenPalette palette;
    bool seen = false;
    // The box is gone once PaletteChoice returns, so the screen is searched while it runs and a
    // find is remembered.
    User().observer = [&] {
        for (int row = 9; row <= 13; ++row) seen = seen || ScreenText(row, 1, 80).find("Colors = 0") != std::string::npos;
    };
    // Queued beforehand, as the message box waits for a key inside the call.
    User().Key(KeyCode::escape);
    EXPECT_FALSE(PaletteChoice(palette, ColourCountPlace{}));
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_TRUE(seen) << "the message box";
}

// 255 gives 15 in each component and so cell 0xFFF, 4095. Its palette colour is 15 * 4 = 60 and
// not the full 63.
TEST_F(ColourReductionTest, WhiteFallsIntoTheLastCellAndItsCorner)
{
    Reduced r = Reduce(Uniform(4, 255, 255, 255), 2, 2, kPaletteOptimize);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.indices[0], 1);
    EXPECT_EQ(CellMap[4095], 1);
    EXPECT_EQ(r.palette.rgb[1][0], 60);
    EXPECT_EQ(r.palette.rgb[1][1], 60);
    EXPECT_EQ(r.palette.rgb[1][2], 60);
}

TEST_F(ColourReductionTest, StandardMapping)
{
    struct Case {
        uint8_t r, g, b, entry;
    };
    // Equal components go to the greys from 216 on, at 216 + v / 4: 32 gives 224. The others go to
    // red * 36 + green * 6 + blue with levels 0 to 5; 10 and 11, like 20 and 21, fall on either
    // side of a step.
    const Case cases[] = {
        {0, 0, 0, 216},     {63, 63, 63, 231}, {32, 32, 32, 224}, {63, 0, 0, 180},
        {0, 63, 0, 30},     {0, 0, 63, 5},     {10, 11, 21, 0 * 36 + 1 * 6 + 2},
        {62, 21, 20, 5 * 36 + 2 * 6 + 1},
    };
    for (const Case& c : cases) EXPECT_EQ(MapStandard(c.r, c.g, c.b), c.entry) << int(c.r) << "," << int(c.g) << "," << int(c.b);
}

TEST_F(ColourReductionTest, DitheringACellCornerLeavesNoPattern)
{
    // The low four bits of these components are zero, so the palette colour is exactly the
    // pixel's: 0x40 is level 4, stored as 16, which is 64 again on the full scale. No error arises
    // to be carried on.
    Reduced r = Reduce(Uniform(16 * 8, 0x40, 0x80, 0xC0), 16, 8, kPaletteOptDith);
    ASSERT_TRUE(r.ok);
    for (uint8_t index : r.indices) ASSERT_EQ(index, 1);
}

// Pictures where the arithmetic has room to go wrong: smooth gradients with noise (many
// cells, the dithering's carries), and a handful of colours far apart (cells filled from
// distant entries, ties between equally near ones).
std::vector<uint8_t> Gradient(int width, int height, unsigned seed)
{
    // A fixed seed gives the same picture on every run.
    std::mt19937 random(seed);
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Noise from -10 to 10. Green takes it with the opposite sign, which spreads the
            // colours over more cells than a common shift would.
            int noise = static_cast<int>(random() % 21) - 10;
            // Without the limits a sum below 0 or above 255 would wrap to the other end of the
            // range.
            auto clamp = [](int v) { return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); };
            rgb.push_back(clamp(x * 255 / width + noise));
            rgb.push_back(clamp(y * 255 / height - noise));
            rgb.push_back(clamp((x + y) * 128 / (width + height) + 60 + noise));
        }
    return rgb;
}

std::vector<uint8_t> FewColours(int width, int height)
{
    const uint8_t colours[][3] = {{255, 0, 0}, {0, 0, 255}, {0, 255, 0}, {128, 128, 128}, {250, 250, 10}};
    std::vector<uint8_t> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Blocks of 7 by 5 pixels, broken up by the product term, so that strongly different
            // colours meet often.
            const uint8_t* c = colours[(x / 7 + y / 5 + (x * y) % 3) % 5];
            for (int k = 0; k < 3; ++k) rgb.push_back(c[k]);
        }
    return rgb;
}

TEST_F(ColourReductionTest, WholePicturesMatchTheSecondWorking)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 is needed for the reference";
    TempFolder scratch;
    struct Picture {
        const char* name;
        std::vector<uint8_t> rgb;
        int width, height;
    };
    const Picture pictures[] = {
        {"gradient", Gradient(96, 64, 1), 96, 64},
        {"few colours", FewColours(40, 30), 40, 30},
        // Many cells of very different counts, the diffusion's carries across soft edges.
        {"photograph-like", PhotoLike(96, 72, 5), 96, 72},
    };
    for (const Picture& p : pictures)
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE(std::string(p.name) + " method " + std::to_string(method));
            Reduced ours = Reduce(p.rgb, p.width, p.height, method);
            auto theirs = ReferenceReduce(p.rgb, p.width, p.height, method, scratch.path());
            ASSERT_TRUE(theirs.has_value());
            ASSERT_TRUE(ours.ok);
            int differing = 0;
            for (size_t i = 0; i < ours.indices.size(); ++i) differing += ours.indices[i] != theirs->indices[i];
            EXPECT_EQ(differing, 0);
            for (int e = 0; e < (method == kPaletteStandard ? 232 : 256); ++e)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(ours.palette.rgb[e][c], theirs->palette[static_cast<size_t>(e) * 3 + c]) << "entry " << e;
        }
}

// The line-at-a-time diffusion against the pixel-at-a-time one: the same entries, and the
// same errors carried from each line into the next. Widths of one and two pixels (the
// line's first pixel is also its last), odd ones, the widest line and one wider (cut to
// the widest); a palette chosen from a few colours diffusing a gradient, so that the errors
// are large, of both signs, and the adjusted values run past 0 and 255.
TEST_F(ColourReductionTest, LinesDiffuseAsPixelsDo)
{
    for (int width : {1, 2, 3, 17, kMaxDiffusionWidth, kMaxDiffusionWidth + 20}) {
        SCOPED_TRACE(width);
        const int height = 6;
        ClearColourHistogram();
        const std::vector<uint8_t> few = FewColours(40, 30);
        for (size_t i = 0; i < few.size(); i += 3) CountPixel(few[i], few[i + 1], few[i + 2]);
        ScreenPalette palette{};
        ASSERT_TRUE(PaletteChoice(palette, ColourCountPlace{}));
        const std::vector<uint8_t> rgb = Gradient(width, height, 5);
        const int shown = std::min(width, kMaxDiffusionWidth);

        std::vector<uint8_t> byPixel(static_cast<size_t>(shown) * height);
        ResetErrorDiffusion();
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < shown; ++x) {
                const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                byPixel[static_cast<size_t>(y) * shown + x] = ErrorDiffusion(p[0], p[1], p[2], x, palette);
            }
        std::vector<uint8_t> byLine(byPixel.size());
        StartLineDiffusion(palette);
        for (int y = 0; y < height; ++y)
            ErrorDiffusionLine(&rgb[static_cast<size_t>(y) * width * 3], width, &byLine[static_cast<size_t>(y) * shown]);
        EXPECT_EQ(byLine, byPixel);
    }
}

TEST_F(ColourReductionTest, JpegPaletteFileRoundTrip)
{
    TempFolder folder;
    MutableConfig().drives = {DriveMapping{'C', folder.path()}};
    DosReset("");
    // The palette file goes into TempDir, here the root of C:, which is the scratch folder on the
    // host.
    std::snprintf(TempDir, sizeof TempDir, "C:\\");
    ScreenPalette written;
    // The values stay within 0 to 63, and the 7 per component makes swapped components show.
    for (int e = 0; e < 256; ++e)
        for (int c = 0; c < 3; ++c) written.rgb[e][c] = static_cast<uint8_t>((e + c * 7) & 63);
    ScreenPalette read;
    EXPECT_FALSE(LoadJpegPaletteFile(read)) << "no file yet";
    ASSERT_TRUE(SaveJpegPaletteFile(written));
    // 256 entries of three bytes, with nothing before or after them.
    EXPECT_EQ(std::filesystem::file_size(folder.path() + "/KLJPGCOL.TMP"), 768u);
    ASSERT_TRUE(LoadJpegPaletteFile(read));
    EXPECT_EQ(std::memcmp(read.rgb, written.rgb, sizeof read.rgb), 0);
    DeleteJpegPaletteFile();
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/KLJPGCOL.TMP"));
}

}  // namespace
