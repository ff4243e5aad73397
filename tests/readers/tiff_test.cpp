// The TIFF reader on files made here: white-is-zero two-colour pictures, two-colour colour
// maps, 4-bit rows a byte per pixel and 4-bit gray, big-endian RGB behind an EPS header,
// alpha, CMYK and YCbCr turned into what is shown, the sample layouts refused, strips with 32- and 16-bit offset
// tables, PackBits, the header checks with their messages, and strip tables and data that
// lie beyond the end of the file.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <cstdlib>

#include "colour/colour_reduction.h"
#include "core/settings.h"
#include "readers/picture_fixture.h"
#include "readers/tiff.h"
#include "support/colour_reference.h"
#include "support/run_program.h"

namespace {

// One directory entry as written: its value bytes go in the field when they fit.
struct RawEntry {
    uint16_t tag = 0, type = 0;
    uint32_t count = 0;
    std::string value;           // the values, in the file's byte order
    std::optional<uint32_t> field;   // instead: this 32-bit field as it stands
};

struct TiffFile {
    bool bigEndian = false;
    std::string order;               // "II" / "MM" from bigEndian unless set
    int version = 42;
    int width = 0, height = 0;
    std::vector<uint16_t> bits = {1};
    int samples = 1, compression = 1, photometric = 1, planar = 1;   // photometric -1: no tag
    int64_t rowsPerStrip = -1;       // -1: no tag
    int stripType = 4;               // 4 LONG or 3 SHORT offsets
    std::vector<std::string> strips; // the data of each strip
    bool stripsReversed = false;     // lay the strips out last first
    std::vector<uint16_t> colourMap; // red..., green..., blue...
    std::vector<RawEntry> replace;   // entries written instead of the built ones of their tag

