// The extended-memory line store: row addressing with even rounding, the size rule of
// XmemOpen, the probe's figures, rectangles between stores and the failure reports.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <numeric>
#include <vector>

#include "display/display_fixture.h"
#include "platform/console.h"

namespace {

class XmemStoreTest : public DisplayTest {
protected:
    // Free kilobytes the driver has left.
    static uint16_t FreeKb()
    {
        uint16_t largest = 0;
        XmsQueryFree(&largest, nullptr);
        return largest;
    }
    // A row whose bytes are base, base + 1, ...
    static std::vector<uint8_t> Counting(size_t length, uint8_t base)
    {
        std::vector<uint8_t> row(length);
        std::iota(row.begin(), row.end(), base);
        return row;
    }
    // Raw bytes of a store, through a read that is not limited to a row.
    static std::vector<uint8_t> Raw(int16_t& handle, int32_t offset, int count)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(XmemEven(count)));
        XmemGetLineAt(bytes.data(), 0, 2, count, offset, 0, handle);
        bytes.resize(static_cast<size_t>(count));
        return bytes;
    }
};

TEST_F(XmemStoreTest, OddRowsTakeAnEvenNumberOfBytes)
{
    // A row of 641 bytes takes 642: row 3 starts at byte 1926.
    ASSERT_EQ(XmemOpen(5 * 642, &ImageHandle), 1);
    for (int row = 0; row < 5; ++row) {
        std::vector<uint8_t> bytes = Counting(642, static_cast<uint8_t>(row * 40));
        XmemPutLine(bytes.data(), row, 641, ImageHandle);
    }
    EXPECT_EQ(Raw(ImageHandle, 1926, 4), (std::vector<uint8_t>{120, 121, 122, 123}));
    // The put of an odd row writes the byte after it from the buffer too.
    EXPECT_EQ(Raw(ImageHandle, 1926 - 1, 1), (std::vector<uint8_t>{static_cast<uint8_t>(80 + 641)}));

    std::vector<uint8_t> back(700, 0xEE);
    XmemGetLine(back.data(), 3, 641, 641, 0, ImageHandle);
    EXPECT_EQ(std::vector<uint8_t>(back.begin(), back.begin() + 642), Counting(642, 120));
    EXPECT_EQ(back[642], 0xEE);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);
}

TEST_F(XmemStoreTest, GetLineStopsAtTheRowAndGetLineAtDoesNot)
{
    ASSERT_EQ(XmemOpen(4 * 10, &ImageHandle), 1);
    for (int row = 0; row < 4; ++row) {
        std::vector<uint8_t> bytes = Counting(10, static_cast<uint8_t>(row * 16));
        XmemPutLine(bytes.data(), row, 9, ImageHandle);
    }
    std::vector<uint8_t> line(32, 0xEE);
    // A count beyond the row reads one even row's worth, from the byte offset on: here the
    // last two bytes are the start of the next row.
    XmemGetLine(line.data(), 1, 9, 25, 2, ImageHandle);
    EXPECT_EQ((std::vector<uint8_t>(line.begin(), line.begin() + 10)),
              (std::vector<uint8_t>{18, 19, 20, 21, 22, 23, 24, 25, 32, 33}));
    EXPECT_EQ(line[10], 0xEE);

    std::vector<uint8_t> across(32, 0xEE);
    XmemGetLineAt(across.data(), 1, 9, 13, 4, 1, ImageHandle);   // row 2, byte 4, 14 bytes on
    EXPECT_EQ((std::vector<uint8_t>(across.begin(), across.begin() + 14)),
              (std::vector<uint8_t>{36, 37, 38, 39, 40, 41, 48, 49, 50, 51, 52, 53, 54, 55}));
    EXPECT_EQ(across[14], 0xEE);
}

