// Whole pages at the edges of the geometry, read back with the test's own PCL decoder: the
// 600 x 450 picture eight inches wide at 300 dpi upright and turned, 7.99 inches at 75 dpi
// whose last dots are left off, and an abort at the first row, which still ends the page
// of every model in the Scatter and two-colour jobs.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/keyboard.h"
#include "print/pcl_decoder.h"
#include "print/print_fixture.h"

namespace {

class PageEdgesTest : public PrintTest {
protected:
    pcl5::Decoded Print()
    {
        EXPECT_EQ(PrintImage(Source()), 0);
        pcl5::Decoded page = pcl5::Decode(PrintedFile());
        for (const std::string& problem : page.problems) ADD_FAILURE() << problem;
        std::filesystem::remove(std::filesystem::path(Folder()) / "PICTURE.klp");
        return page;
    }
};

TEST_F(PageEdgesTest, RowsAndWidthsOfLargePages)
{
    ShowPicture(600, 450, Pattern, BlackWhitePalette());
    struct Case {
        const char* what;
        int resolution;
        float width;
        int rotation;
        int rasterWidth;
        size_t rows;
        std::string down, across;   // the cursor moves of the centred picture
    };
    const Case cases[] = {
        // 2,400 dots from 600 pixels, 1,800 down from 450 rows: rows 0, 0, 0, 1, ... 449,
        // 1,799 of them, in the middle of the 11 inch page and from the left band.
        {"300 dpi, 8 inches", 300, 8.0f, 0, 2400, 1799, "&a+1800V", "&a0H"},
        // Turned: 1,800 dots down each column of 450 pixels, 2,399 rows over 600 columns.
        {"turned a quarter", 300, 8.0f, 90, 1800, 2399, "&a+1080V", "&a720H"},
        // 599 dots from 600 pixels: 74 whole bytes (592 dots) a row; 449 rows (row k from
        // source row (k + 1) x 600 / 599, below 450).
        {"75 dpi, 7.99 inches", 75, 7.99f, 0, 592, 449, "&a+1804V", "&a4H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Settings.Resolution = static_cast<int16_t>(c.resolution);
        Settings.PrintWidth = c.width;
        Settings.Rotation = static_cast<int16_t>(c.rotation);
        const pcl5::Decoded page = Print();
        EXPECT_EQ(page.rasterWidth, c.rasterWidth);
        EXPECT_EQ(page.resolution, c.resolution);
        EXPECT_EQ(page.rows.size(), c.rows);
        ASSERT_FALSE(page.rows.empty());
        EXPECT_EQ(page.rows.back()[0].size(), static_cast<size_t>(c.rasterWidth / 8));
        EXPECT_NE(std::find(page.beforeRaster.begin(), page.beforeRaster.end(), c.down), page.beforeRaster.end());
        EXPECT_NE(std::find(page.beforeRaster.begin(), page.beforeRaster.end(), c.across), page.beforeRaster.end());
    }
}

TEST_F(PageEdgesTest, AbortAtTheFirstRowStillEndsThePage)
{
    const std::vector<std::string> ends[8] = {
        {"*rB", "FF"}, {"*rB"},        {"*r0C", "FF"}, {"*rB", "*rC", "FF"},
        {"*r0C", "FF"}, {"*rB", "FF"}, {"*rB", "*rC", "FF"}, {"*rB", "FF"},
    };
    struct Job {
        const char* what;
        bool twoColour;
        int style;
    };
    for (const Job& job : {Job{"B&W Scatter", false, 6}, Job{"two-colour", true, 1}}) {
        if (job.twoColour) ShowMonoPicture(75, 40, [](int x, int y) { return (x + y) % 3 == 0; });
        else ShowPicture(75, 40, Pattern, BlackWhitePalette());
        Settings.PrintStyle = static_cast<int16_t>(job.style);
        for (int model = 0; model < 8; ++model) {
            SCOPED_TRACE(testing::Message() << job.what << " model " << model);
            Settings.PrinterModel = static_cast<int16_t>(model);
            KeyboardPush(KeyCode::escape);
            const pcl5::Decoded page = Print();
            EXPECT_TRUE(page.rows.empty());
            EXPECT_EQ(page.beforeRaster.back(), "*r1A");
            EXPECT_EQ(page.afterRows, ends[model]);
        }
    }
}

}  // namespace
