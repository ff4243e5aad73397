#include "platform/fonts.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/builtin_forms.h"
#include "support/run_program.h"

namespace {

namespace fs = std::filesystem;

const char* const kText16 = "/usr/share/consolefonts/Uni2-VGA16.psf.gz";
const char* const kGraphics8 = "/usr/share/consolefonts/Uni2-VGA8.psf.gz";
const char* const kHersheyFolder = "/usr/share/hershey-fonts/";

void WriteGzip(const std::string& path, const std::vector<uint8_t>& bytes)
{
    gzFile file = gzopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(gzwrite(file, bytes.data(), static_cast<unsigned>(bytes.size())), static_cast<int>(bytes.size()));
    gzclose(file);
}

void WritePlain(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

void Add16(std::vector<uint8_t>& b, uint16_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}

void Add32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

std::vector<uint8_t> Rows(const BitmapFont& font, uint8_t code)
{
    return std::vector<uint8_t>(font.Glyph(code), font.Glyph(code) + font.height);
}

bool Blank(const BitmapFont& font, uint8_t code)
{
    auto rows = Rows(font, code);
    return std::all_of(rows.begin(), rows.end(), [](uint8_t r) { return r == 0; });
}

TEST(Cp437Test, PictureCharactersAndUpperHalf)
{
    struct Case { uint8_t code; char32_t unicode; };
    const Case cases[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x03, 0x2665}, {0x0F, 0x263C}, {0x10, 0x25BA}, {0x1F, 0x25BC},
        {0x20, 0x0020}, {'A', 'A'},     {'~', '~'},     {0x7F, 0x2302}, {0x80, 0x00C7}, {0x9E, 0x20A7},
        {0xB0, 0x2591}, {0xB3, 0x2502}, {0xC9, 0x2554}, {0xDB, 0x2588}, {0xDF, 0x2580}, {0xE0, 0x03B1},
        {0xE1, 0x00DF}, {0xEF, 0x2229}, {0xF9, 0x2219}, {0xFA, 0x00B7}, {0xFE, 0x25A0}, {0xFF, 0x00A0},
    };
    for (const Case& c : cases) EXPECT_EQ(Cp437ToUnicode(c.code), c.unicode) << "code " << int(c.code);
}

TEST(Cp437Test, EveryCodeAfterZeroIsDistinct)
{
    // A slip in the table (a row shifted, a value typed twice) shows up as a repeat.
    std::set<char32_t> seen;
    for (int code = 1; code < 256; ++code)
        EXPECT_TRUE(seen.insert(Cp437ToUnicode(static_cast<uint8_t>(code))).second) << "code " << code;
}

// A PSF1 font of 256 glyphs, 4 rows each, glyph k drawn as {k, ~k, 5Ah, k}, with a Unicode
// table that scrambles the order.
class PsfTest : public ::testing::Test {
protected:
    std::string TempPath(const std::string& name) const { return scratch_.path() + "/" + name; }
    TempFolder scratch_;

    static std::vector<uint8_t> Glyph(int k) { return {uint8_t(k), uint8_t(~k), 0x5A, uint8_t(k)}; }

    static std::vector<uint8_t> Psf1(bool withTable)
    {
        std::vector<uint8_t> b = {0x36, 0x04, uint8_t(withTable ? 0x02 : 0x00), 4};
        for (int k = 0; k < 256; ++k) {
            auto g = Glyph(k);
            b.insert(b.end(), g.begin(), g.end());
        }
        if (!withTable) return b;
        for (int k = 0; k < 256; ++k) {
            switch (k) {
            case 10: Add16(b, 'A'); break;
            case 11: Add16(b, 0x263A); Add16(b, 'B'); break;          // two codes, one glyph
            case 12: Add16(b, 0xFFFE); Add16(b, 'C'); Add16(b, 0x301); break;   // only a sequence
            case 13: Add16(b, 'D'); break;
            case 14: Add16(b, 'D'); break;                              // second claim loses
            case 15: Add16(b, 0x03B2); break;                           // beta stands for sharp s
            default: break;
            }
            Add16(b, 0xFFFF);
        }
        return b;
    }
};

TEST_F(PsfTest, Psf1TableArrangesGlyphsInCodePageOrder)
{
    std::string path = TempPath("table.psf.gz");
    WriteGzip(path, Psf1(true));
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(LoadPsfFont(path, font, error)) << error;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 4);
    ASSERT_EQ(font.rows.size(), 256u * 4);
    EXPECT_EQ(Rows(font, 'A'), Glyph(10));
    EXPECT_EQ(Rows(font, 0x01), Glyph(11));
    EXPECT_EQ(Rows(font, 'B'), Glyph(11));
    EXPECT_EQ(Rows(font, 'D'), Glyph(13));
    EXPECT_EQ(Rows(font, 0xE1), Glyph(15));
    // Not in the table: a visible stand-in for printable codes, blank for the blanks.
    for (uint8_t code : {uint8_t('C'), uint8_t('E'), uint8_t(0xB0)}) {
        EXPECT_FALSE(Blank(font, code)) << "code " << int(code);
        EXPECT_NE(Rows(font, code), Glyph(code)) << "code " << int(code);
    }
    EXPECT_TRUE(Blank(font, ' '));
    EXPECT_TRUE(Blank(font, 0x00));
}