    std::string U16(uint32_t v) const
    {
        std::string s{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
        return bigEndian ? std::string{s[1], s[0]} : s;
    }
    std::string U32(uint32_t v) const
    {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
        return bigEndian ? std::string(s.rbegin(), s.rend()) : s;
    }
    RawEntry Shorts(uint16_t tag, const std::vector<uint16_t>& values) const
    {
        RawEntry e{tag, 3, static_cast<uint32_t>(values.size()), "", std::nullopt};
        for (uint16_t v : values) e.value += U16(v);
        return e;
    }
    RawEntry Longs(uint16_t tag, const std::vector<uint32_t>& values) const
    {
        RawEntry e{tag, 4, static_cast<uint32_t>(values.size()), "", std::nullopt};
        for (uint32_t v : values) e.value += U32(v);
        return e;
    }

    std::string Bytes() const
    {
        std::string out = (order.empty() ? std::string(bigEndian ? "MM" : "II") : order) + U16(version) + U32(0);
        std::vector<uint32_t> offsets(strips.size()), counts;
        for (size_t k = 0; k < strips.size(); ++k) {
            size_t s = stripsReversed ? strips.size() - 1 - k : k;
            offsets[s] = static_cast<uint32_t>(out.size());
            out += strips[s];
        }
        for (const std::string& s : strips) counts.push_back(static_cast<uint32_t>(s.size()));

        std::vector<RawEntry> entries = {Longs(256, {static_cast<uint32_t>(width)}), Shorts(257, {static_cast<uint16_t>(height)}),
                                         Shorts(258, bits), Shorts(259, {static_cast<uint16_t>(compression)})};
        if (photometric >= 0) entries.push_back(Shorts(262, {static_cast<uint16_t>(photometric)}));
        if (stripType == 3) {
            std::vector<uint16_t> shorts(offsets.begin(), offsets.end());
            entries.push_back(Shorts(273, shorts));
        } else {
            entries.push_back(Longs(273, offsets));
        }
        entries.push_back(Shorts(277, {static_cast<uint16_t>(samples)}));
        if (rowsPerStrip >= 0) entries.push_back(Longs(278, {static_cast<uint32_t>(rowsPerStrip)}));
        entries.push_back(Longs(279, counts));
        entries.push_back(Shorts(284, {static_cast<uint16_t>(planar)}));
        if (!colourMap.empty()) entries.push_back(Shorts(320, colourMap));
        for (const RawEntry& r : replace) {
            bool found = false;
            for (RawEntry& e : entries)
                if (e.tag == r.tag) e = r, found = true;
            if (!found) entries.push_back(r);
        }

        // Values that do not fit in their field follow the strips; the directory comes last.
        std::vector<uint32_t> fields;
        for (const RawEntry& e : entries) {
            if (e.field) {
                fields.push_back(*e.field);
            } else if (e.value.size() > 4) {
                if (out.size() % 2) out += '\0';
                fields.push_back(static_cast<uint32_t>(out.size()));
                out += e.value;
            } else {
                fields.push_back(0);
            }
        }
        if (out.size() % 2) out += '\0';
        const uint32_t directory = static_cast<uint32_t>(out.size());
        out.replace(4, 4, U32(directory));
        out += U16(static_cast<uint32_t>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            const RawEntry& e = entries[i];
            out += U16(e.tag) + U16(e.type) + U32(e.count);
            if (!e.field && e.value.size() <= 4)
                out += e.value + std::string(4 - e.value.size(), '\0');
            else
                out += U32(fields[i]);
        }
        return out + U32(0);
    }
};

// A DOS EPS binary header with the TIFF section after `postscript`.
std::string Eps(const std::string& postscript, const std::string& tiff, uint32_t tiffOffset = 0)
{
    std::string out = "\xC5\xD0\xD3\xC6";
    auto le32 = [](uint32_t v) {
        std::string s;
        for (int i = 0; i < 4; ++i) s += static_cast<char>(v >> (8 * i) & 0xFF);
        return s;
    };
    const uint32_t psAt = 30, tiffAt = tiffOffset ? tiffOffset : static_cast<uint32_t>(30 + postscript.size());
    out += le32(psAt) + le32(static_cast<uint32_t>(postscript.size())) + le32(0) + le32(0) + le32(tiffAt) +
           le32(static_cast<uint32_t>(tiff.size())) + "\xFF\xFF";
    return out + postscript + tiff;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// PackBits as literal runs of up to 128 bytes.
std::string Literal(const std::string& bytes)
{
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 128) {
        const size_t n = std::min<size_t>(128, bytes.size() - i);
        out += static_cast<char>(n - 1);
        out += bytes.substr(i, n);
    }
    return out;
}

class TiffReader : public PictureTest {
protected:
    PictureOutcome Read(const std::string& name, const std::string& bytes)
    {
        ImageHeader.kind = ImageKind::TiffMono;   // as the dispatcher sets it
        return ReadPicture(ReadTiff, Make(name, bytes));
    }
    void ExpectRefused(const std::string& bytes, const std::string& message)
    {
        Fresh();
        PictureOutcome got = Read("REFUSED.TIF", bytes);
        EXPECT_FALSE(got.viewed);
        // The error window shows 37 characters of a message.
        EXPECT_EQ(got.messages, std::vector<std::string>{message.substr(0, 37)});
        EXPECT_TRUE(got.storeReleased);
    }
    void SetUp() override
    {
        PictureTest::SetUp();
        // Made at start-up by the program: the palette every TIFF starts from.
        BuildGrayRamp(GrayRampPalette);
    }
};

TEST_F(TiffReader, WhiteIsZeroIsStoredComplementedSoThatOneIsWhiteEitherWay)
{
    // The same picture, white on the left half of each byte, in both interpretations.
    for (int photometric : {0, 1}) {
        SCOPED_TRACE("photometric " + std::to_string(photometric));
        Fresh();
        const char white = photometric == 1 ? '\xF0' : '\x0F';
        TiffFile tiff;
        tiff.width = 12;
        tiff.height = 3;
        tiff.photometric = photometric;
        tiff.strips = {std::string(6, white)};
        PictureOutcome got = Read("MONO.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::TiffMono);
        EXPECT_EQ(got.header.lineBytes, 2);
        EXPECT_EQ(got.header.monoLineBytes, 2);
        EXPECT_EQ(got.header.monoWidth, 12);
        EXPECT_EQ(got.header.monoHeight, 3);
        for (int y = 0; y < 3; ++y) EXPECT_EQ(got.Row(y), (std::vector<uint8_t>{0xF0, 0xF0})) << y;
        EXPECT_EQ(ImageSummary[1].colourCode, 2);
    }
}

TEST_F(TiffReader, FourBitRowsOf641PixelsAreStored642ApartAByteEach)
{
    TiffFile tiff;
    tiff.width = 641;
    tiff.height = 3;
    tiff.bits = {4};
    tiff.photometric = 3;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 16; ++i) tiff.colourMap.push_back(static_cast<uint16_t>((i * 4 + c) << 10 | 0x3FF));
    std::string rows;
    for (int y = 0; y < 3; ++y)
        for (int b = 0; b < 321; ++b) rows += static_cast<char>((b + y) % 16 << 4 | (b * 3) % 16);
    for (int compression : {1, 32773}) {
        SCOPED_TRACE("compression " + std::to_string(compression));
        Fresh();
        tiff.compression = compression;
        tiff.strips = {compression == 1 ? rows : Literal(rows.substr(0, 321)) + Literal(rows.substr(321, 321)) + Literal(rows.substr(642))};
        PictureOutcome got = Read("NIBBLES.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::TiffColour);
        EXPECT_EQ(got.header.width, 641);
        EXPECT_EQ(got.header.lineBytes, 642);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 641; ++x) {
                const int b = x / 2;
                const int want = x % 2 == 0 ? (b + y) % 16 : (b * 3) % 16;
                ASSERT_EQ(got.At(x, y), want) << x << "," << y;
            }
        for (int i : {0, 5, 15}) EXPECT_EQ(Entry(got.header.palette, i), (Rgb{uint8_t(i * 4), uint8_t(i * 4 + 1), uint8_t(i * 4 + 2)}));
        EXPECT_EQ(Entry(got.header.palette, 16), (Rgb{4, 4, 4})) << "beyond the map: the gray ramp";
        EXPECT_EQ(ImageSummary[1].colourCode, 16);
    }
}

TEST_F(TiffReader, FourBitGrayTakesSixteenStepsFromBlackToWhite)
{
    // Levels 0-15 along a row; white is zero stores them complemented, so that each
    // stored level shows the same gray either way.
    std::string row;
    for (int b = 0; b < 8; ++b) row += static_cast<char>((2 * b) << 4 | (2 * b + 1));
    for (int photometric : {1, 0}) {
        SCOPED_TRACE("photometric " + std::to_string(photometric));
        Fresh();
        TiffFile tiff;
        tiff.width = 16;
        tiff.height = 2;
        tiff.bits = {4};
        tiff.photometric = photometric;
        tiff.strips = {row + row};
        PictureOutcome got = Read("GRAY4.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        for (int x = 0; x < 16; ++x) {
            const int level = photometric == 1 ? x : 15 - x;
            EXPECT_EQ(got.At(x, 1), level) << x;
            const uint8_t gray = static_cast<uint8_t>(level * 17 >> 2);
            EXPECT_EQ(got.Colour(x, 1), (Rgb{gray, gray, gray})) << x;
        }
        EXPECT_EQ(got.Colour(photometric == 1 ? 15 : 0, 0), (Rgb{63, 63, 63}));
        EXPECT_EQ(Entry(got.header.palette, 16), (Rgb{4, 4, 4})) << "beyond 16 levels: the gray ramp";
    }
}

TEST_F(TiffReader, TwoColourMapsTellWhichIndexIsWhite)
{
    // Stored bits are 1 = white: the lighter colour of the map is white.
    struct Case {
        const char* what;
        std::vector<uint16_t> map;   // red 0, red 1, green 0, green 1, blue 0, blue 1
        bool inverted;
    };
    const Case cases[] = {
        {"0 black, 1 white", {0, 0xFFFF, 0, 0xFFFF, 0, 0xFFFF}, false},
        {"0 white, 1 black", {0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0}, true},
        {"0 red, 1 blue", {0xFFFF, 0, 0, 0, 0, 0xFFFF}, true},
        {"0 dark blue, 1 yellow", {0, 0xFFFF, 0, 0xFFFF, 0x8000, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        TiffFile tiff;
        tiff.width = 16;
        tiff.height = 2;
        tiff.photometric = 3;
        tiff.colourMap = c.map;
        tiff.strips = {std::string("\xF0\x0F\xF0\x0F", 4)};
        PictureOutcome got = Read("PAL1.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::TiffMono);
        const uint8_t first = c.inverted ? 0x0F : 0xF0;
        EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{first, static_cast<uint8_t>(~first)}));
    }
}

TEST_F(TiffReader, BigEndianRgbBehindAnEpsHeaderGoesThroughTheReduction)
{
    // Bits per sample 8, 8, 8 (at an offset), three samples: 24 bits, red, green, blue; a
    // file without the photometric tag is taken as RGB by its three samples.
    for (int photometric : {2, -1}) {
        SCOPED_TRACE("photometric " + std::to_string(photometric));
        Fresh();
        TiffFile tiff;
        tiff.bigEndian = true;
        tiff.width = 4;
        tiff.height = 2;
        tiff.bits = {8, 8, 8};
        tiff.samples = 3;
        tiff.photometric = photometric;
        const std::vector<uint8_t> pixels = {255, 0, 0,   128, 128, 128, 0, 0, 255, 0, 0, 0,
                                             255, 255, 255, 0, 255, 0,   40, 80, 120, 255, 0, 0};
        tiff.strips = {Bytes(pixels)};
        Settings.PaletteMethod = kPaletteStandard;
        PictureOutcome got = Read("PREVIEW.EPS", Eps("%!PS-Adobe-3.0 EPSF-3.0\n%%EOF\n", tiff.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.kind, ImageKind::TiffColour);
        EXPECT_EQ(got.header.lineBytes, 4);
        for (int i = 0; i < 8; ++i) {
            const uint8_t* p = &pixels[3 * i];
            EXPECT_EQ(got.At(i % 4, i / 4), MapStandard(p[0] >> 2, p[1] >> 2, p[2] >> 2)) << i;
        }
        EXPECT_EQ(got.At(0, 0), 180);
        EXPECT_EQ(ImageSummary[1].colourCode, 16000);
    }
}

TEST_F(TiffReader, StripsAreReadInTableOrderUpToRowsPerStrip)
{
    // Height 25 in three strips of 10 rows (the last holds 5), laid out last first; tables
    // of 32-bit and of 16-bit offsets. Two 16-bit offsets stand in the entry's own field.
    struct Case {
        int stripType;
        int strips;
        int rowsPerStrip;
    };
    for (Case c : {Case{4, 3, 10}, Case{3, 3, 10}, Case{3, 2, 13}, Case{4, 2, 13}}) {
        SCOPED_TRACE("type " + std::to_string(c.stripType) + ", " + std::to_string(c.strips) + " strips");
        Fresh();
        TiffFile tiff;
        tiff.width = 8;
        tiff.height = 25;
        tiff.bits = {8};
        tiff.stripType = c.stripType;
        tiff.rowsPerStrip = c.rowsPerStrip;
        tiff.stripsReversed = true;
        tiff.strips.assign(static_cast<size_t>(c.strips), "");
        for (int y = 0; y < 25; ++y) tiff.strips[static_cast<size_t>(y / c.rowsPerStrip)] += std::string(8, static_cast<char>(y * 7));
        // A strip holding more rows than it should: the extra row is not read.
        tiff.strips[0] += std::string(8, '\x55');
        PictureOutcome got = Read("STRIPS.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        for (int y = 0; y < 25; ++y) EXPECT_EQ(got.Row(y), std::vector<uint8_t>(8, static_cast<uint8_t>(y * 7))) << y;
        EXPECT_EQ(Entry(got.header.palette, 200), (Rgb{50, 50, 50})) << "8-bit gray: the gray ramp";
    }
}

TEST_F(TiffReader, PackBitsRunsEndAtTheRow)
{
    // A repeat run and a literal run that reach beyond the 3-byte row of a 24-pixel
    // two-colour picture: the row keeps its 3 bytes and the next row starts afresh.
    TiffFile tiff;
    tiff.width = 24;
    tiff.height = 2;
    tiff.compression = 32773;
    tiff.strips = {std::string("\xFB\xAA\x04\x01\x02\x03\x04\x05", 8)};
    PictureOutcome got = Read("RUNS.TIF", tiff.Bytes());
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{0xAA, 0xAA, 0xAA}));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{0x01, 0x02, 0x03}));
}

TEST_F(TiffReader, HeaderAndFormatChecksGiveTheirMessages)
{
    auto make = [](auto change) {
        TiffFile tiff;
        tiff.width = 16;
        tiff.height = 4;
        tiff.strips = {std::string(8, '\0')};
        change(tiff);
        return tiff.Bytes();
    };
    struct Case {
        std::string bytes;
        std::string message;
    } cases[] = {
        {make([](TiffFile& t) { t.order = "IM"; }), "Invalid TIF format"},
        {make([](TiffFile& t) { t.version = 43; }), "TIFF Version not supported"},
        {"II*", "Invalid TIF format"},
        {make([](TiffFile&) {}).substr(0, 40), "Invalid TIF format"},
        {make([](TiffFile& t) { t.width = 1; }), "Invalid TIFF width/height"},
        {make([](TiffFile& t) { t.height = 1; }), "Invalid TIFF width/height"},
        {make([](TiffFile& t) { t.compression = 6; }), "Unsupported Compression type"},
        {make([](TiffFile& t) { t.compression = 34712; t.width = 1; }), "Unsupported Compression type"},
        {make([](TiffFile& t) { t.bits = {2}; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8, 8}; t.samples = 2; t.photometric = 2; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8, 8, 8, 8}; t.samples = 4; t.photometric = 5; t.replace = {t.Shorts(332, {2})}; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8, 8, 8}; t.samples = 3; t.photometric = 6; t.replace = {t.Shorts(530, {3, 1})}; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8, 8, 8}; t.samples = 3; t.photometric = 6; t.replace = {t.Shorts(530, {1, 2})}; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8, 8}; t.samples = 2; t.photometric = 3; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8}; t.samples = 9; t.photometric = 2; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8}; t.samples = 0; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8}; t.samples = 3; t.planar = 3; }), "Only BW,16c,256c,24bit TIFFs supported"},
        // Samples x bits alone would take these for RGB, RGB and 8-bit gray. (YCbCr is read
        // with 8-bit samples only.)
        {make([](TiffFile& t) { t.bits = {8, 8, 8}; t.samples = 3; t.photometric = 8; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {16, 16, 16}; t.samples = 3; t.photometric = 6; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {24}; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {4, 4}; t.samples = 2; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {8}; t.photometric = 2; }), "Only BW,16c,256c,24bit TIFFs supported"},
        {make([](TiffFile& t) { t.bits = {1}; t.photometric = 4; }), "Only BW,16c,256c,24bit TIFFs supported"},
        // An EPS header without a preview offset: the file is read as a TIFF from its start.
        {Eps("%!PS\n", "", 0).replace(20, 4, std::string(4, '\0')), "Invalid TIF format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectRefused(c.bytes, c.message);
    }
    // The refused picture's summary is there all the same.
    ExpectRefused(make([](TiffFile& t) { t.width = 1; t.height = 77; }), "Invalid TIFF width/height");
    EXPECT_EQ(ImageSummary[1].width, 1);
    EXPECT_EQ(ImageSummary[1].height, 77);
}

