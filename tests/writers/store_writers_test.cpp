// The two-colour writers: the IMG row encoding, whole files from the store read back by
// netpbm (gemtopbm, pcxtoppm, pngtopam), and the dialogue on the console of a two-colour display and
// on the strip of a 256-colour one, driven by a stand-in user.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "display/xmem_store.h"
#include "writers/store_writers.h"
#include "writers/writer_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Packed(const Bytes& row)
{
    ByteSink sink = MemorySink();
    ImgPackRow(sink, row.data(), static_cast<int>(row.size()));
    return sink.memory;
}

TEST(ImgPackRow, RunsPatternsAndBitStrings)
{
    Bytes distinct(200);
    for (size_t i = 0; i < distinct.size(); ++i) distinct[i] = static_cast<uint8_t>(i + 1);
    Bytes twoStrings = {0x80, 126};
    twoStrings.insert(twoStrings.end(), distinct.begin(), distinct.begin() + 126);
    twoStrings.push_back(0x80);
    twoStrings.push_back(74);
    twoStrings.insert(twoStrings.end(), distinct.begin() + 126, distinct.end());
    struct Case {
        const char* what;
        Bytes row, encoded;
    };
    const Case cases[] = {
        {"80 clear bytes: one solid run", Bytes(80, 0x00), {0x50}},
        {"80 set bytes", Bytes(80, 0xFF), {0xD0}},
        {"three equal bytes: a one-byte pattern run", Bytes(3, 0x12), {0x00, 0x03, 0x12}},
        {"200 distinct bytes: bit strings of 126 and 74", distinct, twoStrings},
        {"300 clear bytes: runs of at most 127", Bytes(300, 0x00), {127, 127, 46}},
        {"literal, run, literal", {0x01, 0x00, 0x00, 0x02}, {0x80, 1, 0x01, 0x02, 0x80, 1, 0x02}},
        {"one byte", {0x5A}, {0x80, 1, 0x5A}},
    };
    for (const Case& c : cases) EXPECT_EQ(Packed(c.row), c.encoded) << c.what;
}

struct Bitmap {
    int width = 0, height = 0;
    Bytes rows;   // 1 = black
};

std::optional<Bitmap> NetpbmBitmap(const std::string& command, const std::string& out)
{
    if (std::system((command + " > '" + out + "' 2>/dev/null").c_str()) != 0) return std::nullopt;
    std::ifstream in(out, std::ios::binary);
    std::string magic;
    Bitmap b;
    in >> magic >> b.width >> b.height;
    in.get();
    if (magic != "P4") return std::nullopt;
    b.rows.assign(std::istreambuf_iterator<char>(in), {});
    return b;
}

// 37 x 23: rows of 5 bytes, three padding bits; a diagonal, a block and a border.
constexpr int kW = 37, kH = 23, kL = 5;
bool BlackAt(int x, int y) { return x == y || (x > 25 && y > 15) || x == 0 || y == kH - 1; }

class StoreWritersTest : public WriterTest {
protected:
    void SetUp() override
    {
        WriterTest::SetUp();
        ImageHeader.kind = ImageKind::GemImg;
        ImageHeader.width = ImageHeader.monoWidth = kW;
        ImageHeader.height = ImageHeader.monoHeight = kH;
        ImageHeader.lineBytes = ImageHeader.monoLineBytes = kL;
        ASSERT_EQ(XmemOpen(kH * XmemEven(kL), &ImageHandle), 1);
        Bytes row(XmemEven(kL));
        for (int y = 0; y < kH; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (int x = 0; x < kW; ++x)
                if (!BlackAt(x, y)) row[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
            XmemPutLine(row.data(), y, kL, ImageHandle);
        }
    }
    void TearDown() override
    {
        XmemFree(ImageHandle);
        WriterTest::TearDown();
    }

    // Every pixel of netpbm's picture against the stored picture (reversed or not).
    void ExpectPicture(const std::optional<Bitmap>& got, bool reversed)
    {
        ASSERT_TRUE(got);
        ASSERT_EQ(got->width, kW);
        ASSERT_EQ(got->height, kH);
        int wrong = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) {
                const bool black = got->rows[static_cast<size_t>(y * kL + x / 8)] >> (7 - x % 8) & 1;
                wrong += black != (BlackAt(x, y) != reversed);
            }
        EXPECT_EQ(wrong, 0);
    }

    void Script(const std::vector<std::string>& steps)
    {
        for (const std::string& step : steps) {
            if (step == "<Enter>") User().Key(KeyCode::enter);
            else if (step == "<Esc>") User().Key(KeyCode::escape);
            else User().Type(step);
        }
    }
};

