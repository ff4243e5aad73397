// The screen filters on whole screens of the emulated adapter: hand-made pictures with the
// values worked out by hand, rows across window boundaries, the growing mosaic, the
// palette each method leaves, and a filter stopped half way.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "colour/colour_reduction.h"
#include "colour/screen_filters.h"
#include "colour/screen_rows.h"
#include "display/display_fixture.h"
#include "platform/frontend.h"

namespace {

using Colour = std::array<uint8_t, 3>;

struct Pixel {
    int x, y;
    uint8_t entry;
};

class ScreenFilterTest : public DisplayTest {
protected:
    // The picture's palette is also the one on screen, as after a fresh drawing.
    static void Show(uint16_t mode, const ScreenPalette& palette)
    {
        WorkingPalette = palette;
        ImageHeader.palette = palette;
        Enter(mode);
        ASSERT_TRUE(EnterGraphicsMode());
        ChooseUiColours(WorkingPalette);
    }

    static int Width() { return DisplayState.info.xResolution; }
    static int Height() { return DisplayState.info.yResolution; }
    static size_t At(int x, int y) { return static_cast<size_t>(y) * DisplayState.info.bytesPerScanLine + x; }
    static void Paint(int x, int y, uint8_t entry) { MutableVideoState().memory[At(x, y)] = entry; }
    static void Fill(uint8_t entry)
    {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) Paint(x, y, entry);
    }
    static void PaintAll(uint8_t (*pixel)(int, int))
    {
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) Paint(x, y, pixel(x, y));
    }
    // The visible screen, row after row.
    static std::vector<uint8_t> Screen()
    {
        std::vector<uint8_t> pixels;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) pixels.push_back(ScreenPixel(x, y));
        return pixels;
    }
    static ScreenPalette Dac()
    {
        ScreenPalette palette;
        for (int i = 0; i < 768; ++i) (&palette.rgb[0][0])[i] = CurrentVideoState().dac[static_cast<size_t>(i)];
        return palette;
    }
    static bool Same(const ScreenPalette& a, const ScreenPalette& b)
    {
        return std::equal(&a.rgb[0][0], &a.rgb[0][0] + 768, &b.rgb[0][0]);
    }
    static Colour ColourOf(const ScreenPalette& palette, int entry)
    {
        return Colour{palette.rgb[entry][0], palette.rgb[entry][1], palette.rgb[entry][2]};
    }

    // Every pixel: the listed ones as listed, all others `rest`.
    static void ExpectScreen(const std::vector<Pixel>& listed, uint8_t rest, const char* what)
    {
        std::map<std::pair<int, int>, uint8_t> expected;
        for (const Pixel& p : listed) expected[{p.x, p.y}] = p.entry;
        int faults = 0;
        for (int y = 0; y < DisplayState.info.yResolution; ++y)
            for (int x = 0; x < DisplayState.info.xResolution; ++x) {
                auto found = expected.find({x, y});
                uint8_t want = found == expected.end() ? rest : found->second;
                uint8_t got = ScreenPixel(x, y);
                if (got != want && ++faults <= 8) ADD_FAILURE() << what << ": (" << x << ", " << y << ") is " << int{got}
                                                                  << ", expected " << int{want};
            }
    }

    static int Filter(int kind, int method)
    {
        int16_t mosaic = 2;
        return ApplyScreenFilter(kind, method, ImageHeader.palette, mosaic);
    }
};

void SetEntry(ScreenPalette& palette, int entry, int r, int g, int b)
{
    palette.rgb[entry][0] = static_cast<uint8_t>(r);
    palette.rgb[entry][1] = static_cast<uint8_t>(g);
    palette.rgb[entry][2] = static_cast<uint8_t>(b);
}

// Entry k (0..15) is the grey 4k, every other entry red. With Standard a filtered grey v
// maps to entry v / 4, so the screen shows what the kernel worked out.
ScreenPalette GreySteps()
{
    ScreenPalette palette;
    for (int k = 0; k < 16; ++k) SetEntry(palette, k, 4 * k, 4 * k, 4 * k);
    for (int j = 16; j < 256; ++j) SetEntry(palette, j, 63, 0, 0);
    return palette;
}

