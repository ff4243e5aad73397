#include <string>
#include <vector>

#include "display/display_modes.h"
#include "platform/speaker.h"
#include "ui/text_ui.h"
#include "ui_test_support.h"

namespace {

// BGI256 modes: 0 is 13h (320 x 200, linear), 2 is VESA 101h (640 x 480, banked).
class GraphicsTextTest : public UiTest {
protected:
    // BgiInitGraph takes pointers to driver and mode; both are local copies here, so anything
    // written through them does not reach the caller. A failed ASSERT leaves only this helper, and
    // the test body goes on.
    void StartGraphics(int mode)
    {
        ASSERT_GE(BgiInstallUserDriver("BGI256"), 0);
        int driver = kBgi256;
        BgiInitGraph(&driver, &mode, "");
        ASSERT_EQ(BgiGraphResult(), kGrOk);
        GraphicsActive = 1;
        savedColours_ = UiColours;
        // Distinct indices, so that a pixel tells which of the three drew it.
        UiColours.black = 200;
        UiColours.red = 201;
        UiColours.green = 202;
    }
    void TearDown() override
    {
        UiColours = savedColours_;
        UiTest::TearDown();
    }

    // A picture whose every pixel differs from its neighbours.
    static void PaintPattern(int width, int height)
    {
        // The remainder keeps the values in 0 to 198, so no picture pixel can be mistaken for UI
        // colours 200 to 202. One step right adds 7 and one step down adds 13, modulo 199.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) BgiPutPixel(x, y, (x * 7 + y * 13) % 199);
    }
    // Reads row by row, so the pixel (x, y) ends up at index y * width + x.
    static std::vector<int> Pixels(int width, int height)
    {
        std::vector<int> pixels;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) pixels.push_back(BgiGetPixel(x, y));
        return pixels;
    }
    // Whether any pixel of the 8 x 8 cell at (x, y) has `colour`.
    static bool CellHas(int x, int y, int colour)
    {
        for (int dy = 0; dy < 8; ++dy)
            for (int dx = 0; dx < 8; ++dx)
                if (BgiGetPixel(x + dx, y + dy) == colour) return true;
        return false;
    }

private:
    UiColourSet savedColours_;
};

TEST_F(GraphicsTextTest, ErrorBarCoversTheTopLeftAndPutsThePictureBack)
{
    // Both modes run through the same body, so the graph is closed at the end of each round before
    // the next StartGraphics.
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        StartGraphics(mode);
        PaintPattern(320, 24);
        const std::vector<int> before = Pixels(320, 24);

        std::vector<int> during;
        User().observer = [&] {
            // Two points on the outline, at its corner and at its right edge, two inside it, and
            // two just outside: one column to the right and one row below.
            if (during.empty()) during = {BgiGetPixel(0, 0), BgiGetPixel(300, 10), BgiGetPixel(150, 3),
                                          BgiGetPixel(299, 9), BgiGetPixel(301, 5), BgiGetPixel(150, 11)};
        };
        User().Key(KeyCode::enter);
        uint32_t beeps = BeepCount();
        ShowErrorBox(24, 10, "Disk full");
        // The observer holds a reference to during, which ends with this round of the loop, so it
        // is taken away first.
        User().observer = nullptr;

        EXPECT_EQ(BeepCount() - beeps, 2u);
        // Outline in the text colour, inside the fill colour, the rest of the screen alone.
        ASSERT_EQ(during.size(), 6u);
        EXPECT_EQ(during[0], 201);
        EXPECT_EQ(during[1], 201);
        EXPECT_EQ(during[2], 200);
        EXPECT_EQ(during[3], 200);
        // The pixel (301, 5) is at 5 * 320 + 301 = 1901. It lies one column past the outline, so
        // it must still show the picture.
        EXPECT_EQ(during[4], before[5 * 320 + 301]);
        EXPECT_EQ(during[5], before[11 * 320 + 150]);
        // The whole strip is compared, so a single pixel not restored under the bar fails the
        // test.
        EXPECT_EQ(Pixels(320, 24), before);
        EXPECT_TRUE(KeyboardEmpty());
        BgiCloseGraph();
    }
}

