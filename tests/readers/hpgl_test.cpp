// The plot reader on small hand-written plots: where lines land in the bitmap, the paper
// size found by the pre-scan, relative moves, pen widths under the three line weights and
// the bands of wide pens, scaling windows without width,
// arcs, labels kept out of the bitmap, the number reader, and plots that cannot be opened
// or reach far beyond the paper.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/video_state.h"
#include "readers/plot_fixture.h"

namespace {

TEST_F(PlotTest, TheLineAlongTheBottomEdgeOfAnASizePlotFallsBelowTheBitmap)
{
    // s_b = min(2400 / 8128, 3150 / 10668): y = 0 is row 2400, one past the last row.
    PictureOutcome out = Plot("IN;SP1;PU0,0;PD1016,0;");
    ASSERT_TRUE(out.viewed);
    EXPECT_EQ(out.header.monoWidth, 3150);
    EXPECT_EQ(out.header.monoHeight, 2400);
    EXPECT_EQ(out.header.monoLineBytes, 394);
    EXPECT_TRUE(Black(out).empty());

    // Four plotter units up it is the last row, columns 0 to 300 both included.
    Fresh();
    out = Plot("IN;SP1;PU0,4;PD1016,4;");
    std::set<Pixel> black = Black(out);
    EXPECT_EQ(black.size(), 301u);
    EXPECT_EQ(Rows(black), std::set<int>{2399});
    EXPECT_EQ(black.begin()->x, 0);
    EXPECT_EQ(black.rbegin()->x, 300);
    EXPECT_TRUE(out.storeReleased);
}

TEST_F(PlotTest, ThePaperSizeIsTakenFromAPsAmongTheFirstTwelveCommands)
{
    const std::string eleven = "IN;SP1;PU0,0;PD10,10;PU;PD;PU;PD;PU;PD;PU;";
    struct Case {
        std::string program;
        int16_t setting;
        int16_t paper;
    } cases[] = {
        {"IN;PS4;PU0,0;", kPaperC, kPaperA},
        {"PS0;IN;", kPaperA, kPaperB},
        {"IN;PS;SP1;", kPaperA, kPaperC},
        {"IN;PS7;", kPaperA, kPaperC},
        {eleven + "PS4;", kPaperC, kPaperA},            // the twelfth command
        {eleven + "SP1;PS4;", kPaperB, kPaperB},        // the thirteenth: the setting
        {"IN;SP1;PU0,0;", kPaperB, kPaperB},            // no PS at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Fresh();
        PictureOutcome out = Plot(c.program, c.setting);
        EXPECT_TRUE(out.viewed);
        EXPECT_EQ(PaperSize, c.paper);
    }
}

TEST_F(PlotTest, RelativePairsMoveFromTheLastPointUntilPaSwitchesBack)
{
    PictureOutcome relative = Plot("IN;PU1000,1000;PR500,0;PD0,500,500,0;PA;PD2500,3000;");
    Fresh();
    PictureOutcome absolute = Plot("IN;PU1500,1000;PD1500,1500,2000,1500,2500,3000;");
    ASSERT_TRUE(relative.viewed);
    EXPECT_FALSE(Black(relative).empty());
    EXPECT_EQ(relative.store, absolute.store);
}

TEST_F(PlotTest, PenFiveDrawsThreeRowsWithFullWeightsAndOneOtherwise)
{
    // The line lies in row 2400 - nearest(1000 x 0.29528) = 2105.
    const std::pair<int16_t, std::set<int>> cases[] = {
        {1, {2104, 2105, 2106}},   // offsets -0.5 (truncated) and +1
        {2, {2105}},               // half: width 2, one line
        {0, {2105}},               // none
    };
    for (const auto& [weight, rows] : cases) {
        SCOPED_TRACE(weight);
        Fresh();
        PictureOutcome out = Plot("IN;SP5;PU1000,1000;PD3000,1000;", kPaperA, weight);
        EXPECT_EQ(Rows(Black(out)), rows);
    }
    // A near-vertical line thickens across.
    Fresh();
    PictureOutcome out = Plot("IN;SP5;PU1000,1000;PD1000,3000;", kPaperA, 1);
    std::set<int> columns;
    for (const Pixel& p : Black(out)) columns.insert(p.x);
    EXPECT_EQ(columns, (std::set<int>{294, 295, 296}));
}

TEST_F(PlotTest, PensWiderThanSixteenDotsDrawTheBandOfTheirParallelLines)
{
    // SP41: 20 parallel lines, offsets -0.5 .. -9.5 and +1 .. +10, so 21 rows about row
    // 2105 of a horizontal line and 21 columns about column 295 of a vertical one.
    PictureOutcome out = Plot("IN;SP41;PU1000,1000;PD3000,1000;");
    std::set<int> rows = Rows(Black(out));
    EXPECT_EQ(rows.size(), 21u);
    EXPECT_EQ(*rows.begin(), 2095);
    EXPECT_EQ(*rows.rbegin(), 2115);
    EXPECT_EQ(Black(out).size(), 21u * (886 - 295 + 1));
    Fresh();
    out = Plot("IN;SP41;PU1000,1000;PD1000,3000;");
    std::set<int> columns;
    for (const Pixel& p : Black(out)) columns.insert(p.x);
    EXPECT_EQ(columns.size(), 21u);
    EXPECT_EQ(*columns.begin(), 285);
    EXPECT_EQ(*columns.rbegin(), 305);

    // Slanted, each column (thickened vertically) or row (sideways) holds one unbroken run
    // of 21 dots, give or take one where the centre line's rounding steps.
    struct Case {
        const char* program;
        bool columnsHoldTheRuns;
    };
    for (Case c : {Case{"IN;SP41;PU1000,1000;PD5000,3000;", true}, Case{"IN;SP41;PU1000,1000;PD2000,5000;", false}}) {
        SCOPED_TRACE(c.program);
        Fresh();
        out = Plot(c.program);
        std::map<int, std::vector<int>> runs;   // column (or row): its dots across
        for (const Pixel& p : Black(out)) runs[c.columnsHoldTheRuns ? p.x : p.y].push_back(c.columnsHoldTheRuns ? p.y : p.x);
        ASSERT_GT(runs.size(), 500u);
        for (auto& [at, dots] : runs) {
            std::sort(dots.begin(), dots.end());
            // The first and last columns of a line are partly covered by its neighbours only.
            if (at == runs.begin()->first || at == runs.rbegin()->first) continue;
            EXPECT_EQ(dots.back() - dots.front() + 1, static_cast<int>(dots.size())) << "a gap at " << at;
            EXPECT_NEAR(static_cast<int>(dots.size()), 21, 2) << "at " << at;
        }
    }

    // The widest pen: a line across the paper blackens every row of the columns it passes.
    Fresh();
    out = Plot("IN;SP32767;PU0,0;PD5334,4064;");
    // Columns 0 .. nearest(5334 x 0.29528) - 1 = 1574: bytes 0 .. 195 and the first 7
    // dots of byte 196.
    int whole = 0;
    for (int y = 0; y < out.rows; ++y) {
        bool rowAsDrawn = out.At(196, y) == 0x01 && out.At(197, y) == 0xFF;
        for (int b = 0; b < 196; ++b) rowAsDrawn &= out.At(b, y) == 0;
        whole += rowAsDrawn;
    }
    EXPECT_EQ(whole, 2400);
}

TEST_F(PlotTest, AScalingWindowWithoutWidthOrHeightIsScalingOff)
{
    // SC0,0,0,0 would divide by zero: the points are taken as plotter units, as without SC.
    PictureOutcome plain = Plot("IN;SP1;PU1000,1000;PD3000,2000;");
    ASSERT_FALSE(Black(plain).empty());
    for (const char* window : {"SC0,0,0,0;", "SC0,0,0,100;", "SC0,100,5,5;", "SC0,100,0,100;SC7,7,0,0;"}) {
        SCOPED_TRACE(window);
        Fresh();
        PictureOutcome out = Plot(std::string("IN;SP1;") + window + "PU1000,1000;PD3000,2000;");
        EXPECT_EQ(out.store, plain.store);
    }
}

TEST_F(PlotTest, ArcsTurnCounterClockwiseInPlotUnitsForPositiveAngles)
{
    // Centre (1000, 2000) is pixel (295, 1809); the radius of 1000 units is 295 pixels.
    const int cx = 295, cy = 2400 - 591;
    struct Case {
        const char* program;
        int endY;   // the end of the quarter: above the centre on the page for +90
    } cases[] = {
        {"IN;PU2000,2000;PD;AA1000,2000,90;", cy - 295},
        {"IN;PU2000,2000;PD;AA1000,2000,-90;", cy + 295},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        Fresh();
        std::set<Pixel> black = Black(Plot(c.program));
        ASSERT_FALSE(black.empty());
        bool reachesEnd = false;
        for (const Pixel& p : black) {
            EXPECT_GE(p.x, cx - 1);
            if (c.endY < cy) EXPECT_LE(p.y, cy + 1);
            else EXPECT_GE(p.y, cy - 1);
            reachesEnd |= std::abs(p.x - cx) <= 4 && std::abs(p.y - c.endY) <= 2;
        }
        EXPECT_TRUE(reachesEnd);
    }
}

TEST_F(PlotTest, LabelsAreDrawnOnThePreviewOnly)
{
    auto previewBits = [&](const std::string& program) {
        int bits = 0;
        User().observer = nullptr;
        Fresh();
        Settings.HpglSize = kPaperA;
        ImageHeader.kind = ImageKind::Hpgl;
        User().Key(kEnter);
        const std::string name = Make("L.PLT", program);
        bool seen = false;
        User().observer = [&] {
            if (seen || ImageHandle == kNoBlock || !GraphicsActive) return;
            seen = true;
            for (uint8_t byte : CurrentVideoState().memory) bits += __builtin_popcount(byte);
            const int rowBytes = (3150 + 7) / 8;
            store_ = CopyStore(ImageHandle, rowBytes, 2400);
        };
        for (int i = 0; i < 4; ++i) User().Key(27);
        ViewRequest request = Request(name);
        PlotFileView(request);
        User().observer = nullptr;
        EXPECT_TRUE(seen);
        return bits;
    };
    const int without = previewBits("IN;PU3000,3000;");
    const int with = previewBits("IN;PU3000,3000;LBHELLO PLOT\x03;");
    EXPECT_GT(with, without + 20);
    for (uint8_t byte : store_) ASSERT_EQ(byte, 0xFF);
}

TEST_F(PlotTest, NumbersAreReadAsTheProgramReadsThem)
{
    struct Case {
        const char* text;
        float value;
        bool moreFollows;
    } cases[] = {
        {"12.34567,", 12.34567f, true},
        {"-0.70711;", -0.70711f, false},
        {"1.2.3 ", 1.23f, false},
        {"abc 250\r\n", 250.0f, false},
        {"-.5,", -0.5f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        PlotReader reader;
        const std::string text = c.text;
        ByteReaderOpenMemory(reader.file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
        PlotNext(reader);
        float value = 0;
        ASSERT_TRUE(PlotReadNumber(reader, value));
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(reader.moreFollows, c.moreFollows);
    }
}

TEST_F(PlotTest, CommandsKeepTheirSecondLetterBeforeASemicolonAndEndInZz)
{
    const std::string text = "IN;P;\n sp 3 SP";
    PlotReader reader;
    ByteReaderOpenMemory(reader.file, reinterpret_cast<const uint8_t*>(text.data()), text.size());
    PlotNext(reader);
    std::vector<std::string> seen;
    for (int i = 0; i < 5; ++i) {
        PlotReadCommand(reader);
        seen.emplace_back(reader.mnemonic, 2);
        PlotReadParams(reader, 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"IN", "PN", "sp", "SP", "ZZ"}));
}

TEST_F(PlotTest, EmptyAndOnePixelSegmentsDrawNothing)
{
    PictureOutcome out = Plot("IN;PU1000,1000;PD;PD1000.5,1000.5;PU;PA1000,1000;");
    ASSERT_TRUE(out.viewed);
    EXPECT_TRUE(Black(out).empty());
}

TEST_F(PlotTest, AFileThatCannotBeOpenedEndsOnlyItsView)
{
    ImageHeader.kind = ImageKind::Hpgl;
    ViewRequest request = Request("C:\\MISSING.PLT");
    PlotFileView(request);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);
    EXPECT_EQ(ImageHandle, kNoBlock);
    bool said = false;
    for (int row = 1; row <= 25; ++row) said |= ScreenText(row, 1, 80).find("PLOTLENS: C:\\MISSING.PLT not found") != std::string::npos;
    EXPECT_TRUE(said);
}

TEST_F(PlotTest, PointsFarOutsideAreClippedToTheBitmap)
{
    // From (1000, 1000) straight up far beyond the paper: column 295, rows 0 to 2104. The
    // rest reaches far off every side, or divides by an empty scaling window.
    PictureOutcome out = Plot("IN;PU1000,1000;PD1000,99999999;PU;PD-1e30,5e30,99999999999,-99999999;"
                              "SC0,0,0,0;PD5,5,7,7;SC;");
    ASSERT_TRUE(out.viewed);
    std::set<Pixel> column;
    for (const Pixel& p : Black(out))
        if (p.x == 295 && p.y < 2105) column.insert(p);
    EXPECT_EQ(column.size(), 2105u);
    EXPECT_TRUE(out.storeReleased);

    // The widest pen along the bottom edge: its parallel lines cover the whole bitmap and
    // the thousands beyond it are left out.
    Fresh();
    out = Plot("IN;SP32767;PU0,0;PD999999999,1;");
    ASSERT_TRUE(out.viewed);
    int blackRows = 0;
    for (int y = 0; y < out.rows; ++y) blackRows += out.At(0, y) == 0 && out.At(392, y) == 0;
    EXPECT_EQ(blackRows, 2400);
}

}  // namespace
