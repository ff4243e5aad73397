// The function keys that change the colours on screen, and the key legend.
#include <gtest/gtest.h>

#include <cmath>

#include "view/colour_adjust.h"
#include "display/viewer_fixture.h"
#include "platform/keyboard.h"

namespace {

// A palette whose red, green and blue components run through every value 0..63.
ScreenPalette Ramp()
{
    ScreenPalette palette;
    for (int i = 0; i < 256; ++i) {
        palette.rgb[i][0] = static_cast<uint8_t>(i % 64);
        palette.rgb[i][1] = static_cast<uint8_t>((i + 21) % 64);
        palette.rgb[i][2] = static_cast<uint8_t>((i + 42) % 64);
    }
    return palette;
}

ScreenPalette Filled(uint8_t red, uint8_t green, uint8_t blue)
{
    ScreenPalette palette;
    for (auto& entry : palette.rgb) {
        entry[0] = red;
        entry[1] = green;
        entry[2] = blue;
    }
    return palette;
}

TEST(ColourArithmeticTest, MultiplyingStepsTruncate)
{
    // The worked values: the increasing step cannot lift a component below 19.
    struct Case {
        uint8_t before;
        bool up;
        int times;
        uint8_t after;
    };
    const Case cases[] = {
        {10, true, 1, 10}, {18, true, 1, 18}, {19, true, 1, 20}, {63, true, 1, 63}, {60, true, 1, 63},
        {1, false, 1, 0},  {63, false, 1, 59}, {63, false, 2, 56}, {0, false, 1, 0}, {0, true, 1, 0},
    };
    for (const Case& c : cases) {
        ScreenPalette palette = Filled(c.before, 33, 44);
        for (int i = 0; i < c.times; ++i) ScaleComponents(palette, Components::Red, c.up);
        EXPECT_EQ(palette.rgb[7][0], c.after) << int(c.before) << (c.up ? " up" : " down") << " x" << c.times;
        EXPECT_EQ(palette.rgb[7][1], 33);
        EXPECT_EQ(palette.rgb[7][2], 44);
    }
}

TEST(ColourArithmeticTest, EachKeyChangesOnlyItsComponentsOverTheWholeRange)
{
    // Integer arithmetic gives the same truncations as the 0.95 factor over 0..63.
    auto down = [](int c) { return c * 95 / 100; };
    auto up = [](int c) { return std::min(63, c * 100 / 95); };
    struct Case {
        Components which;
        bool up;
    };
    for (Case c : {Case{Components::Red, false}, Case{Components::Green, true}, Case{Components::Blue, false},
                   Case{Components::All, true}, Case{Components::All, false}}) {
        const ScreenPalette before = Ramp();
        ScreenPalette after = before;
        ScaleComponents(after, c.which, c.up);
        for (int i = 0; i < 256; ++i)
            for (int k = 0; k < 3; ++k) {
                bool chosen = c.which == Components::All || static_cast<int>(c.which) == k;
                int old = before.rgb[i][k];
                int expected = !chosen ? old : c.up ? up(old) : down(old);
                ASSERT_EQ(after.rgb[i][k], expected) << "entry " << i << " component " << k;
            }
    }
}

TEST(ColourArithmeticTest, BrightnessStepsOfFive)
{
    struct Case {
        uint8_t before;
        bool brighten;
        uint8_t after;
    };
    const Case cases[] = {{5, false, 5}, {6, false, 1}, {0, false, 0}, {63, false, 58},
                          {60, true, 63}, {58, true, 63}, {0, true, 5}, {57, true, 62}};
    for (const Case& c : cases) {
        ScreenPalette palette = Filled(c.before, c.before, c.before);
        if (c.brighten) BrightenComponents(palette);
        else DimComponents(palette);
        for (int k = 0; k < 3; ++k) EXPECT_EQ(palette.rgb[200][k], c.after) << int(c.before);
    }
}

TEST(ColourArithmeticTest, InvertTwiceRestoresAndGreyIsTheTruncatedWeightedSum)
{
    ScreenPalette palette = Ramp();
    InvertComponents(palette);
    EXPECT_EQ(palette.rgb[0][0], 63);
    EXPECT_EQ(palette.rgb[63][0], 0);
    InvertComponents(palette);
    const ScreenPalette ramp = Ramp();
    EXPECT_EQ(std::memcmp(&palette, &ramp, sizeof palette), 0);

    ScreenPalette grey = Ramp();
    GreyComponents(grey);
    for (int i = 0; i < 256; ++i) {
        int expected = static_cast<int>(0.30 * ramp.rgb[i][0] + 0.59 * ramp.rgb[i][1] + 0.11 * ramp.rgb[i][2]);
        ASSERT_EQ(grey.rgb[i][0], expected) << i;
        ASSERT_EQ(grey.rgb[i][1], expected);
        ASSERT_EQ(grey.rgb[i][2], expected);
    }
    // (10, 10, 10) sums to a shade under 10 in floating point: truncation gives 9.
    ScreenPalette ten = Filled(10, 10, 10);
    GreyComponents(ten);
    EXPECT_EQ(ten.rgb[0][0], static_cast<int>(0.30 * 10 + 0.59 * 10 + 0.11 * 10));
}

class ColourKeysTest : public ViewerTest {
protected:
    // A picture on screen in `mode` with its palette loaded, as the viewer leaves it.
    void Show(uint16_t mode)
    {
        UseModes({mode});
        StorePicture(mode == kMode13 ? 300 : 700, mode == kMode13 ? 180 : 500, Pattern);
        ASSERT_EQ(DisplayState.mode, mode);
        DisplayState.areaWidth = static_cast<int16_t>(std::min<int>(ImageHeader.width, DisplayState.info.xResolution));
        DisplayState.areaHeight = static_cast<int16_t>(std::min<int>(ImageHeader.height, DisplayState.info.yResolution));
        DisplayState.rowBytes = DisplayState.areaWidth;
        ASSERT_TRUE(EnterGraphicsMode());
        WorkingPalette = ImageHeader.palette;
        LoadPalette(WorkingPalette);
    }

