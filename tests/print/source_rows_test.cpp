// The first stage of a print job: the walk over the source rows, the rotated fetch of a
// picture column from the store, and the sampling of a row to the dots across the page.
#include <gtest/gtest.h>

#include <vector>

#include "print/print_fixture.h"
#include "print/source_rows.h"

namespace {

using Row = std::vector<uint8_t>;
constexpr uint8_t kWhite = 0xEE;

Row Resampled(Row row, int dots, float step, int rotation)
{
    const int length = static_cast<int>(row.size());
    row.resize(row.size() + static_cast<size_t>(dots) + 4, 0x55);
    Row scratch(static_cast<size_t>(dots));
    ResampleRow(row.data(), scratch.data(), dots, step, rotation, length, kWhite);
    return Row(row.begin(), row.begin() + dots);
}

Row Counting(int count, int from = 10)
{
    Row row;
    for (int i = 0; i < count; ++i) row.push_back(static_cast<uint8_t>(from + i));
    return row;
}

TEST(SourceRows, SamplingAlongARow)
{
    struct Case {
        const char* what;
        int length, dots;
        float step;
        int rotation;
        Row dots_;
    };
    const Case cases[] = {
        // Dot 0 takes pixel 0, dot i pixel trunc((i + 1) x step); the last dot is white.
        {"stretched four times", 2, 8, 0.25f, 0, {10, 10, 10, 11, 11, 11, 11, kWhite}},
        {"shrunk to half", 10, 5, 2.0f, 90, {10, 14, 16, 18, kWhite}},
        {"one to one skips pixel 1", 5, 5, 1.0f, 270, {10, 12, 13, 14, kWhite}},
        // Mirrored: from the last pixel, no white end; before pixel 0 it takes pixel 0.
        {"mirrored, shrunk to half", 10, 5, 2.0f, 180, {19, 15, 13, 11, 10}},
        {"mirrored one to one", 4, 4, 1.0f, 180, {13, 11, 10, 10}},
        {"mirrored, stretched twice", 2, 4, 0.5f, 180, {11, 10, 10, 10}},
    };
    for (const Case& c : cases) EXPECT_EQ(Resampled(Counting(c.length), c.dots, c.step, c.rotation), c.dots_) << c.what;
}

TEST(SourceRows, WalkOverTheRows)
{
    // 450 rows printed four times over: rows 0, 0, 0, 1, 1, 1, 1, 2 ... and 1,799 printed
    // rows in all, the last of them from row 449.
    PrintGeometry g;
    g.rowCount = 450;
    g.step = 0.25f;
    struct Case {
        int rotation;
        std::vector<int> first;
        int printed;
        int last;
    };
    const Case cases[] = {
        {0, {0, 0, 0, 1, 1, 1, 1, 2}, 1799, 449},
        {90, {0, 0, 0, 1, 1, 1, 1, 2}, 1799, 449},
        // From the bottom up; the top row keeps printing until the accumulator passes -1,
        // as trunc rounds toward zero.
        {180, {449, 449, 449, 449, 448, 448, 448, 448}, 1803, 0},
    };
    for (const Case& c : cases) {
        RowWalk walk = StartRowWalk(g, c.rotation);
        std::vector<int> sources;
        // RowInRange reads the rotation from the settings; the walk's own direction says it.
        while (walk.dir > 0 ? walk.src < walk.end : walk.src > walk.end) {
            sources.push_back(walk.src);
            AdvanceRowWalk(walk, g.step);
            walk.src = NextSourceRow(walk, g.step);
        }
        ASSERT_EQ(static_cast<int>(sources.size()), c.printed) << c.rotation;
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(sources[i], c.first[i]) << c.rotation << " " << i;
        EXPECT_EQ(sources.back(), c.last) << c.rotation;
    }
}

TEST(SourceRows, ProgressCountsFromTheStartOfTheWalk)
{
    RowWalk walk;
    walk.src = 225;
    EXPECT_EQ(WalkPercent(walk, 450, 0), 50);
    walk.src = 449;
    EXPECT_EQ(WalkPercent(walk, 450, 180), 0);
    walk.src = 0;
    EXPECT_EQ(WalkPercent(walk, 450, 180), 100);
}

class RotatedFetchTest : public PrintTest {};

TEST_F(RotatedFetchTest, ColumnsComeFromTheRightOrBottomUp)
{
    // Pixel (x, y) = 10 y + x in a 5 x 3 picture.
    StorePicture(5, 3, [](int x, int y) { return static_cast<uint8_t>(10 * y + x); });
    const SourcePicture picture{&ImageHandle, 5, 5, 3};
    struct Case {
        int rotation, index;
        Row column;
    };
    const Case cases[] = {
        {90, 0, {4, 14, 24}},  {90, 4, {0, 10, 20}},     // the rightmost column first, top down
        {270, 0, {20, 10, 0}}, {270, 4, {24, 14, 4}},    // the leftmost first, bottom up
        {0, 2, {20, 21, 22, 23, 24}},                    // a plain row
        {180, 1, {10, 11, 12, 13, 14}},
    };
    for (const Case& c : cases) {
        Row buffer(8, 0x99);
        FetchSourceRow(buffer.data(), c.index, c.rotation, picture);
        EXPECT_EQ(Row(buffer.begin(), buffer.begin() + static_cast<long>(c.column.size())), c.column)
            << c.rotation << " " << c.index;
    }
}

}  // namespace
