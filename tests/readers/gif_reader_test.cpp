// The GIF reader on files made here, each showing one behaviour: where the rows of an
// interlaced image go, how images are placed and clipped on the logical screen, how local
// colour tables join the palette, transparency, disposal, waits, plain text, the panel,
// the messages, the abort key and the start-up logo.
#include <gtest/gtest.h>

#include <iterator>

#include "platform/builtin_forms.h"
#include "platform/clock.h"
#include "platform/keyboard.h"
#include "readers/gif_lzw.h"
#include "readers/gif_builder.h"
#include "readers/gif_fixture.h"
#include "readers/logo.h"

namespace {

std::vector<uint8_t> Filled(int width, int height, uint8_t value)
{
    return std::vector<uint8_t>(static_cast<size_t>(width) * height, value);
}

// Each pixel of row y holds y (within `colours`).
std::vector<uint8_t> RowNumbers(int width, int height, int colours)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) out.push_back(static_cast<uint8_t>(y % colours));
    return out;
}

std::vector<uint8_t> StoreRow(const GifOutcome& got, int y)
{
    return std::vector<uint8_t>(got.pixels.begin() + static_cast<long>(y) * got.width,
                                got.pixels.begin() + static_cast<long>(y + 1) * got.width);
}

using GifReader = GifTest;