TEST_F(TiffReader, WidestRowsThatFitAreShown)
{
    struct Case {
        std::vector<uint16_t> bits;
        int width;
        int storedBytes;
    };
    for (Case c : {Case{{1}, 10240, 1280}, Case{{4}, 1280, 1280}, Case{{4}, 1279, 1280}, Case{{8}, 1280, 1280}}) {
        SCOPED_TRACE(c.width);
        Fresh();
        TiffFile tiff;
        tiff.width = c.width;
        tiff.height = 2;
        tiff.bits = c.bits;
        tiff.photometric = c.bits[0] == 4 ? 1 : 0;
        const int fileBytes = c.bits[0] == 1 ? (c.width + 7) / 8 : c.bits[0] == 4 ? (c.width + 1) / 2 : c.width;
        tiff.strips = {std::string(static_cast<size_t>(2 * fileBytes), '\x21')};
        PictureOutcome got = Read("WIDE.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.header.lineBytes, c.storedBytes);
    }
}

TEST_F(TiffReader, StripsBeyondTheFileAreNotRead)
{
    const std::string unpacking = "ERROR Unpacking TIF file";
    auto make = [](auto change) {
        TiffFile tiff;
        tiff.width = 8;
        tiff.height = 4;
        tiff.bits = {8};
        tiff.rowsPerStrip = 2;
        tiff.strips = {std::string(16, '\x10'), std::string(16, '\x20')};
        change(tiff);
        return tiff;
    };
    // No row at all in the file: the reader's message, nothing shown.
    const TiffFile noRows[] = {
        make([](TiffFile& t) { t.replace = {RawEntry{273, 4, 1, "", 0x7FFFFFF0u}}; }),             // one strip far away
        make([](TiffFile& t) { t.replace = {RawEntry{273, 4, 0xFFFFFFFFu, "", 0xFFFFFF00u}}; }),   // a huge table far away
        make([](TiffFile& t) { t.replace = {RawEntry{273, 4, 0, "", 0}}; }),                       // no strips
        make([](TiffFile& t) { t.rowsPerStrip = 0; }),                                            // strips of no rows
        make([](TiffFile& t) { t.strips = {"", ""}; t.replace = {t.Longs(273, {0x100000, 8})}; }),   // the first strip far away
    };
    for (const TiffFile& tiff : noRows) {
        SCOPED_TRACE(&tiff - noRows);
        ExpectRefused(tiff.Bytes(), unpacking);
    }

    // Rows the file does not hold read as zero bytes (complemented for white-is-zero): the
    // second strip beyond the file, or cut short by the end of the file after one row.
    for (int photometric : {1, 0}) {
        SCOPED_TRACE("photometric " + std::to_string(photometric));
        Fresh();
        auto secondAt = [&](uint32_t at) {
            return make([&](TiffFile& t) { t.photometric = photometric; t.replace = {t.Longs(273, {8, at})}; }).Bytes();
        };
        const uint8_t blank = photometric == 0 ? 0xFF : 0x00;
        auto held = [&](uint8_t v) { return std::vector<uint8_t>(8, photometric == 0 ? static_cast<uint8_t>(~v) : v); };
        PictureOutcome got = Read("FAR.TIF", secondAt(0x100000));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.Row(1), held(0x10));
        EXPECT_EQ(got.Row(2), std::vector<uint8_t>(8, blank));
        EXPECT_EQ(got.Row(3), std::vector<uint8_t>(8, blank));

        Fresh();
        const uint32_t end = static_cast<uint32_t>(secondAt(0).size());
        got = Read("CUT.TIF", secondAt(end) + std::string(11, '\x20'));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.Row(1), held(0x10));
        EXPECT_EQ(got.Row(2), held(0x20));
        EXPECT_EQ(got.Row(3), std::vector<uint8_t>(8, blank));
    }

    // The file ends in the middle of the strip-offset table: its first entry is there.
    {
        Fresh();
        auto pointedAt = [&](uint32_t at) { return make([&](TiffFile& t) { t.replace = {RawEntry{273, 4, 2, "", at}}; }).Bytes(); };
        const uint32_t end = static_cast<uint32_t>(pointedAt(0).size());
        PictureOutcome got = Read("TABLE.TIF", pointedAt(end) + std::string("\x08\x00\x00\x00\x18\x00", 6));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.Row(1), std::vector<uint8_t>(8, 0x10));
        EXPECT_EQ(got.Row(2), std::vector<uint8_t>(8, 0x00));
    }
}

