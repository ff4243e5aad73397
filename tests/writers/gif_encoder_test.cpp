// The GIF image-data encoder: the hand-made code streams, the code size checks, the clear
// code once the table is full, the block layout, and a write that fails part-way.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "writers/gif_encoder.h"

namespace {

// Pixels from a vector; the feed's error after `failAfter` pixels when that is set.
struct VectorFeed {
    const std::vector<int>* pixels = nullptr;
    size_t next = 0;
    size_t reads = 0;
    size_t failAfter = SIZE_MAX;
    int error = -7;
};
int NextOf(void* context)
{
    VectorFeed& feed = *static_cast<VectorFeed*>(context);
    ++feed.reads;
    if (feed.next >= feed.failAfter) return feed.error;
    if (feed.next >= feed.pixels->size()) return -1;
    return (*feed.pixels)[feed.next++];
}

struct Encoded {
    int result = 0;
    std::vector<uint8_t> bytes;
    size_t reads = 0;
};
Encoded Encode(const std::vector<int>& pixels, int codeSize = 8, size_t limit = SIZE_MAX, size_t failAfter = SIZE_MAX)
{
    VectorFeed feed;
    feed.pixels = &pixels;
    feed.failAfter = failAfter;
    ByteSink sink = MemorySink(limit);
    Encoded out;
    out.result = GifLzwEncode(codeSize, PixelFeed{NextOf, &feed}, sink);
    out.bytes = sink.memory;
    out.reads = feed.reads;
    return out;
}

std::vector<int> RandomPixels(size_t count, int values, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<int> pixels(count);
    for (int& p : pixels) p = static_cast<int>(random() % static_cast<unsigned>(values));
    return pixels;
}

// A GIF decoder written for the test, that also watches the code stream: the sizes of the
// sub-blocks, and what comes after the code that fills the table.
struct Decoded {
    bool ok = false;
    std::string fault;
    std::vector<int> pixels;
    std::vector<int> blockSizes;
    int clearsAfterFullTable = 0;   // the table filled and the next code was the clear code
    int otherCodesAfterFullTable = 0;
};

Decoded Decode(const std::vector<uint8_t>& data)
{
    Decoded out;
    if (data.empty()) {
        out.fault = "empty";
        return out;
    }
    const int m = data[0];
    std::vector<uint8_t> bytes;
    size_t at = 1;
    for (;;) {
        if (at >= data.size()) {
            out.fault = "no terminating block";
            return out;
        }
        int count = data[at++];
        if (count == 0) break;
        if (at + static_cast<size_t>(count) > data.size()) {
            out.fault = "block runs past the end";
            return out;
        }
        out.blockSizes.push_back(count);
        bytes.insert(bytes.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + count);
        at += static_cast<size_t>(count);
    }
    if (at != data.size()) {
        out.fault = "bytes after the terminating block";
        return out;
    }

    const int clear = 1 << m, end = clear + 1;
    std::vector<std::vector<int>> table;
    int width = m + 1, next = clear + 2, previous = -1;
    bool full = false;
    auto reset = [&] {
        table.assign(4096, {});
        for (int i = 0; i < clear; ++i) table[static_cast<size_t>(i)] = {i};
        width = m + 1;
        next = clear + 2;
        previous = -1;
    };
    reset();
    size_t bit = 0;
    for (;;) {
        if (bit + static_cast<size_t>(width) > bytes.size() * 8) {
            out.fault = "codes end without the end code";
            return out;
        }
        int code = 0;
        for (int i = 0; i < width; ++i, ++bit)
            if (bytes[bit / 8] >> (bit % 8) & 1) code |= 1 << i;
        if (full) {
            if (code == clear) ++out.clearsAfterFullTable;
            else ++out.otherCodesAfterFullTable;
            full = false;
        }
        if (code == clear) {
            reset();
            continue;
        }
        if (code == end) break;
        std::vector<int> entry;
        if (previous < 0) {
            if (code >= clear) {
                out.fault = "first code is not a pixel";
                return out;
            }
            entry = table[static_cast<size_t>(code)];
        } else {
            if (code < next) entry = table[static_cast<size_t>(code)];
            else if (code == next) {
                entry = table[static_cast<size_t>(previous)];
                entry.push_back(entry.front());
            } else {
                out.fault = "code beyond the table";
                return out;
            }
            if (next < 4096) {
                std::vector<int> added = table[static_cast<size_t>(previous)];
                added.push_back(entry.front());
                table[static_cast<size_t>(next++)] = added;
                if (next == 4096) full = true;
            }
        }
        out.pixels.insert(out.pixels.end(), entry.begin(), entry.end());
        previous = code;
        if (next == (1 << width) && width < 12) ++width;
    }
    out.ok = true;
    return out;
}

TEST(GifEncoder, HandMadeCodeStreams)
{
    struct Case {
        std::vector<int> pixels;
        std::vector<uint8_t> bytes;
    } cases[] = {
        // Codes 256, 5, 257 in 9 bits each.
        {{5}, {0x08, 0x04, 0x00, 0x0B, 0x04, 0x04, 0x00}},
        // Codes 256, 7, 258, 7, 257: the pair 7,7 becomes code 258.
        {{7, 7, 7, 7}, {0x08, 0x06, 0x00, 0x0F, 0x08, 0x3C, 0x10, 0x10, 0x00}},
        // No pixels: the clear code and the end code.
        {{}, {0x08, 0x03, 0x00, 0x03, 0x02, 0x00}},
    };
    for (const Case& c : cases) {
        Encoded e = Encode(c.pixels);
        EXPECT_EQ(e.result, kGifEncodeOk);
        EXPECT_EQ(e.bytes, c.bytes) << c.pixels.size() << " pixels";
    }
}

TEST(GifEncoder, MinimumCodeSizes)
{
    const std::vector<int> pixels = {1, 2, 3, 0, 1, 2, 3, 0, 3, 3, 3};
    // 1 is taken as 2; 2..9 are encoded; anything else writes nothing.
    EXPECT_EQ(Encode(pixels, 1).bytes, Encode(pixels, 2).bytes);
    EXPECT_EQ(Encode(pixels, 2).bytes.front(), 2);
    for (int size : {0, 10, -1}) {
        Encoded e = Encode(pixels, size);
        EXPECT_EQ(e.result, kGifEncodeBadCodeSize) << size;
        EXPECT_TRUE(e.bytes.empty()) << size;
    }
    for (int size = 2; size <= 9; ++size) {
        std::vector<int> random = RandomPixels(20000, 1 << size, static_cast<unsigned>(size));
        Encoded e = Encode(random, size);
        ASSERT_EQ(e.result, kGifEncodeOk) << size;
        Decoded d = Decode(e.bytes);
        ASSERT_TRUE(d.ok) << size << ": " << d.fault;
        EXPECT_EQ(d.pixels, random) << size;
    }
}

TEST(GifEncoder, AFullTableIsFollowedByTheClearCode)
{
    // Random bytes give a new string nearly every pixel: the table fills several times.
    std::vector<int> pixels = RandomPixels(60000, 256, 1);
    Encoded e = Encode(pixels);
    ASSERT_EQ(e.result, kGifEncodeOk);
    Decoded d = Decode(e.bytes);
    ASSERT_TRUE(d.ok) << d.fault;
    EXPECT_EQ(d.pixels, pixels);
    EXPECT_GE(d.clearsAfterFullTable, 3);
    // A decoder that widened to 13 bits at a full table would misread any other code here.
    EXPECT_EQ(d.otherCodesAfterFullTable, 0);
}

TEST(GifEncoder, LongRunsAndFewColours)
{
    std::vector<int> pixels;
    for (int run = 0; run < 300; ++run) pixels.insert(pixels.end(), static_cast<size_t>(run * 7 % 500 + 1), run % 3);
    Encoded e = Encode(pixels);
    ASSERT_EQ(e.result, kGifEncodeOk);
    Decoded d = Decode(e.bytes);
    ASSERT_TRUE(d.ok) << d.fault;
    EXPECT_EQ(d.pixels, pixels);
}

TEST(GifEncoder, EveryBlockButTheLastHolds254Or255Bytes)
{
    // Every length of stream ends the data at a different bit of the last block, among
    // them codes that end past 255 bytes of the block being filled.
    std::vector<int> pixels = RandomPixels(3000, 256, 2);
    for (size_t length = 1; length <= pixels.size(); ++length) {
        std::vector<int> part(pixels.begin(), pixels.begin() + static_cast<long>(length));
        Encoded e = Encode(part);
        ASSERT_EQ(e.result, kGifEncodeOk) << length;
        Decoded d = Decode(e.bytes);
        ASSERT_TRUE(d.ok) << length << ": " << d.fault;
        ASSERT_EQ(d.pixels, part) << length;
        for (size_t b = 0; b + 1 < d.blockSizes.size(); ++b)
            ASSERT_TRUE(d.blockSizes[b] == 254 || d.blockSizes[b] == 255) << length << " block " << b;
    }
}

TEST(GifEncoder, TheLastCodesMayFillMoreThanOneBlock)
{
    // 2,043 bits: 255 whole bytes and three bits of a 256th byte go out as two blocks.
    GifCodePacker packer;
    ByteSink sink = MemorySink();
    packer.sink = &sink;
    for (int i = 0; i < 256; ++i) packer.buffer[i] = static_cast<uint8_t>(i);
    packer.bitPosition = 2043;
    ASSERT_TRUE(FlushGifCodes(packer));
    std::vector<uint8_t> expected = {255};
    for (int i = 0; i < 255; ++i) expected.push_back(static_cast<uint8_t>(i));
    expected.push_back(1);
    expected.push_back(255);
    EXPECT_EQ(sink.memory, expected);
}

TEST(GifEncoder, AFailedWriteStopsTheEncodingAtOnce)
{
    std::vector<int> pixels = RandomPixels(50000, 256, 3);
    Encoded e = Encode(pixels, 8, 600);
    EXPECT_EQ(e.result, kGifEncodeWriteFailed);
    EXPECT_EQ(e.bytes.size(), 600u);
    // Three blocks fit in 600 bytes; the pixels read stop at the fourth block.
    EXPECT_LT(e.reads, 1200u);
}

TEST(GifEncoder, TheFeedsOwnErrorIsTheResult)
{
    std::vector<int> pixels = RandomPixels(100, 256, 4);
    EXPECT_EQ(Encode(pixels, 8, SIZE_MAX, 0).result, -7);
    EXPECT_EQ(Encode(pixels, 8, SIZE_MAX, 50).result, -7);
}

}  // namespace
