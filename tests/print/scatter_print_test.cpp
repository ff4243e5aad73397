// The Scatter job from the store to the print file: which source rows print, the planes of
// each model, the colour check, the abort and the refusal.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/clock.h"
#include "platform/speaker.h"
#include "print/print_fixture.h"

namespace {

// At 75 dots per inch the 75 pixels fill one inch. The planes hold whole bytes only, 75 / 8 = 9,
// so the last three dots are not sent.
constexpr int kW = 75, kH = 6;
constexpr uint8_t kBlack = 0, kWhite = 255;

class ScatterPrintTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        // Style 6 is the black and white Scatter; the colour tests below switch to 12.
        Settings.PrintStyle = 6;
        // White with a black bottom row, one source pixel per dot across one inch.
        ShowPicture(kW, kH, [](int, int y) { return y == kH - 1 ? kBlack : kWhite; }, BlackWhitePalette());
    }

    pcl::Page Print()
    {
        // A result of 0 does not prove that a page was printed: the refused jobs below return it
        // too. What was sent has to be read from the print file.
        EXPECT_EQ(ScatterPrint(Source()), 0);
        pcl::Page page = pcl::Decode(PrintedFile());
        EXPECT_TRUE(page.wellFormed);
        return page;
    }

    // Replaces the rows in the store, which takes away the black bottom row that SetUp put there.
    void AllWhite()
    {
        std::vector<uint8_t> row(kW + 1, kWhite);
        for (int y = 0; y < kH; ++y) XmemPutLine(row.data(), y, kW, ImageHandle);
    }

    static bool Blank(const std::vector<uint8_t>& plane)
    {
        // True for an empty plane as well, as is Full, so a test that must know data was sent
        // checks the size too.
        return std::all_of(plane.begin(), plane.end(), [](uint8_t b) { return b == 0; });
    }
    static bool Full(const std::vector<uint8_t>& plane)
    {
        return std::all_of(plane.begin(), plane.end(), [](uint8_t b) { return b == 0xFF; });
    }
};

TEST_F(ScatterPrintTest, TheLastSourceRowOnlyReceivesTheError)
{
    // Rows 0, 1, 3 and 4 print (row 2 falls between samples); the black row 5 never does.
    const pcl::Page page = Print();
    ASSERT_EQ(page.rows.size(), 4u);
    for (const auto& row : page.rows) {
        ASSERT_EQ(row.size(), 1u);   // a monochrome printer gets one plane
        EXPECT_EQ(row[0].size(), 9u);
        EXPECT_TRUE(Blank(row[0]));
    }
    // Compared as a whole, so the order of the setup commands matters as well as their values.
    const std::vector<std::string> setup = {"&l0L", "&l0E", "&a0V", "&a+3931V", "&a2520H", "*t75R",
                                            "*b0M", "*r72S", "*r1A"};
    EXPECT_EQ(page.setup, setup);
    EXPECT_EQ(page.end, (std::vector<std::string>{"*rB", "FF"}));
    // The job must leave the screen with the working palette, whatever it did to the colours for
    // printing.
    EXPECT_TRUE(DacShows(WorkingPalette));
}

TEST_F(ScatterPrintTest, UpsideDownTheBottomRowPrintsFirst)
{
    Settings.Rotation = 180;
    const pcl::Page page = Print();
    ASSERT_EQ(page.rows.size(), 5u);   // rows 5 down to 1
    // Black and white are both printed without an error large enough to pass on, so the solid row
    // does not disturb the white rows after it.
    EXPECT_TRUE(Full(page.rows[0][0]));
    for (size_t y = 1; y < page.rows.size(); ++y) EXPECT_TRUE(Blank(page.rows[y][0])) << y;
}