TEST_F(GifReader, InterlacedRowsGoToTheirPlaces)
{
    // Heights around the pass steps, so that passes start below short images.
    for (int height : {1, 2, 3, 4, 5, 7, 8, 9, 12, 17, 33}) {
        SCOPED_TRACE(height);
        GifBuilder gif(3, height, DistinctColours(64));
        gif.Image({0, 0, 3, height, RowNumbers(3, height, 64), {}, true});
        GifOutcome got = Read(Make("INTER.GIF", gif.Bytes()));
        ASSERT_TRUE(got.viewed);
        for (int y = 0; y < height; ++y) EXPECT_EQ(StoreRow(got, y), std::vector<uint8_t>(3, static_cast<uint8_t>(y))) << y;
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, ExtensionsOfEveryKindArePassedOverToTheirTerminator)
{
    // Unknown labels with one, two and many sub-blocks (one holding 2Ch and 21h bytes),
    // a comment and application data in several blocks, before and between the images.
    const std::vector<std::vector<uint8_t>> many(5, std::vector<uint8_t>(200, 0x2C));
    for (uint8_t label : {0x02, 0x7F, 0xFA, 0xFE, 0xFF}) {
        SCOPED_TRACE(static_cast<int>(label));
        GifBuilder gif(4, 2, DistinctColours(4));
        gif.Extension(label, {{1, 2, 3}});
        gif.Extension(label, {{0x2C, 0x21}, {9, 9, 9, 9}});
        gif.Extension(label, many);
        gif.Image({0, 0, 4, 2, Filled(4, 2, 3), {}, false});
        GifOutcome got = Read(Make("EXT.GIF", gif.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_TRUE(got.messages.empty()) << got.messages.front();
        EXPECT_EQ(got.pixels, Filled(4, 2, 3));
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, FiveInterlacedRowsArriveInTheOrderZeroFourTwoOneThree)
{
    GifImage image{0, 0, 1, 5, {0, 1, 2, 3, 4}, {}, true};
    EXPECT_EQ(GifBuilder::FileOrder(image), (std::vector<uint8_t>{0, 4, 2, 1, 3}));
    GifBuilder gif(1, 5, DistinctColours(8));
    gif.Image(image);
    GifOutcome got = Read(Make("FIVE.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.pixels, (std::vector<uint8_t>{0, 1, 2, 3, 4}));
}

TEST_F(GifReader, ImagesAreClippedToTheStore)
{
    // Screen 8 x 6, background 7. The second image runs over the right and bottom edges,
    // the third lies wholly outside: nothing may land anywhere but inside the picture.
    GifBuilder gif(8, 6, DistinctColours(8), 7);
    gif.Image({0, 0, 8, 6, Filled(8, 6, 1), {}, false});
    gif.Image({5, 3, 6, 5, Filled(6, 5, 2), {}, false});
    gif.Image({20, 30, 4, 4, Filled(4, 4, 3), {}, false});
    gif.Image({8, 0, 3, 3, Filled(3, 3, 4), {}, false});
    GifOutcome got = Read(Make("CLIP.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.status, kStatusCancelled);   // left with Escape, nothing failed
    ASSERT_EQ(got.width, 8);
    ASSERT_EQ(got.height, 6);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(got.Pixel(x, y), x >= 5 && y >= 3 ? 2 : 1) << x << "," << y;
}

TEST_F(GifReader, TheStoreTakesTheWiderOfScreenAndFirstImage)
{
    // The first image is wider and higher than the screen: the store grows to hold it; a
    // later image wider still is clipped to that.
    GifBuilder gif(4, 2, DistinctColours(8), 5);
    gif.Image({1, 0, 6, 3, RowNumbers(6, 3, 8), {}, false});
    gif.Image({3, 2, 9, 1, Filled(9, 1, 6), {}, false});
    GifOutcome got = Read(Make("WIDE.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    ASSERT_EQ(got.width, 6);    // the wider of the two widths
    ASSERT_EQ(got.height, 3);
    EXPECT_EQ(StoreRow(got, 0), (std::vector<uint8_t>{5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(StoreRow(got, 1), (std::vector<uint8_t>{5, 1, 1, 1, 1, 1}));
    EXPECT_EQ(StoreRow(got, 2), (std::vector<uint8_t>{5, 2, 2, 6, 6, 6}));
}

TEST_F(GifReader, OddWidthsWriteExactlyTheirPixels)
{
    // The store moves even byte counts: an odd span must neither lose its last pixel nor
    // change the pixel beside it, in the middle of a row or at its end.
    struct Case {
        int screenWidth, left, width;
        std::vector<uint8_t> row;
    };
    const Case cases[] = {
        {6, 1, 3, {1, 2, 2, 2, 1, 1}},
        {6, 3, 3, {1, 1, 1, 2, 2, 2}},
        {7, 4, 3, {1, 1, 1, 1, 2, 2, 2}},
        {7, 0, 1, {2, 1, 1, 1, 1, 1, 1}},
        {5, 4, 1, {1, 1, 1, 1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenWidth << " " << c.left << " " << c.width);
        GifBuilder gif(c.screenWidth, 2, DistinctColours(4));
        gif.Image({0, 0, c.screenWidth, 2, Filled(c.screenWidth, 2, 1), {}, false});
        gif.Image({c.left, 1, c.width, 1, Filled(c.width, 1, 2), {}, false});
        GifOutcome got = Read(Make("ODD.GIF", gif.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(StoreRow(got, 0), std::vector<uint8_t>(static_cast<size_t>(c.screenWidth), 1));
        EXPECT_EQ(StoreRow(got, 1), c.row);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, LocalTablesJoinThePalette)
{
    // No global table: each image's local table is placed after the ones before, and its
    // pixels are shown with its own colours.
    std::vector<Rgb> first = DistinctColours(4, 1), second = DistinctColours(4, 2);
    GifBuilder gif(4, 1, {});
    gif.Image({0, 0, 2, 1, {0, 3}, first, false});
    gif.Image({2, 0, 2, 1, {1, 2}, second, false});
    GifOutcome got = Read(Make("LOCAL.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.pixels, (std::vector<uint8_t>{0, 3, 5, 6}));
    auto six = [](Rgb c) { return Rgb{static_cast<uint8_t>(c[0] >> 2), static_cast<uint8_t>(c[1] >> 2), static_cast<uint8_t>(c[2] >> 2)}; };
    EXPECT_EQ(got.Colour(1, 0), six(first[3]));
    EXPECT_EQ(got.Colour(2, 0), six(second[1]));
}

TEST_F(GifReader, ALocalTableAfterAGlobalOneKeepsItsColours)
{
    std::vector<Rgb> global = DistinctColours(16, 3), local = DistinctColours(8, 4);
    GifBuilder gif(2, 1, global);
    gif.Image({0, 0, 2, 1, {5, 7}, local, false});
    GifOutcome got = Read(Make("GLOCAL.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.pixels, (std::vector<uint8_t>{21, 23}));
    EXPECT_EQ(got.Colour(0, 0), (Rgb{static_cast<uint8_t>(local[5][0] >> 2), static_cast<uint8_t>(local[5][1] >> 2),
                                     static_cast<uint8_t>(local[5][2] >> 2)}));
}

TEST_F(GifReader, ATableThatWouldFillThePaletteIsSkipped)
{
    // 128 entries used: a 128-entry table would reach 256 and is skipped (its pixels take
    // the nearest colours there are); a 64-entry one after it is placed at 128.
    std::vector<Rgb> global = DistinctColours(128, 5);
    std::vector<Rgb> big(global.begin(), global.end());   // the same colours: nearest is exact
    std::vector<Rgb> small = DistinctColours(64, 6);
    GifBuilder gif(3, 1, global);
    gif.Image({0, 0, 1, 1, {9}, big, false});
    gif.Image({1, 0, 1, 1, {10}, small, false});
    GifOutcome got = Read(Make("FULL.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.Pixel(0, 0), 9);
    EXPECT_EQ(got.Pixel(1, 0), 138);
    for (int e = 0; e < 64; ++e)
        EXPECT_EQ(got.palette.rgb[128 + e][0], small[static_cast<size_t>(e)][0] >> 2) << e;
    EXPECT_EQ(got.palette.rgb[192][0], 0);
}

TEST_F(GifReader, TransparentPixelsKeepWhatLiesUnder)
{
    // The transparent index is the image's own pixel value, compared before the pixel
    // joins the merged palette.
    GifBuilder gif(4, 1, {});
    gif.Image({0, 0, 4, 1, {0, 1, 2, 3}, DistinctColours(4, 1), false});
    gif.Control(0, true, 2);
    gif.Image({0, 0, 4, 1, {2, 0, 2, 1}, DistinctColours(4, 2), false});
    GifOutcome got = Read(Make("TRANS.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.pixels, (std::vector<uint8_t>{0, 4, 2, 5}));
}

TEST_F(GifReader, DisposalTakesEffectBeforeTheNextImage)
{
    struct Case {
        const char* name;
        int disposal;
        std::vector<uint8_t> expected;   // after: full image of 1, image of 2 at x 1..2, image of 3 at x 2
    };
    // Background 6. Disposal 0 and 1 leave the image; 2 puts the background back in its
    // rectangle; 3 puts back what was there before it.
    const Case cases[] = {
        {"none", 0, {1, 2, 3, 1}},
        {"keep", 1, {1, 2, 3, 1}},
        {"background", 2, {1, 6, 3, 1}},
        {"previous", 3, {1, 1, 3, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifBuilder gif(4, 1, DistinctColours(8), 6);
        gif.Image({0, 0, 4, 1, Filled(4, 1, 1), {}, false});
        gif.Control(c.disposal);
        gif.Image({1, 0, 2, 1, Filled(2, 1, 2), {}, false});
        gif.Image({2, 0, 1, 1, {3}, {}, false});
        GifOutcome got = Read(Make("DISPOSE.GIF", gif.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(got.pixels, c.expected);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, TheLastImageStaysWhateverItsDisposal)
{
    for (int disposal : {2, 3}) {
        SCOPED_TRACE(disposal);
        GifBuilder gif(3, 1, DistinctColours(8), 6);
        gif.Image({0, 0, 3, 1, Filled(3, 1, 1), {}, false});
        gif.Control(disposal);
        gif.Image({1, 0, 1, 1, {2}, {}, false});
        GifOutcome got = Read(Make("LAST.GIF", gif.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(got.pixels, (std::vector<uint8_t>{1, 2, 1}));
        EXPECT_EQ(ScratchHandle, kNoBlock);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, WaitsOnlyWhenTheFileAsksForInput)
{
    struct Case {
        bool userInput;
        int delay;
        uint64_t atLeast, below;   // virtual milliseconds the read takes
    };
    const Case cases[] = {
        {false, 500, 0, 900},      // no input flag: no wait, whatever the delay
        {true, 50, 1000, 2100},    // raised to one second
        {true, 0, 10000, 11100},   // none given: ten seconds
        {true, 3000, 15000, 16100},// at most fifteen seconds
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.userInput << " " << c.delay);
        GifBuilder gif(2, 1, DistinctColours(4));
        gif.Control(0, false, 0, c.userInput, c.delay);
        gif.Image({0, 0, 2, 1, {1, 2}, {}, false});
        std::string name = Make("WAIT.GIF", gif.Bytes());
        uint64_t start = ClockMs(), atViewer = 0;
        User().observer = [&] {
            if (GifPhase == kGifFinished && !atViewer) atViewer = ClockMs();
        };
        // Escape only long after the wait would be over: the wait ends by the clock.
        User().Then([] { KeyboardPush(27); }, 150000);
        ReadGif(Request(name));
        User().observer = nullptr;
        ASSERT_NE(atViewer, 0u);
        EXPECT_GE(atViewer - start, c.atLeast);
        EXPECT_LT(atViewer - start, c.below);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, AKeyEndsAWaitEarly)
{
    GifBuilder gif(2, 1, DistinctColours(4));
    gif.Control(0, false, 0, true, 1500);
    gif.Image({0, 0, 2, 1, {1, 2}, {}, false});
    std::string name = Make("WAITKEY.GIF", gif.Bytes());
    uint64_t start = ClockMs(), atViewer = 0;
    User().observer = [&] {
        if (GifPhase == kGifFinished && !atViewer) atViewer = ClockMs();
    };
    User().Key(' ').Key(27);
    ReadGif(Request(name));
    User().observer = nullptr;
    ASSERT_NE(atViewer, 0u);
    EXPECT_LT(atViewer - start, 1000u);
}

// Escape at a wait ends the file as it does while a picture is decoded: what was placed
// stays on screen, no viewer, the read cancelled. Other keys end the wait and go on.
TEST_F(GifReader, EscapeAtAWaitEndsTheFileOtherKeysOnlyTheWait)
{
    struct Case {
        int key;
        bool viewed;
        uint8_t lastPixel;   // the third image's pixel, placed or not
    };
    const Case cases[] = {{27, false, 0}, {13, true, 3}, {' ', true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Three images, each asking for the user's input for fifteen seconds.
        GifBuilder gif(3, 1, DistinctColours(4));
        for (int i = 0; i < 3; ++i) {
            gif.Control(0, false, 0, true, 1500);
            gif.Image({i, 0, 1, 1, {static_cast<uint8_t>(i + 1)}, {}, false});
        }
        std::string name = Make("WAITS.GIF", gif.Bytes());
        bool viewed = false;
        std::vector<uint8_t> store;
        User().observer = [&] {
            viewed = viewed || GifPhase == kGifFinished;
            if (ImageHandle != kNoBlock) store = CopyStore(ImageHandle, 3, 1);
        };
        for (int i = 0; i < 3; ++i) User().Key(c.key);
        User().Key(27);   // for the viewer
        ReadGif(Request(name));
        User().observer = nullptr;
        EXPECT_EQ(viewed, c.viewed);
        EXPECT_EQ(GifPhase, kGifIdle);
        ASSERT_EQ(store.size(), 3u);
        EXPECT_EQ(store[0], 1);
        EXPECT_EQ(store[2], c.lastPixel);
        if (!c.viewed) {
            EXPECT_EQ(ImageStatus, kStatusCancelled);
        }
        EXPECT_EQ(ImageHandle, kNoBlock);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, PlainTextIsDrawnIntoThePicture)
{
    // A grid of 4 cells of 8 x 12 pixels in the middle of a 40 x 30 screen, foreground 3
    // on background 2: the letters become part of the stored picture inside the grid, and
    // nothing is written outside it.
    GifBuilder gif(40, 30, DistinctColours(8), 0);
    gif.PlainText(4, 9, 32, 12, 8, 12, 3, 2, "HIWM");
    GifOutcome got = Read(Make("TEXT.GIF", gif.Bytes()));
    ASSERT_TRUE(got.viewed);
    int inked = 0;
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x) {
            bool inGrid = x >= 4 && x < 36 && y >= 9 && y < 21;
            uint8_t p = got.Pixel(x, y);
            if (!inGrid) {
                EXPECT_EQ(p, 0) << x << "," << y;
            } else {
                EXPECT_TRUE(p == 2 || p == 3) << x << "," << y;
                inked += p == 3;
            }
        }
    // Every cell holds a letter.
    for (int cell = 0; cell < 4; ++cell) {
        int ink = 0;
        for (int y = 9; y < 21; ++y)
            for (int x = 4 + 8 * cell; x < 12 + 8 * cell; ++x) ink += got.Pixel(x, y) == 3;
        EXPECT_GT(ink, 4) << cell;
    }
    EXPECT_GT(inked, 30);
}

TEST_F(GifReader, ThePanelShowsTheHeaderFacts)
{
    // The graphic control extension holds bytes of 2Ch (a delay of 44 and a transparent
    // index of 44): the facts are still those of the image descriptor.
    GifBuilder gif(300, 200, DistinctColours(32));
    gif.Control(0, true, 44, false, 44);
    gif.Comment(",,,,");
    gif.Image({10, 20, 120, 90, Filled(120, 90, 1), {}, true});
    std::vector<std::string> panel;
    User().observer = [&] {
        if (panel.empty())
            for (int row = 2; row <= 13; ++row) panel.push_back(ScreenText(row, 2, 47));
    };
    for (int i = 0; i < 3; ++i) User().Key(27);
    ViewRequest request = Request(Make("PANEL.GIF", gif.Bytes()));
    request.graphicsModeActive = false;   // the mode menu (right of the panel) waits: Escape
    ReadGif(request);
    User().observer = nullptr;
    ASSERT_EQ(panel.size(), 12u);
    const std::string side = "\xB3", blank(44, ' ');
    auto row = [&](const std::string& text) { return side + text + std::string(44 - text.size(), ' ') + side; };
    EXPECT_EQ(panel[0], "\xDA" + std::string(11, '\xC4') + " FILE CHARACTERISTICS " + std::string(11, '\xC4') + "\xBF");
    EXPECT_EQ(panel[1], side + blank + side);
    EXPECT_EQ(panel[2], row("         File name: C:\\PANEL.GIF"));
    EXPECT_EQ(panel[3], row("       GIF version: GIF89a"));
    EXPECT_EQ(panel[4], row("      Screen Width: 300"));
    EXPECT_EQ(panel[5], row("     Screen Height: 200"));
    EXPECT_EQ(panel[6], row("       Image Width: 120"));
    EXPECT_EQ(panel[7], row("      Image Height: 90"));
    EXPECT_EQ(panel[8], row("    Maximum Colors: 32"));
    EXPECT_EQ(panel[9], row("        Interlaced: Y"));
    EXPECT_EQ(panel[10], side + blank + side);
    EXPECT_EQ(panel[11], "\xC0" + std::string(44, '\xC4') + "\xD9");
    EXPECT_EQ(ScreenAttr(2, 2), TextColours::TitleAttr);
    EXPECT_EQ(ImageSummary[1].width, 120);
    EXPECT_EQ(ImageSummary[1].height, 90);
    EXPECT_EQ(ImageSummary[1].colourCode, 32);
}

TEST_F(GifReader, BrokenFilesGiveTheirMessages)
{
    std::vector<Rgb> colours = DistinctColours(4);
    GifBuilder good(2, 1, colours);
    good.Image({0, 0, 2, 1, {1, 2}, {}, false});
    std::string whole = good.Bytes();
    size_t descriptorAt = whole.find('\x2C', 13);

    GifBuilder firstCode(2, 1, colours);
    firstCode.Raw({0x2C, 0, 0, 0, 0, 2, 0, 1, 0, 0, 2});
    CodePacker packer;
    packer.Put(4, 3);
    packer.Put(6, 3);   // the next free entry right after a clear
    firstCode.Raw(packer.SubBlocks());

    GifBuilder noImage(2, 1, colours);
    noImage.Comment("only a comment");

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"not a GIF file", "GIF7" + whole.substr(4), "Invalid GIF format"},
        {"header cut short", whole.substr(0, 10), "Invalid GIF format"},
        {"descriptor cut short", whole.substr(0, descriptorAt + 5), "ERROR 2 reading GIF file "},
        {"no code size byte", whole.substr(0, descriptorAt + 10), "ERROR 1 reading GIF file "},
        {"data cut short", whole.substr(0, descriptorAt + 12), "ERROR 3 reading GIF file "},
        {"first code is the next free entry", firstCode.Bytes(), "ERROR 5 reading GIF file "},
        {"nothing to show", noImage.Bytes(), "ERROR reading GIF file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifOutcome got = Read(Make("BROKEN.GIF", c.bytes));
        EXPECT_FALSE(got.viewed);
        EXPECT_TRUE(Showed(got, c.message)) << c.message;
        EXPECT_TRUE(got.storeReleased);
        EXPECT_EQ(BackgroundIndex, 0);
        TearDown();
        SetUp();
    }
    GifOutcome missing = Read("C:\\NOSUCH.GIF");
    EXPECT_TRUE(Showed(missing, "Invalid GIF format"));
}

TEST_F(GifReader, LogicalScreenWidthLimit)
{
    // Up to 1280 the screen is stored whole; one pixel more and it is kept sampled at 1/2.
    for (int width : {1280, 1281}) {
        SCOPED_TRACE(width);
        GifBuilder gif(width, 2, DistinctColours(4));
        gif.Image({0, 0, 4, 2, Filled(4, 2, 1), {}, false});
        GifOutcome got = Read(Make("LIMIT.GIF", gif.Bytes()));
        EXPECT_TRUE(got.viewed);
        EXPECT_FALSE(Showed(got, "ERROR Max image width of 1280 bytes"));
        EXPECT_EQ(got.width, width == 1280 ? 1280 : 641);
        EXPECT_EQ(got.height, width == 1280 ? 2 : 1);
        // The summary is written before the checks, with the picture's own size.
        EXPECT_EQ(ImageSummary[1].width, 4);
        TearDown();
        SetUp();
    }
}

TEST_F(GifReader, EscapeBeforeTheReadDoesNotCancelItButDuringDecodingDoes)
{
    GifBuilder gif(4, 40, DistinctColours(4));
    gif.Image({0, 0, 4, 40, Filled(4, 40, 1), {}, false});
    std::string name = Make("ABORT.GIF", gif.Bytes());

    KeyboardPush(27);   // taken by the test at the start of the read
    GifOutcome one = Read(name);
    EXPECT_TRUE(one.viewed);

    TearDown();
    SetUp();
    name = Make("ABORT.GIF", gif.Bytes());
    KeyboardPush(27);
    KeyboardPush(27);   // seen at the first line
    GifOutcome two = Read(name);
    EXPECT_FALSE(two.viewed);
    EXPECT_EQ(two.status, kStatusCancelled);
    EXPECT_TRUE(two.messages.empty());
    EXPECT_TRUE(two.storeReleased);
}

TEST_F(GifReader, TheLogoIsShownWithoutItsKeyLoop)
{
    GifBuilder gif(64, 32, DistinctColours(252));
    gif.Image({0, 0, 64, 32, RowNumbers(64, 32, 200), {}, false});
    std::string name = Make("KALEIDON.LGO", gif.Bytes());
    LogoShowing = 1;
    LogoFailed = 0;
    int waits = 0;
    User().observer = [&] { ++waits; };
    EXPECT_TRUE(ShowLogoPicture(name.c_str()));
    User().observer = nullptr;
    EXPECT_EQ(LogoFailed, 0);
    EXPECT_EQ(waits, 0) << "the logo never waits inside the reader";
    EXPECT_EQ(ImageHandle, kNoBlock);

    TearDown();
    SetUp();
    name = Make("BROKEN.LGO", std::string("GIF89a\x40\0\x20\0\x80\0\0", 13));   // table missing
    LogoShowing = 1;
    LogoFailed = 0;
    uint32_t beeps = BeepCount();
    EXPECT_FALSE(ShowLogoPicture(name.c_str()));
    EXPECT_EQ(LogoFailed, 1);
    for (int row = 1; row <= 25; ++row) EXPECT_EQ(ScreenText(row, 1, 80).find("ERROR"), std::string::npos) << row;
    EXPECT_GT(BeepCount(), beeps);
}


// The build's logo with its image data packed into sub-blocks of `blockSize` bytes (the same
// pixels, other bytes), cut `cut` bytes short of its end; the offset of its image data.
struct Repacked {
    std::string bytes;
    size_t dataStart = 0;
};
Repacked RepackLogo(const std::string& logo, size_t blockSize, size_t cut)
{
    auto at = [&](size_t i) { return static_cast<uint8_t>(logo.at(i)); };
    size_t p = 13 + ((at(10) & 0x80) ? 3u * (2u << (at(10) & 7)) : 0);
    while (at(p) == 0x21) {
        p += 2;
        while (at(p)) p += at(p) + 1u;
        ++p;
    }
    EXPECT_EQ(at(p), 0x2C);
    const uint8_t flags = at(p + 9);
    p += 10 + ((flags & 0x80) ? 3u * (2u << (flags & 7)) : 0);
    Repacked out;
    out.dataStart = p + 1;
    out.bytes = logo.substr(0, out.dataStart);
    std::string data;
    size_t q = out.dataStart;
    for (; at(q); q += at(q) + 1u) data += logo.substr(q + 1, at(q));
    for (size_t i = 0; i < data.size(); i += blockSize) {
        std::string block = data.substr(i, blockSize);
        out.bytes += static_cast<char>(block.size());
        out.bytes += block;
    }
    out.bytes += logo.substr(q);
    out.bytes.resize(out.bytes.size() - cut);
    return out;
}

TEST_F(GifReader, TheBuildsLogoShowsTheSameFromItsBuiltInPixelsAsDecoded)
{
    const std::filesystem::path built = std::filesystem::path(KALEIDON_BINARY).parent_path() / "KALEIDON.LGO";
    std::ifstream in(built, std::ios::binary);
    const std::string logo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(logo.size(), 100u) << built;

    // The build's own bytes find their pixels; the same pixels in other sub-blocks do not,
    // and are decoded.
    const Repacked same = RepackLogo(logo, 255, 0);
    const Repacked repacked = RepackLogo(logo, 200, 0);
    ASSERT_NE(repacked.bytes, logo);
    auto keyOf = [](const Repacked& file) {
        ByteReader reader;
        ByteReaderOpenMemory(reader, reinterpret_cast<const uint8_t*>(file.bytes.data()), file.bytes.size());
        SkipBytes(reader, file.dataStart - 10);
        uint8_t descriptor[10];
        EXPECT_TRUE(ReadExact(reader, descriptor, sizeof descriptor));
        uint64_t key = 0;
        EXPECT_TRUE(KeyOfImageData(reader, GetLe16(descriptor + 4), GetLe16(descriptor + 6), descriptor[9], key));
        return key;
    };
    EXPECT_NE(FindBuiltinForm(kGifImageForm, keyOf(same)), nullptr) << "the build's logo has no built-in pixels";
    EXPECT_EQ(FindBuiltinForm(kGifImageForm, keyOf(repacked)), nullptr);

    auto show = [&](const std::string& bytes, const char* name) {
        LogoShowing = 1;
        LogoFailed = 0;
        bool shown = ShowLogoPicture(Make(name, bytes).c_str());
        const VideoState& video = CurrentVideoState();
        std::vector<uint8_t> screen(video.memory.begin(),
                                    video.memory.begin() + static_cast<long>(video.height) * video.bytesPerLine);
        screen.insert(screen.end(), video.dac.begin(), video.dac.end());
        LogoShowing = 0;
        bool failed = LogoFailed != 0;
        TearDown();
        SetUp();
        return std::make_pair(shown && !failed, screen);
    };
    const auto fromBuiltIn = show(logo, "KALEIDON.LGO");
    const auto decoded = show(repacked.bytes, "REPACKED.LGO");
    ASSERT_TRUE(fromBuiltIn.first);
    ASSERT_TRUE(decoded.first);
    EXPECT_TRUE(fromBuiltIn.second == decoded.second) << "the screens differ";

    // A file cut short: without its trailer it keeps its data (and finds its pixels);
    // without the data's terminator it is decoded, which ends at the end code as ever;
    // cut into the data it fails as a broken logo does.
    const struct {
        size_t cut;
        bool shown;
    } cuts[] = {{1, true}, {2, true}, {300, false}};
    for (const auto& c : cuts) {
        SCOPED_TRACE(c.cut);
        const auto got = show(RepackLogo(logo, 255, c.cut).bytes, "SHORT.LGO");
        EXPECT_EQ(got.first, c.shown);
        if (c.shown) {
            EXPECT_TRUE(got.second == decoded.second) << "the screens differ";
        }
    }
}

}  // namespace
