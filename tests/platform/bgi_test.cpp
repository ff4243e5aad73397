/*
 * Drives the BGI drawing calls through whole scenarios and judges them by the bytes they leave in
 * the video state's memory, not by what the calls report about themselves. The base fixture resets
 * the shared configuration, window layout and driver and font registrations, then a test starts a
 * mode, draws, and compares lit pixels with sets, boxes or a model frame built independently.
 * Parameterised fixtures repeat some tests over several modes and over several VESA window
 * layouts. The driver, video state and error result are global, so the order of calls within a
 * test matters.
 */
#include "platform/bgi.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/config.h"
#include "platform/video.h"
#include "platform/video_state.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// Both corners are inclusive, so a single lit pixel at (5, 5) is {5, 5, 5, 5} and the width is
// right - left + 1.
struct Box {
    int left, top, right, bottom;
    bool operator==(const Box&) const = default;
};
// GoogleTest picks this operator up by argument-dependent lookup and prints readable corners when
// an EXPECT_EQ on boxes fails. It has to stay in the same namespace as Box to be found.
std::ostream& operator<<(std::ostream& out, const Box& b)
{
    return out << "(" << b.left << "," << b.top << ")-(" << b.right << "," << b.bottom << ")";
}

// Holds no drawing state of its own: the helpers are static and read or change the global video
// state. A derived fixture that overrides SetUp must call this one first, because the driver and
// fonts are registered there.
class BgiTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The configuration and window layout outlive a test, so they are put back to defaults
        // before anything is registered and again in TearDown. A test may therefore change them
        // freely without restoring them.
        MutableConfig() = PlatformConfig{};
        VideoConfigureWindows(VesaWindowLayout{});
        ASSERT_EQ(BgiInstallUserDriver("BGI256"), kBgi256);
        ASSERT_EQ(BgiRegisterDriver(kBgiMcga), kBgiMcga);
        ASSERT_EQ(BgiRegisterFont(kTriplexFont), kTriplexFont);
        ASSERT_EQ(BgiRegisterFont(kSmallFont), kSmallFont);
        // Reading the result also resets it, so an error left from registration can't be mistaken
        // for one raised by the test body.
        BgiGraphResult();
    }
    void TearDown() override
    {
        // Graphics mode is closed while the test's own layout and configuration are still in
        // force; only then are the defaults restored. The result read in between discards whatever
        // error the test or the closing left.
        BgiCloseGraph();
        BgiGraphResult();
        VideoConfigureWindows(VesaWindowLayout{});
        MutableConfig() = PlatformConfig{};
    }

    // Starts a mode that must succeed. BgiInitGraph takes both arguments by pointer and overwrites
    // the driver with an error code on failure, which is why copies are passed and d is turned
    // into the message. A failed ASSERT here leaves only this helper, not the calling test body.
    static void Start(int driver, int mode)
    {
        int d = driver, m = mode;
        BgiInitGraph(&d, &m, "");
        ASSERT_EQ(d, driver) << BgiErrorMessage(d);
        ASSERT_EQ(BgiGraphResult(), kGrOk);
        ASSERT_TRUE(BgiActive());
    }

    // Video memory read directly, past any window.
    static int Pixel(int x, int y)
    {
        const VideoState& s = CurrentVideoState();
        size_t row = static_cast<size_t>(y) * s.bytesPerLine;
        // The leftmost pixel is the highest bit of its byte. In the 80-byte rows of the 640-pixel
        // mode, (9, 1) is byte 80 + 1 = 81, shifted right by 7 - 1 = 6, which isolates mask 0x40.
        if (s.kind == ScreenKind::mono) return (s.memory[row + x / 8] >> (7 - x % 8)) & 1;
        return s.memory[row + x];
    }
    // Stores one whole byte per pixel, so it suits the indexed modes only. There is no bounds
    // check; callers must pass coordinates on the screen.
    static void SetPixel(int x, int y, uint8_t value)
    {
        VideoState& s = MutableVideoState();
        s.memory[static_cast<size_t>(y) * s.bytesPerLine + x] = value;
    }
    // Copies only the visible rows, so memory past the last row takes no part in comparisons. The
    // copy is a snapshot that later drawing does not change.
    static std::vector<uint8_t> Frame()
    {
        const VideoState& s = CurrentVideoState();
        return std::vector<uint8_t>(s.memory.begin(), s.memory.begin() + static_cast<size_t>(s.height) * s.bytesPerLine);
    }
    // Fills the visible frame with a pattern no drawing call produces by accident.
    static void FillFrame()
    {
        VideoState& s = MutableVideoState();
        size_t bytes = static_cast<size_t>(s.height) * s.bytesPerLine;
        // The second term keeps the pattern from repeating every 256 bytes: byte 0 is 0, while
        // byte 256 is 1792 + 1, which truncates to 1. Data written one bank or one 256-byte block
        // away therefore tends to show up.
        for (size_t i = 0; i < bytes; ++i) s.memory[i] = static_cast<uint8_t>(i * 7 + i / 251);
    }
    // Collects the pixels that are not 0 within inclusive bounds, whatever their colour. Pixel
    // does not clip, so the area must lie on the screen; tests near an edge keep their bounds
    // within maxX and maxY.
    static Points Lit(int x0, int y0, int x1, int y1)
    {
        Points lit;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (Pixel(x, y)) lit.insert({x, y});
        return lit;
    }
    // The box around every lit pixel of the screen, or {0, 0, -1, -1} when none is.
    static Box LitBox()
    {
        const VideoState& s = CurrentVideoState();
        // The box starts inside out, with its left and top beyond the screen and its right and
        // bottom before it, so the first lit pixel sets all four sides. A right side still at -1
        // afterwards means that nothing was lit.
        Box box{s.width, s.height, -1, -1};
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x)
                if (Pixel(x, y)) box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
        if (box.right < 0) return {0, 0, -1, -1};
        return box;
    }
    // Builds the expected counterpart of Lit with the same inclusive bounds. Corners must be given
    // in ascending order; a reversed pair yields an empty set.
    static Points Rect(int x0, int y0, int x1, int y1)
    {
        Points p;
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) p.insert({x, y});
        return p;
    }
};

// --- Start, end, results -----------------------------------------------------------

