// The reader frame every reader shares, driven by a small format of the test's own:
// "TF", width and height (16-bit little-endian), a bottom-up flag, then the rows. The
// frame must store the rows where they belong, refuse what it must with the right words,
// let the user cancel, and show the progress box as the lines come.
#include <gtest/gtest.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "readers/gif_fixture.h"

namespace {

bool ReadTestHeader(ReaderContext& context)
{
    uint8_t header[7];
    if (!ReadExact(context.file, header, sizeof header) || header[0] != 'T' || header[1] != 'F') return false;
    context.width = GetLe16(header + 2);
    context.height = GetLe16(header + 4);
    context.lineBytes = context.width;
    context.bottomUp = header[6] != 0;
    context.colourCode = 256;
    return true;
}

void TestFacts(ReaderContext& context) { PanelFact(4, "%9sFile name: %s", "", context.request.fileName); }

bool TestLimits(ReaderContext& context)
{
    if (context.width != 13) return true;
    ReportFailure(context.request, 24, 10, "ERROR 13 is not allowed");
    return false;
}

void GreyPalette(ReaderContext&)
{
    for (int i = 0; i < 256; ++i)
        for (int c = 0; c < 3; ++c) ImageHeader.palette.rgb[i][c] = static_cast<uint8_t>(i / 4);
}

bool TestLine(ReaderContext& context, uint8_t* line) { return ReadExact(context.file, line, context.lineBytes); }

ReaderFormat TestFormat()
{
    ReaderFormat format;
    format.readHeader = ReadTestHeader;
    format.invalidMessage = "Invalid test file";
    format.panelBottomRow = 6;
    format.panelFacts = TestFacts;
    format.checkLimits = TestLimits;
    format.readPalette = GreyPalette;
    format.decodeLine = TestLine;
    return format;
}

std::string TestFile(int width, int height, bool bottomUp, int rowsGiven = -1)
{
    std::string out = "TF";
    out += static_cast<char>(width & 0xFF);
    out += static_cast<char>(width >> 8);
    out += static_cast<char>(height & 0xFF);
    out += static_cast<char>(height >> 8);
    out += static_cast<char>(bottomUp ? 1 : 0);
    if (rowsGiven < 0) rowsGiven = height;
    for (int y = 0; y < rowsGiven; ++y) out += std::string(static_cast<size_t>(width), static_cast<char>(y + 1));
    return out;
}

class ReaderFrame : public GifTest {
protected:
    struct Result {
        bool viewed = false;
        std::vector<uint8_t> firstColumn;    // store row by row, the first byte of each
        std::vector<std::string> messages;
        int16_t status = 0;
    };

