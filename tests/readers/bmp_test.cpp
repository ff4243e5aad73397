// The BMP reader on files made here: where the rows and pixels of 4, 8 and 24-bit pictures
// land (bottom-up and top-down), row padding, the colour table and its count, the OS/2 core
// header and longer information headers, the 1280-pixel limit, the messages, files that
// end early, the panel and a 24-bit picture shown again from the store.
#include <gtest/gtest.h>

#include <cstring>

#include "colour/colour_reduction.h"
#include "readers/bmp.h"
#include "readers/picture_fixture.h"

namespace {

using BmpReader = PictureTest;

std::vector<std::array<uint8_t, 3>> Table(int entries)
{
    std::vector<std::array<uint8_t, 3>> out;
    for (int i = 0; i < entries; ++i)
        out.push_back({static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3)});
    return out;
}

Rgb TableColour(int i) { return {static_cast<uint8_t>((255 - i) >> 2), static_cast<uint8_t>(i >> 2), static_cast<uint8_t>((i * 3 & 255) >> 2)}; }

// An 8-bit picture whose file row r (bottom row first) holds 10 * r + x.
BmpFile EightBit(int width, int height)
{
    BmpFile bmp;
    bmp.width = width;
    bmp.height = height;
    bmp.table = Table(256);
    for (int r = 0; r < (height < 0 ? -height : height); ++r) {
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>(10 * r + x));
        bmp.rows.push_back(row);
    }
    return bmp;
}

TEST_F(BmpReader, EightBitRowsAreStoredBottomLineFirst)
{
    BmpFile bmp = EightBit(5, 3);
    bmp.padding = "\xEE";   // rows of 8 bytes: the last 3 are not pixels
    PictureOutcome got = ReadPicture(ReadBmp, Make("EIGHT.BMP", bmp.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.kind, ImageKind::Bmp);
    EXPECT_EQ(got.header.width, 5);
    EXPECT_EQ(got.header.lineBytes, 5);
    EXPECT_EQ(got.header.height, 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(got.Row(y), bmp.rows[2 - y]) << y;
    for (int i : {0, 1, 77, 255}) EXPECT_EQ(Entry(got.header.palette, i), TableColour(i)) << i;
    EXPECT_EQ(ImageSummary[1].width, 5);
    EXPECT_EQ(ImageSummary[1].colourCode, 256);
    EXPECT_TRUE(got.storeReleased);
}

TEST_F(BmpReader, ANegativeHeightStoresTheRowsTopDown)
{
    BmpFile bmp = EightBit(6, -4);
    PictureOutcome got = ReadPicture(ReadBmp, Make("TOPDOWN.BMP", bmp.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.height, 4);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(got.Row(y), bmp.rows[y]) << y;
    EXPECT_EQ(ImageSummary[1].height, 4);
}

TEST_F(BmpReader, AColoursUsedCountFillsOnlyThoseEntries)
{
    // 16 entries, then the pixels at once: entries 16 to 255 stay black however the
    // palette looked before, and counts above 256 read 256 entries.
    BmpFile bmp = EightBit(4, 2);
    bmp.table = Table(16);
    bmp.coloursUsed = 16;
    for (auto& row : bmp.rows) row.assign(4, 0xAB);
    for (auto& entry : ImageHeader.palette.rgb) entry[0] = entry[1] = entry[2] = 33;
    PictureOutcome got = ReadPicture(ReadBmp, Make("SIXTEEN.BMP", bmp.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(Entry(got.header.palette, i), TableColour(i)) << i;
    for (int i = 16; i < 256; ++i) EXPECT_EQ(Entry(got.header.palette, i), (Rgb{0, 0, 0})) << i;

    for (int64_t count : {int64_t{300}, int64_t{0xFFFFFFFF}, int64_t{0}}) {
        SCOPED_TRACE(count);
        Fresh();
        BmpFile big = EightBit(4, 2);
        big.coloursUsed = count;
        got = ReadPicture(ReadBmp, Make("BIG.BMP", big.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(Entry(got.header.palette, 255), TableColour(255));
        EXPECT_EQ(got.Row(1), big.rows[0]);
    }
}

TEST_F(BmpReader, FourBitRowsSplitIntoNibblesForTheWidthOnly)
{
    // 5 pixels: rows of 4 bytes; the sixth nibble (here Fh) is not a pixel.
    BmpFile bmp;
    bmp.bits = 4;
    bmp.width = 5;
    bmp.height = 2;
    bmp.table = Table(16);
    bmp.rows = {{1, 2, 3, 4, 5, 15}, {10, 11, 12, 13, 14, 15}};
    bmp.padding = "\x77";
    std::string bytes = bmp.Bytes();
    ASSERT_EQ(bytes.size(), 14u + 40 + 16 * 4 + 2 * 4);
    PictureOutcome got = ReadPicture(ReadBmp, Make("FOUR.BMP", bytes));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.lineBytes, 5);
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(Entry(got.header.palette, 15), TableColour(15));
    EXPECT_EQ(ImageSummary[1].colourCode, 16);
}

TEST_F(BmpReader, TwentyFourBitRowsAreReducedAndTheirPaddingIsNoPixel)
{
    // 3 pixels: rows of 12 bytes, the last 3 padding (white here). Standard: red, green
    // and blue go to the cube's corners; Optimize: three colours, so entries 1 to 3 and
    // no fourth for the padding.
    BmpFile bmp;
    bmp.bits = 24;
    bmp.width = 3;
    bmp.height = 2;
    bmp.rows = {{255, 0, 0, 0, 255, 0, 0, 0, 255}, {0, 0, 255, 255, 0, 0, 0, 255, 0}};
    bmp.padding = "\xFF";
    std::string bytes = bmp.Bytes();
    ASSERT_EQ(bytes.size(), 54u + 2 * 12);

    Settings.PaletteMethod = kPaletteStandard;
    PictureOutcome got = ReadPicture(ReadBmp, Make("RGB.BMP", bytes));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.lineBytes, 3);
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{5, 180, 30}));   // the top row is the file's last
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{180, 30, 5}));
    EXPECT_EQ(ImageSummary[1].colourCode, 16000);

    Fresh();
    Settings.PaletteMethod = kPaletteOptimize;
    got = ReadPicture(ReadBmp, Make("RGB.BMP", bytes));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Colour(0, 1), (Rgb{60, 0, 0}));
    EXPECT_EQ(got.Colour(1, 1), (Rgb{0, 60, 0}));
    EXPECT_EQ(got.Colour(2, 1), (Rgb{0, 0, 60}));
    EXPECT_EQ(Entry(got.header.palette, 4), (Rgb{0, 0, 0})) << "the padding was counted";

    // Top-down, the same picture upside down in the file gives the same store.
    Fresh();
    Settings.PaletteMethod = kPaletteStandard;
    bmp.height = -2;
    std::swap(bmp.rows[0], bmp.rows[1]);
    got = ReadPicture(ReadBmp, Make("RGBDOWN.BMP", bmp.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{5, 180, 30}));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{180, 30, 5}));
}

