// The print command of the viewer: the printer check, the job chosen for the picture, the
// counters, and how long its messages stay.
#include <gtest/gtest.h>

#include "platform/speaker.h"
#include "print/print_fixture.h"

namespace {

constexpr int kW = 75, kH = 40;

class ViewerPrintTest : public PrintTest {
protected:
    void SetUp() override
    {
        PrintTest::SetUp();
        ShowPicture(kW, kH, [](int x, int y) { return static_cast<uint8_t>(x < 30 && y < 20 ? 0 : 255); },
                    BlackWhitePalette());
    }

    // Whether the top strip of the screen shows `colour` somewhere in (x0..x1, y0..y1).
    static bool Shows(uint8_t colour, int x0, int y0, int x1, int y1)
    {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (ScreenPixel(x, y) == colour) return true;
        return false;
    }
};

TEST_F(ViewerPrintTest, JobFollowsTheKindAndTheStyle)
{
    struct Case {
        ImageKind kind;
        int style;
        PrintJobKind job;
    };
    const Case cases[] = {
        {ImageKind::Gif, 1, PrintJobKind::kOrdered},   {ImageKind::Bmp, 5, PrintJobKind::kOrdered},
        {ImageKind::Tga, 6, PrintJobKind::kScatter},   {ImageKind::Jpeg, 7, PrintJobKind::kOrdered},
        {ImageKind::Gif, 11, PrintJobKind::kOrdered},  {ImageKind::PcxColour, 12, PrintJobKind::kScatter},
        {ImageKind::GemImg, 1, PrintJobKind::kTwoColour}, {ImageKind::MacPaint, 12, PrintJobKind::kTwoColour},
        {ImageKind::Hpgl, 6, PrintJobKind::kTwoColour},
    };
    for (const Case& c : cases) {
        ImageHeader.kind = c.kind;
        Settings.PrintStyle = static_cast<int16_t>(c.style);
        EXPECT_EQ(ChoosePrintJob(), c.job) << static_cast<int>(c.kind) << " " << c.style;
    }
}

TEST_F(ViewerPrintTest, APrinterNotReadyIsToldAndNothingPrints)
{
    Settings.PrinterPort = 0;   // nothing attached to LPT1
    for (bool unattended : {false, true}) {
        JobWatcher& watcher = Watch();
        const uint32_t beeps = BeepCount();
        EXPECT_EQ(PrintFromViewer(Source(), unattended), ViewerPrintOutcome::kPrinterNotReady);
        EXPECT_GT(BeepCount(), beeps);
        EXPECT_GT(watcher.userWaits, 0);        // until Escape or the right button
        EXPECT_EQ(watcher.abortReads > 0, true);
        if (!unattended) {
            EXPECT_TRUE(Shows(UiColours.red, 2, 2, 250, 9));
        }
    }
    EXPECT_FALSE(PrintFileExists());
}

TEST_F(ViewerPrintTest, APrintResetsTheCountAndWaitsAfterItsDoneLine)
{
    JobWatcher& watcher = Watch();
    PrinterChannel.rasterBytesSent = 12345;
    EXPECT_EQ(PrintFromViewer(Source(), false), ViewerPrintOutcome::kPrinted);
    EXPECT_EQ(PrinterChannel.rasterBytesSent, (kH - 1) * 9u);
    EXPECT_EQ(pcl::Decode(PrintedFile()).rows.size(), static_cast<size_t>(kH - 1));
    EXPECT_GT(watcher.userWaits, 0);
    // The box in UI green with its lines: the printing line, the progress, the DONE line.
    EXPECT_EQ(ScreenPixel(0, 0), UiColours.green);
    EXPECT_EQ(ScreenPixel(260, 32), UiColours.green);
    EXPECT_TRUE(Shows(UiColours.green, 2, 2, 250, 9));
    EXPECT_TRUE(Shows(UiColours.green, 2, 20, 250, 27));
}

TEST_F(ViewerPrintTest, UnattendedPrintsDoNotWaitForTheUser)
{
    JobWatcher& watcher = Watch();
    Settings.AutoPlot = 1;
    EXPECT_EQ(PrintFromViewer(Source(), true), ViewerPrintOutcome::kPrinted);
    EXPECT_EQ(watcher.userWaits, 0);
    EXPECT_EQ(pcl::Decode(PrintedFile()).rows.size(), static_cast<size_t>(kH - 1));
}

TEST_F(ViewerPrintTest, TwoColourPicturesGoToTheTwoColourJob)
{
    // The same stored bytes read as packed bits: 75 pixels, 10 bytes a row.
    Watch();
    ImageHeader.kind = ImageKind::GemImg;
    ImageHeader.monoWidth = kW;
    ImageHeader.monoHeight = kH;
    ImageHeader.monoLineBytes = 10;
    EXPECT_EQ(PrintFromViewer(Source(), false), ViewerPrintOutcome::kPrinted);
    EXPECT_GT(PrinterChannel.rasterBytesSent, 0u);
    // One pixel per dot: every row but the second, 9 whole bytes of 75 dots.
    const pcl::Page page = pcl::Decode(PrintedFile());
    ASSERT_EQ(page.rows.size(), static_cast<size_t>(kH - 1));
    EXPECT_EQ(page.rows[0][0].size(), 9u);
}

}  // namespace
