// Pictures of the largest sizes through the whole program, run on the headless harness: a
// picture of 65535 rows is panned to its last rows with every pan key and the pan map,
// zoomed, cropped and scaled there, and the program still answers and leaves normally;
// other tall pictures (a BMP, the tallest GIF of the corpus); 1280 columns with as many rows
// as the extended memory holds; and pictures too large for it, which are refused with a
// message. The test makes its pictures itself and reads the snapshots back.
#include <png.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "readers/gif_builder.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

constexpr int kMostRows = 65535;

// What a picture holds: the palette index at column x of row y.
using Picture = std::function<uint8_t(int x, int y)>;

// Each row of the tall test pictures tells which row it is; no row is 0, the colour of a
// cleared screen.
uint8_t RowIndex(int, int y) { return static_cast<uint8_t>(1 + y % 251); }

// ---- The pictures ----

// One image covering the logical screen, with 256 distinct colours.
std::string Gif(int width, int height, const Picture& picture)
{
    GifImage image;
    image.width = width;
    image.height = height;
    image.pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] = picture(x, y);
    return GifBuilder(width, height, DistinctColours(256)).Image(image).Bytes();
}

// A logical screen of background 1 with an 8 x 8 square in three corners: 2 top left, 3
// bottom right, 4 bottom left. A small file however large the screen.
constexpr int kSquare = 8;

std::string CornersGif(int width, int height)
{
    GifBuilder gif(width, height, DistinctColours(256), 1);
    const struct {
        int left, top;
        uint8_t index;
    } squares[] = {{0, 0, 2}, {width - kSquare, height - kSquare, 3}, {0, height - kSquare, 4}};
    for (const auto& square : squares) {
        GifImage image;
        image.left = square.left;
        image.top = square.top;
        image.width = image.height = kSquare;
        image.pixels.assign(kSquare * kSquare, square.index);
        gif.Image(image);
    }
    return gif.Bytes();
}

Picture Corners(int width, int height)
{
    return [width, height](int x, int y) -> uint8_t {
        bool left = x < kSquare, right = x >= width - kSquare, top = y < kSquare, bottom = y >= height - kSquare;
        if (top && left) return 2;
        if (bottom && right) return 3;
        if (bottom && left) return 4;
        return 1;
    };
}

// An uncompressed 8-bit BMP, bottom line first. `rows` of its `height` are written: fewer
// make a file that ends early.
std::string Bmp(int width, int height, const Picture& picture, int rows)
{
    const int rowBytes = (width + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40 + 256 * 4;
    std::string out;
    auto put16 = [&](uint32_t v) {
        out.push_back(static_cast<char>(v & 0xFF));
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t dataBytes = static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height);
    out += "BM";
    put32(dataOffset + dataBytes);
    put32(0);
    put32(dataOffset);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(8);
    put32(0);
    put32(dataBytes);
    put32(2835);
    put32(2835);
    put32(256);
    put32(0);
    for (const Rgb& colour : DistinctColours(256)) {
        out.push_back(static_cast<char>(colour[2]));
        out.push_back(static_cast<char>(colour[1]));
        out.push_back(static_cast<char>(colour[0]));
        out.push_back(0);
    }
    for (int y = height - 1; y >= height - rows; --y)
        for (int x = 0; x < rowBytes; ++x) out.push_back(static_cast<char>(x < width ? picture(x, y) : 0));
    return out;
}

// ---- The snapshots ----

struct Snapshot {
    bool found = false;
    std::string mode;               // "text", or the mode number, e.g. "0x107"
    std::string text;               // text mode: the screen's 25 lines
    int width = 0, height = 0;
    std::vector<uint8_t> indices;   // graphics modes: width x height palette indices
    uint8_t At(int x, int y) const
    {
        return indices[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
    }
};

// libpng reports a failure by a long jump: the jumps land in functions of their own that
// hold nothing to unwind.
bool PngHeader(png_structp png, png_infop info, std::FILE* file, png_uint_32* width, png_uint_32* height, int* depth,
               int* colourType)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, width, height, depth, colourType, nullptr, nullptr, nullptr);
    return true;
}