TEST_F(BmpReader, AnyTwoFirstBytesWillDo)
{
    for (const char* signature : {"BM", "XY", "\0\0"}) {
        Fresh();
        BmpFile bmp = EightBit(2, 2);
        bmp.signature = std::string(signature, 2);
        EXPECT_TRUE(ReadPicture(ReadBmp, Make("SIGN.BMP", bmp.Bytes())).viewed);
    }
}

TEST_F(BmpReader, TheOs2CoreHeaderAndLongerHeaders)
{
    // The core header has 16-bit sizes and 3-byte table entries; longer headers share the
    // first 40 bytes (a 16-byte OS/2 2.x header only the first 16) and their table starts
    // right after them.
    for (int headerSize : {12, 16, 40, 52, 56, 64, 108, 124}) {
        for (int bits : {4, 8, 24}) {
            SCOPED_TRACE(testing::Message() << headerSize << "-byte header, " << bits << " bits");
            Fresh();
            Settings.PaletteMethod = kPaletteStandard;
            BmpFile bmp;
            bmp.headerSize = headerSize;
            bmp.bits = bits;
            bmp.width = 3;
            bmp.height = 2;
            if (bits != 24) bmp.table = Table(1 << bits);
            bmp.rows = bits == 24 ? std::vector<std::vector<uint8_t>>{{255, 0, 0, 0, 255, 0, 0, 0, 255},
                                                                      {0, 0, 0, 63, 63, 63, 255, 255, 255}}
                                  : std::vector<std::vector<uint8_t>>{{1, 2, 3}, {4, 5, 6}};
            PictureOutcome got = ReadPicture(ReadBmp, Make("HEAD.BMP", bmp.Bytes()));
            ASSERT_TRUE(got.viewed) << got.FirstMessage();
            if (bits == 24) {
                EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{216, 219, 231}));
                EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{180, 30, 5}));
            } else {
                EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{4, 5, 6}));
                EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{1, 2, 3}));
                EXPECT_EQ(Entry(got.header.palette, 6), TableColour(6));
                EXPECT_EQ(Entry(got.header.palette, (1 << bits) - 1), TableColour((1 << bits) - 1));
            }
        }
    }
}

