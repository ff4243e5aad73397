/*
 * Checks how the adapter's state turns into a snapshot: text screens become RGB pixels drawn from
 * font and attributes, graphics screens become one colour number per pixel with a palette, and
 * text rows also become UTF-8 lines. Tests write registers, DAC entries and memory straight into
 * the shared VideoState and then capture it. No mode is set on the way, so kind, size and stride
 * must be made to agree by hand. The fixture saves the whole state and puts it back, which keeps
 * one test's screen out of the next.
 */
#include "platform/screen_image.h"

#include <gtest/gtest.h>

#include "platform/fonts.h"
#include "platform/video_state.h"

namespace {

using Rgb = std::array<uint8_t, 3>;

// Each test sets the adapter up by hand and puts it back afterwards.
class ScreenImageTest : public ::testing::Test {
protected:
    void SetUp() override { saved = CurrentVideoState(); }
    void TearDown() override { MutableVideoState() = saved; }

    // Sets up a blank 80 x 25 text screen and returns the live global state, so later writes
    // through the reference take effect at once. Cells are 8 x 16 pixels, which gives 640 x 400,
    // and take two bytes each, which gives 160 bytes per line.
    static VideoState& TextScreen()
    {
        VideoState& state = MutableVideoState();
        state.kind = ScreenKind::text;
        state.mode = 0x03;
        state.vesaMode = false;
        state.width = 640;
        state.height = 400;
        state.bytesPerLine = 160;
        for (size_t i = 0; i < state.textMemory.size(); i += 2) {
            state.textMemory[i] = ' ';
            state.textMemory[i + 1] = 0x07;
        }
        // With this one-to-one mapping, attribute colour n uses DAC entry n until a test changes
        // the register. The DAC starts all black, so only the colours a test sets can be seen.
        for (int i = 0; i < 16; ++i) state.paletteRegisters[i] = static_cast<uint8_t>(i);
        state.dac.fill(0);
        state.cursorVisible = false;
        state.cursorBlock = false;
        return state;
    }

    // Components are DAC values from 0 to 63, not 0 to 255; the capture scales them.
    static void SetDac(VideoState& state, int index, uint8_t r, uint8_t g, uint8_t b)
    {
        state.dac[index * 3] = r;
        state.dac[index * 3 + 1] = g;
        state.dac[index * 3 + 2] = b;
    }

    // A cell is a character byte followed by its attribute. Column 79 of row 24 lands at (24 * 80
    // + 79) * 2 = 3998, the last cell of the screen.
    static void PutCell(VideoState& state, int column, int row, uint8_t code, uint8_t attribute)
    {
        state.textMemory[(row * 80 + column) * 2] = code;
        state.textMemory[(row * 80 + column) * 2 + 1] = attribute;
    }

    // Works for text captures only, where a pixel takes three bytes; indexed images have one byte
    // per pixel.
    static Rgb Pixel(const ScreenImage& image, int x, int y)
    {
        const uint8_t* p = image.pixels.data() + (static_cast<size_t>(y) * image.width + x) * 3;
        return {p[0], p[1], p[2]};
    }

    VideoState saved;
};

TEST_F(ScreenImageTest, TextCellsUseTheFontAndAttributeColoursThroughPaletteAndDac)
{
    VideoState& state = TextScreen();
    // Foreground 1 and background 2 point at DAC entries far from their own numbers.
    state.paletteRegisters[1] = 0x3A;
    state.paletteRegisters[2] = 0x05;
    // Scaled by 255 / 63, the 21 becomes 85. In the background colour 32 gives 129.5 and 62 gives
    // 250.9, so rounding instead of truncating would fail the test.
    SetDac(state, 0x3A, 63, 0, 21);
    SetDac(state, 0x05, 1, 32, 62);
    // Bit 7 (blink) set: the snapshot shows the cell anyway, with background 2.
    PutCell(state, 79, 24, 'A', 0xA1);

    ScreenImage image = CaptureScreen(false);
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    EXPECT_FALSE(image.indexed);
    ASSERT_EQ(image.pixels.size(), 640u * 400u * 3u);

    const Rgb foreground{255, 0, 85};
    const Rgb background{4, 129, 250};   // c * 255 / 63, truncated
    const uint8_t* glyph = TextFont8x16().Glyph('A');
    int foregroundPixels = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) {
            // Bit 7 of a glyph row is the leftmost pixel. The cell starts at 79 * 8 = 632 across
            // and 24 * 16 = 384 down.
            bool on = glyph[y] & (0x80 >> x);
            foregroundPixels += on;
            ASSERT_EQ(Pixel(image, 632 + x, 384 + y), on ? foreground : background) << x << "," << y;
        }
    // Without this check an empty glyph would pass the loop above, as every pixel would rightly be
    // background.
    EXPECT_GT(foregroundPixels, 0) << "the font draws nothing for 'A'";
    // The cell to the left is a blank in attribute 07h: DAC entry 7, here black.
    EXPECT_EQ(Pixel(image, 631, 390), (Rgb{0, 0, 0}));
}

