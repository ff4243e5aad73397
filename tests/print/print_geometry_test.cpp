// The print geometry: dots across and down, the step, the offsets of centred and placed
// pictures, and the limits of the paper with their messages.
#include <gtest/gtest.h>

#include <string>

#include "print/print_geometry.h"

namespace {

// The fixed top margin stays 0 here so that the expected top offsets follow from the margins
// alone; a test that needs the band sets it on the returned layout.
PrintLayout Layout(float width, int resolution, int rotation, float top = kCentred, float left = kCentred)
{
    PrintLayout layout;
    layout.width = width;
    layout.resolution = resolution;
    layout.rotation = rotation;
    layout.topMargin = top;
    layout.leftMargin = left;
    layout.fixedTopMargin = 0.0f;
    return layout;
}

// Offsets are in 1/720 inch. The expected values centre the picture on 11 inches down and 8
// across: 6 inches high gives (11 - 6) / 2 x 720 = 1800.
TEST(PrintGeometry, DotsStepAndOffsets)
{
    struct Case {
        const char* what;
        int w, h;
        PrintLayout layout;
        int across, down;
        float step, heightIn;
        int rowCount, rowLength, vOffset, hOffset;
    };
    // Dots lose their fraction while offsets are rounded: 7.99 x 75 = 599.25 gives 599 dots, but
    // (8 - 7.99) / 2 x 720 = 3.6 gives 4. The height comes from the whole dots, 449 x 7.99 / 599 =
    // 5.98917 inches. A placed left margin counts from 0.25 inch in, so 0.75 gives 0.5 x 720 =
    // 360, whereas the top margin of 1.5 counts in full, 1080.
    const Case cases[] = {
        {"600 x 450 at 300 dpi, 8 inches, centred", 600, 450, Layout(8.0f, 300, 0), 2400, 1800, 0.25f, 6.0f, 450, 600,
         1800, 0},
        {"the same turned: columns become rows", 600, 450, Layout(8.0f, 300, 90), 1800, 2400, 0.25f, 6.0f, 600, 450,
         1080, 720},
        {"upside down walks the same rows", 600, 450, Layout(8.0f, 300, 180), 2400, 1800, 0.25f, 6.0f, 450, 600, 1800,
         0},
        {"MacPaint 576 x 720 at 75 dpi", 576, 720, Layout(8.0f, 75, 0), 600, 750, 0.96f, 10.0f, 720, 576, 360, 0},
        {"MacPaint at a quarter turn, 6 inches", 576, 720, Layout(6.0f, 75, 270), 562, 450, 1.28f, 7.49333334f, 576, 720,
         1800, 182},
        {"7.99 inches at 75 dpi is 599 dots", 600, 450, Layout(7.99f, 75, 0), 599, 449, 600.0f / 599.0f, 5.98916531f,
         450, 600, 1804, 4},
        {"placed by its margins", 600, 450, Layout(8.0f, 300, 0, 1.5f, 0.75f), 2400, 1800, 0.25f, 6.0f, 450, 600, 1080,
         360},
    };
    for (const Case& c : cases) {
        const PrintGeometry g = ComputePrintGeometry(c.w, c.h, c.layout);
        EXPECT_EQ(g.across, c.across) << c.what;
        EXPECT_EQ(g.down, c.down) << c.what;
        // The step and the height are quotients held as floats, so they are compared within a few
        // units in the last place; the dots and offsets must match exactly.
        EXPECT_FLOAT_EQ(g.step, c.step) << c.what;
        EXPECT_FLOAT_EQ(g.heightIn, c.heightIn) << c.what;
        // Rows are counted in the direction of printing, so a quarter turn swaps the two: 600 x
        // 450 becomes 600 rows of 450.
        EXPECT_EQ(g.rowCount, c.rowCount) << c.what;
        EXPECT_EQ(g.rowLength, c.rowLength) << c.what;
        EXPECT_EQ(g.vOffset, c.vOffset) << c.what;
        EXPECT_EQ(g.hOffset, c.hOffset) << c.what;
    }
}

TEST(PrintGeometry, FixedTopBandIsLeftOutOfTheTopOffset)
{
    PrintLayout layout = Layout(8.0f, 300, 0, 1.5f, kCentred);
    layout.fixedTopMargin = 0.25f;
    // (1.5 - 0.25) x 720 = 900; without the band the same margin gives 1080.
    EXPECT_EQ(ComputePrintGeometry(600, 450, layout).vOffset, 900);
    layout.topMargin = kCentred;
    EXPECT_EQ(ComputePrintGeometry(600, 450, layout).vOffset, 1620);   // (2.5 - 0.25) x 720
}

TEST(PrintGeometry, ScatterMeasuresItsStepAfterAQuarterTurn)
{
    // 562 dots across from 720 rows: 720 / 562 rather than the 576 / 450 of the others.
    const PrintLayout layout = Layout(6.0f, 75, 90);
    // 720 / 1.28 is 562.5 and only 562 dots are kept, which is why the two ways of measuring
    // differ: 1.28 here, about 1.2811 below.
    EXPECT_FLOAT_EQ(ComputePrintGeometry(576, 720, layout).step, 1.28f);
    EXPECT_FLOAT_EQ(ComputePrintGeometry(576, 720, layout, true).step, 720.0f / 562.0f);
    // Without a turn the Scatter flag changes nothing: 600 / 2400 either way.
    EXPECT_FLOAT_EQ(ComputePrintGeometry(600, 450, Layout(8.0f, 300, 0), true).step, 0.25f);
}

// The cases pin the limits from both sides: 8 inches across and 10.5 down for the picture itself,
// and a placed margin may not push it past the edge, so 8 + 0.25 fits across but 8 + 0.3 does not.
TEST(PrintGeometry, LimitsOfThePaper)
{
    struct Case {
        const char* what;
        int w, h;
        PrintLayout layout;
        PrintLimit limit;
        const char* message;
    };
    // At 8.01 inches both limits are broken and the size must be the one reported. The sizes in
    // the message stay picture width by height even when turned: 10.51 inches is 788 dots, the
    // other side 591, and 591 x 10.51 / 788 gives 7.88.
    const Case cases[] = {
        {"8 inches wide fits", 600, 450, Layout(8.0f, 300, 0, 0.25f, 0.25f), kPrintFits, ""},
        {"8.01 inches is too wide (and past the margin too)", 600, 450, Layout(8.01f, 300, 0, 0.25f, 0.25f),
         kPrintTooBig, "Print too big (8.01 x 6.01)"},
        {"8 inches with a left margin of 0.3", 600, 450, Layout(8.0f, 300, 0, 0.25f, 0.3f), kMarginsTooBig,
         "Margins too big"},
        {"centred, no margin test applies", 600, 450, Layout(8.0f, 300, 0), kPrintFits, ""},
        {"10.4 inches high fits when centred", 600, 780, Layout(8.0f, 300, 0), kPrintFits, ""},
        {"but not 0.5 inch from the top", 600, 780, Layout(8.0f, 300, 0, 0.5f, kCentred), kMarginsTooBig,
         "Margins too big"},
        {"10.56 inches high is too high", 600, 792, Layout(8.0f, 300, 0), kPrintTooBig, "Print too big (8.00 x 10.56)"},
        {"turned: 10 inches across the page is too wide", 576, 720, Layout(8.0f, 75, 90), kPrintTooBig,
         "Print too big (8.00 x 10.00)"},
        {"turned: 6 inches wide runs down the page", 576, 720, Layout(6.0f, 75, 90), kPrintFits, ""},
        {"turned: the width runs down past the top margin", 400, 300, Layout(10.5f, 75, 90, 0.5f, kCentred),
         kMarginsTooBig, "Margins too big"},
        {"turned: 7.9 across with a left margin of 0.5", 400, 395, Layout(8.0f, 75, 270, kCentred, 0.5f),
         kMarginsTooBig, "Margins too big"},
        {"turned: 10.51 inches down is too high", 400, 300, Layout(10.51f, 75, 90), kPrintTooBig,
         "Print too big (10.51 x 7.88)"},
    };
    for (const Case& c : cases) {
        const PrintGeometry g = ComputePrintGeometry(c.w, c.h, c.layout);
        EXPECT_EQ(CheckPrintLimits(g, c.layout), c.limit) << c.what;
        // A print that fits has no message, so its empty text in the table is not compared.
        if (c.limit == kPrintFits) continue;
        char message[80];
        PrintLimitMessage(c.limit, g, c.layout, 2, message, sizeof message);
        EXPECT_STREQ(message, c.message) << c.what;
    }
}

TEST(PrintGeometry, ScatterMessageHasOneDecimal)
{
    const PrintLayout layout = Layout(8.0f, 75, 90);
    const PrintGeometry g = ComputePrintGeometry(576, 720, layout);
    char message[80];
    // The fourth argument is the number of decimals, 1 here against 2 in the test above. The limit
    // is passed in directly, so this checks the wording alone.
    PrintLimitMessage(kPrintTooBig, g, layout, 1, message, sizeof message);
    EXPECT_STREQ(message, "Print too big (8.0 x 10.0)");
}

}  // namespace
