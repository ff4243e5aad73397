// The commands around a raster page for each printer model: the plane command of each
// style family, the compression command, the order of the scatter job, and the page end.
#include <gtest/gtest.h>

#include "print/page_frame.h"
#include "print/print_fixture.h"
#include "print/printer_models.h"

namespace {

class PageFrameTest : public PrintTest {
protected:
    std::string Sent(const std::function<void()>& send)
    {
        EXPECT_TRUE(OpenPrintFile("PICTURE.BMP"));
        send();
        ClosePrintFile();
        return PrintedFile();
    }
};

PrintGeometry SomeGeometry()
{
    PrintGeometry g;
    g.across = 2403;     // the raster width goes out in whole bytes: 2400
    g.vOffset = 1800;
    g.hOffset = 36;
    return g;
}

// Per model: the plane commands of the ordered black-and-white and colour styles, of
// COLOR Scatter, the compression command with compression asked for, and the page end.
struct ModelCase {
    int model;
    const char* mono;
    const char* colour;
    const char* scatterColour;
    const char* compressed;
    const char* end;
};
const ModelCase kModelCases[] = {
    {0, "", "", "", "\x1b*b2M", "\x1b*rB\f"},
    {1, "\x1b*r1U", "\x1b*r3U", "\x1b*r3U", "\x1b*b0M", "\x1b*rB"},
    {2, "\x1b*r1U", "\x1b*r3U", "\x1b*r3U", "\x1b*b2M", "\x1b*r0C\f"},
    {3, "\x1b*r1U", "\x1b*r-3U", "\x1b*r-3U", "\x1b*b2M", "\x1b*rbC\f"},
    {4, "\x1b*r1U", "\x1b*r-3U", "\x1b*r3U", "\x1b*b2M", "\x1b*r0C\f"},
    {5, "", "", "", "\x1b*b2M", "\x1b*rB\f"},
    {6, "\x1b*r1U", "\x1b*r-3U", "\x1b*r-3U", "\x1b*b2M", "\x1b*rbC\f"},
    {7, "", "", "", "\x1b*b2M", "\x1b*rB\f"},
};

TEST_F(PageFrameTest, EveryModelOpensAndClosesItsPage)
{
    const std::string head = "\x1b&l0L\x1b&l0E\x1b&a0V\x1b&a+1800V\x1b&a36H\x1b*t300R";
    for (const ModelCase& c : kModelCases) {
        Settings.PrinterModel = static_cast<int16_t>(c.model);
        Settings.PrintCompression = 1;
        const PrinterModelTraits& model = CurrentModel();
        EXPECT_EQ(Sent([&] { PageSetup(SomeGeometry(), 300, model.monoPlanes, SetupOrder::kOrdered); }),
                  head + "\x1b*r2400S" + c.mono + c.compressed + "\x1b*r1A")
            << c.model;
        EXPECT_EQ(std::string(model.colourPlanes), c.colour) << c.model;
        EXPECT_EQ(std::string(model.scatterColourPlanes), c.scatterColour) << c.model;
        // The scatter job names the compression before the raster width.
        EXPECT_EQ(Sent([&] { PageSetup(SomeGeometry(), 300, model.colourPlanes, SetupOrder::kScatter); }),
                  head + c.compressed + "\x1b*r2400S" + c.colour + "\x1b*r1A")
            << c.model;
        EXPECT_EQ(Sent([] { PageEnd(); }), c.end) << c.model;

        Settings.PrintCompression = 0;
        EXPECT_STREQ(CompressionCommand(), "\x1b*b0M") << c.model;
    }
}

TEST_F(PageFrameTest, MonochromeModelsAreTheOnesWithoutColourOrBrightening)
{
    for (int model = 0; model < kPrinterModelCount; ++model) {
        const bool monochrome = model == 0 || model == 5 || model == 7;
        EXPECT_EQ(ModelTraits(model).colour, !monochrome) << model;
        EXPECT_EQ(ModelTraits(model).brightened, !monochrome) << model;
        EXPECT_EQ(ModelTraits(model).invertsComponents, model == 1 || model == 2) << model;
        EXPECT_EQ(ModelTraits(model).scatterRgbOrder, model == 1 || model == 2 || model == 4) << model;
    }
}

TEST_F(PageFrameTest, AMoveUpStaysAWellFormedCommand)
{
    PrintGeometry g = SomeGeometry();
    g.vOffset = -540;
    g.hOffset = -18;
    const std::string sent = Sent([&] { PageSetup(g, 75, "", SetupOrder::kOrdered); });
    EXPECT_NE(sent.find("\x1b&a-540V"), std::string::npos);
    EXPECT_NE(sent.find("\x1b&a-18H"), std::string::npos);
}

}  // namespace