TEST_F(ScreenImageTest, CursorIsDrawnOnlyWhenAskedAndVisible)
{
    VideoState& state = TextScreen();
    SetDac(state, 0x0E, 63, 63, 0);
    PutCell(state, 3, 2, ' ', 0x0E);    // yellow on black, blank glyph
    state.cursorColumn = 3;
    state.cursorRow = 2;

    struct Case {
        bool visible, block, withCursor;
        int firstLit;                    // first scan line in the foreground colour, 16 = none
    };
    const Case cases[] = {
        {true, false, true, 14},
        {true, true, true, 0},
        {true, false, false, 16},
        {false, false, true, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "visible " << c.visible << " block " << c.block
                                          << " withCursor " << c.withCursor);
        state.cursorVisible = c.visible;
        state.cursorBlock = c.block;
        ScreenImage image = CaptureScreen(c.withCursor);
        // The two edge columns of the cell stand for the full width; its corner is at 3 * 8 = 24
        // across and 2 * 16 = 32 down.
        for (int line = 0; line < 16; ++line)
            for (int x : {0, 7})
                EXPECT_EQ(Pixel(image, 24 + x, 32 + line),
                          line >= c.firstLit ? (Rgb{255, 255, 0}) : (Rgb{0, 0, 0}))
                    << "line " << line;
        // Nothing leaks into the cell below.
        EXPECT_EQ(Pixel(image, 24, 48), (Rgb{0, 0, 0}));
    }
}

TEST_F(ScreenImageTest, IndexedModeCopiesRowsWithTheirStrideAndTheWholeDac)
{
    VideoState& state = MutableVideoState();
    state.kind = ScreenKind::indexed;
    state.mode = 0x13;
    state.width = 100;
    state.height = 3;
    state.bytesPerLine = 128;
    // Each row has 28 bytes of padding after its 100 pixels. Real pixels reach at most 99 + 14 =
    // 113, so an 0xEE in the image would mean that padding was copied.
    std::fill(state.memory.begin(), state.memory.begin() + 1024, 0xEE);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x) state.memory[y * 128 + x] = static_cast<uint8_t>(x + 7 * y);
    // Red and green repeat every 64 entries, but blue tells the blocks apart: entries 5 and 69
    // have blue 1 and 17. A palette that wraps too early would therefore be noticed.
    for (int i = 0; i < 256; ++i) SetDac(state, i, i & 63, 63 - (i & 63), i >> 2);

    ScreenImage image = CaptureScreen(true);
    ASSERT_TRUE(image.indexed);
    ASSERT_EQ(image.width, 100);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.pixels.size(), 300u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 100; ++x) ASSERT_EQ(image.pixels[y * 100 + x], x + 7 * y) << x << "," << y;
    ASSERT_EQ(image.palette.size(), 256u);
    for (int i = 0; i < 256; ++i) {
        Rgb expected{static_cast<uint8_t>((i & 63) * 255 / 63),
                     static_cast<uint8_t>((63 - (i & 63)) * 255 / 63),
                     static_cast<uint8_t>((i >> 2) * 255 / 63)};
        ASSERT_EQ(image.palette[i], expected) << i;
    }
}

