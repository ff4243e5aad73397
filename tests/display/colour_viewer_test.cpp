// The colour viewer: what is drawn on entry, the fades of a slide show, and the keys of a
// single view.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "view/colour_adjust.h"
#include "display/viewer_fixture.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"

namespace {

constexpr uint16_t kCtrlLeft = KeyCode::ctrlLeft, kCtrlRight = KeyCode::ctrlRight;

uint16_t Char(char c) { return KeyCodeForCharacter(c); }

// A store read that fails ends the program through its closing screen with status 0: in a
// test that would end the run as quietly as a pass. A view that ends so fails instead.
bool Viewing = false;

void EndedWhileViewing()
{
    if (!Viewing) return;
    std::fputs("the program ended in the middle of a view\n", stderr);
    std::_Exit(1);
}

class ColourViewerTest : public ViewerTest {
protected:
    static void SetUpTestSuite()
    {
        static const bool registered = std::atexit(EndedWhileViewing) == 0;
        ASSERT_TRUE(registered);
    }

    // The view as it stood before each queued key was typed.
    struct Seen {
        int firstByte, firstRow;
        uint32_t beeps;
        uint16_t videoMode;
    };
    std::vector<Seen> seen;

    void Type(uint16_t code)
    {
        User().Then([this, code] {
            Note();
            KeyboardPush(code);
        });
    }
    void Note()
    {
        seen.push_back(Seen{DisplayState.firstByte, DisplayState.firstRow, BeepCount(), CurrentVideoState().mode});
    }

    void View()
    {
        ViewRequest request = SingleViewRequest();
        Viewing = true;
        ColourViewer(request);
        Viewing = false;
        EXPECT_TRUE(User().Finished());
    }
};

TEST_F(ColourViewerTest, PanningRightEndsAtTheLastByteWithABump)
{
    // 1010 bytes shown 640 at a time: steps of 20 reach 360, then the edge at 370.
    UseModes({0x101});
    StorePicture(1010, 300, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode101);
    for (int i = 0; i < 20; ++i) Type(KeyCode::right);
    Type(KeyCode::left);
    Type(KeyCode::down);   // the picture is not as high as the screen: only a beep
    Type(KeyCode::escape);
    View();

    ASSERT_EQ(seen.size(), 23u);
    for (int i = 1; i <= 18; ++i) {
        EXPECT_EQ(seen[i].firstByte, 20 * i) << i;
        EXPECT_EQ(seen[i].beeps, seen[0].beeps) << i;
    }
    EXPECT_EQ(seen[19].firstByte, 370);
    EXPECT_EQ(seen[19].beeps, seen[0].beeps + 1);   // the bump at the edge
    EXPECT_EQ(seen[20].firstByte, 370);
    EXPECT_EQ(seen[20].beeps, seen[0].beeps + 2);
    EXPECT_EQ(seen[21].firstByte, 350);
    EXPECT_EQ(seen[22].firstByte, 350);
    EXPECT_EQ(seen[22].firstRow, 0);
    EXPECT_EQ(seen[22].beeps, seen[21].beeps + 1);
    // The screen shows the picture from the last position.
    for (int y : {0, 150, 299}) EXPECT_TRUE(ShowsPictureAt(350, 0, y, 640)) << y;
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_EQ(GraphicsActive, 1);
    EXPECT_EQ(CurrentVideoState().mode, 0x101);   // leaving the viewer does not leave graphics
}

TEST_F(ColourViewerTest, LargeStepsHomeEndAndCentre)
{
    UseModes({0x101});
    StorePicture(1300, 1000, Pattern);
    ASSERT_TRUE(DisplayState.panHorizontal && DisplayState.panVertical);
    const uint16_t keys[] = {KeyCode::pageDown, kCtrlRight, KeyCode::end, KeyCode::pageUp,
                             kCtrlLeft, Char('5'), Char('7'), KeyCode::home, Char('3'), KeyCode::escape};
    for (uint16_t key : keys) Type(key);
    View();
    struct Where {
        int firstByte, firstRow;
    };
    const Where expected[] = {
        {0, 0},          // at the start
        {0, 120},        // PgDn: a quarter of 480
        {160, 120},      // Ctrl-Right: a quarter of 640
        {660, 520},      // End: the last position on both axes
        {660, 400},      // PgUp
        {500, 400},      // Ctrl-Left
        {330, 260},      // 5: centre, 650 - 320 and 500 - 240
        {310, 245},      // 7: up and left by 1/32
        {0, 0},          // Home
        {20, 15},        // 3: down and right
    };
    ASSERT_EQ(seen.size(), std::size(expected));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].firstByte, expected[i].firstByte) << i;
        EXPECT_EQ(seen[i].firstRow, expected[i].firstRow) << i;
    }
    for (int y : {0, 479}) EXPECT_TRUE(ShowsPictureAt(20, 15, y, 640)) << y;
}