TEST_F(StoreWritersTest, FilesReadBackByNetpbm)
{
    if (std::system("command -v gemtopbm >/dev/null && command -v pcxtoppm >/dev/null") != 0)
        GTEST_SKIP() << "netpbm is not installed";
    for (bool reverse : {false, true}) {
        SCOPED_TRACE(reverse);
        {
            std::ofstream out(HostPath("T.IMG"), std::ios::binary);
            ByteSink sink = MemorySink();
            ASSERT_TRUE(WriteStoreImg(sink, ImageHandle, kW, kH, kL, reverse, nullptr));
            out.write(reinterpret_cast<const char*>(sink.memory.data()), static_cast<std::streamsize>(sink.memory.size()));
        }
        ExpectPicture(NetpbmBitmap("gemtopbm '" + HostPath("T.IMG") + "'", HostPath("img.pbm")), reverse);
        {
            std::ofstream out(HostPath("T.PCX"), std::ios::binary);
            ByteSink sink = MemorySink();
            ASSERT_TRUE(WriteStorePcx(sink, ImageHandle, kW, kH, kL, reverse, true, nullptr));
            ASSERT_GE(sink.memory.size(), 128u);
            EXPECT_EQ(sink.memory[3], 1) << "bits per pixel";
            EXPECT_EQ(sink.memory[65], 1) << "planes";
            EXPECT_EQ(sink.memory[66], kL) << "bytes per line";
            out.write(reinterpret_cast<const char*>(sink.memory.data()), static_cast<std::streamsize>(sink.memory.size()));
        }
        // pcxtoppm gives a colour picture; through ppmtopgm and pgmtopbm -threshold.
        ExpectPicture(NetpbmBitmap("pcxtoppm '" + HostPath("T.PCX") + "' | ppmtopgm | pgmtopbm -threshold", HostPath("pcx.pbm")),
                      reverse);
        {
            std::ofstream out(HostPath("T.PNG"), std::ios::binary);
            ByteSink sink = MemorySink();
            ASSERT_TRUE(WriteStorePng(sink, ImageHandle, kW, kH, kL, reverse, nullptr));
            ASSERT_GE(sink.memory.size(), 33u);
            EXPECT_EQ(sink.memory[24], 1) << "bit depth";
            EXPECT_EQ(sink.memory[25], 3) << "indexed colour";
            out.write(reinterpret_cast<const char*>(sink.memory.data()), static_cast<std::streamsize>(sink.memory.size()));
        }
        ExpectPicture(NetpbmBitmap("pngtopam '" + HostPath("T.PNG") + "' | ppmtopgm | pgmtopbm -threshold", HostPath("png.pbm")),
                      reverse);
    }
}

TEST_F(StoreWritersTest, ConsoleDialogueOnATwoColourDisplay)
{
    ImageHeader.colourView = 0;
    // No reversing and a name without extension; then the same name again, where an answer
    // other than y to the overwrite question brings back the name prompt, not the reverse
    // one. The saved message waits for a key.
    Script({"n", "<Enter>", "pic", "<Enter>", "<Esc>"});
    EXPECT_EQ(SaveStoreImg(), 0);
    ASSERT_TRUE(HostExists("PIC.IMG"));
    const Bytes first = HostBytes("PIC.IMG");
    ASSERT_GE(first.size(), 16u);
    EXPECT_EQ(Bytes(first.begin(), first.begin() + 6), (Bytes{0, 1, 0, 8, 0, 1}));
    EXPECT_TRUE(User().Finished());

    Script({"y", "<Enter>", "pic.img", "<Enter>", "n", "<Enter>", "other.pcx", "<Enter>", "<Esc>"});
    EXPECT_EQ(SaveStorePcx(), 0);
    EXPECT_TRUE(User().Finished());
    EXPECT_TRUE(HostExists("OTHER.PCX"));
    EXPECT_EQ(HostBytes("PIC.IMG"), first);

    // N of the two-colour viewer: the same questions, a 1-bit PNG.
    Script({"n", "<Enter>", "bw", "<Enter>", "<Esc>"});
    EXPECT_EQ(SaveStorePng(), 0);
    EXPECT_TRUE(User().Finished());
    ASSERT_TRUE(HostExists("BW.PNG"));
    const Bytes png = HostBytes("BW.PNG");
    ASSERT_GE(png.size(), 33u);
    EXPECT_EQ(Bytes(png.begin() + 1, png.begin() + 4), (Bytes{'P', 'N', 'G'}));
    EXPECT_EQ(png[24], 1) << "bit depth";

    // An empty answer to the first question ends the save.
    Script({"<Enter>"});
    EXPECT_EQ(SaveStoreImg(), 0);
    EXPECT_TRUE(User().Finished());
}

TEST_F(StoreWritersTest, StripDialogueOnA256ColourDisplayLeavesTheScreen)
{
    Show(kMode101);
    Paint(Busy);
    const std::vector<uint8_t> before = Corner(639, 10);
    Script({"Y", "<Enter>", "strip", "<Enter>", "<Esc>"});
    EXPECT_EQ(SaveStoreImg(), 0);
    EXPECT_TRUE(User().Finished());
    ASSERT_TRUE(HostExists("STRIP.IMG"));
    EXPECT_EQ(Corner(639, 10), before);
}

}  // namespace