TEST_F(BgiTest, DriversAndModesSetTheirScreens)
{
    struct Case { int driver, mode; int width, height, maxColour; uint16_t videoMode; ScreenKind kind; };
    const Case cases[] = {
        {kBgi256, 0, 320, 200, 255, 0x13, ScreenKind::indexed},
        {kBgi256, 1, 640, 400, 255, 0x100, ScreenKind::indexed},
        {kBgi256, 2, 640, 480, 255, 0x101, ScreenKind::indexed},
        {kBgi256, 3, 800, 600, 255, 0x103, ScreenKind::indexed},
        {kBgi256, 4, 1024, 768, 255, 0x105, ScreenKind::indexed},
        {kBgi256, 5, 1280, 1024, 255, 0x107, ScreenKind::indexed},
        {kBgiMcga, kBgiMcgaHigh, 640, 480, 1, 0x11, ScreenKind::mono},
    };
    // Each pass closes its mode before the next begins, so the return to the text screen is
    // checked from every one of these modes.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode);
        Start(c.driver, c.mode);
        EXPECT_EQ(BgiMaxX(), c.width - 1);
        EXPECT_EQ(BgiMaxY(), c.height - 1);
        EXPECT_EQ(BgiMaxColour(), c.maxColour);
        EXPECT_EQ(CurrentVideoState().mode, c.videoMode);
        EXPECT_EQ(CurrentVideoState().kind, c.kind);
        BgiCloseGraph();
        EXPECT_FALSE(BgiActive());
        EXPECT_EQ(CurrentVideoState().kind, ScreenKind::text);
        EXPECT_EQ(CurrentVideoState().mode, kTextMode);
    }
}

// SetUp has installed the 256-colour user driver, yet detection must still choose the MCGA one.
// Asking directly and letting BgiInitGraph detect must agree, and the latter must write its choice
// back through the pointers.
TEST_F(BgiTest, DetectionFindsTheMcgaHighMode)
{
    int driver = kBgiDetect, mode = 0;
    BgiDetectGraph(&driver, &mode);
    EXPECT_EQ(driver, kBgiMcga);
    EXPECT_EQ(mode, kBgiMcgaHigh);
    driver = kBgiDetect;
    mode = 0;
    BgiInitGraph(&driver, &mode, "");
    EXPECT_EQ(BgiGraphResult(), kGrOk);
    EXPECT_EQ(driver, kBgiMcga);
    EXPECT_EQ(mode, kBgiMcgaHigh);
    EXPECT_EQ(CurrentVideoState().mode, kMono640Mode);
}

TEST_F(BgiTest, RefusedModesReportTheErrorInTheDriverAndTheResult)
{
    // The vesa field picks the adapter for a case: "101" leaves mode 0x101 as the only VESA mode,
    // "none" removes the VESA BIOS, and other strings keep the default configuration. The same
    // error is expected in the driver variable and in the result.
    struct Case { int driver, mode; const char* vesa; int error; };
    const Case cases[] = {
        {kBgi256, 6, "", kGrInvalidMode},
        {kBgi256, -1, "", kGrInvalidMode},
        {kBgiMcga, 0, "", kGrInvalidMode},
        {kBgiCga, 4, "", kGrInvalidMode},
        {42, 0, "", kGrInvalidDriver},
        {kBgi256, 3, "101", kGrInvalidMode},    // 800 x 600 not on this adapter
        {kBgi256, 2, "none", kGrNotDetected},   // no VESA BIOS
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "driver " << c.driver << " mode " << c.mode << " vesa " << c.vesa);
        // Undoes the adapter change of the previous case, which would otherwise carry over and
        // refuse modes for the wrong reason.
        MutableConfig() = PlatformConfig{};
        if (std::string(c.vesa) == "none") MutableConfig().vesaPresent = false;
        else if (std::string(c.vesa) == "101") MutableConfig().vesaModes = {0x101};
        // Sets a known text screen, so the last check of the pass shows that a refused start left
        // it alone.
        VideoSetMode(kTextMode);
        int d = c.driver, m = c.mode;
        BgiInitGraph(&d, &m, "");
        EXPECT_EQ(d, c.error);
        EXPECT_EQ(BgiGraphResult(), c.error);
        EXPECT_EQ(BgiGraphResult(), kGrOk) << "reading the result resets it";
        EXPECT_FALSE(BgiActive());
        EXPECT_EQ(CurrentVideoState().kind, ScreenKind::text);
    }
    // Mode 13h needs no VESA BIOS.
    MutableConfig().vesaPresent = false;
    Start(kBgi256, 0);
}

TEST_F(BgiTest, ErrorMessagesAndCallsBeforeStarting)
{
    EXPECT_STREQ(BgiErrorMessage(kGrOk), "No error");
    // Searching backwards from position 0 can only match at the very start, so this is a prefix
    // test; the message may go on after these words.
    EXPECT_EQ(std::string(BgiErrorMessage(kGrNoInitGraph)).rfind("(BGI) graphics not installed", 0), 0u);
    EXPECT_STREQ(BgiErrorMessage(kGrNotDetected), "Graphics hardware not detected");
    EXPECT_STREQ(BgiErrorMessage(kGrInvalidMode), "Invalid graphics mode for selected driver");
    EXPECT_STREQ(BgiErrorMessage(kGrFontNotFound), "Font file not found");
    EXPECT_NE(std::string(BgiErrorMessage(-99)), "");

    // Nothing has been started in this test, so a drawing call must do no more than record the
    // error for the next BgiGraphResult.
    BgiPutPixel(1, 1, 1);
    EXPECT_EQ(BgiGraphResult(), kGrNoInitGraph);
    EXPECT_EQ(BgiInstallUserDriver("NOSUCH"), kGrFileNotFound);
    // A lower-case name with its extension must give the same driver number as the bare upper-case
    // name installed in SetUp, and installing it again is not an error.
    EXPECT_EQ(BgiInstallUserDriver("bgi256.bgi"), kBgi256);
    EXPECT_EQ(BgiRegisterDriver(77), kGrInvalidDriver);
    EXPECT_EQ(BgiRegisterFont(9), kGrInvalidFont);
}