TEST_F(TiffReader, DirectoryAndColourMapBeyondTheFile)
{
    TiffFile tiff;
    tiff.width = 4;
    tiff.height = 2;
    tiff.bits = {8};
    tiff.photometric = 3;
    tiff.strips = {std::string(8, '\x07')};
    // The colour map lies beyond the end: the palette stays the gray ramp.
    tiff.replace = {RawEntry{320, 3, 768, "", 0x10000000u}};
    PictureOutcome got = Read("NOMAP.TIF", tiff.Bytes());
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    EXPECT_EQ(Entry(got.header.palette, 7), (Rgb{1, 1, 1}));
    EXPECT_EQ(Entry(got.header.palette, 255), (Rgb{63, 63, 63}));

    // The directory lies beyond the end, or the file ends inside it.
    std::string bytes = tiff.Bytes();
    std::string far = bytes;
    far.replace(4, 4, std::string("\x00\x00\x00\x40", 4));
    ExpectRefused(far, "Invalid TIF format");
    ExpectRefused(bytes.substr(0, bytes.size() - 10), "Invalid TIF format");
}

// The whole program, as a user runs it: a white-is-zero page with a black square, named on
// the command line as a TIFF and as the preview of an EPS file, shows white around a black
// square on the screen (seen through the DAC).
TEST(TiffProgram, AWhiteIsZeroPageShowsWhiteAroundItsBlackSquare)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    TiffFile tiff;
    tiff.width = 64;
    tiff.height = 40;
    tiff.photometric = 0;
    tiff.compression = 32773;
    tiff.rowsPerStrip = 16;
    for (int y = 0; y < 40; ++y) {
        std::string row(8, '\0');   // white is zero
        if (y >= 10 && y < 20) row[2] = row[3] = '\xFF';   // black from x = 16 to 31
        tiff.strips.resize(static_cast<size_t>(y / 16 + 1));
        tiff.strips.back() += Literal(row);
    }
    folder.Write("PAGE.TIF", tiff.Bytes());
    folder.Write("PAGE.EPS", Eps("%!PS-Adobe-3.0 EPSF-3.0\n", tiff.Bytes()));
    folder.Write("script.txt", "snap shown\nkey Esc\n");
    folder.Write("probe.py",
                 "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                 "print(*(sum(im.getpixel(p)) for p in [(5, 5), (20, 12), (31, 19), (32, 19), (40, 35)]))\n");
    for (const char* name : {"PAGE.TIF", "PAGE.EPS"}) {
        SCOPED_TRACE(name);
        const std::string snaps = folder.path() + "/" + name + ".snaps";
        ProgramRun run = RunProgram(KALEIDON_BINARY, {name},
                                    {{"KALEIDON_SCRIPT", folder.path() + "/script.txt"}, {"KALEIDON_SNAPSHOTS", snaps}},
                                    folder.path());
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        const std::string command = "/usr/bin/python3 '" + folder.path() + "/probe.py' '" + snaps + "/shown.png' > '" +
                                    folder.path() + "/probe.txt'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(folder.Read("probe.txt"), "765 0 0 765 765\n");
    }
}