TEST_F(ColourViewerTest, APictureSmallerThanTheScreenOnlyBeepsAtEveryPanKey)
{
    StorePicture(300, 180, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode13);
    const uint16_t keys[] = {KeyCode::right, KeyCode::left, KeyCode::up, KeyCode::down, KeyCode::pageUp,
                             KeyCode::pageDown, kCtrlLeft, kCtrlRight, KeyCode::home, KeyCode::end,
                             Char('5'), Char('1'), Char('3'), Char('7'), Char('9'), Char('2'), Char('8'),
                             Char('4'), Char('6'), KeyCode::escape};
    for (uint16_t key : keys) Type(key);
    View();
    ASSERT_EQ(seen.size(), std::size(keys));
    for (size_t i = 1; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].beeps, seen[i - 1].beeps + 1) << "key " << i - 1;
        EXPECT_EQ(seen[i].firstByte, 0);
        EXPECT_EQ(seen[i].firstRow, 0);
    }
    for (int y : {0, 179}) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 300)) << y;
}

TEST_F(ColourViewerTest, ZoomKeysStepThroughTheModesAndKeepTheViewCentred)
{
    UseModes({0x100, 0x101, 0x103, 0x105});
    StorePicture(700, 500, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode103);
    for (uint16_t key : {Char('+'), Char('-'), Char('-'), Char('-'), KeyCode::escape}) Type(key);
    View();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[0].videoMode, 0x103);
    // "+": 640 x 480 is the next smaller; the 700 x 500 picture pans, centred.
    EXPECT_EQ(seen[1].videoMode, 0x101);
    EXPECT_EQ(seen[1].firstByte, 30);
    EXPECT_EQ(seen[1].firstRow, 10);
    // "-" twice: back to 800 x 600 and on to 1024 x 768; no more panning.
    EXPECT_EQ(seen[2].videoMode, 0x103);
    EXPECT_EQ(seen[2].firstByte, 0);
    EXPECT_EQ(seen[3].videoMode, 0x105);
    // 105h has no larger neighbour on this adapter: only a beep.
    EXPECT_EQ(seen[4].videoMode, 0x105);
    EXPECT_EQ(seen[4].beeps, seen[3].beeps + 1);
    for (int y : {0, 499}) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 700)) << y;
}

TEST_F(ColourViewerTest, ZoomingIntoMode13hDrawsStraightIntoItsRows)
{
    UseModes({0x101});
    StorePicture(700, 500, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode101);
    for (uint16_t key : {Char('+'), Char('+'), KeyCode::escape}) Type(key);
    View();
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[1].videoMode, 0x13);
    EXPECT_EQ(seen[1].firstByte, 160);   // the middle stays in the middle
    EXPECT_EQ(seen[1].firstRow, 140);
    EXPECT_EQ(seen[2].beeps, seen[1].beeps + 1);   // nothing smaller than 13h
    for (int y : {0, 199}) EXPECT_TRUE(ShowsPictureAt(160, 140, y, 320)) << y;
}