// Changes each setting away from its default, then starts the same mode again without closing it
// first. The old settings would be visible in the drawing that follows: XOR would erase the
// repeated line, and the thick dashed style would leave gaps and extra rows.
TEST_F(BgiTest, InitGraphRestoresEveryDefault)
{
    Start(kBgi256, 2);
    BgiSetColour(5);
    BgiSetFillStyle(kEmptyFill, 3);
    BgiSetWriteMode(kXorPut);
    BgiSetLineStyle(kDashedLine, 0, kThickWidth);
    BgiSetTextStyle(kTriplexFont, kVertDir, 3);
    BgiSetTextJustify(kRightText, kBottomText);
    BgiMoveTo(100, 100);
    BgiPutPixel(7, 7, 9);

    Start(kBgi256, 2);
    EXPECT_EQ(BgiGetColour(), 255);
    EXPECT_EQ(BgiGetX(), 0);
    EXPECT_EQ(BgiGetY(), 0);
    EXPECT_EQ(Pixel(7, 7), 0) << "the screen is cleared";
    // Solid, thin, copied: drawing twice leaves the line, one pixel high, every pixel.
    BgiLine(0, 10, 19, 10);
    BgiLine(0, 10, 19, 10);
    EXPECT_EQ(Lit(0, 9, 30, 11), Rect(0, 10, 19, 10));
    EXPECT_EQ(Pixel(0, 10), 255);
    BgiBar(0, 20, 3, 20);
    EXPECT_EQ(Pixel(3, 20), 255) << "solid fill in the highest colour";
    EXPECT_EQ(BgiTextHeight("A"), 8);
    BgiOutText("AB");
    // Two characters of 8 pixels each move the position from 0 to 16.
    EXPECT_EQ(BgiGetX(), 16) << "horizontal, left-justified text moves the position";
    // The line and bar drawn above lie on rows 10 and 20, so a lit row at 7 or higher up can only
    // come from the text.
    EXPECT_LE(LitBox().top, 7) << "top-justified text starts at the position";
}

// --- Pixels, bars, lines, rectangles -------------------------------------------------

class BgiModesTest : public BgiTest, public ::testing::WithParamInterface<std::pair<int, int>> {
protected:
    // The base SetUp has to run first, because Start needs the drivers it registers. The limits
    // are read once the mode is active and let the same test body address the edges of each
    // resolution.
    void SetUp() override
    {
        BgiTest::SetUp();
        Start(GetParam().first, GetParam().second);
        maxX = BgiMaxX();
        maxY = BgiMaxY();
    }
    int maxX = 0, maxY = 0;
};

TEST_P(BgiModesTest, BarFillsExactlyItsCorners)
{
    BgiSetFillStyle(kSolidFill, 7);
    BgiBar(13, 22, 10, 20);   // corners in either order
    // The two-colour mode stores any colour but 0 as 1, so a bar in colour 7 reads back as 1 there
    // and as 7 in the 256-colour modes.
    uint8_t lit = BgiMaxColour() == 1 ? 1 : 7;
    EXPECT_EQ(Lit(5, 15, 20, 30), Rect(10, 20, 13, 22));
    EXPECT_EQ(Pixel(10, 20), lit);
    BgiSetFillStyle(kEmptyFill, 7);
    BgiBar(11, 21, 12, 21);
    EXPECT_EQ(Pixel(11, 21), 0) << "the empty fill paints the background";
    EXPECT_EQ(Pixel(10, 21), lit);
}

TEST_P(BgiModesTest, BarsAndLinesClipAtTheEdgesWithoutWrapping)
{
    BgiSetFillStyle(kSolidFill, 1);
    // Clipping must cut the bar, not shift it: of columns and rows -5 to 2, just 0 to 2 remain, a
    // 3 x 3 square in the corner.
    BgiBar(-5, -5, 2, 2);
    EXPECT_EQ(Lit(0, 0, 5, 5), Rect(0, 0, 2, 2));
    BgiBar(maxX - 1, 30, maxX + 50, 31);
    EXPECT_EQ(Lit(maxX - 4, 29, maxX, 32), Rect(maxX - 1, 30, maxX, 31));
    EXPECT_EQ(Lit(0, 29, 3, 33), Points{}) << "a bar past the right edge must not reach the next row";
    BgiBar(-10, maxY - 1, 4, maxY + 100);
    EXPECT_EQ(Lit(0, maxY - 3, 8, maxY), Rect(0, maxY - 1, 4, maxY));

    BgiSetColour(1);
    BgiLine(-10, 50, 10, 50);
    EXPECT_EQ(Lit(0, 49, 15, 51), Rect(0, 50, 10, 50));
    // In linear memory, column -1 of row 50 is the last column of row 49. Checking the right end
    // of both rows catches an unclipped negative x that runs backwards.
    EXPECT_EQ(Lit(maxX - 3, 49, maxX, 50), Points{});
    BgiLine(maxX - 3, 60, maxX + 20, 60);
    EXPECT_EQ(Lit(maxX - 6, 59, maxX, 61), Rect(maxX - 3, 60, maxX, 60));
    EXPECT_EQ(Lit(0, 60, 2, 61), Points{});
    BgiLine(8, maxY - 2, 8, maxY + 50);
    EXPECT_EQ(Lit(7, maxY - 4, 9, maxY), Rect(8, maxY - 2, 8, maxY));
    // Far beyond the screen: the visible part still lands on its row.
    BgiLine(-100000000, 70, 100000000, 70);
    EXPECT_EQ(Lit(0, 69, maxX, 71), Rect(0, 70, maxX, 70));
    // The endpoints differ by 4,000,000,000 on each axis, more than a 32-bit int can hold, so the
    // slope arithmetic needs a wider type. The slope is exactly 1 through the origin, hence (3, 3)
    // is lit and (4, 3) is not.
    BgiLine(-2000000000, -2000000000, 2000000000, 2000000000);
    EXPECT_EQ(Pixel(3, 3), 1);
    EXPECT_EQ(Pixel(4, 3), 0);
}

TEST_P(BgiModesTest, PutAndGetPixelClip)
{
    BgiPutPixel(-1, 0, 1);
    BgiPutPixel(maxX + 1, 0, 1);
    BgiPutPixel(0, maxY + 1, 1);
    // The whole screen is searched because an unclipped write would land elsewhere: (maxX + 1, 0),
    // for example, would become the first pixel of row 1.
    EXPECT_EQ(LitBox(), (Box{0, 0, -1, -1}));
    BgiPutPixel(maxX, maxY, 1);
    EXPECT_EQ(BgiGetPixel(maxX, maxY), 1);
    EXPECT_EQ(BgiGetPixel(maxX + 1, maxY), 0);
    EXPECT_EQ(BgiGetPixel(-1, -1), 0);
}

