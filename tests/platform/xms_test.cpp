/*
 * These tests drive the XMS functions through allocation, moves, queries, frees and resets,
 * checking both the returned AX-style value and the error code. The driver is state shared by the
 * whole process, and XmsReset sets its size in kilobytes and drops the blocks it held. The fixture
 * tests begin with a 1024 KB driver and pass their data through Put, Get and Move, while the limit
 * tests call XmsReset themselves with the size they need. Handle 0 in a move means conventional
 * memory, addressed by the pointer instead of the offset.
 */
#include "platform/xms.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

namespace {

class XmsTest : public ::testing::Test {
protected:
    // Resetting here discards blocks left by an earlier test, so the tests need not free what they
    // allocate.
    void SetUp() override { XmsReset(1024); }
    void TearDown() override { XmsReset(65535); }

    // The checks are EXPECTs because a function returning a value cannot use ASSERT. After a
    // failed allocation the test therefore carries on with whatever handle came back.
    uint16_t Allocate(uint16_t kilobytes)
    {
        uint16_t handle = 0;
        // Starts nonzero so that a successful call has to write 0 itself to pass.
        uint8_t error = 0xFF;
        EXPECT_EQ(XmsAllocate(kilobytes, &handle, &error), 1) << "error " << int(error);
        EXPECT_EQ(error, 0);
        EXPECT_NE(handle, 0);
        return handle;
    }

    // Moves and returns 0 on success or the driver's error code.
    static uint8_t Move(uint32_t length, uint16_t sourceHandle, uint32_t sourceOffset,
                        const void* sourcePointer, uint16_t destinationHandle,
                        uint32_t destinationOffset, void* destinationPointer)
    {
        XmsMoveBlock block{length, sourceHandle, sourceOffset, sourcePointer,
                           destinationHandle, destinationOffset, destinationPointer};
        uint8_t error = 0xFF;
        uint16_t ax = XmsMove(block, &error);
        // The two results must tell the same story: AX 1 goes with error 0, and AX 0 with a
        // nonzero code.
        EXPECT_EQ(ax == 1, error == 0) << "AX and the error code disagree";
        return ax == 1 ? 0 : error;
    }

    // Copies from conventional memory into a block, returning Move's code. The byte count has to
    // be even, or the driver answers 0xA7.
    static uint8_t Put(uint16_t handle, uint32_t offset, const std::vector<uint8_t>& bytes)
    {
        return Move(static_cast<uint32_t>(bytes.size()), 0, 0, bytes.data(), handle, offset,
                    nullptr);
    }

