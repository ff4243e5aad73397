// The size labels of an array page: each cell's "(width x height x colours)" written in
// the small stroked font, right and bottom aligned at (Wc - 9, 8) of the cell, only when
// the sizes are asked for and the label fits beside the file name; a text file's cell gets
// "(TEXT)" and "T E X T" in its middle whether labels are on or not. Each case compares
// the page with a screen on which the test itself wrote the label it expects.
#include <cstring>
#include <string>
#include <vector>

#include "core/image_records.h"
#include "display/viewer_fixture.h"
#include "present/array_pages.h"

namespace {

constexpr int kWidth = 640, kHeight = 480;

std::vector<uint8_t> Screen()
{
    const VideoState& video = CurrentVideoState();
    std::vector<uint8_t> screen;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            screen.push_back(video.memory[static_cast<size_t>(y) * video.bytesPerLine + static_cast<size_t>(x)]);
    return screen;
}

class SizeLabelsTest : public ViewerTest {
protected:
    void SetUp() override
    {
        ViewerTest::SetUp();
        UseModes({0x101});
        StorePicture(kWidth, kHeight, Pattern);
        ASSERT_TRUE(EnterGraphicsMode());
        run.layout = LayOutArray(4, kWidth, kHeight, 16);   // cells of 162 x 119
    }

    // The first cell's label drawn by the page, and on a second clear screen what the
    // test expects: `label` at the label place, `text` for the "T E X T" mark.
    void Compare(const char* name, bool expectLabel, const std::string& label, bool expectTextMark)
    {
        std::snprintf(run.names[0], sizeof run.names[0], "%s", name);
        BgiClearDevice();
        DrawSizeLabels(run, 1);
        const std::vector<uint8_t> page = Screen();

        BgiClearDevice();
        BgiSetTextStyle(kSmallFont, kHorizDir, kUserCharSize);
        BgiSetUserCharSize(1, 1, 1, 1);
        BgiSetTextJustify(kRightText, kBottomText);
        BgiSetColour(UiColours.white);
        if (expectLabel) BgiOutTextXY(run.layout.cellWidth - 9, 8, label.c_str());
        if (expectTextMark) BgiOutTextXY(run.layout.cellWidth / 2 + 18, run.layout.cellHeight / 2 + 8, "T E X T");
        BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
        BgiSetTextJustify(kLeftText, kTopText);
        EXPECT_TRUE(page == Screen()) << "name " << name << ", label " << label;
    }

    // The width of `text` in the small font at 1:1.
    static int SmallWidth(const std::string& text)
    {
        BgiSetTextStyle(kSmallFont, kHorizDir, kUserCharSize);
        BgiSetUserCharSize(1, 1, 1, 1);
        const int width = BgiTextWidth(text.c_str());
        BgiSetTextStyle(kDefaultFont, kHorizDir, 1);
        return width;
    }

    ArrayRun run;
};

TEST_F(SizeLabelsTest, LabelTextForEachKindOfPicture)
{
    run.layout = LayOutArray(2, kWidth, kHeight, 4);   // cells wide enough for every label
    Settings.ShowImageSizes = 1;
    const struct {
        uint16_t width, height, colours;
        const char* label;
    } cases[] = {
        {640, 480, 16000, "(640x480x16M)"},
        {320, 200, 3200, "(320x200x32K)"},
        {1280, 9999, 256, "(1280x9999x256)"},
        {1281, 10000, 16, "(?x?x16)"},
        {72, 50, 2, "(72x50x2)"},
        {800, 600, 1500, "(800x600x?)"},
    };
    for (const auto& c : cases) {
        RecordSummary(1, c.width, c.height, c.colours);
        Compare("A.GIF", true, c.label, false);
    }
}

TEST_F(SizeLabelsTest, TextCellsAreMarkedWithOrWithoutLabels)
{
    RecordSummary(1, 9999, 9999, 999);
    Settings.ShowImageSizes = 1;
    Compare("README.TXT", true, "(TEXT)", true);
    Settings.ShowImageSizes = 0;
    Compare("README.TXT", false, "", true);
}

TEST_F(SizeLabelsTest, LabelIsLeftOutWhenItDoesNotFitBesideTheName)
{
    // Names one character longer each time: the label stays while the cell's width less 9
    // holds the name and the label, and goes with the first name that makes it too narrow.
    Settings.ShowImageSizes = 1;
    RecordSummary(1, 1024, 768, 16000);
    const std::string label = "(1024x768x16M)";
    const int room = run.layout.cellWidth - 9;
    std::string name;
    bool sawFit = false, sawTooWide = false;
    for (int length = 1; length <= 40 && !sawTooWide; ++length) {
        name += static_cast<char>('A' + length % 26);
        const bool fits = room >= SmallWidth(name) + SmallWidth(label);
        if (fits) sawFit = true;
        if (!fits) sawTooWide = true;
        Compare(name.c_str(), fits, label, false);
    }
    EXPECT_TRUE(sawFit);
    EXPECT_TRUE(sawTooWide);
    Settings.ShowImageSizes = 0;
    Compare("A", false, label, false);
}

}  // namespace