TEST_F(ColourViewerTest, EveryWayOutLeavesWithTheCancelledStatus)
{
    struct Way {
        const char* name;
        std::function<void(TestUser&)> leave;
    };
    const Way ways[] = {
        {"Escape", [](TestUser& user) { user.Key(KeyCode::escape); }},
        {"right button", [](TestUser& user) { user.Press(2); }},
        {"both buttons", [](TestUser& user) { user.Press(3); }},
    };
    StorePicture(320, 200, Pattern);
    for (const Way& way : ways) {
        ImageStatus = kStatusGoingOn;
        GraphicsActive = 0;
        way.leave(User());
        View();
        EXPECT_EQ(ImageStatus, kStatusCancelled) << way.name;
        EXPECT_EQ(GraphicsActive, 1) << way.name;
        MouseSetButtons(0);
    }
}

TEST_F(ColourViewerTest, KeysWithoutAMeaningBeepAndFunctionKeysReachTheColours)
{
    StorePicture(320, 200, Pattern);
    for (uint16_t key : {Char('q'), Char('w'), Char('k'), KeyCode::f1, KeyCode::escape}) Type(key);
    View();
    ASSERT_EQ(seen.size(), 5u);
    EXPECT_EQ(seen[1].beeps, seen[0].beeps + 2);   // an error beep is two tones
    EXPECT_EQ(seen[2].beeps, seen[1].beeps + 2);
    EXPECT_EQ(seen[3].beeps, seen[2].beeps + 2);
    EXPECT_EQ(seen[4].beeps, seen[3].beeps);
    ScreenPalette expected = ImageHeader.palette;
    ScaleComponents(expected, Components::Red, false);
    EXPECT_EQ(std::memcmp(&WorkingPalette, &expected, sizeof expected), 0);
    EXPECT_EQ(std::memcmp(CurrentVideoState().dac.data(), &expected, 768), 0);
}

TEST_F(ColourViewerTest, IOnAColourPictureBeepsAndDrawsThePictureAgain)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    Type(Char('i'));
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].beeps, seen[0].beeps + 2);
    for (int y = 0; y <= 10; ++y) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
}

TEST_F(ColourViewerTest, PaletteChartShowsEveryEntryInItsCell)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    std::vector<uint8_t> cells;
    User().Then([&] {
        KeyboardPush(Char('v'));
    });
    User().Then([&] {
        // 640 x 480: cells of 40 x 30, sixteen to a row.
        for (int i = 0; i < 256; ++i) cells.push_back(ScreenPixel((i % 16) * 40 + 30, (i / 16) * 30 + 20));
        KeyboardPush(KeyCode::space);
    });
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(cells.size(), 256u);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(cells[static_cast<size_t>(i)], i);
    for (int y : {0, 479}) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
}

TEST_F(ColourViewerTest, CropBoxCornersStayOnTheScreenAndApart)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    UiColours = UiColourSet{0, 255, 1, 2, 3};
    ScreenRect atPrompt{};
    std::vector<uint8_t> row;
    uint8_t black = 0;
    Type(Char('c'));
    Type(Char('4'));   // the top-left corner at x = 0 stays there
    Type(Char('8'));
    Type(Char('b'));   // from now on the bottom-right corner
    for (int i = 0; i < 70; ++i) Type(kCtrlLeft);
    Type(KeyCode::pageUp);
    Type(KeyCode::enter);
    User().Then([&] {
        // The save prompt: the box is the region to be saved, the rest is masked.
        atPrompt = DisplayArea;
        black = UiColours.black;
        for (int x = 0; x < 640; ++x) row.push_back(ScreenPixel(x, 300));
        KeyboardPush(KeyCode::enter);
    });
    Type(KeyCode::escape);
    View();
    EXPECT_EQ(atPrompt.left, 0);
    EXPECT_EQ(atPrompt.top, 0);
    EXPECT_EQ(atPrompt.right, 2);
    EXPECT_EQ(atPrompt.bottom, 469);
    ASSERT_EQ(row.size(), 640u);
    for (int x = 0; x <= 2; ++x) EXPECT_EQ(row[static_cast<size_t>(x)], Pattern(x, 300)) << x;
    for (int x = 3; x < 640; ++x) ASSERT_EQ(row[static_cast<size_t>(x)], black) << x;
    // After the prompt the whole picture comes back, and the region with it.
    for (int y : {0, 300, 479}) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
    EXPECT_EQ(DisplayArea.right, 639);
    EXPECT_EQ(DisplayArea.bottom, 479);
}

