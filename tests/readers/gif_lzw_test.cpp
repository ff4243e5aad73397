// The GIF data decoder on hand-made streams: every code path, line boundaries, and input
// that is cut short or hostile.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "readers/byte_reader.h"
#include "readers/gif_lzw.h"
#include "readers/lzw_streams.h"

namespace {

struct Decoded {
    int status = 0;                 // of the last LzwReadLine, or of LzwFinish
    std::vector<uint8_t> pixels;    // the complete lines
};

// Decodes `lines` lines of `width` pixels, then finishes the stream.
Decoded Decode(const std::vector<uint8_t>& data, int codeSize, size_t width, size_t lines, bool finish = true)
{
    static LzwDecoder decoder;
    ByteReader input;
    ByteReaderOpenMemory(input, data.data(), data.size());
    Decoded out;
    out.status = LzwStart(decoder, input, codeSize);
    if (out.status) return out;
    std::vector<uint8_t> line(width + 8, 0xEE);
    for (size_t row = 0; row < lines; ++row) {
        out.status = LzwReadLine(decoder, line.data(), width);
        for (size_t k = width; k < line.size(); ++k) EXPECT_EQ(line[k], 0xEE) << "written past the line";
        if (out.status) return out;
        out.pixels.insert(out.pixels.end(), line.begin(), line.begin() + static_cast<long>(width));
    }
    if (finish) out.status = LzwFinish(decoder);
    return out;
}

std::vector<uint8_t> Blocks(const CodePacker& packer) { return packer.SubBlocks(); }

std::vector<uint8_t> Random(size_t n, int maxValue, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_int_distribution<int> pick(0, maxValue);
    std::vector<uint8_t> out(n);
    for (auto& p : out) p = static_cast<uint8_t>(pick(generator));
    return out;
}

// Hand-made streams with a minimum code size of 2: clear 4, end 5, first free entry 6.
struct HandCase {
    const char* name;
    std::vector<std::pair<int, int>> codes;   // (code, width)
    size_t width;                             // pixels per line, one line
    int status;                               // of the line read
    std::vector<uint8_t> pixels;
};

TEST(LzwDecoder, HandMadeStreams)
{
    const HandCase cases[] = {
        {"roots and a new entry", {{4, 3}, {1, 3}, {2, 3}, {6, 3}, {5, 4}}, 4, kGifOk, {1, 2, 1, 2}},
        {"no clear code at the start", {{3, 3}, {0, 3}, {5, 3}}, 2, kGifOk, {3, 0}},
        {"KwKwK: the entry being made", {{4, 3}, {1, 3}, {6, 3}, {5, 3}}, 3, kGifOk, {1, 1, 1}},
        {"double clear", {{4, 3}, {4, 3}, {2, 3}, {5, 3}}, 1, kGifOk, {2}},
        {"next free entry right after a clear", {{4, 3}, {6, 3}, {5, 3}}, 1, kGifBadFirstCode, {}},
        {"code beyond the table", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, 2, kGifBadCode, {}},
        {"end code before the line is full", {{4, 3}, {1, 3}, {5, 3}}, 4, kLzwEndedEarly, {}},
    };
    for (const HandCase& c : cases) {
        SCOPED_TRACE(c.name);
        CodePacker packer;
        for (auto [code, width] : c.codes) packer.Put(code, width);
        Decoded d = Decode(Blocks(packer), 2, c.width, 1, false);
        EXPECT_EQ(d.status, c.status);
        if (c.status == kGifOk) {
            EXPECT_EQ(d.pixels, c.pixels);
        }
    }
}

TEST(LzwDecoder, CodeSizeOutsideTwoToEightIsRefused)
{
    std::vector<uint8_t> data{1, 0x00, 0};
    for (int size : {0, 1, 9, 12}) EXPECT_EQ(Decode(data, size, 1, 1).status, kGifBadSymbolSize) << size;
    for (int size : {2, 8}) EXPECT_NE(Decode(data, size, 1, 1).status, kGifBadSymbolSize) << size;
}

TEST(LzwDecoder, RoundTripsThroughWidthGrowthToTwelveBits)
{
    // Random data fill the table quickly, so the width walks 3, 4, ... 12 and the encoder
    // clears at 4096 entries; long runs give KwKwK codes on the way.
    for (int rootBits : {2, 4, 8}) {
        SCOPED_TRACE(rootBits);
        std::vector<uint8_t> pixels = Random(60000, (1 << rootBits) - 1, 7u + static_cast<unsigned>(rootBits));
        for (size_t i = 1000; i < 3000; ++i) pixels[i] = 1;
        size_t width = 300;
        Decoded d = Decode(LzwEncode(pixels, rootBits), rootBits, width, pixels.size() / width);
        EXPECT_EQ(d.status, kGifOk);
        EXPECT_EQ(d.pixels, pixels);
    }
}

TEST(LzwDecoder, FullTableWaitsForADeferredClear)
{
    // With the table full the width stays at 12 and no entries are made until the clear
    // code comes, hundreds of codes later.
    std::vector<uint8_t> pixels = Random(50000, 15, 99);
    Decoded d = Decode(LzwEncode(pixels, 4, WhenFull::Defer, 700), 4, 500, 100);
    EXPECT_EQ(d.status, kGifOk);
    EXPECT_EQ(d.pixels, pixels);
}

TEST(LzwDecoder, StringsCrossLineBoundariesAndSubBlocks)
{
    // One long run: the strings grow long and are handed out across many short lines;
    // sub-blocks of 7 bytes put codes across block boundaries.
    std::vector<uint8_t> pixels(5000, 3);
    for (size_t i = 0; i < pixels.size(); i += 97) pixels[i] = 1;
    Decoded d = Decode(LzwEncode(pixels, 2, WhenFull::Clear, 0, 7), 2, 5, 1000);
    EXPECT_EQ(d.status, kGifOk);
    EXPECT_EQ(d.pixels, pixels);
}

TEST(LzwDecoder, InputCutShortEndsWithUnexpectedEnd)
{
    std::vector<uint8_t> pixels = Random(2000, 3, 5);
    std::vector<uint8_t> whole = LzwEncode(pixels, 2);
    struct Cut {
        const char* name;
        std::vector<uint8_t> data;
    };
    std::vector<uint8_t> noTerminator(whole.begin(), whole.begin() + 100);
    std::vector<uint8_t> shortBlock(whole.begin(), whole.begin() + 200);  // a count larger than what follows
    std::vector<uint8_t> zeroCount(whole.begin(), whole.begin() + 256);
    zeroCount.push_back(0);
    const Cut cuts[] = {{"end of file inside a block", noTerminator},
                        {"short sub-block", shortBlock},
                        {"terminator before the end code", zeroCount},
                        {"nothing at all", {}}};
    for (const Cut& cut : cuts) {
        SCOPED_TRACE(cut.name);
        EXPECT_EQ(Decode(cut.data, 2, 100, 20).status, kGifUnexpectedEnd);
    }
}

TEST(LzwDecoder, FinishSkipsSurplusPixelsAndTrailingSubBlocks)
{
    std::vector<uint8_t> pixels = Random(400, 3, 11);
    std::vector<uint8_t> data = LzwEncode(pixels, 2);
    data.pop_back();                                 // the terminator: extra blocks follow
    data.insert(data.end(), {3, 0xAA, 0xBB, 0xCC, 2, 0x11, 0x22, 0, 0x3B});
    static LzwDecoder decoder;
    ByteReader input;
    ByteReaderOpenMemory(input, data.data(), data.size());
    ASSERT_EQ(LzwStart(decoder, input, 2), kGifOk);
    std::vector<uint8_t> line(100);
    ASSERT_EQ(LzwReadLine(decoder, line.data(), line.size()), kGifOk);   // a quarter of the data
    EXPECT_TRUE(std::equal(line.begin(), line.end(), pixels.begin()));
    EXPECT_EQ(LzwFinish(decoder), kGifOk);
    EXPECT_EQ(ReadByte(input), 0x3B) << "the reader stands after the block terminator";
}

TEST(LzwDecoder, HostileStreamsEnd)
{
    // Clear codes only, over many blocks and no end code: every code consumes input, so the
    // decoder reaches the end of the data and says so.
    CodePacker clears;
    for (int i = 0; i < 200000; ++i) clears.Put(4, 3);
    EXPECT_EQ(Decode(Blocks(clears), 2, 10, 1).status, kGifUnexpectedEnd);

    // Bytes of 0xFF at 8 bits: the first 9-bit code is 511, far beyond the table.
    std::vector<uint8_t> junk;
    for (int b = 0; b < 50; ++b) {
        junk.push_back(255);
        junk.insert(junk.end(), 255, 0xFF);
    }
    junk.push_back(0);
    EXPECT_EQ(Decode(junk, 8, 64, 64).status, kGifBadCode);
}

}  // namespace