TEST_F(PsfTest, Psf1WithoutTableIsAlreadyInCodePageOrder)
{
    std::string path = TempPath("plain.psf");
    std::vector<uint8_t> bytes = Psf1(false);
    WritePlain(path, std::string(bytes.begin(), bytes.end()));
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(LoadPsfFont(path, font, error)) << error;
    for (int code : {0, 1, int('A'), 0x80, 0xFF}) EXPECT_EQ(Rows(font, uint8_t(code)), Glyph(code)) << code;
}

TEST_F(PsfTest, Psf2WideGlyphsAndUtf8Table)
{
    // Three glyphs 9 pixels wide (two bytes a row), 3 rows; glyph g's rows start 80h|g.
    std::vector<uint8_t> b;
    Add32(b, 0x864AB572u);
    Add32(b, 0);
    Add32(b, 32);
    Add32(b, 1);
    Add32(b, 3);
    Add32(b, 6);
    Add32(b, 3);
    Add32(b, 9);
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < 3; ++r) {
            b.push_back(uint8_t(0x80 | g));
            b.push_back(0x80);
        }
    const std::vector<uint8_t> table = {
        'A', 0xFF,
        0xC3, 0xA9, 0xFE, 'e', 0xCC, 0x81, 0xFF,    // é, then the sequence e + combining acute
        0xE2, 0x98, 0xBA, 0xFF,                    // ☺
    };
    b.insert(b.end(), table.begin(), table.end());
    std::string path = TempPath("v2.psfu.gz");
    WriteGzip(path, b);
    BitmapFont font;
    std::string error;
    ASSERT_TRUE(LoadPsfFont(path, font, error)) << error;
    EXPECT_EQ(font.width, 8);
    EXPECT_EQ(font.height, 3);
    EXPECT_EQ(Rows(font, 'A'), (std::vector<uint8_t>{0x80, 0x80, 0x80}));
    EXPECT_EQ(Rows(font, 0x82), (std::vector<uint8_t>{0x81, 0x81, 0x81}));
    EXPECT_EQ(Rows(font, 0x01), (std::vector<uint8_t>{0x82, 0x82, 0x82}));
    EXPECT_NE(Rows(font, 'e'), Rows(font, 0x82)) << "a sequence must not claim a single character";
}

TEST_F(PsfTest, BrokenFilesAreRefused)
{
    std::vector<uint8_t> truncated = Psf1(false);
    truncated.resize(4 + 100 * 4);
    std::vector<uint8_t> badPsf2 = {0x72, 0xB5, 0x4A, 0x86};
    badPsf2.resize(32, 0);
    const std::pair<const char*, std::vector<uint8_t>> cases[] = {
        {"truncated.psf.gz", truncated},
        {"notafont.psf.gz", {'h', 'e', 'l', 'l', 'o'}},
        {"empty.psf.gz", {}},
        {"badheader.psf.gz", badPsf2},
    };
    for (const auto& [name, bytes] : cases) {
        std::string path = TempPath(name);
        WriteGzip(path, bytes);
        BitmapFont font;
        font.height = 99;
        std::string error;
        EXPECT_FALSE(LoadPsfFont(path, font, error)) << name;
        EXPECT_FALSE(error.empty()) << name;
        EXPECT_EQ(font.height, 99) << name << ": a refused file must leave the font alone";
    }
    BitmapFont font;
    std::string error;
    EXPECT_FALSE(LoadPsfFont(TempPath("does-not-exist.psf.gz"), font, error));
}

class InstalledFontsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!fs::exists(kText16) || !fs::exists(kGraphics8))
            GTEST_SKIP() << "console-setup-linux is not installed";
    }
};

