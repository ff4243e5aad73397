// The TIFF decoders on hand-made streams: LZW's code widths and its early change, the old
// lowest-bit-first LZW, the fax rows of each coding and mode, the predictor for 8 and 16
// bits, the bounds a hostile stream meets, and alpha laid over a white background.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "readers/tiff_decoders.h"

namespace {

// Codes packed into bytes, highest bit first, or lowest first for the old LZW.
struct BitWriter {
    std::vector<uint8_t> bytes;
    size_t bits = 0;
    bool lowFirst = false;
    void Put(unsigned value, int width)
    {
        for (int i = 0; i < width; ++i) {
            const int bit = lowFirst ? value >> i & 1 : value >> (width - 1 - i) & 1;
            if (bits % 8 == 0) bytes.push_back(0);
            if (bit) bytes.back() = static_cast<uint8_t>(bytes.back() | (lowFirst ? 1 << (bits % 8) : 0x80 >> (bits % 8)));
            ++bits;
        }
    }
    void Put(const std::string& code)
    {
        for (char c : code) Put(c == '1' ? 1u : 0u, 1);
    }
};

// An LZW writer whose code width grows when the table holds `widenAt(width)` entries:
// 2^width - 1 as TIFF writers do (early change), 2^width as GIF's and the old TIFF LZW do.
std::vector<uint8_t> LzwEncode(const std::vector<uint8_t>& data, bool early, bool lowFirst = false)
{
    BitWriter out;
    out.lowFirst = lowFirst;
    std::map<std::string, int> table;
    const auto reset = [&] {
        table.clear();
        for (int i = 0; i < 256; ++i) table[std::string(1, static_cast<char>(i))] = i;
    };
    reset();
    int next = 258, width = 9;
    out.Put(256, width);
    std::string w;
    for (uint8_t byte : data) {
        const std::string wc = w + static_cast<char>(byte);
        if (table.count(wc)) {
            w = wc;
            continue;
        }
        out.Put(static_cast<unsigned>(table[w]), width);
        table[wc] = next++;
        if (next + (early ? 1 : 0) > (1 << width) && width < 12) ++width;
        if (next == 4094) {
            out.Put(256, width);
            reset();
            next = 258;
            width = 9;
        }
        w = std::string(1, static_cast<char>(byte));
    }
    if (!w.empty()) out.Put(static_cast<unsigned>(table[w]), width);
    out.Put(257, width);
    return out.bytes;
}

// Enough repetition for long strings, enough variety for the table to fill several times.
std::vector<uint8_t> Sample(size_t size)
{
    std::vector<uint8_t> data(size);
    uint32_t seed = 12345;
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245 + 12345;
        data[i] = static_cast<uint8_t>((seed >> 16) % 7 == 0 ? seed >> 8 : i / 64 % 5);
    }
    return data;
}

TEST(TiffLzw, CodesWidenOneEntryEarlyAndTheTableStartsOverAtEachClear)
{
    const std::vector<uint8_t> data = Sample(200000);
    std::vector<uint8_t> out(data.size());
    const std::vector<uint8_t> stream = LzwEncode(data, true);
    ASSERT_EQ(TiffLzwDecode(stream.data(), stream.size(), out.data(), out.size()), data.size());
    EXPECT_EQ(out, data);
    // Codes widened at the table's limit, as GIF does, are not TIFF's: the decoding goes
    // wrong from the first change of width on.
    const std::vector<uint8_t> late = LzwEncode(data, false);
    std::vector<uint8_t> wrong(data.size());
    TiffLzwDecode(late.data(), late.size(), wrong.data(), wrong.size());
    EXPECT_NE(wrong, data);
}

TEST(TiffLzw, OldStyleCodesGoLowestBitFirstAndWidenAtTheLimit)
{
    // The clear code lowest bit first: a byte of 0, then bit 0 set.
    const std::vector<uint8_t> data = Sample(30000);
    const std::vector<uint8_t> stream = LzwEncode(data, false, true);
    ASSERT_EQ(stream[0], 0);
    ASSERT_EQ(stream[1] & 1, 1);
    std::vector<uint8_t> out(data.size());
    EXPECT_EQ(TiffLzwDecode(stream.data(), stream.size(), out.data(), out.size()), data.size());
    EXPECT_EQ(out, data);
}