TEST_F(ScreenImageTest, MonoModeUnpacksBitsMostSignificantFirst)
{
    VideoState& state = MutableVideoState();
    state.kind = ScreenKind::mono;
    state.mode = 0x11;
    state.width = 20;              // not a multiple of 8: the last byte is half used
    state.height = 2;
    state.bytesPerLine = 4;
    // Twenty pixels need two and a half bytes. Of 0xAF only the upper half, 1010, may show, and
    // the fourth byte is padding that must be skipped.
    const uint8_t rows[2][4] = {{0x80, 0x01, 0xAF, 0xFF}, {0x00, 0xFF, 0x50, 0x00}};
    for (int y = 0; y < 2; ++y)
        for (int b = 0; b < 4; ++b) state.memory[y * 4 + b] = rows[y][b];
    // The two colours also pass through the palette registers: pixel value 0 takes DAC entry 0x01,
    // whose blue of 42 becomes 42 * 255 / 63 = 170.
    state.paletteRegisters[0] = 0x01;
    state.paletteRegisters[1] = 0x3F;
    SetDac(state, 0x01, 0, 0, 42);
    SetDac(state, 0x3F, 63, 63, 63);

    ScreenImage image = CaptureScreen(false);
    ASSERT_TRUE(image.indexed);
    ASSERT_EQ(image.width, 20);
    ASSERT_EQ(image.pixels.size(), 40u);
    const char* expected[2] = {"10000000000000011010", "00000000111111110101"};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(image.pixels[y * 20 + x], expected[y][x] - '0') << x << "," << y;
    ASSERT_EQ(image.palette.size(), 2u);
    EXPECT_EQ(image.palette[0], (Rgb{0, 0, 170}));
    EXPECT_EQ(image.palette[1], (Rgb{255, 255, 255}));
}

TEST_F(ScreenImageTest, RowsPastTheFrameBufferShowAsColourZero)
{
    VideoState& state = MutableVideoState();
    state.kind = ScreenKind::indexed;
    state.mode = 0x107;
    state.width = 16;
    state.height = 4;
    // A stride so large that only the first row lies inside video memory.
    state.bytesPerLine = static_cast<int>(state.memory.size());
    std::fill(state.memory.begin(), state.memory.begin() + 16, 9);
    ScreenImage image = CaptureScreen(false);
    ASSERT_EQ(image.pixels.size(), 64u);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(image.pixels[x], 9);
    // Row 1 would start exactly at the end of video memory, so the 48 pixels of the last three
    // rows must be filled with zeros instead of being read.
    for (int i = 16; i < 64; ++i) EXPECT_EQ(image.pixels[i], 0);
}

TEST_F(ScreenImageTest, CaptureIntoReusesTheCallersImageAcrossModes)
{
    VideoState& state = TextScreen();
    ScreenImage image;
    CaptureScreenInto(image, false);
    EXPECT_EQ(image.pixels.size(), 640u * 400u * 3u);
    EXPECT_TRUE(image.palette.empty());

    state.kind = ScreenKind::mono;
    state.width = 8;
    state.height = 1;
    state.bytesPerLine = 1;
    state.memory[0] = 0x0F;
    // The same image now has to shrink from 768,000 bytes to 8 and gain a palette; anything kept
    // from the text capture would break the exact comparisons below.
    CaptureScreenInto(image, false);
    EXPECT_TRUE(image.indexed);
    EXPECT_EQ(image.pixels, (std::vector<uint8_t>{0, 0, 0, 0, 1, 1, 1, 1}));
    EXPECT_EQ(image.palette.size(), 2u);
}

TEST_F(ScreenImageTest, TextLinesShowCodePage437AsUtf8)
{
    VideoState& state = TextScreen();
    const uint8_t row[] = {0xC9, 0xCD, 0xBB, 'K', 0x82, 0xB0, 0xFE, 0x00};
    // The colour attribute has no effect on the text lines; only the character byte counts.
    for (int i = 0; i < 8; ++i) PutCell(state, i, 24, row[i], 0x1F);
    std::vector<std::string> lines = TextScreenLines();
    ASSERT_EQ(lines.size(), 25u);
    EXPECT_EQ(lines[0], std::string(80, ' '));
    // Code 0x00 comes out as a space. Eight characters and 72 blanks make 80 columns, although the
    // UTF-8 string is longer than 80 bytes.
    EXPECT_EQ(lines[24], "╔═╗Ké░■ " + std::string(72, ' '));
}

}  // namespace
