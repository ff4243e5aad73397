// The ordered-dither job from the store to the print file: each rotation of a small
// asymmetric picture read back dot by dot, the colour planes, compression, the abort, the
// refusal, the gray screen, and the choice between print file and port.
#include <gtest/gtest.h>

#include <algorithm>

#include "print/ordered_dither.h"
#include "print/print_fixture.h"
#include "platform/speaker.h"

namespace {

constexpr int kW = 75, kH = 40;
constexpr uint8_t kBlack = 0, kWhite = 255, kRed = 1;

// Black in a 20 x 10 block at the top left and in a short stroke low on the right.
bool BlackAt(int x, int y) { return (x < 20 && y < 10) || (x == 60 && y >= 30); }
uint8_t Picture(int x, int y) { return BlackAt(x, y) ? kBlack : kWhite; }

class OrderedPrintTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // 75 dpi across one inch: 75 dots from 75 pixels, one source pixel per dot.
        ScreenPalette palette = BlackWhitePalette();
        palette.rgb[kRed][0] = 63;
        palette.rgb[kRed][1] = 0;
        palette.rgb[kRed][2] = 0;
        ShowPicture(kW, kH, Picture, palette);
    }

    pcl::Page Print()
    {
        EXPECT_EQ(OrderedHalftonePrint(Source()), 0);
        pcl::Page page = pcl::Decode(PrintedFile());
        EXPECT_TRUE(page.wellFormed);
        return page;
    }
};

// The sampling rule in one direction at one pixel per dot: dot (or row) 0 takes position
// 0, every later one position i + 1; the walk backward takes every row from the last.
int Forward(int i) { return i == 0 ? 0 : i + 1; }

struct Seen {
    int x, y;
    bool white;   // the white dot that ends every forward row
};

Seen SourceOf(int rotation, int row, int dot, int dotsAcross)
{
    const bool lastDot = dot == dotsAcross - 1;
    switch (rotation) {
    case 90: return {kW - 1 - Forward(row), Forward(dot), lastDot};
    case 180: return {dot == 0 ? kW - 1 : std::max(0, kW - 2 - dot), kH - 1 - row, false};
    case 270: return {Forward(row), kH - 1 - Forward(dot), lastDot};
    default: return {Forward(dot), Forward(row), lastDot};
    }
}

TEST_F(OrderedPrintTest, EachRotationPrintsThePictureTurned)
{
    struct Case {
        int rotation;
        size_t rows;        // printed rows
        size_t bytes;       // bytes per row
        int blockQuadrant;  // where the block lands: 0 top left, 1 top right, 2 bottom left, 3 bottom right
    };
    const Case cases[] = {{0, kH - 1, 9, 0}, {90, kW - 1, 5, 2}, {180, kH, 9, 3}, {270, kW - 1, 5, 1}};
    const ThresholdMatrix& square = ThresholdMatrixFor(1);
    for (const Case& c : cases) {
        Settings.Rotation = static_cast<int16_t>(c.rotation);
        const pcl::Page page = Print();
        ASSERT_EQ(page.rows.size(), c.rows) << c.rotation;
        const int dotsAcross = c.rotation == 90 || c.rotation == 270 ? kH : kW;
        int quadrant[4] = {};
        for (size_t y = 0; y < page.rows.size(); ++y) {
            ASSERT_EQ(page.rows[y].size(), 1u);
            const std::vector<uint8_t>& bits = page.rows[y][0];
            ASSERT_EQ(bits.size(), c.bytes) << c.rotation << " row " << y;
            for (int i = 0; i < static_cast<int>(c.bytes) * 8; ++i) {
                const Seen seen = SourceOf(c.rotation, static_cast<int>(y), i, dotsAcross);
                // Black prints wherever the threshold is above 0; white never.
                const bool expected = !seen.white && BlackAt(seen.x, seen.y) && square[i % 8][y % 8] > 0;
                ASSERT_EQ(pcl::Dot(bits, i), expected) << c.rotation << " row " << y << " dot " << i;
                if (expected) ++quadrant[(y >= page.rows.size() / 2 ? 2 : 0) + (i >= static_cast<int>(c.bytes) * 4 ? 1 : 0)];
            }
        }
        EXPECT_EQ(std::max_element(quadrant, quadrant + 4) - quadrant, c.blockQuadrant) << c.rotation;
    }
}

