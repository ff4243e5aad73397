// The page geometry of arrays as a table: cell sizes per mode and dimension, pages, the
// cells framed on the last page, the largest dimension each screen width allows.
#include <gtest/gtest.h>

#include "present/array_layout.h"

namespace {

struct LayoutCase {
    int dimension, width, height, images;
    int cellWidth, cellHeight, pages, lastPageCells;
};

TEST(ArrayLayout, CellsAndPagesFollowTheScreenAndTheCount)
{
    const LayoutCase cases[] = {
        {3, 640, 480, 20, 216, 159, 3, 2},      // 20 pictures at 3 x 3: the last page frames 2
        {9, 640, 480, 81, 72, 53, 1, 81},       // a full page: the last page is all of it
        {9, 640, 480, 82, 72, 53, 2, 1},
        {2, 640, 400, 1, 324, 199, 1, 1},
        {12, 1280, 1024, 145, 107, 85, 2, 1},   // 1288 / 12 and 1023 / 12
        {11, 800, 600, 121, 73, 54, 1, 121},
        {4, 1024, 768, 0, 258, 191, 0, 0},      // nothing marked: no page
    };
    for (const LayoutCase& c : cases) {
        ArrayLayout layout = LayOutArray(c.dimension, c.width, c.height, c.images);
        SCOPED_TRACE(testing::Message() << c.dimension << " x " << c.dimension << " at " << c.width << " x " << c.height
                                        << ", " << c.images << " pictures");
        EXPECT_EQ(layout.dimension, c.dimension);
        EXPECT_EQ(layout.cellWidth, c.cellWidth);
        EXPECT_EQ(layout.cellHeight, c.cellHeight);
        EXPECT_EQ(layout.pages, c.pages);
        EXPECT_EQ(layout.lastPageCells, c.lastPageCells);
        if (c.pages > 0) {
            EXPECT_EQ(CellsOnPage(layout, 1), c.pages == 1 ? c.lastPageCells : c.dimension * c.dimension);
            EXPECT_EQ(CellsOnPage(layout, c.pages), c.lastPageCells);
        }
        EXPECT_EQ(CellsOnPage(layout, c.pages + 1), 0);
    }
}

TEST(ArrayLayout, DimensionsOutsideTwoToTwelveGiveNoPage)
{
    for (int dimension : {-1, 0, 1, 13, 99}) {
        ArrayLayout layout = LayOutArray(dimension, 640, 480, 10);
        EXPECT_EQ(layout.dimension, 0) << dimension;
        EXPECT_EQ(layout.pages, 0) << dimension;
        EXPECT_EQ(CellsOnPage(layout, 1), 0) << dimension;
    }
}

TEST(ArrayLayout, CellOriginsRunRowByRow)
{
    ArrayLayout layout = LayOutArray(3, 640, 480, 9);
    const struct {
        int cell, x, y;
    } cases[] = {{1, 0, 0}, {2, 216, 0}, {3, 432, 0}, {4, 0, 159}, {9, 432, 318}};
    for (const auto& c : cases) {
        CellOrigin o = CellOriginOf(layout, c.cell);
        EXPECT_EQ(o.x, c.x) << c.cell;
        EXPECT_EQ(o.y, c.y) << c.cell;
    }
}

TEST(ArrayLayout, LargestDimensionPerScreenWidthAndPageBytes)
{
    const struct {
        int width, height, largest;
        long bytes;
    } cases[] = {{640, 400, 9, 256000},
                 {640, 480, 9, 307200},
                 {800, 600, 11, 480000},
                 {1024, 768, 12, 786432},
                 {1280, 1024, 12, 1310720}};
    for (const auto& c : cases) {
        EXPECT_EQ(LargestDimensionFor(c.width), c.largest) << c.width;
        EXPECT_EQ(PageBytes(c.width, c.height), c.bytes) << c.width;
    }
}

}  // namespace