    static bool DacShows(const ScreenPalette& palette)
    {
        return std::memcmp(CurrentVideoState().dac.data(), &palette.rgb[0][0], 768) == 0;
    }
};

TEST_F(ColourKeysTest, FunctionKeysChangeTheWorkingPaletteAndTheDacButNeverTheImagePalette)
{
    Show(kMode101);
    const ScreenPalette image = ImageHeader.palette;
    struct Case {
        int key;
        std::function<void(ScreenPalette&)> expected;
    };
    const Case cases[] = {
        {AdjustKey::F1, [](ScreenPalette& p) { ScaleComponents(p, Components::Red, false); }},
        {AdjustKey::F2, [](ScreenPalette& p) { ScaleComponents(p, Components::Red, true); }},
        {AdjustKey::F3, [](ScreenPalette& p) { ScaleComponents(p, Components::Green, false); }},
        {AdjustKey::F4, [](ScreenPalette& p) { ScaleComponents(p, Components::Green, true); }},
        {AdjustKey::F5, [](ScreenPalette& p) { ScaleComponents(p, Components::Blue, false); }},
        {AdjustKey::F6, [](ScreenPalette& p) { ScaleComponents(p, Components::Blue, true); }},
        {AdjustKey::F7, [](ScreenPalette& p) { ScaleComponents(p, Components::All, false); }},
        {AdjustKey::F8, [](ScreenPalette& p) { ScaleComponents(p, Components::All, true); }},
        {AdjustKey::F9, [](ScreenPalette& p) { DimComponents(p); }},
        {AdjustKey::F10, [](ScreenPalette& p) { BrightenComponents(p); }},
        {AdjustKey::AltF8, [](ScreenPalette& p) { InvertComponents(p); }},
    };
    ScreenPalette expected = WorkingPalette;
    for (const Case& c : cases) {
        ASSERT_TRUE(AdjustColours(c.key));
        c.expected(expected);
        EXPECT_EQ(std::memcmp(&WorkingPalette, &expected, sizeof expected), 0) << std::hex << c.key;
        EXPECT_TRUE(DacShows(WorkingPalette)) << std::hex << c.key;
    }
    EXPECT_EQ(std::memcmp(&ImageHeader.palette, &image, sizeof image), 0);

    // Alt-F10 after all of that: the image palette, in the DAC and as working palette.
    ASSERT_TRUE(AdjustColours(AdjustKey::AltF10));
    EXPECT_EQ(std::memcmp(&WorkingPalette, &image, sizeof image), 0);
    EXPECT_TRUE(DacShows(image));

    EXPECT_FALSE(AdjustColours('x'));
    EXPECT_FALSE(AdjustColours(0x4500));
}

TEST_F(ColourKeysTest, InvertChoosesTheUiColoursAgain)
{
    Show(kMode101);
    ChooseUiColours(WorkingPalette);
    const UiColourSet before = UiColours;
    ScreenPalette inverted = WorkingPalette;
    InvertComponents(inverted);
    ChooseUiColours(inverted);
    const UiColourSet expected = UiColours;

    UiColours = UiColourSet{200, 201, 202, 203, 204};
    ASSERT_TRUE(AdjustColours(AdjustKey::AltF8));
    EXPECT_EQ(UiColours.black, expected.black);
    EXPECT_EQ(UiColours.white, expected.white);
    EXPECT_EQ(UiColours.red, expected.red);
    EXPECT_NE(expected.black, before.black);   // black and white change places
}

TEST_F(ColourKeysTest, GreyIsTheAdaptersSumOrTheTruncatedSumIn107h)
{
    // Elsewhere the adapter sums (rounding); the working palette reads back what it made.
    Show(kMode101);
    ASSERT_TRUE(AdjustColours(AdjustKey::AltF9));
    for (int i = 0; i < 256; ++i) {
        const auto& c = ImageHeader.palette.rgb[i];
        int expected = (30 * c[0] + 59 * c[1] + 11 * c[2] + 50) / 100;
        ASSERT_EQ(WorkingPalette.rgb[i][0], expected) << i;
        ASSERT_EQ(WorkingPalette.rgb[i][2], expected) << i;
    }
    EXPECT_TRUE(DacShows(WorkingPalette));

    XmemFree(ImageHandle);
    Show(kMode107);
    ASSERT_TRUE(AdjustColours(AdjustKey::AltF9));
    ScreenPalette expected = ImageHeader.palette;
    GreyComponents(expected);
    EXPECT_EQ(std::memcmp(&WorkingPalette, &expected, sizeof expected), 0);
    EXPECT_TRUE(DacShows(expected));
}

TEST(LegendLayoutTest, BoxesAndTextsOfBothForms)
{
    LegendBox boxes[kLegendBoxes];
    LegendLayout(false, boxes);
    const char* const firstRow[10][2] = {{"F1/2", "Red"}, {"F3/4", "Grn"}, {"F5/6", "Blu"}, {"F7/8", "Con"},
                                         {"F9/10", "Bri"}, {"AF8", "Invr"}, {"AF9", "Gray"}, {"AF10", "Orig"},
                                         {"O", "ptions"}, {"ESC", "Quit"}};
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(boxes[i].left, 64 * i);
        EXPECT_EQ(boxes[i].right, 64 * i + 62);
        EXPECT_EQ(boxes[i].top, 0);
        EXPECT_EQ(boxes[i].bottom, 10);
        EXPECT_STREQ(boxes[i].key, firstRow[i][0]);
        EXPECT_STREQ(boxes[i].meaning, firstRow[i][1]);
    }
    const int textX[13] = {2, 66, 130, 186, 250, 282, 314, 346, 378, 426, 474, 522, 578};
    const int inner[13] = {62, 62, 54, 62, 30, 30, 30, 30, 46, 46, 46, 54, 62};
    const char* const view[13] = {"M1 Pan", "M2 Quit", "Print", "Filter", "GIF", "IMG", "BMP",
                                  "JPG", "N PNG", "Z PCX", "Crop", "Scale", "+- Zoom"};
    for (int i = 0; i < 13; ++i) {
        const LegendBox& box = boxes[10 + i];
        EXPECT_EQ(box.left + 2, textX[i]);
        EXPECT_EQ(box.top, 12);
        EXPECT_EQ(box.bottom, 22);
        EXPECT_EQ(box.right - box.left, inner[i]);
        EXPECT_EQ(std::string(box.key) + box.meaning, view[i]);
    }
    EXPECT_EQ(boxes[kLegendBoxes - 1].right, 638);
    LegendLayout(true, boxes);
    const char* const index[13] = {"M1 Show", "M2 Mark", "M12Quit", "Print", "GIF", "IMG", "BMP",
                                   "JPG", "N PNG", "Z PCX", "", "", "+- Zoom"};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(std::string(boxes[10 + i].key) + boxes[10 + i].meaning, index[i]);
    EXPECT_EQ(boxes[kLegendBoxes - 1].right, 638);
    EXPECT_STREQ(boxes[0].key, "F1/2");
}

