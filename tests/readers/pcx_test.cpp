// The PCX reader on files made here: the four layouts and where their pixels and palettes
// land, the run-length rules, the 1280-byte limits, the messages, widths the plane lines
// cannot hold, files that end early, the panel and a picture shown again from the store.
#include <gtest/gtest.h>

#include <cstring>

#include "colour/colour_reduction.h"
#include "readers/pcx.h"
#include "readers/picture_fixture.h"

namespace {

using PcxReader = PictureTest;

// A one-plane file of 8 bits whose row y holds y * 16 + x.
PcxFile Counting(int width, int height, int bytesPerLine)
{
    PcxFile pcx;
    pcx.width = width;
    pcx.height = height;
    pcx.bytesPerLine = bytesPerLine;
    for (int y = 0; y < height; ++y) {
        std::vector<uint8_t> line(static_cast<size_t>(bytesPerLine));
        for (int x = 0; x < bytesPerLine; ++x) line[x] = static_cast<uint8_t>(y * 16 + x);
        pcx.lines.push_back(line);
    }
    return pcx;
}

std::vector<uint8_t> Ramp(int entries)
{
    std::vector<uint8_t> out;
    for (int i = 0; i < entries; ++i) {
        out.push_back(static_cast<uint8_t>(i));
        out.push_back(static_cast<uint8_t>(255 - i));
        out.push_back(static_cast<uint8_t>(i * 7));
    }
    return out;
}

// Plane lines of 1-bit planes for pixel values `pixels` (one row).
std::vector<uint8_t> BitPlaneLine(const std::vector<uint8_t>& pixels, int planes, int bytesPerLine)
{
    std::vector<uint8_t> line(static_cast<size_t>(planes * bytesPerLine), 0);
    for (int k = 0; k < planes; ++k)
        for (size_t x = 0; x < pixels.size(); ++x)
            if (pixels[x] & (1 << k)) line[k * bytesPerLine + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
    return line;
}

TEST_F(PcxReader, OnePlaneOf8BitsIsStoredWithThePaletteAtTheEnd)
{
    PcxFile pcx = Counting(5, 3, 6);
    pcx.endPalette = Ramp(256);
    PictureOutcome got = ReadPicture(ReadPcx, Make("EIGHT.PCX", pcx.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.kind, ImageKind::PcxColour);
    EXPECT_EQ(got.header.width, 5);
    EXPECT_EQ(got.header.height, 3);
    EXPECT_EQ(got.header.lineBytes, 6) << "rows as long as the plane line";
    for (int y = 0; y < 3; ++y) EXPECT_EQ(got.Row(y), pcx.lines[y]) << y;
    for (int i : {0, 1, 100, 255})
        EXPECT_EQ(got.header.palette.rgb[i][0] << 16 | got.header.palette.rgb[i][1] << 8 | got.header.palette.rgb[i][2],
                  (i >> 2) << 16 | ((255 - i) >> 2) << 8 | ((i * 7 & 255) >> 2))
            << i;
    EXPECT_EQ(ImageSummary[1].colourCode, 256);
    EXPECT_TRUE(got.storeReleased);
}

TEST_F(PcxReader, WithoutTheMarkerTheHeaderMapFillsTheFirstSixteenEntries)
{
    // Long enough for the byte 769 from the end to lie in the data, and that byte is not 12.
    PcxFile pcx = Counting(40, 30, 40);
    pcx.headerMap = Ramp(16);
    for (auto& line : pcx.lines)
        for (auto& b : line) b = b == 12 ? 13 : b;
    std::string bytes = pcx.Bytes();
    ASSERT_GT(bytes.size(), 769u);
    ASSERT_NE(bytes[bytes.size() - 769], 12);
    for (auto& entry : ImageHeader.palette.rgb) entry[0] = 1, entry[1] = 2, entry[2] = 3;
    PictureOutcome got = ReadPicture(ReadPcx, Make("NOMARK.PCX", bytes));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(got.header.palette.rgb[i][0], i >> 2) << i;
        EXPECT_EQ(got.header.palette.rgb[i][1], (255 - i) >> 2) << i;
        EXPECT_EQ(got.header.palette.rgb[i][2], (i * 7) >> 2) << i;
    }
    for (int i : {16, 17, 200, 255}) EXPECT_EQ(Entry(got.header.palette, i), (Rgb{1, 2, 3})) << i;

    // A file shorter than the palette has no marker either, whatever its bytes.
    PcxFile small = Counting(4, 2, 4);
    small.headerMap = Ramp(16);
    small.lines[0][0] = 12;
    Fresh();
    got = ReadPicture(ReadPcx, Make("SMALL.PCX", small.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.header.palette.rgb[15][1], (255 - 15) >> 2);
}

TEST_F(PcxReader, OnePlaneOf1BitIsStoredAsPackedBits)
{
    PcxFile pcx;
    pcx.bits = 1;
    pcx.width = 12;
    pcx.height = 3;
    pcx.bytesPerLine = 2;
    pcx.lines = {{0xF0, 0x30}, {0x81, 0xC0}, {0xFF, 0xFF}};
    PictureOutcome got = ReadPicture(ReadPcx, Make("MONO.PCX", pcx.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.kind, ImageKind::PcxMono);
    EXPECT_EQ(got.header.width, 12);
    EXPECT_EQ(got.header.lineBytes, 2);
    EXPECT_EQ(got.header.monoWidth, 12);
    EXPECT_EQ(got.header.monoHeight, 3);
    EXPECT_EQ(got.header.monoLineBytes, 2);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(got.Row(y), pcx.lines[y]) << y;
    EXPECT_EQ(ImageSummary[1].colourCode, 2);
}

TEST_F(PcxReader, BitPlanesMakeOneBytePerPixel)
{
    // Four planes give 16 colours, three give 8 (bit k of a pixel from plane k); both take
    // the header's map as their palette.
    for (int planes : {4, 3}) {
        SCOPED_TRACE(planes);
        Fresh();
        const int width = 13, height = 4, bytesPerLine = 2, colours = 1 << planes;
        PcxFile pcx;
        pcx.bits = 1;
        pcx.planes = planes;
        pcx.width = width;
        pcx.height = height;
        pcx.bytesPerLine = bytesPerLine;
        pcx.headerMap = Ramp(16);
        std::vector<std::vector<uint8_t>> pixels;
        for (int y = 0; y < height; ++y) {
            std::vector<uint8_t> row;
            for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>((x + 5 * y) % colours));
            pixels.push_back(row);
            pcx.lines.push_back(BitPlaneLine(row, planes, bytesPerLine));
        }
        PictureOutcome got = ReadPicture(ReadPcx, Make("PLANES.PCX", pcx.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::PcxColour);
        EXPECT_EQ(got.header.lineBytes, width) << "one byte per pixel";
        for (int y = 0; y < height; ++y) EXPECT_EQ(got.Row(y), pixels[y]) << y;
        EXPECT_EQ(got.header.palette.rgb[7][1], (255 - 7) >> 2);
        EXPECT_EQ(ImageSummary[1].colourCode, colours);
    }
}

TEST_F(PcxReader, ColourPlanesAreRedGreenBlueAndAFourthIsIgnored)
{
    // Standard palette: pure red, green and blue fall into the corners of the colour cube,
    // a gray into the gray entries; the fourth plane of an RGBA file changes nothing.
    const std::vector<std::vector<uint8_t>> rgb = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
    const std::vector<uint8_t> expected = {180, 30, 5, 224};
    for (int planes : {3, 4}) {
        SCOPED_TRACE(planes);
        Fresh();
        Settings.PaletteMethod = kPaletteStandard;
        PcxFile pcx;
        pcx.planes = planes;
        pcx.width = 4;
        pcx.height = 2;
        pcx.bytesPerLine = 4;
        for (int y = 0; y < 2; ++y) {
            std::vector<uint8_t> line;
            for (int k = 0; k < planes; ++k)
                for (int x = 0; x < 4; ++x) line.push_back(k < 3 ? rgb[x][k] : static_cast<uint8_t>(x * 60 + 1));
            pcx.lines.push_back(line);
        }
        PictureOutcome got = ReadPicture(ReadPcx, Make("RGB.PCX", pcx.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::PcxColour);
        EXPECT_EQ(got.Row(0), expected);
        EXPECT_EQ(got.Row(1), expected);
        EXPECT_EQ(got.header.palette.rgb[180][0], 63);
        EXPECT_EQ(ImageSummary[1].colourCode, 16000);
    }

    // Optimize: one colour gets entry 1, the corner of its cell.
    Fresh();
    Settings.PaletteMethod = kPaletteOptimize;
    PcxFile grey;
    grey.planes = 3;
    grey.width = 3;
    grey.height = 2;
    grey.bytesPerLine = 4;
    grey.lines.assign(2, std::vector<uint8_t>(12, 255));
    PictureOutcome got = ReadPicture(ReadPcx, Make("WHITE.PCX", grey.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.store, std::vector<uint8_t>(6, 1));
    EXPECT_EQ(got.Colour(2, 1), (Rgb{60, 60, 60}));
}

TEST_F(PcxReader, RunLengthRules)
{
    // C1h 05h is one byte 05h; C0h is a run of none that still takes its data byte; a run
    // past the end of a line fills it and the rest is dropped; bytes below C0h are data.
    PcxFile pcx;
    pcx.width = 4;
    pcx.height = 4;
    pcx.bytesPerLine = 4;
    pcx.data = std::string("\xC1\x05\xC0\x77\x01\x02\x03", 7) +   // 05 01 02 03
               std::string("\xC6\x09", 2) +                        // 09 09 09 09, two dropped
               std::string("\x0A\xC2\xBF\x0D", 4) +                // 0A BF BF 0D
               std::string("\xC0\xC0\xC4\xC0", 4);                 // C0 C0 C0 C0
    PictureOutcome got = ReadPicture(ReadPcx, Make("RUNS.PCX", pcx.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{0x05, 0x01, 0x02, 0x03}));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{0x09, 0x09, 0x09, 0x09}));
    EXPECT_EQ(got.Row(2), (std::vector<uint8_t>{0x0A, 0xBF, 0xBF, 0x0D}));
    EXPECT_EQ(got.Row(3), (std::vector<uint8_t>{0xC0, 0xC0, 0xC0, 0xC0}));
}

TEST_F(PcxReader, ARunGoesOnFromPlaneToPlaneButNotIntoTheNextLine)
{
    // Four planes of one byte: C4h FFh sets all four planes of the first line; in the
    // second line C6h 80h fills its four planes and the two bytes left are dropped, so
    // the third line starts with its own bytes.
    PcxFile pcx;
    pcx.bits = 1;
    pcx.planes = 4;
    pcx.width = 8;
    pcx.height = 3;
    pcx.bytesPerLine = 1;
    pcx.data = std::string("\xC4\xFF", 2) + std::string("\xC6\x80", 2) + std::string("\x01\x00\x00\x01", 4);
    PictureOutcome got = ReadPicture(ReadPcx, Make("CARRY.PCX", pcx.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Row(0), std::vector<uint8_t>(8, 15));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{15, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(got.Row(2), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 9}));
}

TEST_F(PcxReader, LinesOfUpTo1280BytesAreStoredAsTheyAreLongerOnesReduced)
{
    struct Case {
        int bits, planes, width, bytesPerLine;
        int shownWidth;   // the stored picture's width
        int rowBytes;     // its stored line
    };
    const Case cases[] = {
        {8, 1, 1280, 1280, 1280, 1280}, {1, 4, 1280, 160, 1280, 1280}, {1, 3, 1280, 160, 1280, 1280},
        {8, 3, 1280, 1280, 1280, 1280},
        // Plane lines longer than the picture: only the width counts for colour planes.
        {8, 3, 1000, 1500, 1000, 1000},
        // Lines too long: a line of the picture's own pixels, or every second one.
        {8, 1, 1280, 1282, 1280, 1280}, {8, 1, 1281, 1281, 641, 641}, {1, 4, 1288, 161, 644, 644},
        {8, 3, 1281, 1282, 641, 641},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " bits x " << c.planes << ", width " << c.width << ", "
                                        << c.bytesPerLine << " bytes per line");
        Fresh();
        PcxFile pcx;
        pcx.bits = c.bits;
        pcx.planes = c.planes;
        pcx.width = c.width;
        pcx.height = 2;
        pcx.bytesPerLine = c.bytesPerLine;
        pcx.lines.assign(2, std::vector<uint8_t>(static_cast<size_t>(c.planes * c.bytesPerLine), 0x11));
        PictureOutcome got = ReadPicture(ReadPcx, Make("WIDE.PCX", pcx.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.width, c.shownWidth);
        EXPECT_EQ(got.rowBytes, c.rowBytes);
        // The last pixel of the last row: 11h in every plane sets every bit of it.
        const int last = got.rows - 1;
        if (c.planes == 1) {
            EXPECT_EQ(got.At(got.rowBytes - 1, last), 0x11);
        }
        // Of bit planes of 11h only the pixels 3 and 7 of each byte are set: at 1/2 none is
        // a sample.
        if (c.bits == 1) {
            EXPECT_EQ(got.At(got.rowBytes - 1, last), c.shownWidth == c.width ? (1 << c.planes) - 1 : 0);
        }
    }
}

TEST_F(PcxReader, OddBytesPerLineAreDecodedOneLineAtATime)
{
    // 641 bytes a line are decoded as 641 (stored rows are 642 apart): every row keeps
    // its own bytes, none slides into the next.
    PcxFile pcx;
    pcx.width = 641;
    pcx.height = 4;
    pcx.bytesPerLine = 641;
    for (int y = 0; y < 4; ++y) {
        std::vector<uint8_t> line(641, static_cast<uint8_t>(y + 1));
        line[640] = static_cast<uint8_t>(0x40 + y);
        pcx.lines.push_back(line);
    }
    PictureOutcome got = ReadPicture(ReadPcx, Make("ODD.PCX", pcx.Bytes()));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.header.lineBytes, 641);
    for (int y = 0; y < 4; ++y) EXPECT_EQ(got.Row(y), pcx.lines[y]) << y;
}

TEST_F(PcxReader, HeadersThatCannotBeReadGiveTheirMessage)
{
    struct Case {
        const char* what;
        void (*change)(PcxFile&);
        const char* message;
    };
    const Case cases[] = {
        {"manufacturer 5", [](PcxFile& p) { p.manufacturer = 5; }, "Invalid PCX format"},
        {"encoding 0", [](PcxFile& p) { p.encoding = 0; }, "Unsupported PCX format"},
        {"2 bits", [](PcxFile& p) { p.bits = 2; }, "Only supports 1,4 or 8 bit/pix"},
        {"4 bits", [](PcxFile& p) { p.bits = 4; }, "Only supports 1,4 or 8 bit/pix"},
        {"2 planes", [](PcxFile& p) { p.planes = 2; }, "Only supports 1,4 or 8 bit/pix"},
        {"8 bits, 2 planes", [](PcxFile& p) { p.bits = 8, p.planes = 2; }, "Only supports 1,4 or 8 bit/pix"},
        {"x max below x min", [](PcxFile& p) { p.xMin = 10, p.width = -3; }, "Invalid PCX format"},
        {"y max below y min", [](PcxFile& p) { p.yMin = 10, p.height = -1; }, "Invalid PCX format"},
        {"no bytes per line", [](PcxFile& p) { p.bytesPerLine = 0; }, "Invalid PCX format"},
        // From 0 to 65535: one more than a picture can have.
        {"65536 rows", [](PcxFile& p) { p.height = 65536; }, "Invalid PCX format"},
        {"65536 columns", [](PcxFile& p) { p.width = 65536; }, "Invalid PCX format"},
        // The format checks come first, the line length after them.
        {"4 bits and too long", [](PcxFile& p) { p.bits = 4, p.bytesPerLine = 2000; }, "Only supports 1,4 or 8 bit/pix"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PcxFile pcx = Counting(6, 3, 6);
        c.change(pcx);
        PictureOutcome got = ReadPicture(ReadPcx, Make("BAD.PCX", pcx.Bytes()));
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, std::vector<std::string>{c.message});
        EXPECT_TRUE(got.storeReleased);
    }

    // A header cut short.
    Fresh();
    PictureOutcome got = ReadPicture(ReadPcx, Make("SHORT.PCX", Counting(6, 3, 6).Bytes().substr(0, 127)));
    EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid PCX file specified"});

    // The summary entry is written before the checks; in a slide show a refusal only beeps.
    Fresh();
    MarkedCount = 3;
    PcxFile pcx = Counting(6, 3, 6);
    pcx.bits = 2;
    got = ReadPicture(ReadPcx, Make("TWO.PCX", pcx.Bytes()));
    EXPECT_TRUE(got.messages.empty());
    EXPECT_GT(got.beeps, 0u);
    EXPECT_EQ(ImageSummary[1].width, 6);
    EXPECT_EQ(ImageSummary[1].height, 3);
    EXPECT_EQ(ImageSummary[1].colourCode, 4);
}

TEST_F(PcxReader, AWidthBeyondThePlaneLinesIsCutToThem)
{
    struct Case {
        int bits, planes, width, bytesPerLine, stored;
    };
    // A header may claim more pixels than its lines hold: the picture is as wide as the
    // lines, and no pixel is taken from beyond them.
    const Case cases[] = {{1, 4, 300, 2, 16}, {1, 3, 60000, 1, 8}, {8, 1, 900, 4, 4}, {1, 1, 100, 1, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bits << " x " << c.planes);
        Fresh();
        PcxFile pcx;
        pcx.bits = c.bits;
        pcx.planes = c.planes;
        pcx.width = c.width;
        pcx.height = 2;
        pcx.bytesPerLine = c.bytesPerLine;
        pcx.lines.assign(2, std::vector<uint8_t>(static_cast<size_t>(c.planes * c.bytesPerLine), 0xFF));
        PictureOutcome got = ReadPicture(ReadPcx, Make("CUT.PCX", pcx.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.width, c.stored);
        EXPECT_EQ(got.header.height, 2);
    }
}

TEST_F(PcxReader, AFileThatEndsEarlyShowsTheRestAsZero)
{
    PcxFile pcx = Counting(4, 3, 4);
    std::string bytes = pcx.Bytes();
    bytes.resize(128 + PcxEncode(pcx.lines[0]).size() + 1);   // one byte of the second line
    PictureOutcome got = ReadPicture(ReadPcx, Make("CUT.PCX", bytes));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.Row(0), pcx.lines[0]);
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{16, 0, 0, 0}));
    EXPECT_EQ(got.Row(2), std::vector<uint8_t>(4, 0));

    // The same with a run whose data byte is missing, and with colour planes.
    Fresh();
    PcxFile rgb;
    rgb.planes = 3;
    rgb.width = 2;
    rgb.height = 2;
    rgb.bytesPerLine = 2;
    rgb.data = "\xC5";
    Settings.PaletteMethod = kPaletteStandard;
    got = ReadPicture(ReadPcx, Make("CUTRGB.PCX", rgb.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, std::vector<uint8_t>(4, 216)) << "black";
}

TEST_F(PcxReader, ThePanelShowsTheHeaderFacts)
{
    PcxFile pcx = Counting(6, 3, 6);
    pcx.xMin = 2;
    pcx.yMin = 7;
    std::vector<std::string> panel;
    User().observer = [&] {
        if (panel.empty())
            for (int row = 2; row <= 16; ++row) panel.push_back(ScreenText(row, 2, 47));
    };
    for (int i = 0; i < 3; ++i) User().Key(27);
    ViewRequest request = Request(Make("PANEL.PCX", pcx.Bytes()));
    request.graphicsModeActive = false;   // the mode menu (right of the panel) waits: Escape
    ReadPcx(request);
    User().observer = nullptr;
    ASSERT_EQ(panel.size(), 15u);
    const std::string side = "\xB3", blank(44, ' ');
    auto row = [&](const std::string& text) { return side + text + std::string(44 - text.size(), ' ') + side; };
    EXPECT_EQ(panel[0], "\xDA" + std::string(11, '\xC4') + " FILE CHARACTERISTICS " + std::string(11, '\xC4') + "\xBF");
    EXPECT_EQ(panel[1], side + blank + side);
    const char* facts[] = {"         File name: C:\\PANEL.PCX",
                           "  Manufacturer/ver: 10  5",
                           "       Encode Code: 1",
                           "  Bits/pixel/plane: 8",
                           "         X min/max: 2 x 7",
                           "         Y min/max: 7 x 9",
                           "  Horiz/vert resol: 75 x 75",
                           "   # of bit planes: 1",
                           "        Bytes/line: 6",
                           "      Palette type: 1  (1=color/BW,2=gray)",
                           "    PCX image size: 6 x 3 x 8"};
    for (int i = 0; i < 11; ++i) EXPECT_EQ(panel[2 + i], row(facts[i])) << i;
    EXPECT_EQ(panel[13], side + blank + side);
    EXPECT_EQ(panel[14], "\xC0" + std::string(44, '\xC4') + "\xD9");
}

TEST_F(PcxReader, APictureShownAgainFromTheStore)
{
    // One plane: the store is used as it is, only the palette is read again.
    PcxFile pcx = Counting(4, 2, 4);
    pcx.endPalette = Ramp(256);
    int16_t& store = ImageHandle;
    ASSERT_EQ(XmemOpen(8, &store), 1);
    const uint8_t kept[8] = {9, 9, 9, 9, 8, 8, 8, 8};
    XmemPutLine(kept, 0, 4, store);
    XmemPutLine(kept + 4, 1, 4, store);
    ViewRequest request = Request(Make("AGAIN.PCX", pcx.Bytes()));
    request.imageAlreadyStored = true;
    PictureOutcome got = ReadPicture(ReadPcx, request);
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, std::vector<uint8_t>(kept, kept + 8));
    EXPECT_EQ(got.header.palette.rgb[255][2], (255 * 7 & 255) >> 2);

    // Colour planes: the reduction runs again, so the palette is there again.
    Fresh();
    Settings.PaletteMethod = kPaletteOptDith;
    PcxFile rgb;
    rgb.planes = 3;
    rgb.width = 2;
    rgb.height = 1;
    rgb.bytesPerLine = 2;
    rgb.lines = {{0, 255, 128, 0, 255, 0}};
    PictureOutcome first = ReadPicture(ReadPcx, Make("RGB.PCX", rgb.Bytes()));
    ASSERT_TRUE(first.viewed);
    ASSERT_EQ(XmemOpen(2, &store), 1);
    XmemPutLine(first.store.data(), 0, 2, store);
    ImageHeader.palette = ScreenPalette{};
    request = Request("C:\\RGB.PCX");
    request.imageAlreadyStored = true;
    got = ReadPicture(ReadPcx, request);
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, first.store);
    EXPECT_EQ(std::memcmp(&got.header.palette, &first.header.palette, sizeof(ScreenPalette)), 0);
}

}  // namespace
