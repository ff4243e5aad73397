// The choice of the display mode: the automatic search over the adapter's list, the mode
// menu and the zoom steps.
#include <gtest/gtest.h>

#include "display/display_fixture.h"
#include "platform/console.h"
#include "ui/input.h"

namespace {

// Checks how a display mode is picked for an image, through three entry points: the automatic
// search, the zoom steps and the menus. They work on shared globals: a test fills ImageHeader,
// Settings and the adapter's mode list, makes a call, then reads DisplayState, ViewOutcome or the
// text screen. Find usually comes first, since it makes a mode current, and the menus and zoom
// steps start from that mode. Keys and mouse moves are queued with User() before a menu call,
// because the menu takes them while it runs. ZoomTest enters a mode directly through ShowIn
// instead of searching.
class ModeChoiceTest : public DisplayTest {
protected:
    void SetUp() override
    {
        // The base set-up must run first: it clears the whole ImageHeader, so a kind set before it
        // would be lost.
        DisplayTest::SetUp();
        // The kind takes part in the choice, so tests that don't set one get a colour image, which
        // may use 13h.
        ImageHeader.kind = ImageKind::Gif;
    }
    // The search as a reader makes it for an image of that size.
    static uint16_t Find(int width, int height) { return FindVesaMode(width, height, kPackedPixelModel, 8); }
};

// Runs the search over lists in different orders, with and without a locked mode, for images that
// fit somewhere and images that fit nowhere.
TEST_F(ModeChoiceTest, SearchTakesTheSmallestModeThatFits)
{
    struct Case {
        std::vector<uint16_t> modes;
        // Goes into LockedModes[0]; 0 locks nothing. With 103h locked, a 700 x 500 image passes
        // over its 800 x 600 and takes 105h.
        uint16_t locked;
        ImageKind kind;
        int width, height;
        uint16_t expected;
    };
    const Case cases[] = {
        {{0x100, 0x101, 0x103, 0x105, 0x107}, 0, ImageKind::Gif, 300, 180, kMode13},
        // Pages of bits never go to 13h; plots do.
        {{0x100, 0x101, 0x103, 0x105, 0x107}, 0, ImageKind::MacPaint, 300, 180, kMode100},
        {{0x100, 0x101, 0x103, 0x105, 0x107}, 0, ImageKind::Hpgl, 300, 180, kMode13},
        {{0x101, 0x103, 0x105}, 0, ImageKind::Gif, 700, 500, kMode103},
        {{0x101, 0x103, 0x105}, 0x103, ImageKind::Gif, 700, 500, kMode105},
        // The list need not be ascending: the later of two fitting modes that is no larger wins.
        {{0x107, 0x105, 0x103, 0x101}, 0, ImageKind::Gif, 700, 500, kMode103},
        {{0x105, 0x103, 0x107}, 0, ImageKind::Gif, 640, 401, kMode103},
        {{0x100, 0x101}, 0, ImageKind::Gif, 640, 400, kMode100},
        {{0x100, 0x101}, 0, ImageKind::Gif, 640, 401, kMode101},
        // Larger than every mode: the last one at least as large as the current mode.
        {{0x100, 0x101, 0x103, 0x105, 0x107}, 0, ImageKind::Gif, 2000, 1500, kMode107},
        {{0x107, 0x101, 0x105}, 0, ImageKind::Gif, 2000, 1500, kMode105},
        {{0x100, 0x101, 0x103, 0x105, 0x107}, 0x107, ImageKind::Gif, 2000, 1500, kMode105},
    };
    for (const Case& c : cases) {
        // The current mode's size matters when an image fits nowhere, so a mode left by the
        // previous case could change the result. From a blank record, the list 107h, 101h, 105h
        // gives 105h for 2000 x 1500: the comparison is with the mode current before the search,
        // not with the best one found so far.
        DisplayState = DisplayStateRecord{};
        UseModes(c.modes);
        Settings.LockedModes[0] = c.locked;
        ImageHeader.kind = c.kind;
        // Cleared so that the 1 expected below can come only from the search.
        ImageHeader.colourView = 0;
        EXPECT_EQ(Find(c.width, c.height), c.expected) << c.width << "x" << c.height << " locked " << c.locked;
        // The search reports its result twice, as the return value and in DisplayState, and
        // callers may read either one.
        EXPECT_EQ(DisplayState.mode, c.expected);
        EXPECT_EQ(ImageHeader.colourView, 1);
    }
}

// Checks what the search leaves in DisplayState besides the mode number. The two pan flags are
// independent: 1280 x 900 in 107h fills the width of 1280 but not the height of 1024, so only the
// horizontal one is set.
TEST_F(ModeChoiceTest, SearchSetsTheGeometryAndThePanFlags)
{
    struct Case {
        int width, height;
        uint16_t mode;
        int panH, panV;
    };
    UseModes({0x101, 0x103, 0x105, 0x107});
    // The pan flags are set when the image is at least as large as the screen.
    for (Case c : {Case{640, 480, kMode101, 1, 1}, Case{639, 479, kMode101, 0, 0}, Case{641, 300, kMode103, 0, 0},
                   Case{2000, 1500, kMode107, 1, 1}, Case{1280, 900, kMode107, 1, 0}}) {
        DisplayState = DisplayStateRecord{};
        ASSERT_EQ(Find(c.width, c.height), c.mode);
        // The expected sizes come from the VesaModes table, so they do not depend on the record
        // being tested. The assertion after the loop stops the test before a missing entry is
        // dereferenced.
        const VesaMode* table = nullptr;
        for (const VesaMode& m : VesaModes)
            if (m.number == c.mode) table = &m;
        ASSERT_NE(table, nullptr);
        EXPECT_EQ(DisplayState.info.xResolution, table->width);
        EXPECT_EQ(DisplayState.info.yResolution, table->height);
        // With 8 bits per pixel a scan line takes one byte per pixel, so its length equals the
        // width.
        EXPECT_EQ(DisplayState.info.bytesPerScanLine, table->width);
        EXPECT_EQ(DisplayState.areaWidth, table->width);
        EXPECT_EQ(DisplayState.areaHeight, table->height);
        EXPECT_EQ(DisplayState.panHorizontal, c.panH) << c.width << "x" << c.height;
        EXPECT_EQ(DisplayState.panVertical, c.panV) << c.width << "x" << c.height;
        EXPECT_EQ(DisplayState.currentBank, kNoBank);
    }
}

TEST_F(ModeChoiceTest, NoFittingAndNoLargerModeLeavesTheDisplayAsItWas)
{
    UseModes({0x100, 0x101});
    ModeInfo info;
    // The record of 101h is taken while that mode is still listed; the list is then cut to 100h,
    // which leaves a current mode larger than anything the search can offer.
    ASSERT_TRUE(FetchModeInfo(kMode101, info));
    UseModes({0x100});
    DisplayState.mode = kMode101;
    DisplayState.info = info;
    // A failed search must not leave a half-changed display, so the state is kept here for
    // comparison.
    const DisplayStateRecord before = DisplayState;
    // 100h neither fits 700 x 500 nor is as large as the 640 x 480 of the current mode.
    EXPECT_EQ(Find(700, 500), kNoMode);
    EXPECT_EQ(DisplayState.mode, before.mode);
    EXPECT_EQ(DisplayState.areaWidth, before.areaWidth);
}

TEST_F(ModeChoiceTest, WithoutVesaEverythingGoesTo13h)
{
    // Both the adapter's setting and the program's own flag are switched. TearDown clears NoVesa,
    // and the next SetUp turns vesaPresent on again through UseModes.
    MutableConfig().vesaPresent = false;
    NoVesa = 1;
    for (auto [w, h] : {std::pair{2000, 1500}, std::pair{640, 480}, std::pair{100, 100}}) {
        EXPECT_EQ(Find(w, h), kMode13);
        EXPECT_EQ(DisplayState.info.bytesPerScanLine, 320);
        EXPECT_EQ(WindowBytes(), 65536u);
        EXPECT_EQ(DisplayState.areaWidth, 320);
    }
    // The last image of the loop, 100 x 100, is smaller than 320 x 200. The next one equals the
    // screen exactly, which is enough to set both flags.
    EXPECT_EQ(DisplayState.panHorizontal, 0);
    EXPECT_EQ(Find(320, 200), kMode13);
    EXPECT_EQ(DisplayState.panHorizontal, 1);
    EXPECT_EQ(DisplayState.panVertical, 1);
}

// Follows the two ways into the two-colour display, where colourView is 0 and a row packs eight
// pixels into a byte: 640 / 8 = 80.
TEST_F(ModeChoiceTest, PlotsInSlideShowsAndBitPagesWithoutVesaUseTheTwoColourDisplay)
{
    ImageHeader.kind = ImageKind::Hpgl;
    // More than one marked file makes a slide show, and a plot then goes to the two-colour display
    // although VESA modes are available.
    MarkedCount = 3;
    Find(2000, 1500);
    EXPECT_EQ(DisplayState.mode, kModeMono640);
    EXPECT_EQ(ImageHeader.colourView, 0);
    EXPECT_EQ(DisplayState.areaWidth, 640);
    EXPECT_EQ(DisplayState.monoRowBytes, 80);

    MarkedCount = 1;
    Find(2000, 1500);
    EXPECT_EQ(DisplayState.mode, kMode107);
    // AutoPlot has the same effect on a single plot, which took 107h just before.
    Settings.AutoPlot = 1;
    Find(2000, 1500);
    EXPECT_EQ(DisplayState.mode, kModeMono640);

    Settings.AutoPlot = 0;
    ImageHeader.kind = ImageKind::PcxMono;
    // Two marked files again, to show that the slide show rule for plots does not apply to a page
    // of bits while VESA is present.
    MarkedCount = 2;
    Find(800, 600);
    EXPECT_EQ(DisplayState.mode, kMode103) << "with VESA the page is shown in colour";
    NoVesa = 1;
    Find(800, 600);
    EXPECT_EQ(DisplayState.mode, kModeMono640);
}

TEST_F(ModeChoiceTest, BgiModesAndBankPositions)
{
    // The result 0 is ambiguous: it is the number for 13h and also the answer for modes without
    // one, such as 102h, so it cannot serve as a test for support.
    EXPECT_EQ(Bgi256ModeOf(kMode13), 0);
    EXPECT_EQ(Bgi256ModeOf(kMode101), 2);
    EXPECT_EQ(Bgi256ModeOf(kMode107), 5);
    EXPECT_EQ(Bgi256ModeOf(0x102), 0);
    EXPECT_EQ(Bgi256ModeOf(kModeMono640), 0);

    // SetBank moves the window in granularity units: bank x size / granularity.
    VideoConfigureWindows(VesaWindowLayout{4, 64, 0x07, 0, 0xA000, 0});
    // The window layout has to be in place before this call, which chooses the windows. It also
    // sets colourView to 1, without which the SetBank below would do nothing.
    Enter(kMode105);
    // With 64 KB windows and a granularity of 4 KB, bank 3 starts at 3 x 64 / 4 = 48 units.
    SetBank(0, 3);
    uint16_t position = 0;
    VesaGetWindow(0, &position);
    EXPECT_EQ(position, 48);
    // Nothing while the two-colour viewer owns the screen.
    ImageHeader.colourView = 0;
    // Bank 5 would have moved the window to 80; the position staying at 48 shows that the call was
    // ignored.
    SetBank(0, 5);
    VesaGetWindow(0, &position);
    EXPECT_EQ(position, 48);
}

// In the attribute bytes, bit 1 means readable and bit 2 writable. With 03h and 05h, window A can
// only be read and B only written, so writes go to B and its segment B000h. If neither window
// qualifies, as with 01h twice, both roles fall to A.
TEST_F(ModeChoiceTest, WindowsFollowTheirAttributes)
{
    struct Case {
        uint8_t a, b;
        uint8_t write, read;
        uint16_t writeSegment;
    };
    for (Case c : {Case{0x07, 0x00, 0, 0, 0xA000}, Case{0x03, 0x05, 1, 0, 0xB000}, Case{0x05, 0x03, 0, 1, 0xA000},
                   Case{0x01, 0x01, 0, 0, 0xA000}}) {
        VideoConfigureWindows(VesaWindowLayout{64, 64, c.a, c.b, 0xA000, 0xB000});
        Enter(kMode101);
        EXPECT_EQ(DisplayState.writeWindow, c.write) << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(DisplayState.readWindow, c.read) << int(c.a) << "/" << int(c.b);
        EXPECT_EQ(DisplayState.writeSegment, c.writeSegment) << int(c.a) << "/" << int(c.b);
    }
}

// Puts an image on the screen without a search, so a zoom test can choose its starting mode
// freely.
class ZoomTest : public ModeChoiceTest {
protected:
    // A colour image of that size, shown in `mode` as the colour viewer sets it up.
    void ShowIn(uint16_t mode, int width, int height)
    {
        ImageHeader.width = static_cast<uint16_t>(width);
        ImageHeader.height = static_cast<uint16_t>(height);
        ImageHeader.lineBytes = static_cast<uint16_t>(width);
        // Enter makes the area the whole screen, so it has to come before the area is cut down to
        // the image. It leaves firstRow and firstByte alone; tests that need a position set it
        // afterwards.
        Enter(mode);
        // The area is the smaller of screen and image: in 101h, 2000 x 1500 gives 640 x 480, while
        // 500 x 300 stays 500 x 300.
        DisplayState.areaWidth = static_cast<int16_t>(std::min<int>(DisplayState.info.xResolution, width));
        DisplayState.areaHeight = static_cast<int16_t>(std::min<int>(DisplayState.info.yResolution, height));
        DisplayState.rowBytes = DisplayState.areaWidth;
        // Uses the same rule as the search: an image exactly as large as the screen already counts
        // as pannable.
        DisplayState.panHorizontal = width >= DisplayState.info.xResolution;
        DisplayState.panVertical = height >= DisplayState.info.yResolution;
    }
};

TEST_F(ZoomTest, AtTheEndsOfTheRangeZoomingOnlyBeeps)
{
    ShowIn(kMode13, 300, 180);
    // The counter runs on across calls, so the tests compare differences.
    uint32_t beeps = BeepCount();
    EXPECT_FALSE(ZoomIn());
    EXPECT_EQ(BeepCount() - beeps, 1u);
    EXPECT_EQ(DisplayState.mode, kMode13);

    ShowIn(kMode107, 2000, 1500);
    beeps = BeepCount();
    EXPECT_FALSE(ZoomOut());
    EXPECT_EQ(BeepCount() - beeps, 1u);
    EXPECT_EQ(DisplayState.mode, kMode107);
    // The adapter is checked as well as the record, since a refused zoom must not switch the real
    // mode either.
    EXPECT_EQ(CurrentVideoState().mode, kMode107);

    // Two-colour pictures do not zoom into 13h.
    ImageHeader.kind = ImageKind::PcxMono;
    ShowIn(kMode101, 2000, 1500);
    beeps = BeepCount();
    EXPECT_FALSE(ZoomIn());
    EXPECT_EQ(BeepCount() - beeps, 1u);
}

// A zoom can also fail in the middle of the range, when the list has no mode for the step. It then
// beeps as at the ends and keeps the area and position.
TEST_F(ZoomTest, ASearchGivingTheSameModeOnlyBeeps)
{
    UseModes({0x101, 0x105});
    ShowIn(kMode105, 2000, 1500);
    const DisplayStateRecord before = DisplayState;
    uint32_t beeps = BeepCount();
    // 105h zooms in with 800 x 600: the smallest mode of the list that fits is 105h again.
    EXPECT_FALSE(ZoomIn());
    EXPECT_EQ(BeepCount() - beeps, 1u);
    EXPECT_EQ(DisplayState.mode, kMode105);
    EXPECT_EQ(DisplayState.areaWidth, before.areaWidth);
    EXPECT_EQ(DisplayState.firstRow, before.firstRow);
}

// Each step shifts the offsets by half the difference between the two screens, so the middle of
// the view stays in place. From 640 x 480 to 800 x 600 that is 80 bytes left and 60 rows up, and
// zooming back restores both values.
TEST_F(ZoomTest, ZoomKeepsTheViewCentred)
{
    ShowIn(kMode101, 2000, 1500);
    DisplayState.firstRow = 500;
    DisplayState.firstByte = 700;
    ASSERT_TRUE(ZoomOut());
    EXPECT_EQ(DisplayState.mode, kMode103);
    EXPECT_EQ(DisplayState.previousMode, kMode101);
    EXPECT_EQ(CurrentVideoState().mode, kMode103);
    EXPECT_EQ(DisplayState.areaWidth, 800);
    EXPECT_EQ(DisplayState.areaHeight, 600);
    EXPECT_EQ(DisplayState.rowBytes, 800);
    EXPECT_EQ(DisplayState.firstRow, 500 - 60);
    EXPECT_EQ(DisplayState.firstByte, 700 - 80);
    ASSERT_TRUE(ZoomIn());
    EXPECT_EQ(DisplayState.mode, kMode101);
    EXPECT_EQ(DisplayState.firstRow, 500);
    EXPECT_EQ(DisplayState.firstByte, 700);

    DisplayState.firstRow = 1500 - 480;
    DisplayState.firstByte = 0;
    // From 101h the step in leads to 13h, although 100h is on the list. The shift is (480 - 200) /
    // 2 = 140 rows and (640 - 320) / 2 = 160 bytes.
    ASSERT_TRUE(ZoomIn());
    EXPECT_EQ(DisplayState.mode, kMode13);
    EXPECT_EQ(DisplayState.firstRow, 1020 + 140);
    EXPECT_EQ(DisplayState.firstByte, 160);
    EXPECT_EQ(DisplayState.areaWidth, 320);
    // At the top left edge a larger screen cannot move up or left: the offsets stay 0.
    DisplayState.firstRow = 0;
    // Centring would give 100 - 160 = -60, which is held at 0.
    DisplayState.firstByte = 100;
    ASSERT_TRUE(ZoomOut());
    EXPECT_EQ(DisplayState.mode, kMode101);
    EXPECT_EQ(DisplayState.firstRow, 0);
    EXPECT_EQ(DisplayState.firstByte, 0);

    // A small image: the screen area is the image, no offsets.
    ShowIn(kMode101, 500, 300);
    ASSERT_TRUE(ZoomOut());
    EXPECT_EQ(DisplayState.areaWidth, 500);
    EXPECT_EQ(DisplayState.areaHeight, 300);
    EXPECT_EQ(DisplayState.panHorizontal, 0);
    EXPECT_EQ(DisplayState.panVertical, 0);
    EXPECT_EQ(DisplayState.firstRow, 0);
    EXPECT_EQ(DisplayState.firstByte, 0);
}

class ModeMenuTest : public ModeChoiceTest {
protected:
    // Top left corner of the menu window, in text columns and rows counted from 1. Entry n stands
    // n + 1 rows below the corner. ScreenText takes the row first, ScreenAttr the column first.
    static constexpr int kColumn = 52, kRow = 2;
    static std::string Line(int entry) { return Trimmed(ScreenText(kRow + entry + 1, kColumn + 1, kColumn + 23)); }
    static uint8_t LineAttr(int entry) { return ScreenAttr(kColumn + 2, kRow + entry + 1); }
};

TEST_F(ModeMenuTest, ColourImagesChooseAmongTheAvailableColourModes)
{
    UseModes({0x101, 0x103, 0x105});
    Find(700, 500);   // 103h is current
    // The menu opens on the current mode, so one step down from 103h reaches 105h.
    User().Key(Key::Down).Key(Key::Enter);
    SelectVesaMode(700, 500);
    EXPECT_EQ(Trimmed(ScreenText(kRow, kColumn, kColumn + 24)).find("SELECT VESA MODE") != std::string::npos, true);
    EXPECT_EQ(Line(4), "* 103h    800x600x256");
    constexpr uint8_t kDisabled = 23;
    EXPECT_NE(LineAttr(1), kDisabled) << "13h";
    EXPECT_EQ(LineAttr(2), kDisabled) << "100h is not on the adapter";
    EXPECT_EQ(LineAttr(6), kDisabled) << "107h";
    EXPECT_EQ(LineAttr(8), kDisabled) << "two-colour lines are for two-colour images";
    EXPECT_EQ(LineAttr(9), kDisabled);
    // ViewOutcome carries the chosen mode number to the caller; 1 means that nothing was chosen.
    EXPECT_EQ(ViewOutcome, 0x105);
    EXPECT_EQ(DisplayState.mode, kMode105);
    EXPECT_EQ(DisplayState.areaWidth, 1024);
    EXPECT_EQ(DisplayState.panHorizontal, 0);
    EXPECT_EQ(ImageHeader.colourView, 1);
}

TEST_F(ModeMenuTest, TwoColourImagesMayUseTheTwoColourDisplays)
{
    ImageHeader.kind = ImageKind::GemImg;
    Find(700, 500);
    User().Key(Key::Enter);
    SelectVesaMode(700, 500);
    EXPECT_EQ(LineAttr(1), 23) << "13h is not for pages of bits";
    EXPECT_NE(LineAttr(8), 23);
    EXPECT_EQ(LineAttr(9), 23) << "no SuperVGA two-colour mode configured";
    EXPECT_EQ(ViewOutcome, 0x103);

    Settings.OtherBwMode = 0x6A;
    User().Key(Key::Down).Key(Key::Down).Key(Key::Down).Key(Key::Down).Key(Key::Enter);
    SelectVesaMode(1000, 700);
    EXPECT_NE(LineAttr(9), 23);
    // The two-colour displays have outcome codes of their own, 999 for 800 x 600 and 998 for 640 x
    // 480, instead of a VESA number.
    EXPECT_EQ(ViewOutcome, 999);
    EXPECT_EQ(DisplayState.mode, kModeMono800);
    EXPECT_EQ(ImageHeader.colourView, 0);
    EXPECT_EQ(DisplayState.areaWidth, 800);
    EXPECT_EQ(DisplayState.monoRowBytes, 100);
    EXPECT_EQ(DisplayState.panHorizontal, 1);
    EXPECT_EQ(DisplayState.panVertical, 1);
}

TEST_F(ModeMenuTest, DisabledLinesPickedWithTheMouseAreRefused)
{
    struct Case {
        std::vector<uint16_t> modes;
        ImageKind kind;
        int entry;
        const char* message;
    };
    const Case cases[] = {
        {{0x101, 0x103}, ImageKind::Gif, 2, "Card doesn't support this Mode"},
        {{0x101, 0x103}, ImageKind::Gif, 8, "Color files can't use B & W mode"},
        {{0x101, 0x103}, ImageKind::MacPaint, 1, "Mode 13h not allowed for B & W"},
    };
    for (const Case& c : cases) {
        UseModes(c.modes);
        ImageHeader.kind = c.kind;
        Find(700, 500);
        // Results are read back from the text screen, so text from the previous case must not
        // remain there.
        ConsoleClearScreen();
        // The pointer follows onto a disabled line; a click takes it.
        int x = (kColumn + 3 - 1) * 8, y = (kRow + c.entry + 1 - 1) * 8;
        // Mouse positions count 8 units per character from 0, hence the - 1 before the
        // multiplication: column 55 is 54 x 8 = 432.
        User().MoveTo(x, y).Press(1).Release().Key(Key::Enter);
        SelectVesaMode(700, 500);
        EXPECT_EQ(ViewOutcome, 1) << c.message;
        EXPECT_EQ(ErrorMessage(), c.message);
        EXPECT_EQ(DisplayState.mode, kMode103);
    }
    ArrayMode = 1;
    ImageHeader.kind = ImageKind::Gif;
    int x = (kColumn + 3 - 1) * 8, y = (kRow + 1 + 1 - 1) * 8;
    uint32_t beeps = BeepCount();
    // The last case above left the pointer on this very spot. Moving it to 0, 0 first makes the
    // second move a real change that the menu can follow.
    User().MoveTo(0, 0).MoveTo(x, y).Press(1).Release();
    SelectVesaMode(700, 500);
    EXPECT_EQ(ViewOutcome, 1) << "13h is not for arrays";
    EXPECT_GT(BeepCount(), beeps);
}

TEST_F(ModeMenuTest, EscapeRefusesAndBatchRunsAskNothing)
{
    Find(700, 500);
    User().Key(Key::Escape);
    SelectVesaMode(700, 500);
    EXPECT_EQ(ViewOutcome, 1);

    RunMode = 1;
    // The empty first line below proves that no menu was drawn only because the screen is cleared
    // here.
    ConsoleClearScreen();
    SelectVesaMode(700, 500);
    EXPECT_EQ(ViewOutcome, 0x103);
    EXPECT_EQ(Line(1), "");
}

TEST_F(ModeMenuTest, PlotSizeMenuRecordsTheSizeCode)
{
    Settings.HpglSize = 0;   // B
    User().Key(Key::Up).Key(Key::Up).Key(Key::Enter);   // past the empty line to 4x
    SelectDisplaySize(700, 500);
    EXPECT_EQ(Line(6), "*  B size (17x11)");
    EXPECT_EQ(PlotSizeCode, 96);
    EXPECT_EQ(ViewOutcome, 998);
    EXPECT_EQ(DisplayState.mode, kModeMono640);
    EXPECT_EQ(DisplayState.panHorizontal, 1);
    EXPECT_EQ(DisplayState.panVertical, 1);

    User().Key(Key::Escape);
    SelectDisplaySize(700, 500);
    // Escape is reported as 27 here, while the mode menu reports 1, so callers have to treat the
    // two menus differently.
    EXPECT_EQ(ViewOutcome, 27);

    RunMode = 1;
    // No key is queued, since a batch run must not wait for an answer. The code changes from the
    // 96 chosen above to 4, and 300 is narrower than the 640 pixels of the screen, so the flag is
    // cleared.
    SelectDisplaySize(300, 200);
    EXPECT_EQ(PlotSizeCode, 4);
    EXPECT_EQ(DisplayState.panHorizontal, 0);
}

}  // namespace