TEST_F(ScreenFilterTest, EachKernelOnAHandMadeScreen)
{
    // Mode 13h, 320 x 200: spots in the top left corner, in the middle and in the bottom
    // right corner, where the neighbours past the edge repeat the edge pixels. The rows
    // above a row always come from the picture before the filter, not the rewritten rows.
    struct Case {
        const char* what;
        int kind;
        uint8_t background;
        std::vector<Pixel> spots;
        std::vector<Pixel> expected;   // where the result differs from `rest`
        uint8_t rest;
    };
    using namespace FilterType;
    const std::vector<Case> cases = {
        // A spot of 60: the corner pixel keeps 9/16 (33), its neighbours 3/16 (11), the
        // middle spot 4/16 (15), 2/16 (7) and 1/16 (3).
        {"blur", Blur, 0, {{0, 0, 15}, {100, 100, 15}, {319, 199, 15}},
         {{0, 0, 8}, {1, 0, 2}, {0, 1, 2}, {100, 100, 3}, {99, 100, 1}, {101, 100, 1}, {100, 99, 1}, {100, 101, 1},
          {319, 199, 8}, {318, 199, 2}, {319, 198, 2}},
         0},
        // A spot of 32 on 20: (320 - 80) / 6 = 40 in the middle; in a corner two of the
        // four neighbours are the spot itself: (320 - 64 - 40) / 6 = 36; next to the
        // spot (200 - 32 - 60) / 6 = 18.
        {"sharpen", Sharpen, 5, {{0, 0, 8}, {100, 100, 8}, {319, 199, 8}},
         {{0, 0, 9}, {1, 0, 4}, {0, 1, 4}, {100, 100, 10}, {99, 100, 4}, {101, 100, 4}, {100, 99, 4}, {100, 101, 4},
          {319, 199, 9}, {318, 199, 4}, {319, 198, 4}},
         5},
        // A spot of 12 weighs 2 for the pixel on its left, 1 for the pixels above, above
        // left and below left, and nothing or less for the rest; in the bottom right corner
        // the spot is its own right and lower neighbour: 4, 3 and 2 times 12.
        {"edge", Edge, 0, {{100, 100, 3}, {319, 199, 3}},
         {{99, 100, 6}, {100, 99, 3}, {99, 99, 3}, {99, 101, 3}, {319, 199, 12}, {318, 199, 9}, {319, 198, 6},
          {318, 198, 3}},
         0},
        // A spot of 4 lights the pixel above left of it (+40); in the bottom right corner
        // it is the lower right neighbour of itself and of its three neighbours; in the
        // top left corner it is only ever an upper left neighbour.
        {"emboss", Emboss, 0, {{0, 0, 1}, {100, 100, 1}, {319, 199, 1}},
         {{99, 99, 10}, {319, 199, 10}, {318, 199, 10}, {319, 198, 10}, {318, 198, 10}},
         0},
    };
    for (const Case& c : cases) {
        Show(kMode13, GreySteps());
        Fill(c.background);
        for (const Pixel& spot : c.spots) Paint(spot.x, spot.y, spot.entry);
        EXPECT_EQ(Filter(c.kind, kPaletteStandard), kFilterDone) << c.what;
        ExpectScreen(c.expected, c.rest, c.what);
        // Standard keeps the palette; edge and emboss leave the DAC grey no longer.
        EXPECT_TRUE(Same(WorkingPalette, GreySteps())) << c.what;
        EXPECT_TRUE(Same(Dac(), GreySteps())) << c.what;
    }
}

TEST_F(ScreenFilterTest, RowsCrossingAWindowBoundaryAreFilteredWithoutASeam)
{
    // Mode 103h, 800 bytes a row: a window of W bytes ends inside row W / 800. Two spots of
    // 60 sit on either side of that end; blurred, they give 22 (entry 5) each, 7 beside
    // them, 11 above and below them.
    struct Layout {
        uint16_t granularityKb, sizeKb;
        uint8_t a, b;
        const char* what;
    };
    for (Layout layout : {Layout{64, 64, 0x07, 0x00, "one 64 KB window"}, Layout{4, 64, 0x07, 0x00, "4 KB steps"},
                          Layout{16, 32, 0x07, 0x00, "32 KB windows"},
                          Layout{64, 64, 0x05, 0x03, "read through B, write through A"}}) {
        VideoConfigureWindows(VesaWindowLayout{layout.granularityKb, layout.sizeKb, layout.a, layout.b, 0xA000,
                                               static_cast<uint16_t>(layout.b ? 0xB000 : 0)});
        Show(kMode103, GreySteps());
        Fill(0);
        const int window = layout.sizeKb * 1024;
        const int row = window / 800, end = window - row * 800;
        Paint(end - 1, row, 15);
        Paint(end, row, 15);
        EXPECT_EQ(Filter(FilterType::Blur, kPaletteStandard), kFilterDone) << layout.what;
        ExpectScreen({{end - 1, row, 5}, {end, row, 5}, {end - 2, row, 1}, {end + 1, row, 1}, {end - 1, row - 1, 2},
                      {end, row - 1, 2}, {end - 1, row + 1, 2}, {end, row + 1, 2}},
                     0, layout.what);
        // Both windows are left on bank 0.
        uint16_t a = 99, b = 99;
        VesaGetWindow(0, &a);
        VesaGetWindow(1, &b);
        EXPECT_EQ(a, 0) << layout.what;
        EXPECT_EQ(DisplayState.currentBank, 0) << layout.what;
        if (layout.b) {
            EXPECT_EQ(b, 0) << layout.what;
        }
    }
}