bool PngRows(png_structp png, png_bytepp rows)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

// The palette indices of an 8-bit indexed PNG.
bool ReadIndices(const std::string& path, Snapshot& snap)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_uint_32 width = 0, height = 0;
    int depth = 0, colourType = 0;
    bool ok = png && info && PngHeader(png, info, file, &width, &height, &depth, &colourType) && depth == 8 &&
              colourType == PNG_COLOR_TYPE_PALETTE;
    if (ok) {
        snap.width = static_cast<int>(width);
        snap.height = static_cast<int>(height);
        snap.indices.assign(static_cast<size_t>(width) * height, 0);
        std::vector<png_bytep> rows(height);
        for (png_uint_32 y = 0; y < height; ++y) rows[y] = snap.indices.data() + static_cast<size_t>(y) * width;
        ok = PngRows(png, rows.data());
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

Snapshot ReadSnapshot(const TempFolder& folder, const std::string& name)
{
    Snapshot snap;
    const std::string json = folder.Read("snaps/" + name + ".json"), key = "\"mode\": \"";
    const size_t at = json.find(key), end = at == std::string::npos ? at : json.find('"', at + key.size());
    if (end == std::string::npos) return snap;
    snap.mode = json.substr(at + key.size(), end - at - key.size());
    if (snap.mode == "text")
        snap.text = folder.Read("snaps/" + name + ".txt");
    else if (!ReadIndices(folder.path() + "/snaps/" + name + ".png", snap))
        return snap;
    snap.found = true;
    return snap;
}

// ---- Running the program ----

// Steps of a script: the input (lines; the test waits for the program between them, so
// that a redraw's abort test does not take the next key), and what the screen shows after
// it, as a snapshot.
enum class Shown {
    View,           // the picture from the view's first row and byte
    BelowPrompt,    // the same under the save prompt, which covers the top rows
    Scaled,         // the whole picture in the whole screen, under the save prompt
};

struct Step {
    std::string input;
    int firstRow = 0, firstByte = 0;
    std::string mode = "0x107";
    Shown shown = Shown::View;
};

std::string Script(const std::vector<Step>& steps)
{
    std::string script = "sync\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        std::istringstream lines(steps[i].input);
        for (std::string line; std::getline(lines, line);) script += line + "\nsync\n";
        script += "snap step" + std::to_string(i) + "\n";
    }
    return script + "key Esc\n";
}

// The rows of a screen that differ from the picture's rows first..., from byte firstByte,
// counting from screen row `top` (at most the first few, with what they show).
std::string WrongRows(const Snapshot& snap, const Picture& picture, int width, int height, int firstRow,
                      int firstByte, int top)
{
    std::ostringstream wrong;
    int count = 0;
    const int rows = std::min(snap.height, height), columns = std::min(snap.width, width);
    for (int r = top; r < rows && count < 5; ++r)
        for (int x = 0; x < columns; ++x)
            if (snap.At(x, r) != picture(firstByte + x, firstRow + r)) {
                wrong << " (" << x << ", " << r << ") shows " << int(snap.At(x, r)) << " not "
                      << int(picture(firstByte + x, firstRow + r)) << ";";
                ++count;
                break;
            }
    return wrong.str();
}

// Scaled into the whole screen, screen row j shows picture row j x height / (screen
// height - 1), give or take the rounding of the step's sum, from column 1 on.
std::string WrongScaledRows(const Snapshot& snap, const Picture& picture, int height, int top)
{
    std::ostringstream wrong;
    const double step = static_cast<double>(height) / (snap.height - 1);
    for (int j = top; j < snap.height - 1; ++j) {
        const int middle = static_cast<int>(j * step);
        bool near = false;
        for (int s = std::max(0, middle - 3); s <= std::min(height - 1, middle + 3) && !near; ++s)
            near = snap.At(1, j) == picture(0, s);
        if (!near) {
            wrong << " row " << j << " shows " << int(snap.At(1, j)) << ", not a row near " << middle << ";";
            break;
        }
    }
    return wrong.str();
}

