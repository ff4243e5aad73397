#include "platform/headless/snapshot.h"

#include <png.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "platform/video_state.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

// A PNG as libpng reads it, without any transformation.
struct PngFile {
    png_uint_32 width = 0, height = 0;
    int bitDepth = 0, colourType = 0;
    std::vector<png_color> palette;
    std::vector<uint8_t> pixels;   // rows of rowBytes, as stored
    size_t rowBytes = 0;
};

bool ReadPngHeader(std::FILE* file, png_structp png, png_infop info, PngFile& out)
{
    if (setjmp(png_jmpbuf(png))) return false;
    png_init_io(png, file);
    png_read_info(png, info);
    png_get_IHDR(png, info, &out.width, &out.height, &out.bitDepth, &out.colourType, nullptr,
                 nullptr, nullptr);
    out.rowBytes = png_get_rowbytes(png, info);
    return true;
}

bool ReadPngRows(png_structp png, png_infop info, png_bytep pixels, size_t rowBytes, png_uint_32 height,
                 png_colorp* palette, int* paletteCount)
{
    if (setjmp(png_jmpbuf(png))) return false;
    for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, pixels + y * rowBytes, nullptr);
    png_read_end(png, nullptr);
    *paletteCount = 0;
    if (png_get_valid(png, info, PNG_INFO_PLTE)) png_get_PLTE(png, info, palette, paletteCount);
    return true;
}

bool ReadPng(const fs::path& path, PngFile& out)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    bool ok = ReadPngHeader(file, png, info, out) && out.height < 5000 && out.rowBytes < 100000;
    if (ok) {
        out.pixels.resize(out.rowBytes * out.height);
        png_colorp palette = nullptr;
        int count = 0;
        ok = ReadPngRows(png, info, out.pixels.data(), out.rowBytes, out.height, &palette, &count);
        if (ok && palette) out.palette.assign(palette, palette + count);
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return ok;
}

std::string Contents(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The JSON with all blanks and line ends taken out, so checks do not depend on layout.
std::string CompactJson(const fs::path& path)
{
    std::string compact;
    for (char c : Contents(path))
        if (c != ' ' && c != '\n' && c != '\t' && c != '\r') compact += c;
    return compact;
}

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = CurrentVideoState();
        // Not made yet: the snapshot writer makes the folder it is given.
        folder = fs::path(scratch.path()) / "snaps";
        ClockStart(true);
    }
    void TearDown() override { MutableVideoState() = saved; }

    bool Snap(const std::string& name)
    {
        std::string error;
        bool written = WriteSnapshot(folder.string(), name, error);
        EXPECT_TRUE(written) << error;
        return written;
    }

    static void SetDac(VideoState& state, int index, uint8_t r, uint8_t g, uint8_t b)
    {
        state.dac[index * 3] = r;
        state.dac[index * 3 + 1] = g;
        state.dac[index * 3 + 2] = b;
    }

    static VideoState& Graphics(ScreenKind kind, uint16_t mode, int width, int height, int bytesPerLine)
    {
        VideoState& state = MutableVideoState();
        state.kind = kind;
        state.mode = mode;
        state.vesaMode = mode >= 0x100;
        state.width = width;
        state.height = height;
        state.bytesPerLine = bytesPerLine;
        for (int i = 0; i < 256; ++i)
            SetDac(state, i, static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i * 5) % 64),
                   static_cast<uint8_t>(63 - i / 4));
        return state;
    }

    VideoState saved;
    TempFolder scratch;
    fs::path folder;
};

TEST_F(SnapshotTest, TextScreenGivesLinesAttributesCursorAndAnRgbPicture)
{
    VideoState& state = MutableVideoState();
    state.kind = ScreenKind::text;
    state.mode = 0x03;
    state.vesaMode = false;
    for (size_t i = 0; i < state.textMemory.size(); i += 2) {
        state.textMemory[i] = ' ';
        state.textMemory[i + 1] = 0x07;
    }
    // A box corner and edge on row 0 in white on blue, a title on row 1.
    const uint8_t box[] = {0xDA, 0xC4, 0xC4, 0xBF};
    for (int i = 0; i < 4; ++i) {
        state.textMemory[i * 2] = box[i];
        state.textMemory[i * 2 + 1] = 0x1F;
    }
    const std::string title = "PICTURE.GIF";
    for (size_t i = 0; i < title.size(); ++i) {
        state.textMemory[(80 + 10 + i) * 2] = static_cast<uint8_t>(title[i]);
        state.textMemory[(80 + 10 + i) * 2 + 1] = 0xCE;
    }
    state.cursorColumn = 5;
    state.cursorRow = 3;
    state.cursorVisible = true;
    ClockIdle(1234);
    uint32_t beepsBefore = BeepCount();
    Sound(880);
    NoSound();

    ASSERT_TRUE(Snap("list"));

    std::string text = Contents(folder / "list.txt");
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(lines[0], "┌──┐" + std::string(76, ' '));
    EXPECT_EQ(lines[1], std::string(10, ' ') + title + std::string(59, ' '));
    EXPECT_EQ(lines[24], std::string(80, ' '));

    std::string json = CompactJson(folder / "list.json");
    std::string row0 = "1f1f1f1f";
    for (int i = 4; i < 80; ++i) row0 += "07";
    std::string row1;
    for (int i = 0; i < 80; ++i) row1 += (i >= 10 && i < 21) ? "ce" : "07";
    std::string blank;
    for (int i = 0; i < 80; ++i) blank += "07";
    std::string attrs = "\"attrs\":[\"" + row0 + "\",\"" + row1 + "\"";
    for (int row = 2; row < 25; ++row) attrs += ",\"" + blank + "\"";
    attrs += "]";
    EXPECT_NE(json.find("\"mode\":\"text\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"width\":640"), std::string::npos);
    EXPECT_NE(json.find("\"height\":400"), std::string::npos);
    EXPECT_NE(json.find("\"cursor\":[5,3]"), std::string::npos);
    EXPECT_NE(json.find(attrs), std::string::npos) << json;
    EXPECT_NE(json.find("\"beeps\":" + std::to_string(beepsBefore + 1)), std::string::npos);
    EXPECT_NE(json.find("\"clock_ms\":1234"), std::string::npos);
    EXPECT_EQ(json.find("palette"), std::string::npos);
    EXPECT_EQ(json.front(), '{');
    EXPECT_EQ(json.back(), '}');

    PngFile png;
    ASSERT_TRUE(ReadPng(folder / "list.png", png));
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 400u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
}