TEST_F(GraphicsTextTest, ErrorBarMessageIsDrawnInTheTextColour)
{
    StartGraphics(0);
    bool drawn = false;
    User().observer = [&] {
        // The text starts at x = 2 with 8 pixels for each character, so nine characters end at x =
        // 73. The cell at x = 98 must be free of the text colour.
        if (!drawn) drawn = CellHas(2, 2, 201) && !CellHas(2 + 8 * 12, 2, 201);
    };
    User().Key(KeyCode::enter);
    ShowErrorBox(24, 10, "Disk full");   // nine characters: the twelfth cell stays empty
    EXPECT_TRUE(drawn);
}

TEST_F(GraphicsTextTest, InputEditsOneLine)
{
    constexpr uint16_t kBackspace = KeyCode::backspace;
    // The cases cover Backspace on an empty line, which does nothing, Escape, which gives an empty
    // result whatever was typed, and characters that are not taken. In the last one the braces,
    // the tilde and the arrow are dropped, and the space and the letters stay.
    struct Case {
        std::vector<uint16_t> keys;
        std::string result;
    } cases[] = {
        {{'a', 'b', KeyCode::enter}, "ab"},
        {{kBackspace, kBackspace, 'x', KeyCode::enter}, "x"},
        {{kBackspace, KeyCode::enter}, ""},
        {{'a', 'b', kBackspace, 'c', KeyCode::enter}, "ac"},
        {{'a', 'b', KeyCode::escape}, ""},
        {{' ', 'z', '{', '~', KeyCode::up, 'A', KeyCode::enter}, " zA"},
    };
    StartGraphics(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result);
        // Table values below 0x100 are plain characters and are turned into key codes; larger ones
        // are key codes already and go in unchanged.
        for (uint16_t key : c.keys) User().Key(key < 0x100 ? KeyCodeForCharacter(static_cast<char>(key)) : key);
        char buffer[81];
        // With the buffer full of '#', a zero found in it must have been written by GraphicsInput,
        // even when the result is empty.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        BgiMoveTo(40, 100);
        GraphicsInput(buffer, 0);
        EXPECT_STREQ(buffer, c.result.c_str());
        EXPECT_TRUE(User().Finished());
    }
}

TEST_F(GraphicsTextTest, InputBackspaceRubsOutTheLastCharacter)
{
    StartGraphics(0);
    BgiSetColour(201);
    BgiMoveTo(40, 100);
    bool shownBeforeErase = false;
    // The step between typing and Backspace looks at the second cell, 40 + 8 = 48. Without it, a
    // character that was never drawn would look like one rubbed out.
    User().Type("MW").Then([&] { shownBeforeErase = CellHas(48, 100, 201); }).Key(KeyCode::backspace);
    User().Key(KeyCode::enter);
    char buffer[81];
    GraphicsInput(buffer, 0);
    EXPECT_STREQ(buffer, "M");
    EXPECT_TRUE(shownBeforeErase);
    EXPECT_TRUE(CellHas(40, 100, 201));
    EXPECT_FALSE(CellHas(48, 100, 201));
    // The next character would go where the rubbed-out one stood.
    EXPECT_EQ(BgiGetX(), 48);
    EXPECT_EQ(BgiGetY(), 100);
}

TEST_F(GraphicsTextTest, InputStopsAtTheEndOfItsBuffer)
{
    StartGraphics(2);
    // Ninety characters are typed but 80 plus the terminating zero fill the 81 bytes. The other
    // ten are dropped, and Enter still ends the input. At 8 pixels each, 80 characters just fill
    // the 640 pixels of this mode.
    User().Type(std::string(90, 'q')).Key(KeyCode::enter);
    std::vector<char> buffer(81);   // exactly what callers give: overrunning it is caught
    BgiMoveTo(0, 100);
    GraphicsInput(buffer.data(), 0);
    EXPECT_EQ(std::string(buffer.data()), std::string(80, 'q'));
}