TEST_F(ScreenFilterTest, AWrittenRowGoesOnInTheNextBank)
{
    // On the adapter a window ends where it ends: the part of a row past it must be
    // written after the window has been moved on, not past the window's end.
    for (uint16_t sizeKb : {64, 32}) {
        VideoConfigureWindows(VesaWindowLayout{static_cast<uint16_t>(sizeKb / 2), sizeKb, 0x05, 0x03, 0xA000, 0xB000});
        Show(kMode103, GreySteps());
        const int row = sizeKb * 1024 / 800;
        std::vector<uint8_t> pixels(800);
        for (int x = 0; x < 800; ++x) pixels[static_cast<size_t>(x)] = static_cast<uint8_t>(x * 5 + 1);
        DisplayState.currentBank = kNoBank;
        WriteScreenRow(row, pixels.data(), 800);
        for (int x = 0; x < 800; ++x) ASSERT_EQ(ScreenPixel(x, row), pixels[static_cast<size_t>(x)]) << sizeKb << " KB, x " << x;
        const int nextBank = (row + 1) * 800 / (sizeKb * 1024);
        uint16_t write = 0;
        VesaGetWindow(0, &write);
        EXPECT_EQ(write * (sizeKb / 2), nextBank * sizeKb) << sizeKb << " KB";
        EXPECT_EQ(DisplayState.currentBank, nextBank);
        std::vector<uint8_t> back(800);
        ReadScreenRow(row, back.data(), 800);
        EXPECT_EQ(back, pixels);
    }
}

TEST_F(ScreenFilterTest, MosaicBlocksGrowUntilThePictureIsDrawnAgain)
{
    ScreenPalette palette;
    for (int i = 0; i < 256; ++i) SetEntry(palette, i, i & 63, (i * 3) & 63, (i * 7) & 63);
    for (uint16_t mode : {kMode13, kMode103}) {
        Show(mode, palette);
        PaintAll(Pattern);
        // Each block shows its top left pixel; blocks at the right and bottom are cut.
        auto blocks = [](const std::vector<uint8_t>& before, int block) {
            std::vector<uint8_t> after(before.size());
            const int width = Width();
            for (int y = 0; y < Height(); ++y)
                for (int x = 0; x < width; ++x)
                    after[static_cast<size_t>(y * width + x)] =
                        before[static_cast<size_t>((y - y % block) * width + (x - x % block))];
            return after;
        };
        const std::vector<uint8_t> picture = Screen();
        int16_t size = 2;
        // The fitted methods do not touch the palette for a mosaic.
        EXPECT_EQ(ApplyScreenFilter(FilterType::Mosaic, kPaletteOptDith, palette, size), kFilterDone);
        EXPECT_EQ(size, 4);
        const std::vector<uint8_t> first = Screen();
        EXPECT_EQ(first, blocks(picture, 4)) << "mode " << mode;
        EXPECT_EQ(ApplyScreenFilter(FilterType::Mosaic, kPaletteOptimize, palette, size), kFilterDone);
        EXPECT_EQ(size, 6);
        EXPECT_EQ(Screen(), blocks(first, 6)) << "mode " << mode;
        EXPECT_TRUE(Same(WorkingPalette, palette));
        EXPECT_TRUE(Same(Dac(), palette));
        // A drawing puts the size back to 2 (the viewer does): the next mosaic is 4 x 4.
        PaintAll(Pattern);
        size = 2;
        EXPECT_EQ(ApplyScreenFilter(FilterType::Mosaic, kPaletteStandard, palette, size), kFilterDone);
        EXPECT_EQ(size, 4);
        EXPECT_EQ(Screen(), blocks(picture, 4)) << "mode " << mode;
    }
}