TEST_F(ColourViewerTest, ScaleDrawsTheWholePictureIntoTheBoxAndLeavesItThere)
{
    UseModes({0x101});
    StorePicture(640, 480, [](int x, int y) { return static_cast<uint8_t>(x < 320 ? 40 + y % 2 : 90); });
    bool sawArrayMode = true;
    std::vector<uint8_t> inside, outside;
    Type(Char('s'));
    for (int i = 0; i < 32; ++i) Type(kCtrlLeft);    // right edge to 319
    for (int i = 0; i < 24; ++i) Type(KeyCode::pageUp);   // bottom edge to 239
    Type(KeyCode::enter);
    User().Then([&] {
        sawArrayMode = ArrayMode != 0;
        for (int x = 2; x < 318; x += 4) inside.push_back(ScreenPixel(x, 100));
        for (int x = 330; x < 640; x += 10) outside.push_back(ScreenPixel(x, 100));
        outside.push_back(ScreenPixel(100, 300));
        KeyboardPush(KeyCode::enter);
    });
    Type(KeyCode::escape);
    View();
    EXPECT_FALSE(sawArrayMode);
    // Inside the box both halves of the picture, halved; outside, the cleared screen.
    ASSERT_FALSE(inside.empty());
    EXPECT_TRUE(inside.front() == 40 || inside.front() == 41);
    EXPECT_EQ(inside.back(), 90);
    for (uint8_t pixel : outside) EXPECT_EQ(pixel, 0);
    EXPECT_EQ(ScaleMode, 0);
    EXPECT_EQ(ArrayMode, 0);
    EXPECT_EQ(DisplayState.areaWidth, 640);
    EXPECT_EQ(DisplayState.rowBytes, 640);
    EXPECT_EQ(DisplayState.areaHeight, 480);
    // Not drawn again: the scaled picture stays until the next redraw.
    EXPECT_EQ(ScreenPixel(500, 300), 0);
}

TEST_F(ColourViewerTest, DraggingThePanMapMovesTheView)
{
    UseModes({0x101});
    StorePicture(1280, 960, Pattern);
    User().MoveTo(0, 0);
    User().Press(1);
    User().MoveTo(8 * 10, 8 * 5);   // the view's corner to map cell (10, 5)
    User().Release();
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].firstByte, 400);
    EXPECT_EQ(seen[0].firstRow, 200);
    for (int y : {0, 479}) EXPECT_TRUE(ShowsPictureAt(400, 200, y, 640)) << y;
}

TEST_F(ColourViewerTest, PanMapNearTheEdgeGoesRightToIt)
{
    UseModes({0x101});
    StorePicture(1280, 960, Pattern);
    User().MoveTo(0, 0);
    User().Press(1);
    User().MoveTo(8 * 31, 8 * 23);   // beyond the last place the view fits: held at (16, 12)
    User().Release();
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].firstByte, 1280 - 640);
    EXPECT_EQ(seen[0].firstRow, 960 - 480);
}

// ---- Pictures of the most rows a picture can have ----

// 65535 rows: in the lower half of the picture every row number, and every offset made
// from one, lies beyond what 16 signed bits hold.
constexpr int kMostRows = 65535;

class TallPictureTest : public ColourViewerTest {
protected:
    // For each key typed with TypeLooking: whether the screen showed the picture from the
    // view noted with it, on the area's first and last rows.
    std::vector<bool> showing;