TEST_F(GraphicsTextTest, BusyIndicatorLightsOneBoxAfterAnother)
{
    StartGraphics(0);
    BusyIndicatorActive = 0;
    BusyIndicatorStart();
    EXPECT_EQ(BusyIndicatorActive, 1);
    // Left edges of the insides, 8 pixels apart. The first box has its outline from x = 168 to 174
    // and from y = 2 to 8, which leaves 169 to 173 and 3 to 7 for the filling.
    const int innerLeft[4] = {169, 177, 185, 193};
    for (int box = 0; box < 4; ++box) {
        int left = innerLeft[box] - 1;
        EXPECT_EQ(BgiGetPixel(left, 2), 201);
        EXPECT_EQ(BgiGetPixel(left + 6, 8), 201);
        EXPECT_EQ(BgiGetPixel(innerLeft[box], 3), 200);
        EXPECT_EQ(BgiGetPixel(innerLeft[box] + 4, 7), 200);
    }
    // Box lit after each step: 1, 2, 3, 4, then round again.
    const int lit[] = {0, 1, 2, 3, 0, 1};
    for (int step = 0; step < 6; ++step) {
        SCOPED_TRACE(step);
        BusyIndicatorStep();
        for (int box = 0; box < 4; ++box) {
            // One box is lit at a time, so a step must also darken the box lit before it. At the
            // fifth step the fourth box goes dark and the first lights again.
            int expected = box == lit[step] ? 202 : 200;
            EXPECT_EQ(BgiGetPixel(innerLeft[box], 3), expected);
            EXPECT_EQ(BgiGetPixel(innerLeft[box] + 4, 7), expected);
            // The outline is never painted over.
            EXPECT_EQ(BgiGetPixel(innerLeft[box] - 1, 5), 201);
        }
    }
}

TEST_F(GraphicsTextTest, AllocationFailureLineBeepsWritesAndWaits)
{
    StartGraphics(0);
    bool drawn = false;
    // The result is kept once true, because the observer may run again when the line is no longer
    // there.
    User().observer = [&] { drawn = drawn || CellHas(2, 2, 201); };
    User().Key(KeyCode::escape);
    uint32_t beeps = BeepCount();
    AllocationFailureLine();
    EXPECT_EQ(BeepCount() - beeps, 2u);
    EXPECT_TRUE(drawn);
    EXPECT_TRUE(User().Finished());
}

TEST_F(GraphicsTextTest, PrintFormatsAndReportsTheLength)
{
    StartGraphics(0);
    BgiSetColour(201);
    EXPECT_EQ(GraphicsPrint(2, 10, "%d of %s", 12, "SLIDE"), 11);
    EXPECT_TRUE(CellHas(2, 10, 201));
    EXPECT_FALSE(CellHas(2 + 8 * 11, 10, 201));
    // A longer text is cut at the screen's right edge (39 characters from x = 2 in 13h),
    // never drawn past it.
    EXPECT_EQ(GraphicsPrint(2, 20, "%s", std::string(300, 'x').c_str()), 39);
    EXPECT_TRUE(CellHas(2 + 8 * 38, 20, 201));
}

// A message too long for the error bar's 37 characters is wrapped at its blanks inside a
// taller bar, whose whole area is given back afterwards; in both widths of screen.
TEST_F(GraphicsTextTest, LongMessagesWrapInsideAGrowingBar)
{
    // 40 characters: "ERROR closing Out256PCX (65535)" on the first line, "errno=28" on the second.
    const char* message = "ERROR closing Out256PCX (65535) errno=28";
    for (int mode : {0, 2}) {
        SCOPED_TRACE(mode);
        StartGraphics(mode);
        PaintPattern(320, 30);
        const std::vector<int> before = Pixels(320, 30);
        bool looked = false;
        User().observer = [&] {
            if (looked) return;
            looked = true;
            EXPECT_EQ(BgiGetPixel(0, 18), 201) << "the outline reaches row 18";
            EXPECT_EQ(BgiGetPixel(150, 18), 201);
            EXPECT_EQ(BgiGetPixel(150, 19), before[19 * 320 + 150]);
            for (int y = 1; y < 18; ++y) {
                EXPECT_EQ(BgiGetPixel(300, y), 201) << y;
                EXPECT_EQ(BgiGetPixel(301, y), before[y * 320 + 301]) << y;
                for (int x = 2 + 8 * 37; x < 300; ++x) EXPECT_EQ(BgiGetPixel(x, y), 200) << x << ", " << y;
            }
            EXPECT_TRUE(CellHas(2 + 8 * 30, 2, 201)) << "the last character of the first line";
            EXPECT_FALSE(CellHas(2 + 8 * 31, 2, 201)) << "the blank before errno=28";
            EXPECT_TRUE(CellHas(2, 10, 201));
            EXPECT_TRUE(CellHas(2 + 8 * 7, 10, 201)) << "the 8 of errno=28";
            EXPECT_FALSE(CellHas(2 + 8 * 8, 10, 201));
        };
        User().Key(KeyCode::enter);
        ShowErrorBox(24, 10, message);
        User().observer = nullptr;
        EXPECT_TRUE(looked);
        EXPECT_EQ(Pixels(320, 30), before);
        BgiCloseGraph();
    }
}

}  // namespace