TEST_F(XmemStoreTest, PutLineAtPlacesANarrowPictureInAWiderStore)
{
    ASSERT_EQ(XmemOpen(3 * 20, &ImageHandle), 1);
    BackgroundIndex = 7;
    XmemClear(20, 3, ImageHandle);
    std::vector<uint8_t> part = Counting(6, 100);
    XmemPutLineAt(part.data(), 0, 20, 5, 3, 1, ImageHandle);   // row 1, byte 3, 6 bytes
    std::vector<uint8_t> row(20);
    XmemGetLine(row.data(), 1, 20, 20, 0, ImageHandle);
    EXPECT_EQ(row, (std::vector<uint8_t>{7, 7, 7, 100, 101, 102, 103, 104, 105, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    XmemGetLine(row.data(), 2, 20, 20, 0, ImageHandle);
    EXPECT_EQ(row, std::vector<uint8_t>(20, 7));
}

TEST_F(XmemStoreTest, OpenAllocatesOneKilobyteMoreThanTheSizeNeeds)
{
    struct Case {
        int32_t bytes;
        uint16_t kilobytes;
    };
    for (Case c : {Case{0, 1}, Case{1, 1}, Case{1023, 1}, Case{1024, 2}, Case{5000, 5}, Case{10240, 11}}) {
        uint16_t before = FreeKb();
        int16_t handle = kNoBlock;
        ASSERT_EQ(XmemOpen(c.bytes, &handle), 1) << c.bytes;
        EXPECT_GT(handle, 0);
        EXPECT_EQ(before - FreeKb(), c.kilobytes) << c.bytes;
        XmemFree(handle);
        EXPECT_EQ(handle, kNoBlock);
        EXPECT_EQ(FreeKb(), before);
    }
    // One kilobyte of extended memory holds a block of 0 bytes but not one of 1024.
    XmsReset(1);
    int16_t handle = 5;
    EXPECT_EQ(XmemOpen(1024, &handle), -1);
    EXPECT_EQ(handle, kNoBlock);
    EXPECT_EQ(XmemOpen(0, &handle), 1);
    XmemFree(handle);
}

TEST_F(XmemStoreTest, OpenRefusesWithoutDriverAndBeyondSixtyFourMegabytes)
{
    int16_t handle = 3;
    EXPECT_EQ(XmemOpen(65534 * 1024 + 1023, &handle), 1);   // 65535 KB: the largest count
    XmemFree(handle);
    handle = 3;
    // 65536 KB does not fit the driver's 16-bit count: it must not wrap round to 0 KB.
    EXPECT_EQ(XmemOpen(65535 * 1024, &handle), -1);
    EXPECT_EQ(handle, kNoBlock);
    EXPECT_EQ(XmemOpen(-2, &handle), -1);

    XmsReset(0);
    handle = 3;
    EXPECT_EQ(XmemOpen(100, &handle), -1);
    EXPECT_EQ(handle, kNoBlock);
    EXPECT_FALSE(XmemStore.driverUsable);
}

TEST_F(XmemStoreTest, FreeingTwiceCannotReleaseAnotherBlock)
{
    int16_t first = kNoBlock, second = kNoBlock;
    XmemFree(first);   // -1: nothing
    ASSERT_EQ(XmemOpen(100, &first), 1);
    int16_t copy = first;
    XmemFree(first);
    XmemFree(first);
    EXPECT_EQ(first, kNoBlock);
    // The driver hands the freed handle out again; the old variable no longer names it.
    ASSERT_EQ(XmemOpen(100, &second), 1);
    EXPECT_EQ(second, copy);
    XmemFree(first);
    std::vector<uint8_t> row = Counting(10, 1);
    XmemPutLine(row.data(), 0, 10, second);
    EXPECT_EQ(second, copy);
    EXPECT_EQ(ImageStatus, kStatusGoingOn);
    XmemFree(second);
}

TEST_F(XmemStoreTest, ExtractAndInsertRoundTripARectangle)
{
    constexpr int kWidth = 33, kHeight = 12;
    ASSERT_EQ(XmemOpen(kHeight * XmemEven(kWidth), &ImageHandle), 1);
    for (int y = 0; y < kHeight; ++y) {
        std::vector<uint8_t> row(XmemEven(kWidth));
        for (int x = 0; x < kWidth; ++x) row[static_cast<size_t>(x)] = Pattern(x, y);
        XmemPutLine(row.data(), y, kWidth, ImageHandle);
    }
    // A 9 x 5 rectangle at (6, 4).
    ASSERT_EQ(XmemOpen(5 * XmemEven(9), &ScratchHandle), 1);
    XmemExtract(kWidth, 9, 6, 4, 5, ImageHandle, ScratchHandle);
    for (int k = 0; k < 5; ++k) {
        std::vector<uint8_t> part(10);
        XmemGetLine(part.data(), k, 9, 9, 0, ScratchHandle);
        for (int x = 0; x < 9; ++x) EXPECT_EQ(part[static_cast<size_t>(x)], Pattern(6 + x, 4 + k));
    }
    // Spoil the image there, then put the rectangle back.
    BackgroundIndex = 0;
    int16_t blank = kNoBlock;
    ASSERT_EQ(XmemOpen(5 * XmemEven(9), &blank), 1);
    XmemClear(9, 5, blank);
    XmemInsert(kWidth, 9, 6, 4, 5, blank, ImageHandle);
    std::vector<uint8_t> row(XmemEven(kWidth));
    XmemGetLine(row.data(), 5, kWidth, kWidth, 0, ImageHandle);
    EXPECT_EQ(row[6], 0);
    XmemInsert(kWidth, 9, 6, 4, 5, ScratchHandle, ImageHandle);
    for (int y = 0; y < kHeight; ++y) {
        XmemGetLine(row.data(), y, kWidth, kWidth, 0, ImageHandle);
        // Odd widths move one byte more, in both directions: column 15 goes out and comes
        // back with the rest, so the image is whole again.
        for (int x = 0; x < kWidth; ++x) EXPECT_EQ(row[static_cast<size_t>(x)], Pattern(x, y)) << x << "," << y;
    }
    XmemFree(blank);
}

TEST_F(XmemStoreTest, GetLinesFillsTheRowAddresses)
{
    ASSERT_EQ(XmemOpen(6 * 8, &ImageHandle), 1);
    for (int row = 0; row < 6; ++row) {
        std::vector<uint8_t> bytes = Counting(8, static_cast<uint8_t>(row * 10));
        XmemPutLine(bytes.data(), row, 8, ImageHandle);
    }
    std::array<std::array<uint8_t, 8>, 3> targets{};
    for (auto& t : targets) t.fill(0xEE);
    for (int k = 0; k < 3; ++k) RowAddressTable[k] = targets[static_cast<size_t>(k)].data();
    uint32_t before = XmemStore.operations;
    XmemGetLines(2, 8, 3, 4, 3, ImageHandle);   // rows 2..4, bytes 4.. 7 (3 rounded to 4)
    EXPECT_EQ(XmemStore.operations - before, 1u);
    for (int k = 0; k < 3; ++k) {
        uint8_t base = static_cast<uint8_t>((2 + k) * 10 + 4);
        EXPECT_EQ(targets[static_cast<size_t>(k)],
                  (std::array<uint8_t, 8>{base, static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2),
                                          static_cast<uint8_t>(base + 3), 0xEE, 0xEE, 0xEE, 0xEE}));
    }
}

TEST_F(XmemStoreTest, ProbeFindsTheLargestBlock)
{
    for (uint32_t kb : {1u, 3u, 64u, 1000u, 4097u, 20000u, 65535u}) {
        XmsReset(kb);
        XmemProbe(2, 1, 1);
        EXPECT_EQ(XmemAvailable, kb * 1024u) << kb;
        EXPECT_EQ(FreeKb(), kb) << "the trial blocks are all freed";
    }
    XmsReset(0);
    XmemProbe(2, 1, 1);
    EXPECT_EQ(XmemAvailable, 0u);
    EXPECT_EQ(ProbeHandle, kNoBlock);
}

TEST_F(XmemStoreTest, ProbeOnTheInformationScreenShowsTheLastSizeThatWorked)
{
    XmsReset(300);
    ConsoleGotoXY(5, 7);
    XmemProbe(1, 20, 4);
    EXPECT_EQ(XmemAvailable, 300u * 1024u);
    EXPECT_EQ(Trimmed(ScreenText(4, 20, 40)), std::to_string(300 * 1024 - 1024));
    EXPECT_EQ(Trimmed(ScreenText(1, 1, 80)), "") << "style 1 writes nothing else";
}

TEST_F(XmemStoreTest, ProbeAtStartUpWarnsWhenMemoryIsShort)
{
    // 63 KB: less than 65535 bytes.
    XmsReset(63);
    User().Key(Key::Enter);
    XmemProbe(0, 38, 1);
    // The figures start at column 38, on the title's last blank.
    EXPECT_EQ(ScreenText(1, 8, 37), " Checking Extended Memory...  ");
    EXPECT_EQ(ScreenAttr(8, 1), 0x47);
    EXPECT_EQ(Trimmed(ScreenText(1, 38, 50)), std::to_string(62 * 1024));
    EXPECT_EQ(ErrorMessage(), "Probably NOT enough Extended Memory");
    EXPECT_TRUE(User().Finished());

    // No driver at all: the figure stays 0 and the warning comes.
    XmsReset(0);
    ConsoleClearScreen();
    User().Key(Key::Enter);
    XmemProbe(0, 38, 1);
    EXPECT_EQ(XmemAvailable, 0u);
    EXPECT_EQ(Trimmed(ScreenText(1, 38, 50)), "0");
    EXPECT_EQ(ErrorMessage(), "Probably NOT enough Extended Memory");

    // 64 KB is enough: no window, no key asked for.
    XmsReset(64);
    ConsoleClearScreen();
    XmemProbe(0, 38, 1);
    EXPECT_EQ(XmemAvailable, 65536u);
    EXPECT_EQ(ErrorMessage(), "");
}

TEST_F(XmemStoreTest, FailedPutReportsFreesTheStoreAndFailsTheRead)
{
    struct Case {
        bool at;
        const char* message;
    };
    for (Case c : {Case{false, "ERROR putting line into buffer"}, Case{true, "ERROR putting lineo into buffer"}}) {
        ConsoleClearScreen();
        ImageStatus = kStatusGoingOn;
        ASSERT_EQ(XmemOpen(4 * 100, &ImageHandle), 1);
        std::vector<uint8_t> row(100, 1);
        User().Key(Key::Enter);
        // Row 20 lies beyond the block (4 rows and the spare kilobyte).
        if (c.at) XmemPutLineAt(row.data(), 10, 100, 100, 0, 10, ImageHandle);
        else XmemPutLine(row.data(), 20, 100, ImageHandle);
        EXPECT_EQ(ErrorMessage(), c.message);
        EXPECT_EQ(ImageHandle, kNoBlock);
        EXPECT_EQ(ImageStatus, kStatusFailed);
        EXPECT_EQ(FreeKb(), 65535u) << "the block is released";
    }
}

// A failed read ends the program through its closing screen with status 0; the child
// process says on the error output what the error window showed.
class XmemFatalTest : public XmemStoreTest {
protected:
    void ExpectFatal(const std::function<void()>& failingRead, const char* message)
    {
        User().Key(Key::Enter);
        User().observer = [] {
            std::fprintf(stderr, "[%s]\n", Trimmed(ScreenText(12, 26, 62)).c_str());
        };
        EXPECT_EXIT(failingRead(), ::testing::ExitedWithCode(0), std::string("\\[") + message + "\\]");
    }
};

TEST_F(XmemFatalTest, FailedReadsEndTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ASSERT_EQ(XmemOpen(2 * 10, &ImageHandle), 1);
    std::vector<uint8_t> buffer(64);
    ExpectFatal([&] { XmemGetLine(buffer.data(), 2000, 10, 10, 0, ImageHandle); }, "ERROR getting line from buffer");
    ExpectFatal([&] { XmemGetLineAt(buffer.data(), 0, 10, 10, 0, 5000, ImageHandle); },
                "ERROR getting lineo from buffer");
    RowAddressTable[0] = buffer.data();
    ExpectFatal([&] { XmemGetLines(3000, 10, 10, 0, 1, ImageHandle); }, "ERROR getting lines from buffer");
    ExpectFatal([&] { XmemClear(10, 5000, ImageHandle); }, "ERROR clearing XMEM buffer");
    int16_t none = kNoBlock;
    ExpectFatal([&] { XmemExtract(10, 4, 0, 0, 1, ImageHandle, none); }, "ERROR getting line from buffer");
    // The parent still holds its block: the child's freeing did not touch it.
    EXPECT_NE(ImageHandle, kNoBlock);
}

}  // namespace