TEST_F(InstalledFontsTest, BitmapFontsHaveTheirSizesAndTheCodePageShapes)
{
    for (const BitmapFont* font : {&TextFont8x16(), &GraphicsFont8x8()}) {
        SCOPED_TRACE(font->height);
        ASSERT_EQ(font->rows.size(), 256u * font->height);
        EXPECT_TRUE(Blank(*font, ' '));
        EXPECT_FALSE(Blank(*font, 'A'));
        EXPECT_NE(Rows(*font, 'A'), Rows(*font, 'B'));
        // Full block: every row full. Horizontal box line: some row full, not all.
        auto block = Rows(*font, 0xDB);
        EXPECT_TRUE(std::all_of(block.begin(), block.end(), [](uint8_t r) { return r == 0xFF; }));
        auto line = Rows(*font, 0xC4);
        auto fullRows = std::count(line.begin(), line.end(), 0xFF);
        EXPECT_GE(fullRows, 1);
        EXPECT_LT(fullRows, font->height);
        // Lower half block: the bottom row full, the top row empty.
        auto lower = Rows(*font, 0xDC);
        EXPECT_EQ(lower.back(), 0xFF);
        EXPECT_EQ(lower.front(), 0x00);
    }
    EXPECT_EQ(TextFont8x16().height, 16);
    EXPECT_EQ(GraphicsFont8x8().height, 8);
}

TEST_F(InstalledFontsTest, PictureCharactersAndGreekAreRealGlyphs)
{
    // The stand-in box is what a missing glyph looks like; these must all differ from it
    // and from each other where the characters differ.
    for (const BitmapFont* font : {&TextFont8x16(), &GraphicsFont8x8()}) {
        SCOPED_TRACE(font->height);
        std::set<std::vector<uint8_t>> shapes;
        for (uint8_t code : {0x01, 0x03, 0x06, 0x10, 0x7F, 0xE0, 0xE1, 0xE3, 0xE4, 0xEA, 0xF8}) {
            EXPECT_FALSE(Blank(*font, code)) << int(code);
            EXPECT_TRUE(shapes.insert(Rows(*font, code)).second) << "code " << int(code) << " repeats a shape";
        }
    }
}

TEST_F(InstalledFontsTest, TheBuiltInCopiesAreTheFontsComposedFromTheFiles)
{
    // The program serves the copies the build made while the files are the ones it read:
    // they must be found, and be exactly what composing the files gives.
    const struct {
        const char* kind;
        uint64_t key;
        const BitmapFont& served;
        bool (*compose)(BitmapFont&);
    } fonts[] = {{kTextFontForm, TextFontKey(), TextFont8x16(), ComposeTextFont8x16},
                 {kGraphicsFontForm, GraphicsFontKey(), GraphicsFont8x8(), ComposeGraphicsFont8x8}};
    for (const auto& font : fonts) {
        SCOPED_TRACE(font.kind);
        ASSERT_NE(font.key, 0u);
        const BuiltinForm* form = FindBuiltinForm(font.kind, font.key);
        ASSERT_NE(form, nullptr) << "the build made no copy under the key of these files";
        BitmapFont composed;
        ASSERT_TRUE(font.compose(composed));
        EXPECT_EQ(std::vector<uint8_t>(form->bytes, form->bytes + form->size), FontFormBytes(composed));
        EXPECT_EQ(font.served.width, composed.width);
        EXPECT_EQ(font.served.height, composed.height);
        EXPECT_EQ(font.served.rows, composed.rows);
    }
    EXPECT_NE(TextFontKey(), GraphicsFontKey());
}

TEST(ContentHashTest, EveryByteCountsAndTheSeedCarriesOn)
{
    // Inputs that a careless hash lets collide: a flipped bit, a trailing zero, the same
    // bytes split differently, a word-sized input and the next length.
    const std::vector<std::string> inputs = {"", std::string(1, '\0'), std::string(2, '\0'), "a", "b", "ab", "ba",
                                             "abcdefgh", "abcdefgi", "abcdefgh" + std::string(1, '\0'), "abcdefghi",
                                             std::string(64, 'x'), std::string(63, 'x') + "y"};
    std::set<uint64_t> keys;
    for (const std::string& input : inputs) EXPECT_TRUE(keys.insert(ContentHash(input.data(), input.size())).second) << input;
    const std::string whole = "abcdefghij";
    EXPECT_EQ(ContentHash(whole.data(), whole.size()), ContentHash(whole.data(), whole.size()));
    const uint64_t chained = ContentHash(whole.data() + 4, 6, ContentHash(whole.data(), 4));
    EXPECT_NE(chained, ContentHash(whole.data() + 4, 6));
    EXPECT_NE(chained, ContentHash(whole.data() + 5, 5, ContentHash(whole.data(), 5)));
    EXPECT_EQ(FindBuiltinForm("no such kind", 1), nullptr);
}

class HersheyTest : public ::testing::Test {
protected:
    std::string TempPath(const std::string& name) const { return scratch_.path() + "/" + name; }
    TempFolder scratch_;