TEST(TiffLzw, HostileStreamsStopWithinTheirBuffers)
{
    std::vector<uint8_t> out(64, 0xEE);
    // A code beyond the next free entry, and a first code that is not a byte.
    BitWriter bad;
    bad.Put(256, 9);
    bad.Put('A', 9);
    bad.Put(300, 9);
    EXPECT_EQ(TiffLzwDecode(bad.bytes.data(), bad.bytes.size(), out.data(), out.size()), 1u);
    BitWriter notByte;
    notByte.Put(256, 9);
    notByte.Put(258, 9);
    EXPECT_EQ(TiffLzwDecode(notByte.bytes.data(), notByte.bytes.size(), out.data(), out.size()), 0u);
    // Clear codes only: it never ends, and makes nothing.
    BitWriter clears;
    for (int i = 0; i < 100000; ++i) clears.Put(256, 9);
    EXPECT_EQ(TiffLzwDecode(clears.bytes.data(), clears.bytes.size(), out.data(), out.size()), 0u);
    // A long string is cut at the output's end, nothing written past it.
    const std::vector<uint8_t> data(5000, 'x');
    const std::vector<uint8_t> stream = LzwEncode(data, true);
    std::vector<uint8_t> small(101, 0xEE);
    EXPECT_EQ(TiffLzwDecode(stream.data(), stream.size(), small.data(), 100), 100u);
    EXPECT_EQ(small[100], 0xEE);
}

// Four rows of 16 pixels: black 4-7; black 4-7 again; black 5-8; all white.
const std::vector<uint8_t> kFaxRows = {0x0F, 0x00, 0x0F, 0x00, 0x07, 0x80, 0x00, 0x00};

// The rows coded two-dimensionally against the row above (all white above the first):
// row 1 a horizontal pair (white 4, black 4) and V0 at the end; row 2 three V0; row 3
// VR1 twice and V0; row 4 a pass over 5-9, then V0.
const char* const kRows2D[4] = {"001" "1011" "011" "1", "111", "011" "011" "1", "0001" "1"};
const std::string kEol = "000000000001";

std::vector<uint8_t> Decode(FaxCoding coding, const BitWriter& bits, bool twoDimensional, int rows, int* decoded = nullptr)
{
    FaxParameters p;
    p.coding = coding;
    p.twoDimensional = twoDimensional;
    p.width = 16;
    p.rows = rows;
    p.rowBytes = 2;
    std::vector<uint8_t> out(2 * static_cast<size_t>(rows), 0xEE);
    const int n = TiffFaxDecode(bits.bytes.data(), bits.bytes.size(), out.data(), p);
    if (decoded) *decoded = n;
    return out;
}

TEST(TiffFax, Group4RowsTakePassHorizontalAndVerticalModes)
{
    BitWriter g4;
    for (const char* row : kRows2D) g4.Put(row);
    g4.Put(kEol + kEol);   // the end of the page
    int rows = 0;
    EXPECT_EQ(Decode(FaxCoding::Group4, g4, false, 4, &rows), kFaxRows);
    EXPECT_EQ(rows, 4);
}

TEST(TiffFax, Group3RowsFollowTheirEolsOneOrTwoDimensional)
{
    // Two-dimensional coding: a tag bit after each EOL, 1 for a row of runs.
    BitWriter g3;
    g3.Put(kEol + "1" + "1011" + "011" + "10011");   // white 4, black 4, white 8
    for (int r = 1; r < 4; ++r) g3.Put("0000" + kEol + "0" + kRows2D[r]);   // fill bits before the EOLs
    EXPECT_EQ(Decode(FaxCoding::Group3, g3, true, 4), kFaxRows);
    // One-dimensional rows, and modified Huffman rows from byte boundaries without EOLs.
    const char* const runs[4] = {"1011" "011" "10011", "1011" "011" "10011", "1100" "011" "1111", "101010"};
    BitWriter g31d, mh;
    for (const char* row : runs) {
        g31d.Put(kEol + row);
        mh.Put(row);
        while (mh.bits % 8) mh.Put(0, 1);
    }
    EXPECT_EQ(Decode(FaxCoding::Group3, g31d, false, 4), kFaxRows);
    EXPECT_EQ(Decode(FaxCoding::ModifiedHuffman, mh, false, 4), kFaxRows);
}

TEST(TiffFax, MakeUpCodesAddUpLongRuns)
{
    // A row of 2000 pixels: white 1792 + 0 (the shared make-up code), black 64 + 14, white 130.
    BitWriter bits;
    bits.Put(std::string("00000001000") + "00110101" + "0000001111" + "00000111" + "10010" + "0111");
    FaxParameters p;
    p.coding = FaxCoding::ModifiedHuffman;
    p.width = 2000;
    p.rows = 1;
    p.rowBytes = 250;
    std::vector<uint8_t> out(250);
    ASSERT_EQ(TiffFaxDecode(bits.bytes.data(), bits.bytes.size(), out.data(), p), 1);
    for (int x = 0; x < 2000; ++x) EXPECT_EQ(out[x / 8] >> (7 - x % 8) & 1, x >= 1792 && x < 1870 ? 1 : 0) << x;
}