    static std::vector<uint8_t> Get(uint16_t handle, uint32_t offset, uint32_t length)
    {
        // The 0xEE filler keeps bytes that were never copied from passing for a block's zeros.
        std::vector<uint8_t> bytes(length, 0xEE);
        EXPECT_EQ(Move(length, handle, offset, nullptr, 0, 0, bytes.data()), 0);
        return bytes;
    }
};

TEST_F(XmsTest, DriverAnswersVersion300)
{
    EXPECT_TRUE(XmsDriverPresent());
    EXPECT_EQ(XmsVersion(), 0x0300);
}

TEST_F(XmsTest, NewBlockIsZeroedAndRoundTripsThroughConventionalMemory)
{
    uint16_t handle = Allocate(2);
    EXPECT_EQ(Get(handle, 0, 2048), std::vector<uint8_t>(2048, 0));

    std::vector<uint8_t> row(640);
    // The values wrap at 256, so row[255] is 255 and row[256] is 0 again.
    std::iota(row.begin(), row.end(), 0);
    ASSERT_EQ(Put(handle, 1000, row), 0);
    EXPECT_EQ(Get(handle, 1000, 640), row);
    // Neighbours stay untouched.
    EXPECT_EQ(Get(handle, 998, 2), std::vector<uint8_t>(2, 0));
    // The row covers offsets 1000 to 1639, so 1640 is the first byte after it.
    EXPECT_EQ(Get(handle, 1640, 2), std::vector<uint8_t>(2, 0));
}

TEST_F(XmsTest, MovesBetweenTwoBlocks)
{
    uint16_t a = Allocate(1), b = Allocate(1);
    ASSERT_EQ(Put(a, 10, {1, 2, 3, 4}), 0);
    // The destination ends exactly at the block's end: 1020 + 4 = 1024.
    ASSERT_EQ(Move(4, a, 10, nullptr, b, 1020, nullptr), 0);
    EXPECT_EQ(Get(b, 1020, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST_F(XmsTest, OddLengthIsRefusedAndNothingMoves)
{
    uint16_t handle = Allocate(1);
    std::vector<uint8_t> bytes{9, 9, 9};
    EXPECT_EQ(Put(handle, 0, bytes), 0xA7);
    EXPECT_EQ(Get(handle, 0, 4), std::vector<uint8_t>(4, 0));

    std::vector<uint8_t> target(4, 0x55);
    // The same refusal in the other direction, with the length being the only thing wrong.
    EXPECT_EQ(Move(1, handle, 0, nullptr, 0, 0, target.data()), 0xA7);
    EXPECT_EQ(target, std::vector<uint8_t>(4, 0x55));
}

TEST_F(XmsTest, ZeroLengthMoveSucceeds)
{
    uint16_t handle = Allocate(1);
    // Offset 1024 is one past the last byte, yet it is accepted because nothing is read there.
    EXPECT_EQ(Move(0, handle, 1024, nullptr, handle, 0, nullptr), 0);
}

TEST_F(XmsTest, OutOfRangeMovesAreRefusedWithTheSidesCode)
{
    uint16_t a = Allocate(1);   // 1024 bytes
    uint16_t b = Allocate(2);   // 2048 bytes
    // Each area gets its own fill value, so a refused move that still wrote something shows up in
    // the final comparisons.
    ASSERT_EQ(Put(a, 0, std::vector<uint8_t>(1024, 0x11)), 0);
    ASSERT_EQ(Put(b, 0, std::vector<uint8_t>(2048, 0x22)), 0);
    std::vector<uint8_t> host(4096, 0x33);

    // The host flags choose between the host buffer and a null pointer. With handle 0 and the flag
    // false, the row tests a null conventional address.
    struct Case {
        const char* what;
        uint32_t length;
        uint16_t sourceHandle;
        uint32_t sourceOffset;
        bool sourceHost;
        uint16_t destinationHandle;
        uint32_t destinationOffset;
        bool destinationHost;
        uint8_t expected;
    };
    // An offset beyond the block gives 0xA4 for the source and 0xA6 for the destination, while a
    // valid offset with too long a run gives 0xA7. In the 1024-byte block, offset 1026 is 0xA4,
    // but 1022 + 4 = 1026 is 0xA7. The huge values catch 32-bit sums that wrap: 2 + 0xFFFFFFFE
    // would come out as 0 and look in range.
    const Case cases[] = {
        {"source offset past end", 2, a, 1026, false, b, 0, false, 0xA4},
        {"source offset far past end", 2, a, 0xFFFFFFFE, false, b, 0, false, 0xA4},
        {"destination offset past end", 2, a, 0, false, b, 2050, false, 0xA6},
        {"destination offset wraps 32 bits", 4, a, 0, false, b, 0xFFFFFFFE, false, 0xA6},
        {"source runs past end", 4, a, 1022, false, b, 0, false, 0xA7},
        {"destination runs past end", 4, a, 0, false, b, 2046, false, 0xA7},
        {"length larger than any block", 4096, 0, 0, true, b, 0, false, 0xA7},
        {"length near 4 GB", 0xFFFFFFFE, a, 2, false, b, 2, false, 0xA7},
        {"bad source handle", 2, 99, 0, false, b, 0, false, 0xA3},
        {"unallocated source handle", 2, 50, 0, false, b, 0, false, 0xA3},
        {"bad destination handle", 2, a, 0, false, 99, 0, false, 0xA5},
        {"null source pointer", 2, 0, 0, false, b, 0, false, 0xA4},
        {"null destination pointer", 2, a, 0, false, 0, 0, false, 0xA6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Move(c.length, c.sourceHandle, c.sourceOffset,
                       c.sourceHost ? host.data() : nullptr, c.destinationHandle,
                       c.destinationOffset, c.destinationHost ? host.data() : nullptr),
                  c.expected);
    }
    EXPECT_EQ(Get(a, 0, 1024), std::vector<uint8_t>(1024, 0x11));
    EXPECT_EQ(Get(b, 0, 2048), std::vector<uint8_t>(2048, 0x22));
    EXPECT_EQ(host, std::vector<uint8_t>(4096, 0x33));
}

TEST_F(XmsTest, MoveEndingExactlyAtTheBlockEndIsAllowed)
{
    uint16_t handle = Allocate(1);
    EXPECT_EQ(Put(handle, 1022, {7, 8}), 0);
    EXPECT_EQ(Get(handle, 1022, 2), (std::vector<uint8_t>{7, 8}));
    EXPECT_EQ(Move(0, handle, 1024, nullptr, handle, 1024, nullptr), 0);
}

TEST_F(XmsTest, OverlappingMovesInOneBlockActAsMemmove)
{
    uint16_t handle = Allocate(1);
    ASSERT_EQ(Put(handle, 0, {1, 2, 3, 4, 5, 6, 7, 8}), 0);
    // Bytes 0 to 5 move up by two. A plain ascending byte copy would reread what it had just
    // written and leave 1, 2 repeated four times.
    ASSERT_EQ(Move(6, handle, 0, nullptr, handle, 2, nullptr), 0);
    EXPECT_EQ(Get(handle, 0, 8), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4, 5, 6}));
    // The downward move catches the opposite mistake: a descending byte copy would leave 5, 6
    // repeated.
    ASSERT_EQ(Move(6, handle, 2, nullptr, handle, 0, nullptr), 0);
    EXPECT_EQ(Get(handle, 0, 8), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 5, 6}));
}

