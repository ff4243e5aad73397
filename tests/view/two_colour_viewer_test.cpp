// The two-colour viewer in process: the packed rows land unchanged in the video memory of
// the 640 x 480 two-colour mode, pans on both axes stop at the edges with a bump, an axis
// that needs no pan only bumps, the save keys write from the store, P prints through the
// two-colour job, and the reader frame sends a picture there when the mode chosen is a
// two-colour one.
#include <gtest/gtest.h>

#include <filesystem>

#include "display/viewer_fixture.h"
#include "platform/bgi.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "print/printer_channel.h"
#include "view/two_colour_viewer.h"

namespace {

uint16_t Char(char c) { return KeyCodeForCharacter(c); }

// A byte of the picture that tells where it is.
uint8_t Packed(int byte, int row) { return static_cast<uint8_t>((byte * 5 + row * 3) & 0xFF); }

class TwoColourViewerTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        // The two-colour display runs on the CGA/MCGA driver, registered at start-up.
        ASSERT_GE(BgiRegisterDriver(kBgiCga), 0);
    }

    struct Seen {
        int firstByte, firstRow;
        uint32_t beeps;
    };
    std::vector<Seen> seen;

    // A two-colour picture of `width` x `height` in the store, shown in mode 998.
    void StoreMono(int width, int height)
    {
        const int lineBytes = (width + 7) / 8;
        ImageHeader.kind = ImageKind::MacPaint;
        ImageHeader.width = ImageHeader.monoWidth = static_cast<uint16_t>(width);
        ImageHeader.height = ImageHeader.monoHeight = static_cast<uint16_t>(height);
        ImageHeader.lineBytes = ImageHeader.monoLineBytes = static_cast<uint16_t>(lineBytes);
        ASSERT_EQ(XmemOpen(height * XmemEven(lineBytes), &ImageHandle), 1);
        std::vector<uint8_t> row(static_cast<size_t>(XmemEven(lineBytes)));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < lineBytes; ++x) row[static_cast<size_t>(x)] = Packed(x, y);
            XmemPutLine(row.data(), y, lineBytes, ImageHandle);
        }
        DisplayState.mode = kModeMono640;
        DisplayState.panHorizontal = width >= 640;
        DisplayState.panVertical = height >= 480;
        ImageHeader.colourView = 0;
        MarkedCount = 1;
    }

    void Type(uint16_t code)
    {
        User().Then([this, code] {
            seen.push_back(Seen{DisplayState.firstByte, DisplayState.firstRow, BeepCount()});
            KeyboardPush(code);
        });
    }

    void View()
    {
        ViewRequest request = SingleViewRequest();
        TwoColourViewer(request);
        EXPECT_TRUE(User().Finished());
    }

    // True when the screen shows the picture from (firstByte, firstRow) over `rows` rows.
    static bool Shows(int firstByte, int firstRow, int rows)
    {
        const VideoState& video = CurrentVideoState();
        const int bytes = std::min<int>(80, ImageHeader.monoLineBytes);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < bytes; ++x)
                if (video.memory[static_cast<size_t>(y) * 80 + static_cast<size_t>(x)] != Packed(firstByte + x, firstRow + y))
                    return false;
        return true;
    }
};

TEST_F(TwoColourViewerTest, AFaxPagePansOnBothAxesToItsEdges)
{
    // 1728 x 2200: 216 bytes a row, 80 on screen; End shows byte 136 and row 1720.
    StoreMono(1728, 2200);
    Type(KeyCode::end);
    Type(KeyCode::right);      // at the edge already: a bump, no move
    Type(KeyCode::home);
    Type(KeyCode::left);       // at the top-left edge: a bump
    Type(KeyCode::down);       // 480 / 32 = 15 rows
    Type(KeyCode::right);      // 80 / 32 = 2 bytes
    Type(KeyCode::pageDown);   // 120 rows
    Type(Char('5'));           // the middle: 1100 - 240, 108 - 40
    Type(Char('3'));           // down-right
    Type(Char('x'));           // no meaning: a beep
    Type(KeyCode::escape);
    View();
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    ASSERT_EQ(seen.size(), 11u);
    struct Want {
        int firstByte, firstRow;
        bool beeped;   // between the previous key and this one
    };
    const Want want[] = {{0, 0, false},   {136, 1720, false}, {136, 1720, true}, {0, 0, false},
                         {0, 0, true},    {0, 15, false},     {2, 15, false},    {2, 135, false},
                         {68, 860, false}, {70, 875, false},  {70, 875, true}};
    for (size_t i = 1; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(seen[i].firstByte, want[i].firstByte);
        EXPECT_EQ(seen[i].firstRow, want[i].firstRow);
        EXPECT_EQ(seen[i].beeps > seen[i - 1].beeps, want[i].beeped);
    }
    EXPECT_EQ(CurrentVideoState().kind, ScreenKind::mono);
    EXPECT_TRUE(Shows(70, 875, 480));
}

TEST_F(TwoColourViewerTest, AMacPaintPictureOnlyPansDown)
{
    // 576 x 720 in 640 x 480: 72 bytes a row fit; Left and Right only bump.
    StoreMono(576, 720);
    Type(KeyCode::right);
    Type(KeyCode::left);
    Type(KeyCode::end);
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_GT(seen[1].beeps, seen[0].beeps);
    EXPECT_GT(seen[2].beeps, seen[1].beeps);
    EXPECT_EQ(seen[1].firstByte, 0);
    EXPECT_EQ(seen[3].firstRow, 240);
    EXPECT_EQ(seen[3].firstByte, 0);
    EXPECT_TRUE(Shows(0, 240, 480));
}

TEST_F(TwoColourViewerTest, SaveKeysWriteTheStoreAndPrintSendsAPage)
{
    StoreMono(576, 720);
    Settings.PrinterPort = 99;
    Settings.Resolution = 75;
    Settings.PrintWidth = 8.0f;
    Settings.Rotation = 0;
    Settings.TopMargin = Settings.LeftMargin = 99.0f;
    Settings.FixedTopMargin = 0.0f;
    auto typeLine = [&](const std::string& text) {
        for (char c : text) Type(Char(c));
        Type(KeyCode::enter);
    };
    Type(Char('i'));
    typeLine("n");
    typeLine("saved");
    Type(KeyCode::escape);   // the saved message
    Type(Char('z'));
    typeLine("y");
    typeLine("saved");
    Type(KeyCode::escape);
    Type(Char('p'));
    Type(KeyCode::escape);   // the DONE line
    Type(KeyCode::escape);
    View();
    EXPECT_TRUE(std::filesystem::exists("SAVED.IMG"));
    EXPECT_TRUE(std::filesystem::exists("SAVED.PCX"));
    EXPECT_GT(PrinterChannel.rasterBytesSent, 720u * 75u / 2);
    EXPECT_TRUE(Shows(0, 0, 480)) << "the picture drawn again after each key";
}

}  // namespace
