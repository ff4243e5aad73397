// The test before a file is written: is there room on the drive?
#include <gtest/gtest.h>

#include "display/viewer_fixture.h"
#include "ui/free_disk_check.h"
#include "ui/text_ui.h"

namespace {

class FreeDiskCheckTest : public ViewerTest {};

TEST_F(FreeDiskCheckTest, RoomOnTheCurrentDriveAndADriveThatCannotAnswer)
{
    // Row 12, columns 26 to 62 are read each time the observer runs, so an empty list after the
    // first call means no message came up.
    std::vector<std::string> messages;
    User().observer = [&] { messages.push_back(ScreenText(12, 26, 62)); };
    // This single Enter is queued before both calls. The first finds room and shows nothing, so
    // the key is there to answer the error of the second.
    User().Key(KeyCode::enter);
    EXPECT_EQ(FreeDiskCheck(1, 0), 0);
    EXPECT_TRUE(messages.empty());
    // Drive Y: is not mapped: DOS cannot say how much room it has.
    EXPECT_EQ(FreeDiskCheck(1, 25), 1);
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.front().substr(0, 25), "ERROR checking disk space");
}

TEST_F(FreeDiskCheckTest, OneByteTooManyInTextMode)
{
    std::string message;
    User().observer = [&] {
        // The observer can run again after the message has gone, so only the first non-empty
        // reading is kept.
        if (message.empty()) message = ScreenText(12, 26, 62);
    };
    User().Key(KeyCode::enter);
    // A file that fills the space exactly still fits: 1000 free against 1000 needed gives 0, and
    // one byte more gives 1.
    EXPECT_EQ(FreeSpaceAnswer(true, 1000, 1000), 0);
    EXPECT_EQ(FreeSpaceAnswer(true, 1000, 1001), 1);
    EXPECT_EQ(message.substr(0, 28), "Insufficient disk space left");
}

TEST_F(FreeDiskCheckTest, OneByteTooManyOnAColourScreenShowsBothFigures)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    ASSERT_TRUE(EnterGraphicsMode());
    DisplayState.areaWidth = 640;
    DisplayState.areaHeight = 480;
    DisplayState.rowBytes = 640;
    RenderImage(SingleViewRequest());
    GraphicsActive = 1;
    // Five different values, so that a pixel read back tells which UI colour drew it.
    UiColours = UiColourSet{10, 11, 12, 13, 14};

    std::vector<uint8_t> shown;
    User().observer = [&] {
        // Only the first view counts; a later one could show the screen after the box has been
        // removed.
        if (!shown.empty()) return;
        for (int y = 0; y <= 22; ++y)
            for (int x = 0; x <= 300; ++x) shown.push_back(ScreenPixel(x, y));
    };
    User().Key(KeyCode::enter).Key(KeyCode::escape);
    uint32_t beeps = BeepCount();
    EXPECT_EQ(FreeSpaceAnswer(true, 1000, 1001), 1);
    EXPECT_EQ(BeepCount(), beeps + 2);
    EXPECT_TRUE(User().Finished());   // Enter did not end the wait; Escape did
    ASSERT_EQ(shown.size(), 23u * 301u);

    // The two lines in UI red, exactly as the same texts print on a clear screen.
    BgiClearDevice();
    // The box is gone by now. The same two lines are drawn on the cleared screen and serve as the
    // reference for the pixels saved in shown.
    BgiSetColour(12);
    GraphicsPrint(2, 2, "Insufficient disk space left");
    GraphicsPrint(2, 10, "Free = 1000, Reqd = 1001");
    // The outermost rows and columns are left out because the frame is drawn there.
    for (int y = 1; y < 22; ++y)
        for (int x = 1; x < 300; ++x) {
            bool expectedRed = ScreenPixel(x, y) == 12;
            // The pixels were saved row by row, 301 to a row, so (2, 3) is at 3 * 301 + 2 = 905.
            uint8_t pixel = shown[static_cast<size_t>(y) * 301 + static_cast<size_t>(x)];
            ASSERT_EQ(pixel == 12, expectedRed) << x << "," << y;
            if (!expectedRed) {
                ASSERT_EQ(pixel, 10) << x << "," << y;
            }
        }
    EXPECT_EQ(shown[0], 13);   // the frame in UI green
}

TEST_F(FreeDiskCheckTest, TheBoxIsTakenAwayAfterTheWait)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    ASSERT_TRUE(EnterGraphicsMode());
    DisplayState.areaWidth = 640;
    DisplayState.areaHeight = 480;
    DisplayState.rowBytes = 640;
    RenderImage(SingleViewRequest());
    GraphicsActive = 1;
    User().Key(KeyCode::escape);
    EXPECT_EQ(FreeSpaceAnswer(false, 0, 1), 1);
    // Rows 0 to 22 are the ones the box covered, so each must show the picture again.
    for (int y = 0; y <= 22; ++y) ASSERT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
}

}  // namespace
