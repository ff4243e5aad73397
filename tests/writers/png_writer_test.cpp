// The PNG writer on the screen, written to memory: the chunks, the 8-bit file of a screen
// of many colours and the 1-bit file of a screen of two, read back by Pillow against what
// the screen shows, every chunk's CRC checked by netpbm's pngtopam as well, and a write that
// fails part-way.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "writers/writer_fixture.h"

namespace {

uint32_t Be32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

struct Chunk {
    std::string type;
    std::vector<uint8_t> data;
    bool crcRight = false;
};

// The chunks after the signature, as a PNG decoder walks them.
std::vector<Chunk> Chunks(const std::vector<uint8_t>& bytes)
{
    std::vector<Chunk> chunks;
    for (size_t at = 8; at + 12 <= bytes.size();) {
        const uint32_t length = Be32(bytes, at);
        if (length > bytes.size() - at - 12) break;
        Chunk chunk;
        chunk.type.assign(bytes.begin() + static_cast<long>(at) + 4, bytes.begin() + static_cast<long>(at) + 8);
        chunk.data.assign(bytes.begin() + static_cast<long>(at) + 8, bytes.begin() + static_cast<long>(at + 8 + length));
        chunk.crcRight = crc32(0, bytes.data() + at + 4, length + 4) == Be32(bytes, at + 8 + length);
        chunks.push_back(chunk);
        at += 12 + length;
    }
    return chunks;
}

class PngWriterTest : public WriterTest {
protected:
    static std::vector<uint8_t> ScreenIndices(const ScreenRect& area)
    {
        std::vector<uint8_t> pixels;
        for (int y = area.top; y <= area.bottom; ++y)
            for (int x = area.left; x <= area.right; ++x) pixels.push_back(Linear(x, y));
        return pixels;
    }
    static std::vector<uint8_t> ScreenColours(const ScreenRect& area)
    {
        std::vector<uint8_t> rgb;
        for (uint8_t index : ScreenIndices(area))
            for (uint8_t c : FullColour(index)) rgb.push_back(c);
        return rgb;
    }
    // Writes the area and checks the file's layout and its picture against the screen.
    void WriteAndCompare(const ScreenRect& area, int bits)
    {
        const int width = area.right - area.left + 1, height = area.bottom - area.top + 1;
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        const std::vector<uint8_t> indices = ScreenIndices(area);
        const std::vector<uint8_t> colours = ScreenColours(area);
        ByteSink sink = MemorySink();
        ASSERT_TRUE(WritePngFile(sink, area, WorkingPalette));
        const std::vector<uint8_t>& bytes = sink.memory;
        ASSERT_GT(bytes.size(), 8u);
        EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8),
                  (std::vector<uint8_t>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
        std::vector<Chunk> chunks = Chunks(bytes);
        ASSERT_GE(chunks.size(), 4u);
        std::string order;
        for (const Chunk& chunk : chunks) {
            EXPECT_TRUE(chunk.crcRight) << chunk.type;
            EXPECT_LE(chunk.data.size(), 32768u) << chunk.type;
            if (order.empty() || order.substr(order.size() - 4) != chunk.type) order += chunk.type;
        }
        EXPECT_EQ(order, "IHDRPLTEIDATIEND");
        ASSERT_EQ(chunks[0].data.size(), 13u);
        EXPECT_EQ(Be32(chunks[0].data, 0), static_cast<uint32_t>(width));
        EXPECT_EQ(Be32(chunks[0].data, 4), static_cast<uint32_t>(height));
        EXPECT_EQ(chunks[0].data[8], bits);
        EXPECT_EQ(chunks[0].data[9], 3);
        EXPECT_EQ(chunks[1].data.size(), bits == 8 ? 768u : 6u);
        if (bits == 8) {
            for (int i = 0; i < 256; ++i)
                for (int c = 0; c < 3; ++c)
                    ASSERT_EQ(chunks[1].data[static_cast<size_t>(3 * i + c)], FullColour(i)[static_cast<size_t>(c)]) << i;
        }

        std::optional<PillowImage> image = Decode("SHOT.PNG", bytes);
        ASSERT_TRUE(image.has_value());
        EXPECT_EQ(image->width, width);
        EXPECT_EQ(image->height, height);
        ASSERT_EQ(image->mode, "P");
        // 8 bits: the screen's own indices; 1 bit: the two entries' colours.
        if (bits == 8) {
            EXPECT_TRUE(image->indices == indices);
        }
        EXPECT_TRUE(image->rgb == colours);
        // A second decoder, which also checks every CRC and the zlib stream.
        const std::string command = "pngtopam '" + HostPath("SHOT.PNG") + "' > '" + HostPath("shot.pam") + "' 2>/dev/null";
        if (std::system("command -v pngtopam >/dev/null") == 0) {
            EXPECT_EQ(std::system(command.c_str()), 0);
        }
    }
};

TEST_F(PngWriterTest, AScreenOfManyColoursIsWrittenAsAnEightBitPngExactly)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 with Pillow is not installed";
    Show(kMode105);
    // Rows of 1,024 bytes from column 1, across the 64 KB windows. The progress marks stay
    // in the corner until the dialogue's strip goes back: the screen is painted again.
    for (const ScreenRect& area : {Area(0, 0, 1023, 767), Area(1, 5, 1022, 700), Area(16, 300, 18, 300)}) {
        Paint(Busy);
        WriteAndCompare(area, 8);
    }
}