TEST_F(OrderedPrintTest, PrintFileHoldsOnePageAndCountsItsRasterBytes)
{
    PrinterChannel.rasterBytesSent = 0;
    const pcl::Page page = Print();
    // Centred on the page: 40 dots down at 75 dpi, 75 across.
    const std::vector<std::string> setup = {"&l0L", "&l0E", "&a0V", "&a+3767V", "&a2520H", "*t75R",
                                            "*r72S", "*b0M", "*r1A"};
    EXPECT_EQ(page.setup, setup);
    EXPECT_EQ(page.end, (std::vector<std::string>{"*rB", "FF"}));
    size_t data = 0;
    for (const auto& row : page.rows) data += row[0].size();
    EXPECT_EQ(PrinterChannel.rasterBytesSent, data);
    EXPECT_EQ(data, (kH - 1) * 9u);
}

TEST_F(OrderedPrintTest, CompressionChangesTheBytesNotThePage)
{
    const pcl::Page plain = Print();
    const uint32_t plainBytes = PrinterChannel.rasterBytesSent;
    Settings.PrintCompression = 1;
    PrinterChannel.rasterBytesSent = 0;
    const pcl::Page packed = Print();
    EXPECT_NE(std::find(packed.setup.begin(), packed.setup.end(), "*b2M"), packed.setup.end());
    EXPECT_EQ(packed.rows, plain.rows);
    EXPECT_LT(PrinterChannel.rasterBytesSent, plainBytes);
}

TEST_F(OrderedPrintTest, ColourStylesSendThreePlanesPerRow)
{
    // All red; brightened to (63, 5, 5) on the colour printers.
    for (int y = 0; y < kH; ++y) {
        std::vector<uint8_t> row(kW + 1, kRed);
        XmemPutLine(row.data(), y, kW, ImageHandle);
    }
    Settings.PrintStyle = 7;
    struct Case {
        int model;
        const char* planes;
        int red, green, blue;   // the level each plane is compared with
    };
    const Case cases[] = {
        {3, "*r-3U", 63, 5, 5},   // CMY planes: no cyan, magenta and yellow where 5 is passed
        {1, "*r3U", 0, 58, 58},   // PaintJet prints its RGB palette: the complements
        {0, nullptr, 63, 0, 0},   // a monochrome printer: no plane command, not brightened
    };
    const ThresholdMatrix& square = ThresholdMatrixFor(7);
    for (const Case& c : cases) {
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        Settings.PrintCompression = 1;   // the PaintJet never packs
        const pcl::Page page = Print();
        const auto& s = page.setup;
        EXPECT_EQ(std::count(s.begin(), s.end(), "*r-3U") + std::count(s.begin(), s.end(), "*r3U"), c.planes ? 1 : 0)
            << c.model;
        if (c.planes) {
            EXPECT_NE(std::find(s.begin(), s.end(), c.planes), s.end()) << c.model;
        }
        EXPECT_NE(std::find(s.begin(), s.end(), c.model == 1 ? "*b0M" : "*b2M"), s.end()) << c.model;
        ASSERT_EQ(page.rows.size(), static_cast<size_t>(kH - 1)) << c.model;
        const int levels[3] = {c.red, c.green, c.blue};
        for (size_t y = 0; y < page.rows.size(); ++y) {
            ASSERT_EQ(page.rows[y].size(), 3u);
            for (int k = 0; k < 3; ++k)
                for (int i = 0; i < 72; ++i)
                    ASSERT_EQ(pcl::Dot(page.rows[y][static_cast<size_t>(k)], i), square[i % 8][y % 8] > levels[k])
                        << c.model << " plane " << k << " row " << y << " dot " << i;
        }
    }
}

TEST_F(OrderedPrintTest, AbortAtTheFirstRowStillEndsThePage)
{
    struct Case {
        int model;
        std::vector<std::string> end;
    };
    const Case cases[] = {
        {0, {"*rB", "FF"}},         {1, {"*rB"}},   // the PaintJet gets no form feed
        {2, {"*r0C", "FF"}},        {3, {"*rB", "*rC", "FF"}}, {4, {"*r0C", "FF"}},
        {5, {"*rB", "FF"}},         {6, {"*rB", "*rC", "FF"}}, {7, {"*rB", "FF"}},
    };
    for (const Case& c : cases) {
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        KeyboardPush(KeyCode::escape);
        const pcl::Page page = Print();
        EXPECT_TRUE(page.rows.empty()) << c.model;
        EXPECT_EQ(page.setup.back(), "*r1A") << c.model;
        EXPECT_EQ(page.end, c.end) << c.model;
    }
    EXPECT_EQ(ImageStatus, kStatusGoingOn);   // only an unattended print cancels the walk

    Settings.AutoPlot = 1;
    KeyboardPush(KeyCode::escape);
    Print();
    EXPECT_EQ(ImageStatus, kStatusCancelled);
}