TEST_F(ColourKeysTest, LegendIsDrawnOverThePictureUntilAKeyAndThenTakenAway)
{
    Show(kMode101);
    UiColours = UiColourSet{10, 11, 12, 13, 14};
    RenderImage(SingleViewRequest());
    std::vector<uint8_t> shown;
    User().observer = [&] {
        if (!shown.empty()) return;
        for (int y = 0; y <= 22; ++y)
            for (int x = 0; x < 640; ++x) shown.push_back(ScreenPixel(x, y));
    };
    User().Key(KeyCode::space);
    uint32_t beeps = BeepCount();
    ShowLegend(false);
    EXPECT_EQ(BeepCount(), beeps);
    ASSERT_EQ(shown.size(), 23u * 640u);
    auto at = [&](int x, int y) { return shown[static_cast<size_t>(y) * 640 + static_cast<size_t>(x)]; };

    // Every box: a green frame round a black inside; the key's letters red, the meaning's green.
    LegendBox boxes[kLegendBoxes];
    LegendLayout(false, boxes);
    for (const LegendBox& box : boxes) {
        EXPECT_EQ(at(box.left, box.top), 13) << box.key;
        EXPECT_EQ(at(box.right, box.bottom), 13) << box.key;
        int keyEnd = box.left + 2 + 8 * static_cast<int>(std::strlen(box.key));
        int red = 0, green = 0, other = 0;
        for (int y = box.top + 2; y < box.top + 10; ++y)
            for (int x = box.left + 1; x < box.right; ++x) {
                uint8_t pixel = at(x, y);
                if (pixel == 12) (x < keyEnd ? red : other)++;
                else if (pixel == 13) (x >= keyEnd ? green : other)++;
                else if (pixel != 10) other++;
            }
        EXPECT_GT(red, 0) << box.key;
        EXPECT_GT(green, 0) << box.key;
        EXPECT_EQ(other, 0) << box.key;
        // Below the text the inside is black (the eight-character texts reach the frame).
        EXPECT_EQ(at(box.left + 1, box.bottom - 1), 10) << box.key;
    }
    // The gap between the boxes and everything under the legend come back.
    for (int y = 0; y <= 22; ++y) ASSERT_TRUE(ShowsPictureAt(0, 0, y, 640)) << y;
    EXPECT_EQ(at(63, 5), Pattern(63, 5));
}

TEST_F(ColourKeysTest, LegendInMode13hOnlyBeeps)
{
    Show(kMode13);
    RenderImage(SingleViewRequest());
    uint32_t beeps = BeepCount();
    ShowLegend(false);
    EXPECT_EQ(BeepCount(), beeps + 2);   // the error beep: two tones
    EXPECT_EQ(User().userReads, 0);
    for (int y = 0; y < 23; ++y) ASSERT_TRUE(ShowsPictureAt(0, 0, y, 300)) << y;
}

}  // namespace