// Any set of XOR strokes repeated exactly must cancel out, even where they cross each other. A
// pixel hit twice within one pass would cancel too, so this test doesn't prove that corners are
// drawn once; RectangleIsItsOutline does.
TEST_P(BgiModesTest, XorDrawingTwiceRestoresTheScreen)
{
    FillFrame();
    const std::vector<uint8_t> before = Frame();
    BgiSetWriteMode(kXorPut);
    BgiSetColour(0x5A);
    auto draw = [&] {
        // The style is set at the start of each pass because the lambda ends with a thick dashed
        // one. Without this, the second pass would draw different pixels and the frame would not
        // come back.
        BgiSetLineStyle(kSolidLine, 0, kNormWidth);
        BgiLine(0, 100, maxX, 105);   // crosses a bank boundary in the banked modes
        BgiLine(maxX, 0, 0, maxY);
        BgiRectangle(100, 90, 300, 120);
        // This and the next two rectangles are degenerate: one point, one row, and two columns
        // with no interior. Their sides coincide or touch, which is where an outline most easily
        // draws a pixel twice.
        BgiRectangle(5, 5, 5, 5);
        BgiRectangle(10, 10, 20, 10);
        BgiRectangle(30, 10, 31, 40);
        // BgiLineTo starts at the current position and moves it, so the position must be set
        // afresh for both passes to trace the same path.
        BgiMoveTo(50, 50);
        BgiLineTo(60, 70);
        BgiLineTo(80, 50);
        BgiSetLineStyle(kDashedLine, 0, kThickWidth);
        BgiLine(10, 150, 200, 190);
    };
    draw();
    // Guards against an empty success: if nothing were drawn, the final comparison would hold as
    // well.
    EXPECT_NE(Frame(), before);
    draw();
    EXPECT_EQ(Frame(), before);
}

// The casts give pairs of plain ints, as the fixture's parameter type expects. The generated names
// must be unique and contain no punctuation, so they are built from the two numbers alone.
INSTANTIATE_TEST_SUITE_P(Modes, BgiModesTest,
                         ::testing::Values(std::make_pair(int(kBgi256), 0), std::make_pair(int(kBgi256), 2),
                                           std::make_pair(int(kBgi256), 3), std::make_pair(int(kBgiMcga), int(kBgiMcgaHigh))),
                         [](const auto& info) { return "driver" + std::to_string(info.param.first) + "mode" + std::to_string(info.param.second); });