TEST_F(PngWriterTest, AScreenOfTwoColoursIsWrittenAsAOneBitPng)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 with Pillow is not installed";
    Show(kMode101);
    // Entries 200 and 7 (the lower first in the file), widths that end inside a byte.
    for (const ScreenRect& area : {Area(0, 0, 639, 479), Area(3, 2, 39, 24), Area(0, 0, 0, 9)}) {
        Paint([](int x, int y) { return static_cast<uint8_t>((x / 3 + y) % 5 == 0 ? 200 : 7); });
        WriteAndCompare(area, 1);
    }
    // The two entries' colours, whatever the palette holds elsewhere.
    Paint([](int x, int y) { return static_cast<uint8_t>((x + y) % 2 ? 200 : 7); });
    ByteSink sink = MemorySink();
    ASSERT_TRUE(WritePngFile(sink, Area(0, 0, 15, 15), WorkingPalette));
    std::vector<Chunk> chunks = Chunks(sink.memory);
    ASSERT_GE(chunks.size(), 2u);
    std::vector<uint8_t> expected = FullColour(7);
    for (uint8_t c : FullColour(200)) expected.push_back(c);
    EXPECT_EQ(chunks[1].data, expected);
    // Entries of one colour count as one colour (a two-colour picture's white pixels keep
    // the values of their bits).
    for (int c = 0; c < 3; ++c) WorkingPalette.rgb[8][c] = WorkingPalette.rgb[200][c];
    Paint([](int x, int y) { return static_cast<uint8_t>((x + y) % 3 == 0 ? 7 : (x + y) % 3 == 1 ? 8 : 200); });
    WriteAndCompare(Area(0, 0, 99, 99), 1);
    // One colour alone: one bit still, both entries that colour.
    Paint([](int, int) { return static_cast<uint8_t>(42); });
    WriteAndCompare(Area(0, 0, 99, 99), 1);
    // A third colour anywhere, even in the last pixel, makes it 8 bits.
    Paint([](int x, int y) { return static_cast<uint8_t>(x == 99 && y == 99 ? 9 : (x + y) % 2 ? 200 : 7); });
    WriteAndCompare(Area(0, 0, 99, 99), 8);
}

TEST_F(PngWriterTest, AWriteThatFailsStopsTheFile)
{
    Show(kMode101);
    Paint(Busy);
    ByteSink sink = MemorySink(2000);
    EXPECT_FALSE(WritePngFile(sink, Area(0, 0, 639, 479), WorkingPalette));
    EXPECT_TRUE(sink.failed);
    EXPECT_EQ(sink.memory.size(), 2000u);
    // No area, no file.
    ByteSink none = MemorySink();
    ScreenRect empty = Area(5, 5, 4, 5);
    EXPECT_FALSE(WritePngFile(none, empty, WorkingPalette));
    EXPECT_TRUE(none.memory.empty());
}

}  // namespace