TEST_F(BmpReader, PicturesUpTo1280PixelsWideAreStoredWholeWiderOnesReduced)
{
    struct Case {
        int64_t width;
        int bits;
        int shownWidth;   // 0: refused
    };
    // 1281 pixels are shown at 1/2; a width of 65536 or more (a negative one among them) has
    // no reduction that fits.
    const Case cases[] = {{1280, 8, 1280},  {1281, 8, 641}, {1280, 24, 1280}, {1280, 4, 1280},
                          {1281, 4, 641}, {-5, 8, 0},     {65536 + 5, 8, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << " pixels of " << c.bits << " bits");
        Fresh();
        BmpFile bmp;
        bmp.bits = c.bits;
        bmp.width = static_cast<int>(c.width);
        bmp.height = 2;
        if (c.bits != 24) bmp.table = Table(1 << c.bits);
        std::string bytes = bmp.Bytes();
        if (c.width > 0) bytes += std::string(static_cast<size_t>(2 * bmp.RowBytes()), '\x03');
        PictureOutcome got = ReadPicture(ReadBmp, Make("WIDE.BMP", bytes));
        EXPECT_EQ(got.viewed, c.shownWidth != 0);
        if (c.shownWidth) {
            EXPECT_EQ(got.header.width, c.shownWidth);
            // Bytes of 03h: the last pixel (odd) is 3 at 4 bits as at 8; at 1/2 the last
            // sample is pixel 1280, a high nibble, 0.
            if (c.bits != 24) {
                EXPECT_EQ(got.At(c.shownWidth - 1, got.rows - 1), c.bits == 4 && c.shownWidth != c.width ? 0 : 3);
            }
        } else {
            EXPECT_EQ(got.messages, std::vector<std::string>{"ERROR Max image width of 1280 bytes"});
        }
    }
}

TEST_F(BmpReader, FilesThatCannotBeShownGiveTheirMessage)
{
    struct Case {
        const char* what;
        void (*change)(BmpFile&);
        const char* message;
    };
    const Case cases[] = {
        {"1 bit", [](BmpFile& b) { b.bits = 1; }, "Only supports 4,8 & 24 bit BMPs"},
        {"16 bits", [](BmpFile& b) { b.bits = 16, b.table.clear(); }, "Only supports 4,8 & 24 bit BMPs"},
        {"32 bits, bit fields", [](BmpFile& b) { b.bits = 32, b.compression = 3; }, "Only supports 4,8 & 24 bit BMPs"},
        {"run-length 8", [](BmpFile& b) { b.compression = 1; }, "Only supports noncompressed BMPs"},
        {"run-length 4", [](BmpFile& b) { b.bits = 4, b.compression = 2; }, "Only supports noncompressed BMPs"},
        {"height 0", [](BmpFile& b) { b.height = 0; }, "Invalid BMP file"},
        {"width 0", [](BmpFile& b) { b.width = 0; }, "Invalid BMP file"},
        {"70000 rows", [](BmpFile& b) { b.height = 70000; }, "Invalid BMP file"},
        {"data beyond the end", [](BmpFile& b) { b.dataOffset = 5000; }, "Invalid BMP file"},
        {"data offset negative", [](BmpFile& b) { b.dataOffset = 0xFFFFFFF0; }, "Invalid BMP file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        BmpFile bmp = EightBit(4, 3);
        c.change(bmp);
        PictureOutcome got = ReadPicture(ReadBmp, Make("BAD.BMP", bmp.Bytes()));
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(got.storeReleased);
    }

    // Information headers too short to hold the sizes and the bit count.
    for (int headerSize : {0, 8, 11, 13, 15}) {
        SCOPED_TRACE(headerSize);
        Fresh();
        std::string bytes = EightBit(4, 3).Bytes();
        PutLe32(bytes, 14, headerSize);
        PictureOutcome got = ReadPicture(ReadBmp, Make("SMALL.BMP", bytes));
        EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid BMP file"});
    }

    // Headers cut short: the file header, the information header, the core header.
    for (size_t length : {size_t{10}, size_t{17}, size_t{53}}) {
        SCOPED_TRACE(length);
        Fresh();
        PictureOutcome got = ReadPicture(ReadBmp, Make("SHORT.BMP", EightBit(4, 3).Bytes().substr(0, length)));
        EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid BMP file"});
    }
    Fresh();
    BmpFile core = EightBit(4, 3);
    core.headerSize = 12;
    PictureOutcome got = ReadPicture(ReadBmp, Make("SHORT.BMP", core.Bytes().substr(0, 25)));
    EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid BMP file"});

    // The summary entry comes before the checks.
    Fresh();
    BmpFile rle = EightBit(7, 3);
    rle.bits = 1;
    got = ReadPicture(ReadBmp, Make("ONE.BMP", rle.Bytes()));
    EXPECT_EQ(ImageSummary[1].width, 7);
    EXPECT_EQ(ImageSummary[1].height, 3);
    EXPECT_EQ(ImageSummary[1].colourCode, 2);
}

TEST_F(BmpReader, AFileThatEndsEarlyShowsTheMissingPixelsAsZero)
{
    // Bottom-up: the rows missing are the top ones.
    BmpFile bmp = EightBit(4, 3);
    std::string bytes = bmp.Bytes();
    bytes.resize(bytes.size() - 6);   // rows of 4 bytes: the second loses 2, the third all
    PictureOutcome got = ReadPicture(ReadBmp, Make("CUT.BMP", bytes));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Row(2), bmp.rows[0]);
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{10, 11, 0, 0}));
    EXPECT_EQ(got.Row(0), std::vector<uint8_t>(4, 0));

    // A 24-bit picture with no pixel bytes at all: black.
    Fresh();
    Settings.PaletteMethod = kPaletteStandard;
    BmpFile rgb;
    rgb.bits = 24;
    rgb.width = 2;
    rgb.height = 2;
    got = ReadPicture(ReadBmp, Make("EMPTY.BMP", rgb.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.store, std::vector<uint8_t>(4, 216));
}