TEST_F(ScatterPrintTest, BlackAndWhiteOnAColourPrinterSendsThreePlanes)
{
    Settings.PrinterModel = 1;   // PaintJet
    // Turned round, the black row is the first to print; upright it would not print and every
    // plane would be blank.
    Settings.Rotation = 180;
    const pcl::Page page = Print();
    EXPECT_NE(std::find(page.setup.begin(), page.setup.end(), "*r1U"), page.setup.end());
    EXPECT_EQ(page.end, (std::vector<std::string>{"*rB"}));
    ASSERT_EQ(page.rows.size(), 5u);
    for (size_t y = 0; y < page.rows.size(); ++y) {
        // Three planes arrive although the setup announces one with *r1U; the ink is in the first
        // and the other two stay blank.
        ASSERT_EQ(page.rows[y].size(), 3u);
        EXPECT_EQ(Full(page.rows[y][0]), y == 0) << y;
        EXPECT_TRUE(Blank(page.rows[y][1])) << y;
        EXPECT_TRUE(Blank(page.rows[y][2])) << y;
    }
}

TEST_F(ScatterPrintTest, WhitePrintsNoInkInCmyOrderAndEveryPlaneInRgbOrder)
{
    AllWhite();
    Settings.PrintStyle = 12;
    struct Case {
        int model;
        const char* planes;
        bool full;
    };
    // With -3 a set bit means ink, so white leaves the planes blank. With 3 a set bit means light,
    // so white fills all three.
    const Case cases[] = {{3, "*r-3U", false}, {6, "*r-3U", false}, {4, "*r3U", true}, {2, "*r3U", true}};
    for (const Case& c : cases) {
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        const pcl::Page page = Print();
        EXPECT_NE(std::find(page.setup.begin(), page.setup.end(), c.planes), page.setup.end()) << c.model;
        ASSERT_EQ(page.rows.size(), 4u) << c.model;
        for (const auto& row : page.rows) {
            ASSERT_EQ(row.size(), 3u);
            for (const auto& plane : row) EXPECT_TRUE(c.full ? Full(plane) : Blank(plane)) << c.model;
        }
    }
}

TEST_F(ScatterPrintTest, ColourScatterNeedsAColourPrinter)
{
    Settings.PrintStyle = 12;
    Settings.PrinterModel = 5;   // LaserJet
    // Beeps and clock are read before the job, because the test looks at how far they move during
    // it.
    const uint32_t beeps = BeepCount();
    const uint64_t start = ClockMs();
    EXPECT_EQ(ScatterPrint(Source()), 0);
    EXPECT_GE(ClockMs() - start, 1000u);   // the message stays for two seconds of the clock
    EXPECT_GT(BeepCount(), beeps);
    EXPECT_FALSE(PrintFileExists());
    // One red pixel in the strip where the message appears is enough; its wording is not checked.
    bool red = false;
    for (int y = 10; y < 18; ++y)
        for (int x = 2; x < 200; ++x) red = red || ScreenPixel(x, y) == UiColours.red;
    EXPECT_TRUE(red);
}

TEST_F(ScatterPrintTest, AbortStillEndsThePage)
{
    Settings.PrinterModel = 2;
    // The key is queued before the job starts, so the job stops before its first row. The page
    // must still be closed and ejected, or the printer would be left in the middle of a raster.
    KeyboardPush(KeyCode::escape);
    const pcl::Page page = Print();
    EXPECT_TRUE(page.rows.empty());
    EXPECT_EQ(page.end, (std::vector<std::string>{"*r0C", "FF"}));
}

TEST_F(ScatterPrintTest, RefusalBeepsAndSendsNothing)
{
    // Too wide for the page. Unlike an abort, a refusal comes before any output, so not even the
    // setup commands are sent.
    Settings.PrintWidth = 8.5f;
    const uint32_t beeps = BeepCount();
    EXPECT_EQ(ScatterPrint(Source()), 0);
    EXPECT_GT(BeepCount(), beeps);
    EXPECT_EQ(PrintedFile(), "");
    EXPECT_TRUE(DacShows(WorkingPalette));
}

}  // namespace