// The whole program, as a user runs it: a 4-bit gray chart shows 16 distinct grays from
// black to white, and a two-colour page whose map makes index 0 white shows white around
// its black square (seen through the DAC).
TEST(TiffProgram, FourBitGrayAndATwoColourMapShowAsTheFilesSay)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    TempFolder folder;
    TiffFile gray;
    gray.width = 16;
    gray.height = 4;
    gray.bits = {4};
    std::string row;
    for (int b = 0; b < 8; ++b) row += static_cast<char>((2 * b) << 4 | (2 * b + 1));
    gray.strips = {row + row + row + row};
    folder.Write("GRAY4.TIF", gray.Bytes());
    TiffFile page;
    page.width = 64;
    page.height = 40;
    page.photometric = 3;
    page.colourMap = {0xFFFF, 0, 0xFFFF, 0, 0xFFFF, 0};   // 0 white, 1 black
    std::string rows;
    for (int y = 0; y < 40; ++y) {
        std::string r(8, '\0');
        if (y >= 10 && y < 20) r[2] = r[3] = '\xFF';   // index 1 from x = 16 to 31
        rows += r;
    }
    page.strips = {rows};
    folder.Write("PAGE.TIF", page.Bytes());
    folder.Write("script.txt", "snap shown\nkey Esc\n");
    folder.Write("probe.py",
                 "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1]).convert('RGB')\n"
                 "points = [(x, 1) for x in range(16)] if sys.argv[2] == 'GRAY4.TIF' else "
                 "[(5, 5), (20, 12), (31, 19), (32, 19), (40, 35)]\n"
                 "print(*(im.getpixel(p)[0] for p in points))\n");
    std::map<std::string, std::vector<int>> seen;
    for (const char* name : {"GRAY4.TIF", "PAGE.TIF"}) {
        SCOPED_TRACE(name);
        const std::string snaps = folder.path() + "/" + name + ".snaps";
        ProgramRun run = RunProgram(KALEIDON_BINARY, {name},
                                    {{"KALEIDON_SCRIPT", folder.path() + "/script.txt"}, {"KALEIDON_SNAPSHOTS", snaps}},
                                    folder.path());
        EXPECT_EQ(run.status, 0) << run.errorOutput;
        const std::string command = "/usr/bin/python3 '" + folder.path() + "/probe.py' '" + snaps + "/shown.png' " + name +
                                    " > '" + folder.path() + "/probe.txt'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::istringstream values(folder.Read("probe.txt"));
        for (int v; values >> v;) seen[name].push_back(v);
    }
    const std::vector<int>& levels = seen["GRAY4.TIF"];
    ASSERT_EQ(levels.size(), 16u);
    EXPECT_EQ(levels.front(), 0);
    EXPECT_EQ(levels.back(), 255);
    for (size_t x = 1; x < levels.size(); ++x) EXPECT_GT(levels[x], levels[x - 1]) << "x " << x;
    EXPECT_EQ(seen["PAGE.TIF"], (std::vector<int>{255, 0, 0, 255, 255}));
}

}  // namespace