TEST_F(BgiTest, LinesHitTheirPixelsExactly)
{
    Start(kBgi256, 0);
    struct Case { int x1, y1, x2, y2; Points pixels; };
    // The longer axis advances one pixel at a time and the other is rounded, an exact half staying
    // on the side of the start. From (0, 0) to (4, 2), x = 1 gives y = 0.5 and stays at 0, x = 2
    // gives 1, and x = 3 gives 1.5 and stays at 1. Changing the tie rule changes these sets.
    const Case cases[] = {
        {2, 3, 6, 3, {{2, 3}, {3, 3}, {4, 3}, {5, 3}, {6, 3}}},
        {4, 4, 4, 1, {{4, 1}, {4, 2}, {4, 3}, {4, 4}}},
        {0, 0, 4, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}}},
        {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
        {5, 5, 2, 2, {{5, 5}, {4, 4}, {3, 3}, {2, 2}}},
        {6, 1, 1, 3, {{6, 1}, {5, 1}, {4, 2}, {3, 2}, {2, 3}, {1, 3}}},
        {1, 1, 1, 1, {{1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.x1 << "," << c.y1 << ")-(" << c.x2 << "," << c.y2 << ")");
        BgiClearDevice();
        BgiLine(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(Lit(0, 0, 12, 12), c.pixels);
    }
}

TEST_F(BgiTest, LineStylesAndThickness)
{
    Start(kBgi256, 0);
    struct Case { int style; uint16_t pattern; std::vector<int> xs; };
    // A pattern spans 16 pixels from the start of the line and then repeats, so the 18-pixel line
    // shows its first two pixels again at 16 and 17. The built-in styles must ignore the pattern
    // argument, here 0. For the user style, 0x8001 lights pixels 0 and 15, then 16; it reads the
    // same from either end, so it doesn't show which bit comes first.
    const Case cases[] = {
        {kDottedLine, 0, {0, 1, 4, 5, 8, 9, 12, 13, 16, 17}},
        {kDashedLine, 0, {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 16, 17}},
        {kCenterLine, 0, {0, 1, 2, 3, 4, 5, 9, 10, 11, 12, 16, 17}},
        {kUserBitLine, 0x8001, {0, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        BgiClearDevice();
        BgiSetLineStyle(c.style, c.pattern, kNormWidth);
        ASSERT_EQ(BgiGraphResult(), kGrOk);
        BgiLine(0, 5, 17, 5);
        Points expected;
        for (int x : c.xs) expected.insert({x, 5});
        EXPECT_EQ(Lit(0, 0, 30, 10), expected);
    }
    BgiClearDevice();
    BgiSetLineStyle(kSolidLine, 0, kThickWidth);
    BgiLine(10, 10, 20, 12);
    Points lit = Lit(0, 0, 40, 40);
    // A mostly horizontal thick line grows by one pixel above and below, not sideways: column 10
    // has rows 9 to 11, and column 9 stays dark. The vertical line below grows to the left and
    // right instead, and its ends keep rows 5 and 8.
    EXPECT_TRUE(lit.count({10, 9}) && lit.count({10, 10}) && lit.count({10, 11}));
    EXPECT_FALSE(lit.count({10, 8}) || lit.count({10, 12}) || lit.count({9, 10}));
    BgiClearDevice();
    BgiLine(30, 5, 30, 8);
    EXPECT_EQ(Lit(0, 0, 40, 40), Rect(29, 5, 31, 8));

    // An unknown style and a thickness other than the two supported ones are both reported as
    // kGrError. Reading the result after each call resets it, so the second check can't pass on
    // the first error.
    BgiSetLineStyle(17, 0, kNormWidth);
    EXPECT_EQ(BgiGraphResult(), kGrError);
    BgiSetLineStyle(kSolidLine, 0, 2);
    EXPECT_EQ(BgiGraphResult(), kGrError);
}

TEST_F(BgiTest, RectangleIsItsOutline)
{
    Start(kBgi256, 2);
    // Drawn with XOR as well: a corner drawn twice would vanish.
    for (int mode : {kCopyPut, kXorPut}) {
        SCOPED_TRACE(mode);
        BgiClearDevice();
        BgiSetWriteMode(mode);
        // The corners are given in reverse order on purpose. The area of 5 x 6 = 30 pixels less
        // the 3 x 4 = 12 inside leaves an outline of 18.
        BgiRectangle(6, 8, 2, 3);
        Points expected = Rect(2, 3, 6, 8);
        for (const auto& inside : Rect(3, 4, 5, 7)) expected.erase(inside);
        EXPECT_EQ(Lit(0, 0, 12, 12), expected);
        // With a width of one, the left and right sides are the same column, which XOR would erase
        // if both were drawn. The single row and the 2 x 2 square after it test the same for the
        // other sides.
        BgiRectangle(20, 2, 20, 6);
        EXPECT_EQ(Lit(15, 0, 25, 10), Rect(20, 2, 20, 6));
        BgiRectangle(30, 2, 34, 2);
        EXPECT_EQ(Lit(28, 0, 40, 4), Rect(30, 2, 34, 2));
        BgiRectangle(50, 2, 51, 3);
        EXPECT_EQ(Lit(45, 0, 55, 5), Rect(50, 2, 51, 3));
    }
}

TEST_F(BgiTest, CircleIsSymmetricAndReachesItsRadius)
{
    Start(kBgi256, 2);
    BgiCircle(100, 100, 20);
    EXPECT_EQ(LitBox(), (Box{80, 80, 120, 120}));
    // The centre lies on the diagonal x = y, so mirroring is 200 - x and swapping x with y stays
    // on the circle. Together these two checks cover all eight octants.
    for (const auto& [x, y] : Lit(70, 70, 130, 130)) {
        EXPECT_EQ(Pixel(200 - x, y), 255);
        EXPECT_EQ(Pixel(y, x), 255);
        int d2 = (x - 100) * (x - 100) + (y - 100) * (y - 100);
        // The tolerance allows about one pixel around the radius of 20: 19 squared is 361 and 21
        // squared is 441, so 400 give or take 41 just admits both.
        EXPECT_NEAR(d2, 400, 41) << x << "," << y;
    }
    BgiCircle(5, 5, 10);   // partly off the screen
    BgiCircle(-1000, -1000, 10);
    EXPECT_EQ(Pixel(15, 5), 255);
}

// --- The banked window --------------------------------------------------------------

TEST_F(BgiTest, DrawingFollowsTheWindowTheProgramMoved)
{
    Start(kBgi256, 2);
    BgiPutPixel(0, 0, 1);
    // The program may move the window between two drawing calls, so a bank number remembered from
    // the last call can't be relied on. With a stale one, the pixel meant for (1, 0) would land at
    // offset 1 of bank 3, which is the byte checked below.
    ASSERT_EQ(VesaSetWindow(0, 3), kVesaOk);
    BgiPutPixel(1, 0, 2);
    EXPECT_EQ(Pixel(1, 0), 2);
    EXPECT_EQ(CurrentVideoState().memory[3 * 65536 + 1], 0);
    // The same rule holds for reading: BgiGetPixel must bring bank 0 back instead of reading
    // through the window as it was left.
    ASSERT_EQ(VesaSetWindow(0, 4), kVesaOk);
    EXPECT_EQ(BgiGetPixel(0, 0), 1);
}

TEST_F(BgiTest, FullScreenBarThroughEveryBank)
{
    VesaWindowLayout layout;
    // A frame of 1280 x 1024 bytes spans 320 steps of 4 KB, so a window of up to 64 KB has to
    // reach position 304 or beyond. Window positions must therefore not be kept in a single byte,
    // nor be confused with 64 KB bank numbers.
    layout.granularityKb = 4;
    VideoConfigureWindows(layout);
    Start(kBgi256, 5);
    BgiSetFillStyle(kSolidFill, 9);
    BgiBar(0, 0, 1279, 1023);
    std::vector<uint8_t> frame = Frame();
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 9), 1280 * 1024);
}

class BgiWindowLayoutTest : public BgiTest, public ::testing::WithParamInterface<VesaWindowLayout> {};

// Reads and writes one image under each layout. SetUp has set the default layout, and the
// parameter replaces it before the mode starts.
TEST_P(BgiWindowLayoutTest, GetImageAndPutImageAcrossBankBoundaries)
{
    VideoConfigureWindows(GetParam());
    Start(kBgi256, 3);   // 800 x 600: bank boundaries fall inside rows
    // Neighbours differ by 3 across and 7 down, so an image shifted by a pixel or a row gives
    // mismatches instead of passing by chance.
    auto pattern = [](int x, int y) { return static_cast<uint8_t>(x * 3 + y * 7 + 1); };
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) SetPixel(x, y, pattern(x, y));

    // Rows 30..90 hold the 32 KB boundary (row 40) and the 64 KB one (row 81).
    const int left = 700, top = 30, right = 799, bottom = 90;
    // The size is a 4-byte header and one byte per pixel: 4 + 100 x 61 = 6104. The chosen columns
    // contain the boundaries themselves, since 32768 is column 768 of row 40 and 65536 is column
    // 736 of row 81, so a single row has to be copied in two parts.
    const size_t size = BgiImageSize(left, top, right, bottom);
    ASSERT_EQ(size, 4u + 100u * 61u);
    // The 16 extra bytes are a guard area filled with 0xEE to expose a write past the computed
    // size.
    std::vector<uint8_t> buffer(size + 16, 0xEE);
    BgiGetImage(left, top, right, bottom, buffer.data());
    // The header holds the width and height less one as little-endian 16-bit words, so 100 x 61
    // pixels are stored as 99 and 60.
    EXPECT_EQ(buffer[0] | buffer[1] << 8, 99);
    EXPECT_EQ(buffer[2] | buffer[3] << 8, 60);
    for (size_t i = size; i < buffer.size(); ++i) ASSERT_EQ(buffer[i], 0xEE) << "getimage wrote past imagesize";
    // Mismatches are added up and checked once, so a failure prints one count, not thousands of
    // lines.
    int wrong = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) wrong += buffer[4 + (y - top) * 100 + (x - left)] != pattern(x, y);
    EXPECT_EQ(wrong, 0);

    // Back down elsewhere, across the 128 KB boundary (row 163).
    BgiClearDevice();
    // Offset 131072 is column 672 of row 163, to the right of the image's columns 10 to 109. Here
    // the bank changes between two image rows, unlike the split inside a row above.
    BgiPutImage(10, 150, buffer.data(), kCopyPut);
    wrong = 0;
    for (int y = top; y <= bottom; ++y)
        for (int x = left; x <= right; ++x) wrong += Pixel(10 + x - left, 150 + y - top) != pattern(x, y);
    EXPECT_EQ(wrong, 0);
    // The image covers columns 10 to 109 from row 150 down. The areas above, to the right and to
    // the left must stay dark, which shows that no part was written through a wrongly placed
    // window.
    EXPECT_EQ(Lit(0, 140, 799, 149), Points{});
    EXPECT_EQ(Lit(110, 150, 799, 212), Points{});
    EXPECT_EQ(Lit(0, 150, 9, 212), Points{});
}

