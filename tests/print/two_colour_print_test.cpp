// The two-colour job from the packed rows of the store to the print file: each rotation of
// a small asymmetric picture read back dot by dot (with its padding bits), the foreground
// rule that keeps thin lines when shrinking, compression, and the viewers' dispatch.
#include <gtest/gtest.h>

#include <functional>

#include "print/print_fixture.h"
#include "print/two_colour_print.h"

namespace {

// 75 pixels wide: 10 bytes a row, the last five bits padding (stored black, 0).
constexpr int kW = 75, kH = 40, kL = 10;

// Black: a 20 x 10 block at the top left and a short stroke low on the right.
bool BlackAt(int x, int y) { return x >= kW || (x < 20 && y < 10) || (x == 60 && y >= 30); }

class TwoColourPrintTest : public PrintTest {
protected:
    pcl::Page Print()
    {
        EXPECT_EQ(TwoColourPrint(Source()), 0);
        pcl::Page page = pcl::Decode(PrintedFile());
        EXPECT_TRUE(page.wellFormed);
        std::filesystem::remove(std::filesystem::path(Folder()) / "PICTURE.klp");
        return page;
    }
};

// At one pixel per dot the forward walk takes position 0 first, then every position from 2.
int Forward(int i) { return i == 0 ? 0 : i + 1; }

TEST_F(TwoColourPrintTest, EachRotationPrintsThePictureTurned)
{
    ShowMonoPicture(kW, kH, BlackAt);
    struct Case {
        int rotation;
        size_t rows, bytes;
        // The stored pixel of printed row r, dot d.
        std::function<std::pair<int, int>(int, int)> source;
    };
    const Case cases[] = {
        {0, kH - 1, 9, [](int r, int d) { return std::pair{Forward(d), Forward(r)}; }},
        // Mirrored: position p holds pixel 8L - 1 - p, so the padding comes first.
        {180, kH, 9, [](int r, int d) { return std::pair{8 * kL - 1 - Forward(d), kH - 1 - r}; }},
        // Printed rows are image columns from the right edge of the last byte column; the
        // 39 bytes collected down a column make 4 whole bytes.
        {90, 8 * kL - 1, 4, [](int r, int d) { return std::pair{8 * kL - 1 - Forward(r), Forward(d)}; }},
        {270, 8 * kL - 1, 5, [](int r, int d) { return std::pair{Forward(r), kH - 1 - d}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rotation);
        Settings.Rotation = static_cast<int16_t>(c.rotation);
        const pcl::Page page = Print();
        ASSERT_EQ(page.rows.size(), c.rows);
        int wrong = 0;
        for (size_t r = 0; r < page.rows.size(); ++r) {
            ASSERT_EQ(page.rows[r].size(), 1u);
            const std::vector<uint8_t>& plane = page.rows[r][0];
            ASSERT_EQ(plane.size(), c.bytes) << "row " << r;
            for (int d = 0; d < static_cast<int>(8 * c.bytes); ++d) {
                auto [x, y] = c.source(static_cast<int>(r), d);
                if (pcl::Dot(plane, d) != BlackAt(x, y)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(TwoColourPrintTest, ForegroundKeepsThinLinesWhenShrinking)
{
    // A one-pixel black row 21 and column 21 on white; half a dot per pixel skips both
    // (rows and columns 0, 4, 6, 8, ... 20, 22 are sampled).
    auto lines = [](int x, int y) { return x == 21 || y == 21; };
    ShowMonoPicture(kW, kH, lines);
    Settings.PrintWidth = 0.5f;
    auto blackDots = [](const pcl::Page& page) {
        int count = 0;
        for (const auto& row : page.rows)
            for (uint8_t byte : row[0]) count += __builtin_popcount(byte);
        return count;
    };
    struct Case {
        int rotation, foreground;
        bool printsLines;
    };
    const Case cases[] = {{0, 0, true}, {0, 2, false}, {180, 0, true}, {90, 0, true}, {270, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rotation << " foreground " << c.foreground);
        Settings.Rotation = static_cast<int16_t>(c.rotation);
        Settings.BwForeground = static_cast<int16_t>(c.foreground);
        const pcl::Page page = Print();
        ASSERT_FALSE(page.rows.empty());
        if (c.printsLines) {
            // Both lines: a whole printed row of black, and a black dot in every row.
            int fullRows = 0, rowsWithDot = 0;
            for (const auto& row : page.rows) {
                int dots = 0;
                for (uint8_t byte : row[0]) dots += __builtin_popcount(byte);
                fullRows += dots == static_cast<int>(8 * row[0].size());
                rowsWithDot += dots > 0;
            }
            EXPECT_GE(fullRows, 1);
            EXPECT_EQ(rowsWithDot, static_cast<int>(page.rows.size()));
        } else {
            EXPECT_EQ(blackDots(page), 0);
        }
    }
}

TEST_F(TwoColourPrintTest, WhiteForegroundKeepsThinWhiteLines)
{
    auto inverse = [](int x, int y) { return !(x == 21 || y == 21); };
    ShowMonoPicture(kW, kH, inverse);
    Settings.PrintWidth = 0.5f;
    Settings.BwForeground = 1;
    const pcl::Page page = Print();
    int rowsWithWhite = 0;
    for (const auto& row : page.rows) {
        bool white = false;
        for (int d = 0; d < static_cast<int>(8 * row[0].size()); ++d) white |= !pcl::Dot(row[0], d);
        rowsWithWhite += white;
    }
    EXPECT_EQ(rowsWithWhite, static_cast<int>(page.rows.size()));
}

TEST_F(TwoColourPrintTest, CompressedRowsDecodeToTheSameDots)
{
    ShowMonoPicture(kW, kH, BlackAt);
    const pcl::Page plain = Print();
    Settings.PrintCompression = 1;
    Settings.PrinterModel = 1;
    const pcl::Page packed = Print();
    ASSERT_EQ(plain.rows.size(), packed.rows.size());
    for (size_t r = 0; r < plain.rows.size(); ++r) EXPECT_EQ(plain.rows[r], packed.rows[r]) << r;
}

TEST_F(TwoColourPrintTest, PrintImageChoosesThisJobAndTooLargeIsRefused)
{
    ShowMonoPicture(kW, kH, BlackAt);
    EXPECT_EQ(ChoosePrintJob(), PrintJobKind::kTwoColour);
    EXPECT_EQ(PrintImage(Source()), 0);
    EXPECT_FALSE(pcl::Decode(PrintedFile()).rows.empty());
    std::filesystem::remove(std::filesystem::path(Folder()) / "PICTURE.klp");
    Settings.PrintWidth = 20.0f;
    EXPECT_EQ(TwoColourPrint(Source()), 0);
    EXPECT_TRUE(pcl::Decode(PrintedFile()).rows.empty());
}

}  // namespace