    // A font file of 96 lines, every glyph blank but 'H', 'g', a long '!' wrapped at 72
    // columns, '"' and a '#' whose bounds leave no room.
    static std::string Fixture()
    {
        std::vector<std::string> glyphs(96, "  1JZ");
        glyphs['H' - 32] = "  9JZNFN[ RVFV[ RNPVP";
        glyphs['g' - 32] = "  3LXRTRb";
        glyphs['"' - 32] = "  2JZRF";
        glyphs['#' - 32] = "  3JJRFT[";   // no room between its bounds
        std::string bang = " 40MW";
        for (int j = 0; j < 39; ++j) bang += std::string{'R', char('F' + j % 20)};
        glyphs['!' - 32] = bang;
        std::string text;
        for (const std::string& glyph : glyphs) {
            std::string line = "12345" + glyph;
            for (size_t at = 0; at < line.size(); at += 72) text += line.substr(at, 72) + "\n";
        }
        return text;
    }
};

TEST_F(HersheyTest, ParsesBoundsPenUpsMetricsAndWrappedLines)
{
    std::string path = TempPath("fixture.jhf");
    WritePlain(path, Fixture());
    StrokeFont font;
    std::string error;
    ASSERT_TRUE(LoadHersheyFont(path, font, error)) << error;
    ASSERT_EQ(font.glyphs.size(), 95u);
    EXPECT_EQ(font.capHeight, 21);   // 'H' from F (-12) to [ (9)
    EXPECT_EQ(font.descent, 7);      // 'g' down to b (16)

    const StrokeGlyph& h = font.glyphs['H' - 32];
    EXPECT_EQ(h.left, -8);
    EXPECT_EQ(h.right, 8);
    ASSERT_EQ(h.points.size(), 6u);
    const bool pen[6] = {false, true, false, true, false, true};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(h.points[i].penDown, pen[i]) << i;
    // The baseline is moved to y = 0: the top of 'H' at minus the cap height.
    EXPECT_EQ(h.points[0].x, -4);
    EXPECT_EQ(h.points[0].y, -21);
    EXPECT_EQ(h.points[1].y, 0);
    EXPECT_EQ(h.points[4].y, -11);

    const StrokeGlyph& bang = font.glyphs['!' - 32];
    ASSERT_EQ(bang.points.size(), 39u);
    EXPECT_EQ(bang.points[38].y, ('F' + 38 % 20) - 'R' - 9);
    // The glyph after the wrapped one is read from its own line.
    const StrokeGlyph& quote = font.glyphs['"' - 32];
    ASSERT_EQ(quote.points.size(), 1u);
    EXPECT_EQ(quote.points[0].y, -21);
    EXPECT_TRUE(font.glyphs[' ' - 32].points.empty());
    const StrokeGlyph& hash = font.glyphs['#' - 32];
    EXPECT_EQ(hash.left, -3);
    EXPECT_EQ(hash.right, 5);
}

TEST_F(HersheyTest, BrokenFilesAreRefused)
{
    const std::pair<const char*, std::string> cases[] = {
        {"empty.jhf", ""},
        {"badcount.jhf", "12345abcJZ\n"},
        {"short.jhf", "12345 10JZRFRG\n"},
    };
    for (const auto& [name, text] : cases) {
        std::string path = TempPath(name);
        WritePlain(path, text);
        StrokeFont font;
        font.capHeight = 99;
        std::string error;
        EXPECT_FALSE(LoadHersheyFont(path, font, error)) << name;
        EXPECT_EQ(font.capHeight, 99) << name;
    }
}

TEST(InstalledStrokeFontsTest, SmallAndTriplexLoad)
{
    if (!fs::exists(std::string(kHersheyFolder) + "futural.jhf") || !fs::exists(std::string(kHersheyFolder) + "rowmant.jhf"))
        GTEST_SKIP() << "hershey-fonts-data is not installed";
    for (const StrokeFont* font : {&SmallStrokeFont(), &TriplexStrokeFont()}) {
        ASSERT_EQ(font->glyphs.size(), 95u);
        EXPECT_EQ(font->capHeight, 21);
        EXPECT_EQ(font->descent, 7);
        for (char c = '!'; c <= '~'; ++c) {
            const StrokeGlyph& glyph = font->glyphs[c - 32];
            EXPECT_FALSE(glyph.points.empty()) << c;
            EXPECT_GT(glyph.right - glyph.left, 0) << c;
        }
    }
    // The triplex draws each stroke three times over.
    EXPECT_GT(TriplexStrokeFont().glyphs['H' - 32].points.size(), 2 * SmallStrokeFont().glyphs['H' - 32].points.size());
}

}  // namespace