// Fills in the fields the tests vary and leaves the others at their defaults. In the attributes,
// bit 0 says the window exists, bit 1 that it can be read and bit 2 that it can be written: 0x07
// does both, 0x03 only reads and 0x05 only writes.
VesaWindowLayout Layout(uint16_t granularityKb, uint16_t sizeKb, uint8_t attributesA, uint8_t attributesB,
                        uint16_t segmentB)
{
    VesaWindowLayout layout;
    layout.granularityKb = granularityKb;
    layout.sizeKb = sizeKb;
    layout.attributesA = attributesA;
    layout.attributesB = attributesB;
    layout.segmentB = segmentB;
    return layout;
}

// The last two layouts split reading and writing between the windows, in both arrangements, so
// getting an image must position one window and putting it the other. Using window A for
// everything would fail in one direction.
INSTANTIATE_TEST_SUITE_P(Layouts, BgiWindowLayoutTest,
                         ::testing::Values(Layout(64, 64, 0x07, 0x00, 0),            // one window
                                           Layout(4, 64, 0x07, 0x00, 0),             // fine steps
                                           Layout(16, 32, 0x07, 0x00, 0),            // 32 KB window
                                           Layout(64, 64, 0x03, 0x05, 0xA000),       // A reads, B writes
                                           Layout(8, 64, 0x05, 0x03, 0xA000)));      // A writes, B reads

// --- Images -------------------------------------------------------------------------

TEST_F(BgiTest, PutImageOperations)
{
    Start(kBgi256, 0);
    struct Case { int op; uint8_t expected; };
    const Case cases[] = {
        {kCopyPut, 0x0A}, {kXorPut, 0x06}, {kOrPut, 0x0E}, {kAndPut, 0x08}, {kNotPut, 0xF5},
    };
    // Four zero header bytes describe a 1 x 1 image, followed by its single pixel 0x0A. Over a
    // background of 0x0C, XOR gives 0x06, OR 0x0E and AND 0x08; the NOT operation ignores the
    // background and stores the inverse, 0xF5.
    const uint8_t image[5] = {0, 0, 0, 0, 0x0A};
    for (const Case& c : cases) {
        // Each operation replaces the pixel, so the background is restored before the next one.
        SetPixel(40, 40, 0x0C);
        BgiPutImage(40, 40, image, c.op);
        EXPECT_EQ(Pixel(40, 40), c.expected) << "op " << c.op;
    }
}

TEST_F(BgiTest, ImagesClipAtTheScreenEdges)
{
    Start(kBgi256, 2);
    const int maxX = BgiMaxX(), maxY = BgiMaxY();
    std::vector<uint8_t> image = {3, 0, 3, 0};   // 4 x 4, pixels 1..16
    for (int i = 1; i <= 16; ++i) image.push_back(static_cast<uint8_t>(i));

    BgiPutImage(-2, -2, image.data(), kCopyPut);
    EXPECT_EQ(Lit(0, 0, 5, 5), Rect(0, 0, 1, 1));
    // Screen pixel (0, 0) is column 2, row 2 of the image: 1 + 2 x 4 + 2 = 11. Clipping must skip
    // the cut-off source bytes as well; starting from the first byte would put 1 here.
    EXPECT_EQ(Pixel(0, 0), 11);
    EXPECT_EQ(Pixel(1, 1), 16);
    EXPECT_EQ(Lit(maxX - 5, 0, maxX, 3), Points{});

    BgiPutImage(maxX - 1, 10, image.data(), kCopyPut);
    EXPECT_EQ(Lit(maxX - 5, 8, maxX, 15), Rect(maxX - 1, 10, maxX, 13));
    EXPECT_EQ(Pixel(maxX, 10), 2);
    EXPECT_EQ(Lit(0, 10, 5, 14), Points{}) << "clipped rows must not wrap onto the next row";

    BgiPutImage(20, maxY - 1, image.data(), kCopyPut);
    EXPECT_EQ(Lit(18, maxY - 3, 26, maxY), Rect(20, maxY - 1, 23, maxY));

    // Off-screen pixels are saved as 0; the header keeps the full size.
    std::vector<uint8_t> saved(BgiImageSize(-2, -2, 1, 1));
    BgiGetImage(-2, -2, 1, 1, saved.data());
    // Only 11, 12, 15 and 16 are on the screen from the first image, and they belong at the lower
    // right of the saved square. The cut-off rows and columns still take up their bytes, or the
    // pixels would move out of place.
    EXPECT_EQ(saved, (std::vector<uint8_t>{3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 11, 12, 0, 0, 15, 16}));
}

TEST_F(BgiTest, TwoColourModePacksEightPixelsAByte)
{
    Start(kBgiMcga, kBgiMcgaHigh);
    // Bound by reference, so each check sees the bytes as the latest call left them.
    const ZeroedMemory& memory = CurrentVideoState().memory;
    BgiPutPixel(0, 0, 1);
    EXPECT_EQ(memory[0], 0x80);
    BgiPutPixel(9, 1, 200);   // any colour but 0 is 1
    EXPECT_EQ(memory[81], 0x40);
    EXPECT_EQ(BgiGetPixel(9, 1), 1);
    BgiPutPixel(9, 1, 0);
    EXPECT_EQ(memory[81], 0x00);
    BgiSetFillStyle(kSolidFill, 1);
    // Columns 8 to 23 are exactly two whole bytes, 161 and 162 in row 2. The bytes on either side
    // show that the fill doesn't spill over.
    BgiBar(8, 2, 23, 2);
    EXPECT_EQ(memory[160], 0x00);
    EXPECT_EQ(memory[161], 0xFF);
    EXPECT_EQ(memory[162], 0xFF);
    EXPECT_EQ(memory[163], 0x00);
    BgiBar(3, 3, 4, 3);
    // Both ends fall within one byte: columns 3 and 4 are the bits 0x10 and 0x08, together 0x18.
    // The XOR line over the whole byte then inverts it to 0xE7.
    EXPECT_EQ(memory[240], 0x18);
    BgiSetWriteMode(kXorPut);
    BgiLine(0, 3, 7, 3);
    EXPECT_EQ(memory[240], 0xE7);

    // Images hold one byte per pixel, 0 or 1.
    std::vector<uint8_t> image(BgiImageSize(0, 3, 7, 3));
    ASSERT_EQ(image.size(), 12u);
    BgiGetImage(0, 3, 7, 3, image.data());
    EXPECT_EQ(image, (std::vector<uint8_t>{7, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1}));
    BgiPutImage(4, 4, image.data(), kCopyPut);
    // The eight pixels 11100111 start at column 4, so they straddle two bytes: 1110 becomes the
    // low half of byte 320 and 0111 the high half of byte 321. The inverted put gives 0001 and
    // 1000 there, and the bits outside the image stay 0.
    EXPECT_EQ(memory[320], 0x0E);
    EXPECT_EQ(memory[321], 0x70);
    BgiPutImage(4, 4, image.data(), kNotPut);
    EXPECT_EQ(memory[320], 0x01);
    EXPECT_EQ(memory[321], 0x80);
    // Bytes from a 256-colour screen: any value but 0 sets the pixel.
    const uint8_t even[6] = {1, 0, 0, 0, 2, 0};
    BgiPutImage(0, 5, even, kCopyPut);
    EXPECT_EQ(memory[400], 0x80);
}