TEST_F(BmpReader, ThePanelShowsTheHeaderFacts)
{
    BmpFile bmp = EightBit(6, -3);
    std::vector<std::string> panel;
    User().observer = [&] {
        if (panel.empty())
            for (int row = 2; row <= 11; ++row) panel.push_back(ScreenText(row, 2, 47));
    };
    for (int i = 0; i < 3; ++i) User().Key(27);
    ViewRequest request = Request(Make("PANEL.BMP", bmp.Bytes()));
    request.graphicsModeActive = false;   // the mode menu (right of the panel) waits: Escape
    ReadBmp(request);
    User().observer = nullptr;
    ASSERT_EQ(panel.size(), 10u);
    const std::string side = "\xB3", blank(44, ' ');
    auto row = [&](const std::string& text) { return side + text + std::string(44 - text.size(), ' ') + side; };
    EXPECT_EQ(panel[0], "\xDA" + std::string(11, '\xC4') + " FILE CHARACTERISTICS " + std::string(11, '\xC4') + "\xBF");
    EXPECT_EQ(panel[1], side + blank + side);
    const char* facts[] = {"         File name: C:\\PANEL.BMP", "        Bits/Pixel: 8",
                           "    Maximum Colors: 256",             "       Image Width: 6",
                           "      Image Height: 3",               "  Type Compression: 0 (0=none, 1=8 bit)"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(panel[2 + i], row(facts[i])) << i;
    EXPECT_EQ(panel[8], side + blank + side);
    EXPECT_EQ(panel[9], "\xC0" + std::string(44, '\xC4') + "\xD9");
}

TEST_F(BmpReader, ATwentyFourBitPictureShownAgainFromTheStoreGetsItsPalette)
{
    Settings.PaletteMethod = kPaletteOptDith;
    BmpFile bmp;
    bmp.bits = 24;
    bmp.width = 2;
    bmp.height = 2;
    bmp.rows = {{10, 200, 30, 250, 5, 5}, {90, 90, 160, 0, 0, 0}};
    PictureOutcome first = ReadPicture(ReadBmp, Make("AGAIN.BMP", bmp.Bytes()));
    ASSERT_TRUE(first.viewed);
    ASSERT_EQ(XmemOpen(4, &ImageHandle), 1);
    XmemPutLine(first.store.data(), 0, 2, ImageHandle);
    XmemPutLine(first.store.data() + 2, 1, 2, ImageHandle);
    ImageHeader.palette = ScreenPalette{};
    ViewRequest request = Request("C:\\AGAIN.BMP");
    request.imageAlreadyStored = true;
    PictureOutcome got = ReadPicture(ReadBmp, request);
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, first.store);
    EXPECT_EQ(std::memcmp(&got.header.palette, &first.header.palette, sizeof(ScreenPalette)), 0);
}

}  // namespace