TEST_F(ScreenFilterTest, StandardMapsOntoTheNearestColoursOfThePicturesPalette)
{
    // 0 black, 1 red, 2 green, 3 olive, every other entry blue. A red line on green,
    // blurred: the line itself becomes (30, 30, 0), in olive's cell; beside it (15, 45, 0)
    // is 4 cells from green and from olive, and of equals the higher cell, olive, wins.
    ScreenPalette palette;
    SetEntry(palette, 1, 60, 0, 0);
    SetEntry(palette, 2, 0, 60, 0);
    SetEntry(palette, 3, 28, 28, 0);
    for (int j = 4; j < 256; ++j) SetEntry(palette, j, 0, 0, 60);
    Show(kMode13, palette);
    Fill(2);
    for (int y = 0; y < Height(); ++y) Paint(100, y, 1);
    EXPECT_EQ(Filter(FilterType::Blur, kPaletteStandard), kFilterDone);
    std::vector<Pixel> olive;
    for (int y = 0; y < Height(); ++y)
        for (int x : {99, 100, 101}) olive.push_back(Pixel{x, y, 3});
    ExpectScreen(olive, 2, "red line on green");
    EXPECT_TRUE(Same(WorkingPalette, palette));
    EXPECT_TRUE(Same(Dac(), palette));
}

TEST_F(ScreenFilterTest, OptimizeFitsThePaletteToTheFilteredInnerColours)
{
    // Background (20, 40, 60) with a red spot of (60, 0, 0) in the middle and one in the
    // bottom right corner. Blurred, the middle spot gives three new colours, each in a
    // cell of its own, whose corners become entries 2..4 (by how often they occur); the
    // background's corner is entry 1. The corner spot's own pixels lie on the outermost
    // rows and columns, which are not counted: they map to the nearest chosen cells.
    ScreenPalette source;
    SetEntry(source, 0, 1, 2, 3);
    SetEntry(source, 1, 20, 40, 60);
    SetEntry(source, 2, 60, 0, 0);
    for (int j = 3; j < 256; ++j) SetEntry(source, j, 5, 5, 5);
    Show(kMode13, source);
    Fill(1);
    Paint(100, 100, 2);
    Paint(319, 199, 2);
    ASSERT_EQ(Filter(FilterType::Blur, kPaletteOptimize), kFilterDone);

    const Colour background{20, 40, 60}, diagonal{20, 36, 56}, beside{24, 32, 52}, middle{28, 28, 44};
    EXPECT_EQ(ColourOf(WorkingPalette, 1), background);
    EXPECT_EQ(ColourOf(WorkingPalette, 2), diagonal);   // 5 pixels, one of them by the corner spot
    EXPECT_EQ(ColourOf(WorkingPalette, 3), beside);     // 4 pixels
    EXPECT_EQ(ColourOf(WorkingPalette, 4), middle);     // 1 pixel
    EXPECT_EQ(ColourOf(WorkingPalette, 0), ColourOf(source, 0));
    for (int j = 5; j < 256; ++j) ASSERT_EQ(ColourOf(WorkingPalette, j), ColourOf(source, j)) << j;
    EXPECT_TRUE(Same(Dac(), WorkingPalette));

    // The corner pixel keeps 9/16 of the red, (42, 17, 26): nearest to the middle's cell.
    // Its neighbours keep 3/16, (27, 32, 48): one cell from the middle's and from the
    // beside cell; of equals the higher cell, the middle's, wins.
    ExpectScreen({{100, 100, 4}, {99, 100, 3}, {101, 100, 3}, {100, 99, 3}, {100, 101, 3}, {99, 99, 2}, {101, 99, 2},
                  {99, 101, 2}, {101, 101, 2}, {319, 199, 4}, {318, 199, 4}, {319, 198, 4}, {318, 198, 2}},
                 1, "optimize");
}