// Bars in the two-colour mode are filled a byte at a time: every span start and end
// within a byte, spans inside one byte, across two and across the whole row, in both
// colours, on a frame whose bits are all different, against the same bars set bit by bit.
TEST_F(BgiTest, TwoColourBarsChangeExactlyTheirBits)
{
    Start(kBgiMcga, kBgiMcgaHigh);
    FillFrame();
    std::vector<uint8_t> model = Frame();
    const int bytesPerLine = CurrentVideoState().bytesPerLine;
    int y = 0;
    for (int colour : {1, 0}) {
        BgiSetFillStyle(kSolidFill, colour);
        // The start moves through all eight bit positions of byte 2. A bar from 17 to 24, for
        // example, changes the low seven bits of byte 2 and the top bit of byte 3.
        for (int x0 = 16; x0 < 24; ++x0) {
            for (int x1 : {x0, x0 + 1, 23, 24, 31, 32, 47, x0 + 200}) {
                if (x1 < x0) continue;
                BgiBar(x0, y, x1, y);
                for (int x = x0; x <= x1; ++x) {
                    uint8_t& byte = model[static_cast<size_t>(y) * bytesPerLine + x / 8];
                    uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
                    byte = static_cast<uint8_t>(colour ? (byte | bit) : (byte & ~bit));
                }
                // Every bar gets a row of its own, so one can't hide the mistakes of another. Each
                // colour uses 8 x 8 + 1 = 65 rows, 130 in all, which fits the 480 of the screen;
                // more cases must stay within that.
                ++y;
            }
        }
        BgiBar(-5, y, BgiMaxX() + 5, y);   // the whole row, clipped at both edges
        for (int b = 0; b < bytesPerLine; ++b) model[static_cast<size_t>(y) * bytesPerLine + b] = colour ? 0xFF : 0x00;
        ++y;
    }
    EXPECT_EQ(Frame(), model);
}

// --- Text ---------------------------------------------------------------------------

TEST_F(BgiTest, DefaultFontSizes)
{
    Start(kBgi256, 2);
    for (int size : {1, 2, 3, 10}) {
        BgiSetTextStyle(kDefaultFont, kHorizDir, size);
        EXPECT_EQ(BgiTextWidth("ABC"), 24 * size);
        EXPECT_EQ(BgiTextHeight("ABC"), 8 * size);
        BgiSetTextStyle(kDefaultFont, kVertDir, size);
        EXPECT_EQ(BgiTextWidth("ABC"), 24 * size) << "width and height do not turn with the text";
    }
    BgiSetTextStyle(kDefaultFont, kHorizDir, 3);
    BgiClearDevice();
    BgiOutTextXY(50, 60, "\xDB");
    // The full block lights its whole 8 x 8 cell, so at size 3 it spans 24 pixels each way: 50 to
    // 73 and 60 to 83.
    EXPECT_EQ(LitBox(), (Box{50, 60, 73, 83}));
}

TEST_F(BgiTest, JustificationPlacesTheTextBox)
{
    Start(kBgi256, 2);
    // Two full blocks at size 2: a box 32 wide and 16 high (turned: 16 wide, 32 high).
    struct Case { int direction, h, v; Box box; };
    // Right and bottom justification put the last pixel on the given point: 100 - 31 = 69 for a
    // width of 32. Centring starts half the size before it, at 100 - 16 = 84, so the point is the
    // first pixel of the second half. Turned text swaps the two sizes but keeps the same rules.
    const Case cases[] = {
        {kHorizDir, kLeftText, kTopText, {100, 100, 131, 115}},
        {kHorizDir, kCenterText, 1, {84, 92, 115, 107}},
        {kHorizDir, kRightText, kBottomText, {69, 85, 100, 100}},
        {kHorizDir, kLeftText, kBottomText, {100, 85, 131, 100}},
        {kVertDir, kLeftText, kBottomText, {100, 69, 115, 100}},
        {kVertDir, kRightText, kTopText, {85, 100, 100, 131}},
        {kVertDir, kCenterText, 1, {92, 84, 107, 115}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.direction << " h " << c.h << " v " << c.v);
        BgiClearDevice();
        BgiSetTextStyle(kDefaultFont, c.direction, 2);
        BgiSetTextJustify(c.h, c.v);
        BgiOutTextXY(100, 100, "\xDB\xDB");
        EXPECT_EQ(LitBox(), c.box);
    }
}

TEST_F(BgiTest, TurnedTextRunsUpwardWithItsTopToTheLeft)
{
    Start(kBgi256, 2);
    BgiSetTextStyle(kDefaultFont, kVertDir, 1);
    BgiSetTextJustify(kLeftText, kBottomText);
    BgiOutTextXY(100, 100, "\xDC");   // lower half block: turned, the right half
    // A quarter turn anticlockwise takes the lower rows 4 to 7 of the cell to columns 104 to 107,
    // while the height still ends on y = 100.
    EXPECT_EQ(LitBox(), (Box{104, 93, 107, 100}));
    BgiClearDevice();
    BgiOutTextXY(100, 100, "\xDD");   // left half block: turned, the lower half
    EXPECT_EQ(LitBox(), (Box{100, 97, 107, 100}));
    BgiClearDevice();
    // The trailing space is invisible but takes up 8 pixels, so a box ending at 100 shows that the
    // block is below it. The opposite order would light rows 85 to 92.
    BgiOutTextXY(100, 100, "\xDB ");  // the first character is the lowest
    EXPECT_EQ(LitBox(), (Box{100, 93, 107, 100}));
}