    void Look()
    {
        Note();
        const DisplayStateRecord& d = DisplayState;
        showing.push_back(ShowsPictureAt(d.firstByte, d.firstRow, 0, d.areaWidth) &&
                          ShowsPictureAt(d.firstByte, d.firstRow, d.areaHeight - 1, d.areaWidth));
    }
    void TypeLooking(uint16_t code)
    {
        User().Then([this, code] {
            Look();
            KeyboardPush(code);
        });
    }

    struct Step {
        uint16_t key;
        int firstRowAfter;
        uint16_t modeAfter;
        bool bump;   // the key only beeps at the edge
    };
    // Types the keys, then checks the view each one left, that it was on screen, and the
    // bumps at the edges.
    void RunSteps(const std::vector<Step>& steps)
    {
        for (const Step& step : steps) TypeLooking(step.key);
        TypeLooking(KeyCode::escape);
        View();
        ASSERT_EQ(seen.size(), steps.size() + 1);
        for (size_t i = 0; i < steps.size(); ++i) {
            SCOPED_TRACE("key " + std::to_string(i));
            EXPECT_EQ(seen[i + 1].firstRow, steps[i].firstRowAfter);
            EXPECT_EQ(seen[i + 1].videoMode, steps[i].modeAfter);
            EXPECT_TRUE(showing[i + 1]);
            if (steps[i].bump) {
                EXPECT_EQ(seen[i + 1].beeps, seen[i].beeps + 1);
            }
        }
        EXPECT_EQ(ImageStatus, kStatusCancelled);
    }
};

TEST_F(TallPictureTest, PanKeysReachTheLastRowsAndComeBack)
{
    // No mode is that high: the largest, 101h, shows 480 rows; the last view starts at 65055.
    UseModes({0x101});
    StorePicture(16, kMostRows, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode101);
    RunSteps({
        {KeyCode::end, 65055, 0x101, false},
        {KeyCode::down, 65055, 0x101, true},
        {KeyCode::pageDown, 65055, 0x101, true},
        {Char('3'), 65055, 0x101, true},
        {KeyCode::up, 65040, 0x101, false},
        {KeyCode::pageUp, 64920, 0x101, false},
        {Char('5'), 32767 - 240, 0x101, false},
        {KeyCode::pageDown, 32647, 0x101, false},
        {KeyCode::pageDown, 32767, 0x101, false},
        {KeyCode::pageDown, 32887, 0x101, false},
        {Char('2'), 32902, 0x101, false},
        {Char('9'), 32887, 0x101, false},
        {KeyCode::home, 0, 0x101, false},
    });
}

TEST_F(TallPictureTest, ZoomingAtTheBottomKeepsTheViewInThePicture)
{
    UseModes({0x101, 0x103});
    StorePicture(16, kMostRows, Pattern);
    ASSERT_EQ(DisplayState.mode, kMode103);
    RunSteps({
        {KeyCode::end, kMostRows - 600, 0x103, false},
        {Char('+'), kMostRows - 600 + 60, 0x101, false},    // the middle stays in the middle
        {Char('-'), kMostRows - 600, 0x103, false},
        {Char('+'), kMostRows - 540, 0x101, false},
        {Char('+'), kMostRows - 540 + 140, 0x13, false},
        {KeyCode::end, kMostRows - 200, 0x13, false},
        {Char('-'), kMostRows - 480, 0x101, false},         // held at the last view of 101h
    });
}

TEST_F(TallPictureTest, PanMapDragsTheViewDownToTheLastRows)
{
    UseModes({0x101});
    StorePicture(16, kMostRows, Pattern);
    // The map is 1638 rows high, mostly below the screen; the pointer still reaches it all.
    User().MoveTo(0, 0);
    User().Press(1);
    User().MoveTo(0, 8 * 1000);
    User().Release();
    User().Then([this] { Look(); });
    User().Press(1);
    User().MoveTo(0, 8 * 1638);   // held at the last place the view fits, near the bottom
    User().Release();
    TypeLooking(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].firstRow, 40000);
    EXPECT_EQ(seen[1].firstRow, kMostRows - 480);
    EXPECT_TRUE(showing[0]);
    EXPECT_TRUE(showing[1]);
}