namespace {

// The RGB a picture of the colour models below is shown as, through the standard palette.
struct ColourCase {
    const char* what;
    std::vector<uint16_t> bits;
    int photometric;
    std::vector<RawEntry> tags;
    std::vector<uint8_t> samples;   // 2 x 2 pixels (YCbCr: one 2 x 2 data unit)
    std::vector<uint8_t> rgb;       // the four pixels as shown
};

}  // namespace

TEST_F(TiffReader, ExtraSamplesCmykAndYCbCrAreShownAsTheirRgb)
{
    TiffFile t;   // for its entry makers
    const std::vector<ColourCase> cases = {
        // Unassociated alpha over black: (value x alpha + 127) / 255.
        {"RGB, unassociated alpha", {8, 8, 8, 8}, 2, {t.Shorts(338, {2})},
         {200, 100, 50, 128, 200, 100, 50, 255, 200, 100, 50, 0, 10, 20, 30, 64},
         {100, 50, 25, 200, 100, 50, 0, 0, 0, 2, 5, 7}},
        // Associated alpha: the colour is already multiplied by it.
        {"RGB, associated alpha", {8, 8, 8, 8}, 2, {t.Shorts(338, {1})},
         {100, 50, 25, 128, 200, 100, 50, 255, 0, 0, 0, 0, 10, 20, 30, 64},
         {100, 50, 25, 200, 100, 50, 0, 0, 0, 10, 20, 30}},
        // A sample the file does not call alpha is left out.
        {"RGB and a sample of no meaning", {8, 8, 8, 8}, 2, {},
         {200, 100, 50, 0, 1, 2, 3, 4, 0, 0, 0, 9, 255, 255, 255, 0},
         {200, 100, 50, 1, 2, 3, 0, 0, 0, 255, 255, 255}},
        // CMYK: each of red, green and blue is (255 - ink) x (255 - black) / 255.
        {"CMYK", {8, 8, 8, 8}, 5, {},
         {0, 255, 255, 0, 0, 0, 0, 255, 128, 0, 0, 0, 0, 0, 0, 128},
         {255, 0, 0, 0, 0, 0, 127, 255, 255, 127, 127, 127}},
        {"CMYK, unassociated alpha", {8, 8, 8, 8, 8}, 5, {t.Shorts(338, {2})},
         {0, 255, 255, 0, 255, 0, 255, 255, 0, 128, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255},
         {255, 0, 0, 128, 0, 0, 0, 0, 0, 255, 255, 255}},
        // 16-bit samples are cut to their high byte before alpha is laid over.
        {"16-bit RGB, unassociated alpha", {16, 16, 16, 16}, 2, {t.Shorts(338, {2})},
         {0, 200, 0, 100, 0, 50, 0, 128, 0, 1, 0, 2, 0, 3, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9, 0, 9, 0, 9, 0, 255},
         {100, 50, 25, 1, 2, 3, 0, 0, 0, 9, 9, 9}},
        // YCbCr subsampled 2 x 2: four luma samples, then the block's blue and red chroma.
        // With neutral chroma each pixel is its luma; Cr 255 with Y and Cb 128 gives red
        // 128 + 127 x 1.402 (clamped), green (128 - 0.299 x 306 - 0.114 x 128) / 0.587.
        {"YCbCr 2 x 2, neutral", {8, 8, 8}, 6, {}, {0, 85, 170, 255, 128, 128}, {0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255}},
        {"YCbCr 2 x 2, red chroma", {8, 8, 8}, 6, {}, {128, 128, 128, 128, 128, 255},
         {255, 37, 128, 255, 37, 128, 255, 37, 128, 255, 37, 128}},
        {"YCbCr not subsampled", {8, 8, 8}, 6, {t.Shorts(530, {1, 1})},
         {0, 128, 128, 255, 128, 128, 128, 128, 255, 85, 128, 128},
         {0, 0, 0, 255, 255, 255, 255, 37, 128, 85, 85, 85}},
        // What a strip cut short does not hold is black, not the dark green of all-zero samples.
        {"YCbCr cut short", {8, 8, 8}, 6, {t.Shorts(530, {1, 1})}, {255, 128, 128, 200}, {255, 255, 255, 200, 200, 200, 0, 0, 0, 0, 0, 0}},
        {"YCbCr 2 x 2 cut short", {8, 8, 8}, 6, {}, {255, 255, 255, 255, 128}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    };
    for (const ColourCase& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        TiffFile tiff;
        tiff.width = tiff.height = 2;
        tiff.bits = c.bits;
        tiff.samples = static_cast<int>(c.bits.size());
        tiff.photometric = c.photometric;
        tiff.replace = c.tags;
        tiff.strips = {Bytes(c.samples)};
        Settings.PaletteMethod = kPaletteStandard;
        PictureOutcome got = Read("COLOURS.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(ImageSummary[1].colourCode, 16000);
        for (int i = 0; i < 4; ++i) {
            const uint8_t* p = &c.rgb[3 * static_cast<size_t>(i)];
            EXPECT_EQ(got.At(i % 2, i / 2), MapStandard(p[0] >> 2, p[1] >> 2, p[2] >> 2)) << "pixel " << i;
        }
    }
}

TEST_F(TiffReader, GrayAndPaletteWithAlphaAreLaidOverBlack)
{
    // Gray with alpha stays gray, a level a byte; white-is-zero is laid over as the light it
    // stands for. A palette index with alpha becomes its colour map's RGB laid over.
    for (int photometric : {1, 0}) {
        SCOPED_TRACE("photometric " + std::to_string(photometric));
        Fresh();
        TiffFile tiff;
        tiff.width = tiff.height = 2;
        tiff.bits = {8, 8};
        tiff.samples = 2;
        tiff.photometric = photometric;
        tiff.replace = {tiff.Shorts(338, {2})};
        tiff.strips = {Bytes({200, 128, 200, 255, 200, 0, 0, 255})};
        PictureOutcome got = Read("GRAYA.TIF", tiff.Bytes());
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(ImageSummary[1].colourCode, 256);
        const std::vector<uint8_t> want = photometric == 1 ? std::vector<uint8_t>{100, 200, 0, 0} : std::vector<uint8_t>{28, 55, 0, 255};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(got.At(i % 2, i / 2), want[static_cast<size_t>(i)]) << "pixel " << i;
    }
    Fresh();
    TiffFile tiff;
    tiff.width = tiff.height = 2;
    tiff.bits = {8, 8};
    tiff.samples = 2;
    tiff.photometric = 3;
    tiff.replace = {tiff.Shorts(338, {2})};
    tiff.colourMap.assign(3 * 256, 0);
    tiff.colourMap[1] = 0xFFFF;               // index 1: red
    tiff.colourMap[256 + 2] = 0x8000;         // index 2: half green
    tiff.strips = {Bytes({1, 255, 1, 0, 2, 255, 1, 128})};
    Settings.PaletteMethod = kPaletteStandard;
    PictureOutcome got = Read("PALA.TIF", tiff.Bytes());
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    const uint8_t want[4][3] = {{255, 0, 0}, {0, 0, 0}, {0, 128, 0}, {128, 0, 0}};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(got.At(i % 2, i / 2), MapStandard(want[i][0] >> 2, want[i][1] >> 2, want[i][2] >> 2)) << i;
}

TEST_F(TiffReader, JpegAndFillOrderTwoAreShownAsPillowDecodesThem)
{
    // Abbreviated JPEG streams with their tables in the JPEGTables tag, written by libtiff
    // through Pillow (strips, RGB and CMYK) and through ImageMagick (tiles of 16 x 16 over a
    // picture of 40 x 24, so the last ones reach past it). (The corpus has YCbCr ones.)
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    struct Case {
        const char* what;
        const char* save;
    } cases[] = {
        {"RGB strips", "im.save(out, compression='jpeg')"},
        {"CMYK strips", "im.convert('CMYK').save(out, compression='jpeg')"},
        {"RGB tiles", "im.save(out + '.ppm'); subprocess.run(['convert', out + '.ppm', '-compress', 'jpeg', "
                      "'-define', 'tiff:tile-geometry=16x16', out], check=True)"},
        // libtiff reverses the bits of each byte of a strip for fill order 2 before the
        // decoder sees them, except for JPEG, whose streams it leaves as they are.
        {"JPEG, fill order 2", "im.save(out, compression='jpeg', tiffinfo={266: 2})"},
        {"LZW, fill order 2", "im.save(out, compression='tiff_lzw', tiffinfo={266: 2})"},
        {"Deflate, fill order 2", "im.save(out, compression='tiff_adobe_deflate', tiffinfo={266: 2})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        const std::string path = folder_.string() + "/JPEG.TIF";
        const std::string script = "import subprocess\n"
                                   "from PIL import Image\n"
                                   "im = Image.new('RGB', (40, 24))\n"
                                   "im.putdata([((x * 37) % 256, (y * 11) % 256, (x * y) % 256) for y in range(24) for x in range(40)])\n"
                                   "out = '" + path + "'\n" + c.save + "\n";
        const std::string command = "/usr/bin/python3 -c \"" + script + "\" 2>/dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0);
        std::optional<PillowImage> ref = PillowDecode(path, folder_.string());
        ASSERT_TRUE(ref);
        std::ifstream in(path, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};
        Settings.PaletteMethod = kPaletteStandard;
        PictureOutcome got = Read("JPEG.TIF", bytes);
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        int differ = 0;
        for (int y = 0; y < 24; ++y)
            for (int x = 0; x < 40; ++x) {
                const uint8_t* p = &ref->rgb[3 * static_cast<size_t>(y * 40 + x)];
                differ += got.At(x, y) != MapStandard(p[0] >> 2, p[1] >> 2, p[2] >> 2);
            }
        EXPECT_EQ(differ, 0);
    }
}