TEST_F(XmsTest, ConventionalToConventionalMove)
{
    uint8_t bytes[6] = {1, 2, 3, 4, 5, 6};
    // Both handles are 0, and the ranges overlap by two bytes, so the memmove rule is checked here
    // too.
    EXPECT_EQ(Move(4, 0, 0, bytes, 0, 0, bytes + 2), 0);
    EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{1, 2, 1, 2, 3, 4}));
}

TEST(XmsLimits, ThreeAllocationsExhaustAHundredKilobyteDriver)
{
    XmsReset(100);
    uint16_t largest = 0;
    uint8_t error = 0xFF;
    EXPECT_EQ(XmsQueryFree(&largest, &error), 100);
    EXPECT_EQ(largest, 100);
    EXPECT_EQ(error, 0);

    // Requests sized the way the program rounds: bytes / 1024 + 1.
    uint16_t first = 0, second = 0, third = 0;
    ASSERT_EQ(XmsAllocate(40, &first, &error), 1);
    ASSERT_EQ(XmsAllocate(40, &second, &error), 1);
    EXPECT_EQ(XmsQueryFree(&largest, &error), 20);
    uint16_t handle = 0;
    // One kilobyte more than the 20 left, which must fail without touching the handle.
    EXPECT_EQ(XmsAllocate(21, &handle, &error), 0);
    EXPECT_EQ(error, 0xA0);
    EXPECT_EQ(handle, 0);
    ASSERT_EQ(XmsAllocate(20, &third, &error), 1);

    // With nothing free, the query itself reports 0xA0 instead of succeeding with 0.
    EXPECT_EQ(XmsQueryFree(&largest, &error), 0);
    EXPECT_EQ(error, 0xA0);
    EXPECT_EQ(XmsAllocate(1, &handle, &error), 0);
    EXPECT_EQ(error, 0xA0);
    // A block of no size needs no memory, only a handle.
    EXPECT_EQ(XmsAllocate(0, &handle, &error), 1);

    // The zero-size block is still held here, and the count returning to 20 shows that it takes no
    // memory.
    ASSERT_EQ(XmsFree(third, &error), 1);
    EXPECT_EQ(XmsQueryFree(&largest, &error), 20);
    EXPECT_EQ(XmsAllocate(20, &handle, &error), 1);
    XmsReset(65535);
}

TEST(XmsLimits, LargeDriverReportsAtMost65535Kilobytes)
{
    XmsReset(200000);
    uint16_t largest = 0;
    uint8_t error = 0xFF;
    EXPECT_EQ(XmsQueryFree(&largest, &error), 65535);
    EXPECT_EQ(largest, 65535);
    uint16_t handle;
    ASSERT_EQ(XmsAllocate(65535, &handle, &error), 1);
    EXPECT_EQ(XmsQueryFree(&largest, &error), 65535);   // 200000 - 65535 still exceeds 16 bits
    XmsReset(65535);
}