TEST_F(OrderedPrintTest, AbortDuringTheRowsKeepsWhatWasPrintedAndEndsThePage)
{
    JobWatcher& watcher = Watch();
    watcher.onAbortRead = [](int reads) {
        if (reads == 12) KeyboardPush(KeyCode::escape);
    };
    const pcl::Page page = Print();
    EXPECT_GT(page.rows.size(), 0u);
    EXPECT_LT(page.rows.size(), static_cast<size_t>(kH - 1));
    EXPECT_EQ(page.end, (std::vector<std::string>{"*rB", "FF"}));
}

TEST_F(OrderedPrintTest, BlackAndWhiteStylesShowTheScreenGrayWhilePrinting)
{
    struct Case {
        int style;
        bool gray;
    };
    for (const Case& c : {Case{1, true}, Case{5, true}, Case{7, false}}) {
        Settings.PrintStyle = static_cast<int16_t>(c.style);
        JobWatcher& watcher = Watch();
        bool allGray = true, unchanged = true;
        watcher.onAbortRead = [&](int reads) {
            if (reads != 1) return;
            allGray = unchanged = true;
            for (int i = 0; i < 256; ++i) {
                const auto e = DacEntry(i);
                if (e[0] != e[1] || e[1] != e[2]) allGray = false;
            }
            unchanged = DacShows(WorkingPalette);
        };
        Print();
        EXPECT_EQ(allGray, c.gray) << c.style;
        EXPECT_EQ(unchanged, !c.gray) << c.style;
        EXPECT_TRUE(DacShows(WorkingPalette)) << c.style;   // the colours come back
    }
}

TEST_F(OrderedPrintTest, ProgressLineIsDrawnInGreen)
{
    Print();
    bool green = false;
    for (int y = 10; y < 18; ++y)
        for (int x = 2; x < 200; ++x) green = green || ScreenPixel(x, y) == UiColours.green;
    EXPECT_TRUE(green);
}

TEST_F(OrderedPrintTest, APrintLargerThanThePaperSendsNothing)
{
    Settings.PrintWidth = 8.01f;
    const uint32_t beeps = BeepCount();
    EXPECT_EQ(OrderedHalftonePrint(Source()), 0);
    EXPECT_TRUE(PrintFileExists());   // created when the job began, and left empty
    EXPECT_EQ(PrintedFile(), "");
    EXPECT_EQ(BeepCount(), beeps);    // the ordered job refuses without a beep
    EXPECT_TRUE(DacShows(WorkingPalette));
    bool red = false;
    for (int y = 10; y < 18; ++y)
        for (int x = 2; x < 200; ++x) red = red || ScreenPixel(x, y) == UiColours.red;
    EXPECT_TRUE(red);
}

TEST_F(OrderedPrintTest, PortPrintsGoToThePrinterAndLeaveNoFile)
{
    const std::string lpt1 = Folder() + "/lpt1.prn";
    PrinterReset(lpt1.c_str(), "");
    Settings.PrinterPort = 0;
    EXPECT_EQ(OrderedHalftonePrint(Source()), 0);
    PrinterCloseAll();
    EXPECT_FALSE(PrintFileExists());
    const pcl::Page page = pcl::Decode(ReadHostFile(lpt1));
    EXPECT_EQ(page.rows.size(), static_cast<size_t>(kH - 1));
}

TEST_F(OrderedPrintTest, APrintFileThatCannotBeCreatedStopsTheJob)
{
    const uint32_t beeps = BeepCount();
    EXPECT_EQ(OrderedHalftonePrint(PrintSource{&ImageHandle, "C:\\MISSING\\PICTURE.BMP"}), 0);
    EXPECT_GT(BeepCount(), beeps);
    EXPECT_TRUE(DacShows(WorkingPalette));
}

}  // namespace