TEST_F(TallPictureTest, CropAndScaleAtTheBottom)
{
    // Two bands: the last 1370 rows (ten screen rows once scaled by 65535 / 479) differ, and
    // within them each row tells where it is.
    UseModes({0x101});
    auto band = [](int, int y) { return static_cast<uint8_t>(y < kMostRows - 1370 ? 40 : 90 + y % 64); };
    StorePicture(16, kMostRows, band);
    auto bottomRows = [&](int top) {
        std::vector<int> wrong;
        for (int y = top; y < 480; ++y)
            if (ScreenPixel(0, y) != band(0, kMostRows - 480 + y)) wrong.push_back(y);
        return wrong;
    };
    std::vector<int> wrongInCrop{-1};
    std::vector<uint8_t> scaled;
    Type(KeyCode::end);
    Type(Char('c'));
    Type(KeyCode::enter);   // the whole screen
    User().Then([&] {
        // The save prompt covers the top rows; below it the last rows are still shown.
        wrongInCrop = bottomRows(11);
        KeyboardPush(KeyCode::enter);
    });
    Type(Char('s'));
    Type(KeyCode::enter);
    User().Then([&] {
        for (int y = 0; y < 480; ++y) scaled.push_back(ScreenPixel(1, y));
        KeyboardPush(KeyCode::escape);
    });
    Type(KeyCode::end);
    Type(KeyCode::escape);
    View();
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen[1].firstRow, kMostRows - 480);
    EXPECT_TRUE(wrongInCrop.empty());
    EXPECT_EQ(seen[3].firstRow, kMostRows - 480);   // after the crop, where it was
    // Scaled, the whole picture fills the box: row j shows picture row j x 136.8 (the
    // prompt covers the top rows).
    ASSERT_EQ(scaled.size(), 480u);
    EXPECT_EQ(scaled[11], 40);
    EXPECT_EQ(scaled[467], 40);
    EXPECT_GE(scaled[470], 90);
    EXPECT_GE(scaled[478], 90);
    EXPECT_EQ(DisplayState.areaHeight, 480);
    // Scaling starts the view from the top; End takes it back to the bottom.
    EXPECT_EQ(seen[5].firstRow, 0);
    EXPECT_EQ(DisplayState.firstRow, kMostRows - 480);
    EXPECT_TRUE(bottomRows(0).empty());
}

TEST_F(ColourViewerTest, OptionsMenuRunsOnTheTextScreenAndThePictureComesBack)
{
    UseModes({0x101});
    StorePicture(640, 480, Pattern);
    Type(KeyCode::f1);
    Type(Char('o'));
    Type(KeyCode::escape);   // leaves the options menu
    Type(KeyCode::escape);   // leaves the viewer
    View();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[2].videoMode, 0x03);
    EXPECT_EQ(seen[3].videoMode, 0x101);
    EXPECT_EQ(GraphicsActive, 1);
    for (int y : {0, 479}) EXPECT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
    // The adjusted palette is what comes back on screen.
    ScreenPalette expected = ImageHeader.palette;
    ScaleComponents(expected, Components::Red, false);
    EXPECT_EQ(std::memcmp(CurrentVideoState().dac.data(), &expected, 768), 0);
}

TEST_F(ColourViewerTest, DisplayOnlyWaitsOneSlideAndEnds)
{
    StorePicture(320, 200, Pattern);
    RunMode = 1;
    Settings.DisplayOnly = 1;
    Settings.BeepAfterDisplay = 1;
    Settings.SlideDelay = 3;
    uint32_t beeps = BeepCount();
    uint64_t start = ClockMs();
    View();
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_EQ(BeepCount(), beeps);   // shown without the beep and without the keys
    EXPECT_GE(ClockMs() - start, 2000u);

    // A key ends the wait at once.
    User().Key(KeyCode::space);
    start = ClockMs();
    View();
    EXPECT_LT(ClockMs() - start, 1000u);
}