TEST_F(BgiTest, OutTextMovesThePositionOnlyForLeftJustifiedHorizontalText)
{
    Start(kBgi256, 2);
    BgiMoveTo(10, 50);
    BgiOutText("abc");
    // Three characters of 8 pixels move x from 10 to 34. The stroked text that follows starts
    // there and adds its own measured width.
    EXPECT_EQ(BgiGetX(), 34);
    EXPECT_EQ(BgiGetY(), 50);
    BgiSetTextStyle(kTriplexFont, kHorizDir, 4);
    int width = BgiTextWidth("abc");
    BgiOutText("abc");
    EXPECT_EQ(BgiGetX(), 34 + width);
    BgiSetTextJustify(kRightText, kTopText);
    BgiOutText("abc");
    EXPECT_EQ(BgiGetX(), 34 + width);
    BgiSetTextJustify(kLeftText, kTopText);
    BgiSetTextStyle(kTriplexFont, kVertDir, 4);
    BgiOutText("abc");
    EXPECT_EQ(BgiGetX(), 34 + width);
}

TEST_F(BgiTest, StrokedFontSizes)
{
    Start(kBgi256, 2);
    struct Case { int font, size, height; };
    // Sizes scale from 4, so 28 becomes 56 at size 8 and 14 at size 2. The small font's 9, 19 and
    // 23 can't come from a rounded 9, which would give 18 at size 8; the scaling must start from
    // an unrounded height between 9.25 and 9.4 and round last.
    const Case cases[] = {
        {kTriplexFont, 4, 28}, {kTriplexFont, 8, 56}, {kTriplexFont, 2, 14},
        {kSmallFont, 4, 9}, {kSmallFont, 8, 19}, {kSmallFont, 10, 23},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "font " << c.font << " size " << c.size);
        BgiSetTextStyle(c.font, kHorizDir, 4);
        int native = BgiTextWidth("Quick Hg");
        BgiSetTextStyle(c.font, kHorizDir, c.size);
        EXPECT_EQ(BgiGraphResult(), kGrOk);
        EXPECT_EQ(BgiTextHeight("Quick Hg"), c.height);
        // Both widths are rounded: the native one's rounding grows with the scale.
        EXPECT_NEAR(BgiTextWidth("Quick Hg"), native * c.size / 4.0, 0.51 + 0.5 * c.size / 4.0);
        EXPECT_GT(BgiTextWidth("Quick Hg"), BgiTextWidth("Quick H"));
    }
    // The user size scales the native size, each way on its own.
    BgiSetTextStyle(kTriplexFont, kHorizDir, 4);
    int native = BgiTextWidth("Quick Hg");
    BgiSetTextStyle(kTriplexFont, kHorizDir, kUserCharSize);
    BgiSetUserCharSize(2, 1, 1, 1);
    EXPECT_NEAR(BgiTextWidth("Quick Hg"), 2 * native, 1);
    EXPECT_EQ(BgiTextHeight("Quick Hg"), 28);
    // The arguments are a multiplier and divisor for the width, then the same for the height: 1/2
    // halves the width, while 3/1 makes the height 28 x 3 = 84. Each call scales from the native
    // size, not from the result of the previous one.
    BgiSetUserCharSize(1, 2, 3, 1);
    EXPECT_NEAR(BgiTextWidth("Quick Hg"), native / 2.0, 1);
    EXPECT_EQ(BgiTextHeight("Quick Hg"), 84);

    // No font 7 is registered, so the call must report the error and still leave a usable font
    // behind for the drawing that follows.
    BgiSetTextStyle(7, kHorizDir, 1);
    EXPECT_EQ(BgiGraphResult(), kGrInvalidFontNum);
    EXPECT_EQ(BgiTextHeight("A"), 8) << "the default font stands in";
}

TEST_F(BgiTest, StrokedTextStaysInsideItsBox)
{
    Start(kBgi256, 3);
    for (int font : {kTriplexFont, kSmallFont}) {
        for (int size : {2, 4, 7}) {
            SCOPED_TRACE(testing::Message() << "font " << font << " size " << size);
            BgiSetTextStyle(font, kHorizDir, size);
            const char* text = "Hg|jW@(";
            int w = BgiTextWidth(text), h = BgiTextHeight(text);
            // Each pass ends with right and bottom justification, so it has to be reset here
            // before the next size is measured from its top left corner.
            BgiSetTextJustify(kLeftText, kTopText);
            BgiClearDevice();
            BgiOutTextXY(200, 200, text);
            Box box = LitBox();
            EXPECT_GE(box.left, 199);
            EXPECT_LE(box.right, 200 + w);
            // Brackets and bars reach 4 units (of the 21 of the capitals) above the box.
            EXPECT_GE(box.top, 200 - h * 4 / 28 - 1);
            EXPECT_LE(box.bottom, 200 + h);
            EXPECT_GE(box.bottom, 200 + h - 2) << "descenders reach the bottom of the box";

            // The capitals' top sits on a top-justified y, their foot above the descent.
            BgiClearDevice();
            BgiOutTextXY(200, 200, "H");
            box = LitBox();
            EXPECT_NEAR(box.top, 200, 1);
            // The capitals take 21 of the 28 units and the descent the other 7, so at a height of
            // 28 the foot of the H is expected near 221.
            EXPECT_NEAR(box.bottom, 200 + h * 21 / 28.0, 1.5);

            // Bottom-justified: the descender ends on y. Right-justified: the text ends by x.
            BgiSetTextJustify(kRightText, kBottomText);
            BgiClearDevice();
            BgiOutTextXY(400, 300, "g");
            box = LitBox();
            EXPECT_NEAR(box.bottom, 300, 1);
            EXPECT_LE(box.right, 401) << "within a pixel's rounding at the smallest sizes";
            EXPECT_GE(box.left, 400 - BgiTextWidth("g"));
        }
    }
}

TEST_F(BgiTest, TurnedStrokedTextRunsUpward)
{
    Start(kBgi256, 2);
    BgiSetTextStyle(kTriplexFont, kVertDir, 4);
    BgiSetTextJustify(kLeftText, kBottomText);
    int w = BgiTextWidth("HHH");
    BgiOutTextXY(300, 400, "HHH");
    Box box = LitBox();
    EXPECT_NEAR(box.left, 300, 1) << "capitals' tops face left";
    // Turned text trades height for width: the 21 units of a capital now run to the right from x =
    // 300, and the measured text width limits how far it climbs from y = 400.
    EXPECT_NEAR(box.right, 300 + 21, 1.5);
    EXPECT_LE(box.bottom, 401);
    EXPECT_GE(box.top, 400 - w);
    EXPECT_GT(box.bottom - box.top, 2 * (box.right - box.left)) << "three capitals stacked upward";
}

}  // namespace