// Runs `file` with the steps' script and checks every snapshot and that the program left
// normally at the last Escape.
void ViewWithSteps(const TempFolder& folder, const std::string& file, const Picture& picture, int width, int height,
                   const std::vector<Step>& steps)
{
    std::filesystem::remove_all(folder.path() + "/snaps");
    std::filesystem::create_directories(folder.path() + "/snaps");
    std::map<std::string, std::string> variables{{"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
                                                 {"KALEIDON_SCRIPT", folder.Write("script.txt", Script(steps))}};
    ProgramRun run = RunProgram(KALEIDON_BINARY, {file}, variables, folder.path());
    EXPECT_EQ(run.status, 0) << run.errorOutput;
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE("step " + std::to_string(i) + ": " + step.input);
        Snapshot snap = ReadSnapshot(folder, "step" + std::to_string(i));
        ASSERT_TRUE(snap.found) << "the program did not get this far";
        ASSERT_EQ(snap.mode, step.mode);
        switch (step.shown) {
        case Shown::View:
        case Shown::BelowPrompt: {
            int top = step.shown == Shown::View ? 0 : 11;
            EXPECT_EQ(WrongRows(snap, picture, width, height, step.firstRow, step.firstByte, top), "");
            break;
        }
        case Shown::Scaled: EXPECT_EQ(WrongScaledRows(snap, picture, height, 11), ""); break;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(folder.path() + "/snaps/exhausted.png")) << "the program waited on";
}

// ---- The tests ----

TEST(TallPictureProgram, TheTallestPictureIsPannedZoomedCroppedAndScaledAtItsLastRows)
{
    // No mode is that high: the largest, 107h, shows 1024 rows, the last view from 64511.
    // A quarter is 256 rows, a thirty-second 32.
    TempFolder folder;
    folder.Write("TALL.GIF", Gif(16, kMostRows, RowIndex));
    const int last = kMostRows - 1024;
    const std::vector<Step> steps = {
        {"key End", last},
        {"key Down\nkey PgDn\nkey 3", last},   // at the edge: only bumps
        {"key 5", 32767 - 512},
        {"key PgDn\nkey PgDn\nkey PgDn", 32767 - 512 + 768},
        {"key Down\nkey 3\nkey Up", 33023 + 32},
        {"key +", 33055 + 128, 0, "0x105"},                 // 1024 x 768, the middle kept
        {"key End", kMostRows - 768, 0, "0x105"},
        {"key -", last},                                     // held at the last view
        // The pan map, 1638 rows high at 1/40 (mostly below the screen), dragged with the
        // pointer at (0, 8 x row of the map).
        {"press left\nmouse 0 8000\nwait 5\nrelease", 40000},
        {"press left\nmouse 0 13106\nwait 5\nrelease", last},
        // Crop the whole screen. The crop key shows the pan map first, whose pointer read
        // lets a barrier pass: the Enter waits for the next read, the crop box's.
        {"key c\nwait 1\nkey Enter", last, 0, "0x107", Shown::BelowPrompt},
        {"key Enter", last},
        {"key s\nkey Enter", 0, 0, "0x107", Shown::Scaled},          // scale into the whole screen
        {"key Esc\nkey End", last},
        {"key Home", 0},
    };
    ViewWithSteps(folder, "TALL.GIF", RowIndex, 16, kMostRows, steps);
}

TEST(TallPictureProgram, OtherTallPicturesReachTheirLastRows)
{
    struct Case {
        std::string name;
        std::function<bool(const TempFolder&, Picture&, int&, int&)> make;   // false: skip
    };
    const Case cases[] = {
        {"TALL.BMP",
         [](const TempFolder& folder, Picture& picture, int& width, int& height) {
             width = 4;
             height = 40000;
             picture = RowIndex;
             folder.Write("TALL.BMP", Bmp(width, height, picture, height));
             return true;
         }},
        {"MAXH.GIF",
         [](const TempFolder& folder, Picture& picture, int& width, int& height) {
             const std::string path = std::string(KALEIDON_CORPUS) + "/gif/pygif__max-height.gif";
             if (!std::filesystem::exists(path) || !PillowAvailable()) return false;
             std::optional<PillowImage> pillow = PillowDecode(path, folder.path());
             if (!pillow || pillow->indices.empty()) return false;
             std::filesystem::copy_file(path, folder.path() + "/MAXH.GIF");
             width = pillow->width;
             height = pillow->height;
             auto indices = std::make_shared<std::vector<uint8_t>>(std::move(pillow->indices));
             picture = [indices, width](int x, int y) {
                 return (*indices)[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
             };
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        Picture picture;
        int width = 0, height = 0;
        if (!c.make(folder, picture, width, height)) {
            std::printf("%s: skipped, no corpus or Pillow\n", c.name.c_str());
            continue;
        }
        const int last = height - 1024;
        ViewWithSteps(folder, c.name, picture, width, height,
                      {{"key End", last}, {"key PgUp", last - 256}, {"key Up", last - 256 - 32}, {"key Home", 0}});
    }
}

TEST(TallPictureProgram, TheWidestPictureWithThousandsOfRowsPansToItsLastCorner)
{
    // 1280 x 50000 takes 62501 of the 65535 KB of extended memory.
    TempFolder folder;
    const int rows = 50000;
    folder.Write("WIDE.GIF", CornersGif(1280, rows));
    const std::vector<Step> steps = {
        {"key End", rows - 1024},
        {"key Ctrl-Right\nkey Right", rows - 1024},     // as wide as the screen: only bumps
        {"key +", rows - 1024 + 128, 128, "0x105"},     // 1024 x 768, the middle kept
        {"key End", rows - 768, 256, "0x105"},
        {"key Home", 0, 0, "0x105"},
    };
    ViewWithSteps(folder, "WIDE.GIF", Corners(1280, rows), 1280, rows, steps);
}

TEST(TallPictureProgram, PicturesTooLargeForExtendedMemoryAreShownAtHalfTheirSize)
{
    // 1280 x 65535 bytes are 81920 KB, more than the driver can give in one block: every
    // second pixel of every second row is kept, 640 x 32768.
    const struct {
        const char* name;
        std::string bytes;
        uint8_t topLeft;   // the stored pixel (0, 0)
    } files[] = {
        {"HUGE.GIF", CornersGif(1280, kMostRows), 2},
        {"HUGE.BMP", Bmp(1280, kMostRows, RowIndex, 0), 0},   // the header promises, the file holds no row
    };
    for (const auto& file : files) {
        SCOPED_TRACE(file.name);
        TempFolder folder;
        folder.Write(file.name, file.bytes);
        std::filesystem::create_directories(folder.path() + "/snaps");
        std::map<std::string, std::string> variables{
            {"KALEIDON_SNAPSHOTS", folder.path() + "/snaps"},
            {"KALEIDON_SCRIPT", folder.Write("script.txt", "snap shown\nkey Esc\n")}};
        ProgramRun run = RunProgram(KALEIDON_BINARY, {file.name}, variables, folder.path());
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        EXPECT_EQ(run.errorOutput, "");
        Snapshot snap = ReadSnapshot(folder, "shown");
        ASSERT_TRUE(snap.found);
        ASSERT_NE(snap.mode, "text") << snap.text;
        EXPECT_EQ(snap.At(0, 0), file.topLeft);
        // The 8 x 8 square of the top left corner is 4 x 4 samples.
        if (file.topLeft == 2) {
            EXPECT_EQ(snap.At(3, 3), 2);
            EXPECT_EQ(snap.At(4, 4), 1);
        }
    }
}

}  // namespace