    Result ReadTest(const std::string& name, bool graphicsOn = true)
    {
        Result result;
        User().observer = [&] {
            if (ImageHandle != kNoBlock && GraphicsActive && !result.viewed) {
                result.viewed = true;
                std::vector<uint8_t> row(static_cast<size_t>(XmemEven(ImageHeader.lineBytes)) + 2);
                for (int y = 0; y < ImageHeader.height; ++y) {
                    XmemGetLine(row.data(), y, ImageHeader.lineBytes, ImageHeader.lineBytes, 0, ImageHandle);
                    result.firstColumn.push_back(row[0]);
                }
            }
            if (!GraphicsActive)
                for (int row = 1; row <= 20; ++row) {
                    size_t title = ScreenText(row, 1, 80).find("\xC4 ERROR \xC4");
                    if (title == std::string::npos) continue;
                    int corner = static_cast<int>(title) - 15;
                    std::string message = ScreenText(row + 2, corner + 2, corner + 38);
                    message.erase(message.find_last_not_of(' ') + 1);
                    if (result.messages.empty() || result.messages.back() != message) result.messages.push_back(message);
                    break;
                }
        };
        for (int i = 0; i < 4; ++i) User().Key(27);
        ViewRequest request = Request(name);
        request.graphicsModeActive = graphicsOn;
        ImageHeader.kind = ImageKind::Bmp;
        ReadWithFrame(request, TestFormat());
        User().observer = nullptr;
        result.status = ImageStatus;
        return result;
    }
};

TEST_F(ReaderFrame, RowsArriveInTheirPlacesAndTheViewerShowsThem)
{
    for (bool bottomUp : {false, true}) {
        SCOPED_TRACE(bottomUp);
        Result got = ReadTest(Make("ROWS.TF", TestFile(5, 4, bottomUp)));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(got.firstColumn, bottomUp ? (std::vector<uint8_t>{4, 3, 2, 1}) : (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(ImageHandle, kNoBlock) << "released after the viewer";
        EXPECT_EQ(ImageSummary[1].width, 5);
        EXPECT_EQ(ImageSummary[1].colourCode, 256);
        TearDown();
        SetUp();
    }
}

TEST_F(ReaderFrame, RefusalsSayWhyAndStillRecordTheSummary)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* message;
    };
    const Case cases[] = {
        {"a line of 1280 bytes is taken", TestFile(1280, 2, false), nullptr},
        {"1281 is shown reduced", TestFile(1281, 2, false), nullptr},
        {"the format's own limit", TestFile(13, 2, false), "ERROR 13 is not allowed"},
        {"header too short", "TF\x05", "Invalid test file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSummary[1] = {};
        Result got = ReadTest(Make("LIMIT.TF", c.bytes));
        EXPECT_EQ(got.viewed, c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(got.messages.size(), 1u);
            EXPECT_EQ(got.messages[0], c.message);
            EXPECT_EQ(got.status, kStatusGoingOn);
        }
        if (c.bytes.size() > 7) {
            EXPECT_NE(ImageSummary[1].width, 0) << "written before the checks";
        }
        EXPECT_EQ(ImageHandle, kNoBlock);
        TearDown();
        SetUp();
    }
}

TEST_F(ReaderFrame, AFileThatCannotBeOpenedIsNamedAtTheCursor)
{
    ConsoleGotoXY(1, 20);
    Result got = ReadTest("C:\\MISSING.TF");
    EXPECT_FALSE(got.viewed);
    EXPECT_EQ(ScreenText(20, 1, 43), "ERROR: Not able to open file C:\\MISSING.TF ");
    EXPECT_EQ(ConsoleWhereY(), 21);
}

TEST_F(ReaderFrame, CancelAndFailureStopDecodingWithoutTheViewer)
{
    std::string name = Make("STOP.TF", TestFile(8, 30, false));
    KeyboardPush(27);   // before the read: dropped
    EXPECT_TRUE(ReadTest(name).viewed);

    TearDown();
    SetUp();
    name = Make("STOP.TF", TestFile(8, 30, false));
    KeyboardPush(27);
    KeyboardPush(27);   // during decoding
    Result cancelled = ReadTest(name);
    EXPECT_FALSE(cancelled.viewed);
    EXPECT_EQ(cancelled.status, kStatusCancelled);
    EXPECT_EQ(ImageHandle, kNoBlock);

    TearDown();
    SetUp();
    Result bad = ReadTest(Make("SHORT.TF", TestFile(8, 30, false, 12)));
    EXPECT_FALSE(bad.viewed);
    EXPECT_EQ(bad.status, kStatusFailed);
    EXPECT_EQ(ImageHandle, kNoBlock);
}

TEST_F(ReaderFrame, EscapeInTheModeMenuCancelsSilently)
{
    Result got = ReadTest(Make("MENU.TF", TestFile(8, 8, false)), false);
    EXPECT_FALSE(got.viewed);
    EXPECT_EQ(got.status, kStatusCancelled);
    EXPECT_TRUE(got.messages.empty());
}

TEST_F(ReaderFrame, ProgressBarFillsOneBlockPerStep)
{
    struct Case {
        int lines, steps, blocks;
    };
    // The last case steps far more often than the picture has lines (the images of an
    // animated GIF): the bar stops at the box's edge.
    for (Case c : {Case{24, 24, 12}, Case{1000, 1000, 23}, Case{23, 23, 23}, Case{24, 100, 24}}) {
        SCOPED_TRACE(c.lines);
        ConsoleClearScreen();
        ViewRequest request;
        ProgressSetup(request, c.lines);
        ProgressBox(kProgressDraw);
        for (int i = 0; i < c.steps; ++i) ProgressBox(kProgressStep);
        EXPECT_EQ(ScreenText(16, 49, 74), "\xDA" + std::string(24, '\xC4') + "\xBF");
        EXPECT_EQ(ScreenText(17, 49, 74), "\xB3" + std::string(static_cast<size_t>(c.blocks), '\xB2') +
                                              std::string(static_cast<size_t>(24 - c.blocks), ' ') + "\xB3");
        EXPECT_EQ(ScreenText(18, 49, 74), "\xC0" + std::string(5, '\xC4') + "<ESC> to Abort" + std::string(5, '\xC4') + "\xD9");
        EXPECT_EQ(ScreenAttr(50, 17), 0x34);
        EXPECT_EQ(ScreenAttr(49, 16), 0x31);
    }
    ProgressBox(kProgressMessage, "Reducing colours to the palette");
    EXPECT_EQ(ScreenText(17, 50, 73), "Reducing colours to the ");
}

TEST_F(ReaderFrame, ProgressBoxOnlyForASingleViewOrTheFirstImage)
{
    struct Case {
        int16_t imageCount, imageNumber;
        bool commandLine, drawn;
    };
    const Case cases[] = {{1, 1, false, true}, {3, 1, false, true}, {3, 2, false, false}, {1, 1, true, false}};
    for (const Case& c : cases) {
        ConsoleClearScreen();
        ViewRequest request;
        request.imageCount = c.imageCount;
        request.imageNumber = c.imageNumber;
        request.commandLineViewing = c.commandLine;
        ProgressSetup(request, 10);
        ProgressBox(kProgressDraw);
        EXPECT_EQ(ScreenText(18, 55, 68) == "<ESC> to Abort", c.drawn) << c.imageCount << " " << c.imageNumber;
    }
}

TEST_F(ReaderFrame, FailuresOnlyBeepOutsideASingleView)
{
    struct Case {
        const char* name;
        ViewRequest request;
        bool box;
    };
    ViewRequest single, slide, array, index;
    slide.imageCount = 3;
    array.arrayMode = true;
    index.indexPageOpen = true;
    const Case cases[] = {{"single", single, true}, {"slide show", slide, false}, {"array", array, false},
                          {"index page", index, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConsoleClearScreen();
        uint32_t beeps = BeepCount();
        if (c.box) User().Key(27);
        ReportAllocationFailure(c.request);
        EXPECT_GT(BeepCount(), beeps);
        EXPECT_EQ(ScreenText(12, 26, 58) == "ERROR allocating buffer for image", c.box);
    }
}

TEST_F(ReaderFrame, StoresLargerThanExtendedMemoryAreRefused)
{
    ViewRequest request;
    User().Key(27);
    EXPECT_FALSE(FrameOpenStore(request, 65535, 1280));   // 80 MB: more than the driver has
    EXPECT_EQ(ImageHandle, kNoBlock);
    EXPECT_EQ(ScreenText(12, 26, 58), "ERROR allocating buffer for image");
    EXPECT_TRUE(FrameOpenStore(request, 100, 641));
    EXPECT_NE(ImageHandle, kNoBlock);
}

}  // namespace