TEST_F(ScreenFilterTest, OptDithSpreadsTheErrorWhereOptimizeCannot)
{
    // Top half (28, 28, 28), a cell corner; bottom left (32, 32, 32), the next corner;
    // bottom right (31, 31, 31), which lies in the top half's cell. Those two cells are
    // the whole fitted palette. Optimize shows the bottom right as (28, 28, 28); Opt/Dith
    // carries each pixel's error on and mixes the two entries there.
    ScreenPalette source;
    SetEntry(source, 1, 28, 28, 28);
    SetEntry(source, 2, 31, 31, 31);
    SetEntry(source, 3, 32, 32, 32);
    for (int method : {kPaletteOptimize, kPaletteOptDith}) {
        Show(kMode13, source);
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) Paint(x, y, y < 100 ? 1 : (x < 160 ? 3 : 2));
        ASSERT_EQ(Filter(FilterType::Blur, method), kFilterDone);
        ASSERT_EQ(ColourOf(WorkingPalette, 1), (Colour{28, 28, 28}));
        ASSERT_EQ(ColourOf(WorkingPalette, 2), (Colour{32, 32, 32}));
        for (int y = 0; y < 98; ++y)
            for (int x = 0; x < Width(); ++x) ASSERT_EQ(ScreenPixel(x, y), 1) << method << " at " << x << ", " << y;
        std::set<uint8_t> seen;
        double sum = 0;
        int count = 0;
        for (int y = 102; y < 198; ++y)
            for (int x = 162; x < 318; ++x) {
                uint8_t entry = ScreenPixel(x, y);
                seen.insert(entry);
                sum += WorkingPalette.rgb[entry][0];
                ++count;
            }
        if (method == kPaletteOptimize) {
            EXPECT_EQ(seen, (std::set<uint8_t>{1}));
        } else {
            EXPECT_EQ(seen, (std::set<uint8_t>{1, 2}));
            // Each pixel passes on the error of its own colour, not of the colour the
            // carry moved it to, so the mix does not settle on 31 exactly.
            EXPECT_GT(sum / count, 29.0);
            EXPECT_LT(sum / count, 31.0);
        }
    }
}

TEST_F(ScreenFilterTest, EmbossWeighsGreysAndLeavesThePaletteItFound)
{
    // Entry 1 is a dark red (4, 0, 0), grey 1. Embossed from grey, the pixel above left
    // of it gets 10, the grey entry 2's cell; from the red itself it would get (40, 0, 0),
    // nearest to the red entries. The picture's own colours are on screen afterwards.
    ScreenPalette palette = GreySteps();
    SetEntry(palette, 1, 4, 0, 0);
    for (uint16_t mode : {kMode13, kMode107}) {   // the BIOS greys in one, the program in the other
        Show(mode, palette);
        Fill(0);
        Paint(100, 100, 1);
        EXPECT_EQ(Filter(FilterType::Emboss, kPaletteStandard), kFilterDone);
        ExpectScreen({{99, 99, 2}}, 0, mode == kMode13 ? "emboss 13h" : "emboss 107h");
        EXPECT_TRUE(Same(WorkingPalette, palette));
        EXPECT_TRUE(Same(Dac(), palette));
    }
}

// A front end that presses Escape at the n-th abort test.
class EscapeDuringWork final : public FrontEnd {
public:
    explicit EscapeDuringWork(int at) : at_(at) {}
    void InputRead(bool userWait) override
    {
        if (!userWait && ++reads_ == at_) KeyboardPush(KeyCode::escape);
    }
    void InputIdle(bool) override {}
    void DelayStarted(uint32_t) override {}
    void KeepAlive() override {}
    void Speaker(uint32_t) override {}
    void Shutdown() override {}

private:
    int at_, reads_ = 0;
};

TEST_F(ScreenFilterTest, StoppedHalfWayTheRowsDoneStayWithTheirPalette)
{
    ScreenPalette source;
    for (int i = 0; i < 256; ++i) SetEntry(source, i, i & 63, (i * 3) & 63, (i * 7) & 63);
    for (int method : {kPaletteOptimize, kPaletteStandard}) {
        // The whole filter once, for the rows and the palette it makes.
        Show(kMode103, source);
        PaintAll(Pattern);
        const std::vector<uint8_t> picture = Screen();
        ASSERT_EQ(Filter(FilterType::Sharpen, method), kFilterDone);
        const std::vector<uint8_t> filtered = Screen();
        const ScreenPalette fitted = WorkingPalette;

        Show(kMode103, source);
        PaintAll(Pattern);
        SetFrontEnd(std::make_unique<EscapeDuringWork>(300));
        EXPECT_EQ(Filter(FilterType::Sharpen, method), kFilterCancelled);
        const std::vector<uint8_t> stopped = Screen();
        const size_t width = static_cast<size_t>(Width());
        size_t done = 0;
        while (done < static_cast<size_t>(Height()) &&
               std::equal(stopped.begin() + done * width, stopped.begin() + (done + 1) * width,
                          filtered.begin() + done * width))
            ++done;
        EXPECT_GT(done, 10u);
        EXPECT_LT(done, static_cast<size_t>(Height()) - 10);
        EXPECT_TRUE(std::equal(stopped.begin() + done * width, stopped.end(), picture.begin() + done * width))
            << "rows after the last one filtered are as they were";
        EXPECT_TRUE(Same(WorkingPalette, fitted));
        EXPECT_TRUE(Same(Dac(), fitted));
        EXPECT_EQ(DisplayState.currentBank, 0);
    }
}

}  // namespace