TEST(XmsLimits, HandlesRunOutAtSixtyFourAndFreedOnesAreReused)
{
    XmsReset(1000);
    std::vector<uint16_t> handles;
    uint8_t error = 0;
    // 64 blocks of 1 KB leave 936 KB free, so the next refusal comes from the handles and not from
    // the memory.
    for (int i = 0; i < 64; ++i) {
        uint16_t handle = 0;
        ASSERT_EQ(XmsAllocate(1, &handle, &error), 1) << "allocation " << i;
        handles.push_back(handle);
    }
    // std::unique only finds adjacent duplicates, hence the sort. It works on a copy so that
    // handles keeps its allocation order.
    std::vector<uint16_t> sorted = handles;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end()) << "handles repeat";

    uint16_t handle = 0;
    EXPECT_EQ(XmsAllocate(1, &handle, &error), 0);
    EXPECT_EQ(error, 0xA1);

    ASSERT_EQ(XmsFree(handles[10], &error), 1);
    EXPECT_EQ(XmsFree(handles[10], &error), 0) << "freed twice";
    EXPECT_EQ(error, 0xA2);
    ASSERT_EQ(XmsAllocate(3, &handle, &error), 1);
    // 63 of the 1 KB blocks remain beside the new 3 KB one, leaving 934. The query also accepts a
    // null pointer for the largest block.
    EXPECT_EQ(XmsQueryFree(nullptr, &error), 1000 - 63 - 3);

    // The reused handle is a fresh, zeroed block of the new size.
    std::vector<uint8_t> bytes(3072, 0xEE);
    XmsMoveBlock get{3072, handle, 0, nullptr, 0, 0, bytes.data()};
    EXPECT_EQ(XmsMove(get, &error), 1);
    EXPECT_EQ(bytes, std::vector<uint8_t>(3072, 0));
    XmsReset(65535);
}

TEST(XmsLimits, FreeRefusesUnknownHandles)
{
    XmsReset(64);
    uint8_t error = 0;
    // No block is allocated, so even low numbers are unknown. Handle 0, valid in a move, cannot be
    // freed.
    for (uint16_t handle : {0, 1, 64, 65, 0xFFFF}) {
        EXPECT_EQ(XmsFree(handle, &error), 0) << handle;
        EXPECT_EQ(error, 0xA2) << handle;
    }
    XmsReset(65535);
}

TEST(XmsLimits, ResetReleasesEverything)
{
    XmsReset(10);
    uint16_t handle;
    uint8_t error;
    ASSERT_EQ(XmsAllocate(10, &handle, &error), 1);
    // The size stays the same, so the full 10 KB and the dead handle can only come from the reset.
    XmsReset(10);
    EXPECT_EQ(XmsQueryFree(nullptr, &error), 10);
    EXPECT_EQ(XmsFree(handle, &error), 0);
    XmsReset(65535);
}

TEST(XmsLimits, NoDriverAnswersNotImplementedEverywhere)
{
    // A size of 0 makes the driver absent.
    XmsReset(0);
    EXPECT_FALSE(XmsDriverPresent());
    uint8_t error = 0;
    // The 7 makes it visible that the failing query writes 0 to largest.
    uint16_t handle = 7, largest = 7;
    EXPECT_EQ(XmsQueryFree(&largest, &error), 0);
    EXPECT_EQ(error, 0x80);
    EXPECT_EQ(largest, 0);
    // Cleared before each call, so that 0x80 cannot be left over from the one before.
    error = 0;
    EXPECT_EQ(XmsAllocate(1, &handle, &error), 0);
    EXPECT_EQ(error, 0x80);
    error = 0;
    EXPECT_EQ(XmsFree(1, &error), 0);
    EXPECT_EQ(error, 0x80);
    uint8_t a[2] = {1, 2}, b[2] = {0, 0};
    // An even length between two valid pointers, so only the absent driver can cause the refusal.
    XmsMoveBlock move{2, 0, 0, a, 0, 0, b};
    error = 0;
    EXPECT_EQ(XmsMove(move, &error), 0);
    EXPECT_EQ(error, 0x80);
    EXPECT_EQ(b[1], 0);
    // A nonzero size brings the driver back, as the last check confirms.
    XmsReset(65535);
    EXPECT_TRUE(XmsDriverPresent());
}

}  // namespace
