// PCL compression mode 2 as the printer channel packs it: the hand-made rows, the worst
// case, and rows of every shape surviving the printer's unpacking.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "print/packbits.h"
#include "print/pcl_reader.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Pack(const Bytes& row, uint8_t flip = 0)
{
    Bytes out(static_cast<size_t>(PackBitsBound(static_cast<int>(row.size()))) + 16, 0xEE);
    const int length = PackRasterRow(row.data(), static_cast<int>(row.size()), out.data(), flip);
    EXPECT_LE(length, PackBitsBound(static_cast<int>(row.size())));
    // Nothing is written past the packed length.
    for (size_t i = static_cast<size_t>(length); i < out.size(); ++i) EXPECT_EQ(out[i], 0xEE) << i;
    out.resize(static_cast<size_t>(length));
    return out;
}

Bytes Repeat(size_t count, uint8_t value) { return Bytes(count, value); }

Bytes Counting(size_t count)
{
    Bytes row(count);
    for (size_t i = 0; i < count; ++i) row[i] = static_cast<uint8_t>(i);
    return row;
}

Bytes Join(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(PackBits, HandMadeRows)
{
    struct Case {
        const char* what;
        Bytes row;
        Bytes packed;
    };
    const Case cases[] = {
        {"ten zeros", Repeat(10, 0x00), {0xF7, 0x00}},
        {"128 equal bytes, the longest run", Repeat(128, 0x5A), {0x81, 0x5A}},
        {"129 equal bytes", Repeat(129, 0x5A), {0x81, 0x5A, 0x00, 0x5A}},
        {"three different bytes, even already", {0x01, 0x02, 0x03}, {0x02, 0x01, 0x02, 0x03}},
        {"two different bytes, padded", {0x01, 0x02}, {0x01, 0x01, 0x02, 0x80}},
        {"one byte, padded", {0x33}, {0x00, 0x33}},
        {"nothing", {}, {}},
        {"two equal bytes end a literal run", {0x01, 0x07, 0x07, 0x02}, {0x00, 0x01, 0xFF, 0x07, 0x00, 0x02}},
    };
    for (const Case& c : cases) EXPECT_EQ(Pack(c.row), c.packed) << c.what;
}

TEST(PackBits, LiteralRunsStopAt127Bytes)
{
    // 200 different bytes: a literal run of 127 (7Eh) and one of 73 (48h), nothing padded.
    const Bytes row = Counting(200);
    const Bytes packed = Pack(row);
    ASSERT_EQ(packed.size(), 202u);
    EXPECT_EQ(packed[0], 0x7E);
    EXPECT_EQ(Bytes(packed.begin() + 1, packed.begin() + 128), Bytes(row.begin(), row.begin() + 127));
    EXPECT_EQ(packed[128], 0x48);
    EXPECT_EQ(Bytes(packed.begin() + 129, packed.end()), Bytes(row.begin() + 127, row.end()));
}

TEST(PackBits, FlipInvertsDataBytesNeverCounts)
{
    // A two-colour row FFh FFh 00h: the inverted repeat of FFh, then an inverted literal.
    EXPECT_EQ(Pack({0xFF, 0xFF, 0x00}, 0xFF), (Bytes{0xFF, 0x00, 0x00, 0xFF}));
    const Bytes row = Join({Counting(5), Repeat(9, 0x0F), Counting(4)});
    Bytes inverted = row;
    for (uint8_t& b : inverted) b = static_cast<uint8_t>(~b);
    EXPECT_EQ(pcl::Unpack(Pack(row, 0xFF)), inverted);
}

TEST(PackBits, WorstCaseStaysWithinTheBound)
{
    // A lone literal between pairs costs four bytes for three: the densest the packer gets.
    Bytes row;
    for (int i = 0; i < 600; ++i) row.push_back(static_cast<uint8_t>(i % 3 == 0 ? 0x10 + i : (i / 3) & 0x7F));
    const Bytes packed = Pack(row);
    EXPECT_GT(packed.size(), row.size() + row.size() / 4);
    EXPECT_EQ(pcl::Unpack(packed), row);
}

TEST(PackBits, EveryRowSurvivesTheRoundTripWithAnEvenLength)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 2000; ++trial) {
        // Short alphabets give runs of every length, long ones literal stretches.
        const int alphabet = 1 + static_cast<int>(random() % (trial % 4 == 0 ? 256 : 3));
        const size_t length = random() % 700;
        Bytes row(length);
        for (uint8_t& b : row) b = static_cast<uint8_t>(random() % static_cast<unsigned>(alphabet));
        const Bytes packed = Pack(row);
        ASSERT_EQ(packed.size() % 2, 0u) << trial;
        bool ok = false;
        ASSERT_EQ(pcl::Unpack(packed, &ok), row) << trial;
        ASSERT_TRUE(ok) << trial;
    }
}

}  // namespace