TEST(TiffFax, BadDataEndsTheRowsWithoutRunningOn)
{
    // A Group 4 page of 65,535 rows in a few bytes: the rows stop where the data does.
    BitWriter g4;
    for (const char* row : kRows2D) g4.Put(row);
    FaxParameters p;
    p.coding = FaxCoding::Group4;
    p.width = 16;
    p.rows = 65535;
    p.rowBytes = 2;
    std::vector<uint8_t> out(2 * 65535);
    const int rows = TiffFaxDecode(g4.bytes.data(), g4.bytes.size(), out.data(), p);
    EXPECT_GE(rows, 4);
    EXPECT_LT(rows, 40);   // the zero bits after the last code are no row
    // A vertical code that puts a change left of a0 (against row 1's changes at 4 and 8:
    // VR2 gives a0 = 6, then VL3 of b1 = 8 would give 5), and a run longer than the row:
    // both end the data.
    BitWriter left;
    left.Put(kRows2D[0]);
    left.Put("000011" "0000010");
    int decoded = 0;
    Decode(FaxCoding::Group4, left, false, 2, &decoded);
    EXPECT_EQ(decoded, 1);
    BitWriter tooLong;
    tooLong.Put("000000011111" "000000011111" "000000011111");   // 3 x 2560 white in 16 pixels
    Decode(FaxCoding::ModifiedHuffman, tooLong, false, 1, &decoded);
    EXPECT_EQ(decoded, 0);
    // Group 3 without any EOL has no row at all.
    BitWriter noEol;
    noEol.Put("1011" "011" "10011");
    Decode(FaxCoding::Group3, noEol, false, 1, &decoded);
    EXPECT_EQ(decoded, 0);
}

TEST(TiffPredictor, DifferencesAddUpPerSampleFor8And16Bits)
{
    // Two RGB pixels a row, 8 bits: 10 20 30 then +1 +2 +3 (and a sum that wraps).
    std::vector<uint8_t> eight = {10, 20, 30, 1, 2, 250, 5, 5, 5, 1, 1, 1};
    TiffUndoPredictor(eight.data(), 6, 2, 3, 8, false);
    EXPECT_EQ(eight, (std::vector<uint8_t>{10, 20, 30, 11, 22, 24, 5, 5, 5, 6, 6, 6}));
    // One gray sample of 16 bits, both byte orders: 0x01FF then +0x0001 carries into the high byte.
    std::vector<uint8_t> little = {0xFF, 0x01, 0x01, 0x00, 0x00, 0x01};
    TiffUndoPredictor(little.data(), 6, 1, 1, 16, false);
    EXPECT_EQ(little, (std::vector<uint8_t>{0xFF, 0x01, 0x00, 0x02, 0x00, 0x03}));
    std::vector<uint8_t> big = {0x01, 0xFF, 0x00, 0x01, 0xFF, 0xFF};
    TiffUndoPredictor(big.data(), 6, 1, 1, 16, true);
    EXPECT_EQ(big, (std::vector<uint8_t>{0x01, 0xFF, 0x02, 0x00, 0x01, 0xFF}));
}

TEST(TiffOrientation, EachTagPutsRowZeroAndColumnZeroWhereItSays)
{
    // A 3 x 2 picture: row 0 = a b c, row 1 = d e f.
    const std::vector<uint8_t> in = {'a', 'b', 'c', 'd', 'e', 'f'};
    const std::map<int, std::string> want = {
        {1, "abcdef"}, {2, "cbafed"}, {3, "fedcba"}, {4, "defabc"},
        {5, "adbecf"}, {6, "daebfc"}, {7, "fcebda"}, {8, "cfbead"},
    };
    for (const auto& [orientation, picture] : want) {
        std::vector<uint8_t> out(6);
        TiffOrient(in.data(), out.data(), 3, 2, 1, orientation);
        EXPECT_EQ(std::string(out.begin(), out.end()), picture) << "orientation " << orientation;
    }
}

}  // namespace

TEST(TiffColour, AlphaIsLaidOverTheBackgroundItIsGiven)
{
    // On an array page with a white background alpha is laid over white: unassociated
    // colour as value x alpha + 255 x (255 - alpha), associated colour plus the background's
    // share, kept to 255.
    struct Case {
        const char* what;
        int photometric, samples, shown;
        bool associated;
        std::vector<uint8_t> in, want;
    } cases[] = {
        {"gray, unassociated", 1, 2, 1, false, {200, 128, 0, 0, 50, 255}, {227, 255, 50}},
        {"RGB, unassociated", 2, 4, 3, false, {200, 0, 100, 128}, {227, 127, 177}},
        {"RGB, associated", 2, 4, 3, true, {100, 0, 50, 128, 250, 250, 250, 250}, {227, 127, 177, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TiffColourModel model;
        model.photometric = c.photometric;
        model.samples = c.samples;
        model.shown = c.shown;
        model.composite = true;
        model.associated = c.associated;
        model.background = 255;
        std::vector<uint8_t> out(c.want.size());
        TiffConvertColour(c.in.data(), out.data(), c.in.size() / static_cast<size_t>(c.samples), model);
        EXPECT_EQ(out, c.want);
    }
}