TEST_F(ColourViewerTest, AGifStillBeingReadIsDrawnWithoutKeysAndItsEndRunsTheKeys)
{
    StorePicture(320, 200, Pattern);
    ImageHeader.kind = ImageKind::Gif;
    GifPhase = kGifFirstImage;
    View();
    EXPECT_EQ(User().userReads, 0);
    EXPECT_TRUE(ShowsPictureAt(0, 0, 100, 320));

    // At the end of the file the picture is already there: nothing is drawn again.
    VideoWriteWindow(kVideoSegment)[0] = 0xEE;
    GifPhase = kGifFinished;
    Type(KeyCode::escape);
    View();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(ScreenPixel(0, 0), 0xEE);
    GifPhase = kGifIdle;
}

// Notes the colour table at every pause of a fade.
class FadeWatcher final : public FrontEnd {
public:
    std::vector<std::array<uint8_t, 3>> steps;
    void InputRead(bool) override {}
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override
    {
        const auto& dac = CurrentVideoState().dac;
        steps.push_back({dac[3 * 200], dac[3 * 200 + 1], dac[3 * 200 + 2]});
    }
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}
};

class SlideFadeTest : public ViewerTest {
protected:
    FadeWatcher* watcher = nullptr;

    // The second slide of a show: the first one's palette (all white) is on screen.
    void NextSlide(int fadeSpeed)
    {
        UseModes({0x101});
        StorePicture(640, 480, Pattern);
        auto owned = std::make_unique<FadeWatcher>();
        watcher = owned.get();
        SetFrontEnd(std::move(owned));
        MarkedCount = 3;
        GraphicsActive = 1;
        Settings.FadeSpeed = static_cast<int16_t>(fadeSpeed);
        for (auto& entry : WorkingPalette.rgb) entry[0] = entry[1] = entry[2] = 63;
        ColourViewer(SingleViewRequest());
    }
};

TEST_F(SlideFadeTest, FadesOutTheOldPaletteAndInTheNewOne)
{
    NextSlide(9);
    ASSERT_EQ(watcher->steps.size(), 128u);
    for (int n = 64; n >= 1; --n) {
        uint8_t c = static_cast<uint8_t>(63 * n / 64);
        ASSERT_EQ(watcher->steps[static_cast<size_t>(64 - n)], (std::array<uint8_t, 3>{c, c, c})) << n;
    }
    const auto& entry = ImageHeader.palette.rgb[200];   // (50, 13, 8)
    for (int n = 0; n < 64; ++n) {
        std::array<uint8_t, 3> expected{static_cast<uint8_t>(entry[0] * n / 64), static_cast<uint8_t>(entry[1] * n / 64),
                                        static_cast<uint8_t>(entry[2] * n / 64)};
        ASSERT_EQ(watcher->steps[static_cast<size_t>(64 + n)], expected) << n;
    }
    EXPECT_EQ(std::memcmp(CurrentVideoState().dac.data(), &ImageHeader.palette, 768), 0);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);
    EXPECT_TRUE(ShowsPictureAt(0, 0, 240, 640));
}

TEST_F(SlideFadeTest, WithoutAFadeSpeedSlidesChangeAtOnce)
{
    NextSlide(0);
    EXPECT_TRUE(watcher->steps.empty());
    EXPECT_EQ(std::memcmp(CurrentVideoState().dac.data(), &ImageHeader.palette, 768), 0);
}

TEST_F(SlideFadeTest, EscapeDuringAFadeStopsTheShow)
{
    KeyboardPush(KeyCode::escape);
    NextSlide(9);
    // The fade out stops at its first step; the new picture still comes in whole.
    EXPECT_EQ(watcher->steps.size(), 64u);
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_EQ(std::memcmp(CurrentVideoState().dac.data(), &ImageHeader.palette, 768), 0);
}

}  // namespace