TEST_F(SnapshotTest, IndexedPictureKeepsIndicesAndTheDacAsPalette)
{
    VideoState& state = Graphics(ScreenKind::indexed, 0x101, 640, 480, 640);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) state.memory[y * 640 + x] = static_cast<uint8_t>(x * 3 + y);

    ASSERT_TRUE(Snap("view"));
    PngFile png;
    ASSERT_TRUE(ReadPng(folder / "view.png", png));
    EXPECT_EQ(png.width, 640u);
    EXPECT_EQ(png.height, 480u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(png.palette[i].red, (i % 64) * 255 / 63) << i;
        EXPECT_EQ(png.palette[i].green, ((i * 5) % 64) * 255 / 63) << i;
        EXPECT_EQ(png.palette[i].blue, (63 - i / 4) * 255 / 63) << i;
    }
    ASSERT_EQ(png.rowBytes, 640u);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            ASSERT_EQ(png.pixels[y * 640 + x], static_cast<uint8_t>(x * 3 + y)) << x << "," << y;

    EXPECT_FALSE(fs::exists(folder / "view.txt"));
    std::string json = CompactJson(folder / "view.json");
    EXPECT_NE(json.find("\"mode\":\"0x101\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"width\":640,\"height\":480"), std::string::npos) << json;
    std::string palette = "\"palette\":[";
    for (int i = 0; i < 256; ++i) {
        if (i) palette += ",";
        palette += "[" + std::to_string(i % 64) + "," + std::to_string((i * 5) % 64) + "," +
                   std::to_string(63 - i / 4) + "]";
    }
    palette += "]";
    EXPECT_NE(json.find(palette), std::string::npos) << json;
    EXPECT_EQ(json.find("attrs"), std::string::npos);
    EXPECT_EQ(json.find("cursor"), std::string::npos);
}

TEST_F(SnapshotTest, TwoColourPictureHasTwoPaletteEntriesAtBitDepthEight)
{
    VideoState& state = Graphics(ScreenKind::mono, 0x6A, 800, 600, 100);
    std::fill(state.memory.begin(), state.memory.begin() + 100 * 600, 0);
    state.memory[0] = 0xA0;            // pixels 0 and 2 of row 0
    state.memory[599 * 100 + 99] = 0x01;   // the last pixel
    state.paletteRegisters[0] = 0x00;
    state.paletteRegisters[1] = 0x3F;
    SetDac(state, 0x00, 0, 0, 0);
    SetDac(state, 0x3F, 63, 63, 63);

    ASSERT_TRUE(Snap("mono"));
    PngFile png;
    ASSERT_TRUE(ReadPng(folder / "mono.png", png));
    EXPECT_EQ(png.width, 800u);
    EXPECT_EQ(png.height, 600u);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    ASSERT_EQ(png.palette.size(), 2u);
    EXPECT_EQ(png.palette[0].red + png.palette[0].green + png.palette[0].blue, 0);
    EXPECT_EQ(png.palette[1].red & png.palette[1].green & png.palette[1].blue, 255);
    ASSERT_EQ(png.pixels.size(), 800u * 600u);
    EXPECT_EQ(png.pixels[0], 1);
    EXPECT_EQ(png.pixels[1], 0);
    EXPECT_EQ(png.pixels[2], 1);
    EXPECT_EQ(png.pixels[800 * 600 - 1], 1);
    size_t lit = 0;
    for (uint8_t p : png.pixels) lit += p;
    EXPECT_EQ(lit, 3u);
    EXPECT_NE(CompactJson(folder / "mono.json").find("\"mode\":\"0x6a\""), std::string::npos);
}

TEST_F(SnapshotTest, RewritingANameReplacesItsFilesAndLeavesNoTemporaries)
{
    VideoState& state = Graphics(ScreenKind::indexed, 0x13, 320, 200, 320);
    std::fill(state.memory.begin(), state.memory.begin() + 320 * 200, 1);
    ASSERT_TRUE(Snap("same"));
    std::fill(state.memory.begin(), state.memory.begin() + 320 * 200, 2);
    ASSERT_TRUE(Snap("same"));

    PngFile png;
    ASSERT_TRUE(ReadPng(folder / "same.png", png));
    EXPECT_EQ(png.pixels[12345], 2);
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"same.json", "same.png"}));
}

TEST_F(SnapshotTest, UnwritableFolderFailsWithAMessage)
{
    fs::create_directories(folder);
    std::ofstream(folder / "plain-file") << "x";
    std::string error;
    EXPECT_FALSE(WriteSnapshot((folder / "plain-file").string(), "shot", error));
    EXPECT_NE(error.find("plain-file"), std::string::npos) << error;

    // A name that is already a folder cannot be replaced by the picture.
    fs::create_directories(folder / "taken.png");
    error.clear();
    EXPECT_FALSE(WriteSnapshot(folder.string(), "taken", error));
    EXPECT_NE(error.find("taken.png"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(folder / ".taken.png.tmp"));
}

}  // namespace
