// The IFF reader on files made here: planes into pixels, the colour map or its gray
// stand-in, ByteRun1 runs that cross planes and lines, chunk padding, mask planes, PBM
// lines, groups, the Amiga display modes it refuses, the header checks with their
// messages, and files that end early.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "readers/iff.h"
#include "readers/picture_fixture.h"

namespace {

using IffReader = PictureTest;

std::string Be32(uint32_t v)
{
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}
std::string Be16(int v) { return {static_cast<char>(v >> 8), static_cast<char>(v)}; }

// A chunk with its pad byte when its size is odd.
std::string Chunk(const std::string& id, const std::string& data)
{
    std::string out = id + Be32(static_cast<uint32_t>(data.size())) + data;
    if (data.size() % 2) out += '\x7E';
    return out;
}

std::string Bmhd(int width, int height, int planes, int compression, int masking = 0)
{
    std::string d = Be16(width) + Be16(height) + Be16(0) + Be16(0);
    d += static_cast<char>(planes);
    d += static_cast<char>(masking);
    d += static_cast<char>(compression);
    d += '\0';
    d += Be16(0) + "\x0A\x0B" + Be16(320) + Be16(200);
    return Chunk("BMHD", d);
}

std::string Form(const std::string& type, const std::string& chunks, const std::string& group = "FORM")
{
    return group + Be32(static_cast<uint32_t>(chunks.size() + 4)) + type + chunks;
}

// Colour map entries i: (i * 4, 255 - i, 3 * i) for the first `entries`.
std::string Cmap(int entries)
{
    std::string d;
    for (int i = 0; i < entries; ++i) {
        d += static_cast<char>(i * 4);
        d += static_cast<char>(255 - i);
        d += static_cast<char>(3 * i);
    }
    return Chunk("CMAP", d);
}

// One ILBM line: each plane's row padded to 16 bits, pixel bit p in plane p.
std::string PlanarLine(const std::vector<uint8_t>& pixels, int planes)
{
    const size_t planeBytes = (pixels.size() + 15) / 16 * 2;
    std::string out(planeBytes * planes, '\0');
    for (int p = 0; p < planes; ++p)
        for (size_t x = 0; x < pixels.size(); ++x)
            if (pixels[x] >> p & 1) out[p * planeBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    return out;
}

// ByteRun1 as literal runs of up to 128 bytes.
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

// Row y, pixel x: (x + 3 * y) mod 2^planes.
std::vector<uint8_t> Pixels(int width, int y, int planes)
{
    std::vector<uint8_t> row;
    for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>((x + 3 * y) % (1 << planes)));
    return row;
}

std::string PlanarBody(int width, int height, int planes, bool packed)
{
    std::string body;
    for (int y = 0; y < height; ++y) {
        std::string line = PlanarLine(Pixels(width, y, planes), planes);
        body += packed ? Literal(line) : line;
    }
    return Chunk("BODY", body);
}

void ExpectPixels(const PictureOutcome& got, int width, int height, int planes)
{
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    ASSERT_EQ(got.header.width, width);
    ASSERT_EQ(got.header.height, height);
    EXPECT_EQ(got.header.lineBytes, width);
    for (int y = 0; y < height; ++y) EXPECT_EQ(got.Row(y), Pixels(width, y, planes)) << "row " << y;
}

TEST_F(IffReader, FivePlanesOf320PixelsBecomeBytesOf0To31WithSixteenColours)
{
    // 40 bytes a plane, 200 a source line; a CMAP of 48 bytes fills entries 0 to 15 and the
    // others stay black; a chunk of 7 bytes is followed by its pad byte.
    std::string file = Form("ILBM", Chunk("ANNO", "seven b") + Bmhd(320, 4, 5, 0) + Cmap(16) + PlanarBody(320, 4, 5, false));
    ImageHeader.palette.rgb[20][0] = 9;
    PictureOutcome got = ReadPicture(ReadIff, Make("FIVE.LBM", file));
    ExpectPixels(got, 320, 4, 5);
    EXPECT_EQ(got.header.kind, ImageKind::None) << "the kind is the dispatcher's to set";
    for (int i : {0, 1, 15}) EXPECT_EQ(Entry(got.header.palette, i), (Rgb{uint8_t(i), uint8_t((255 - i) >> 2), uint8_t(3 * i >> 2)})) << i;
    for (int i : {16, 20, 31, 255}) EXPECT_EQ(Entry(got.header.palette, i), (Rgb{0, 0, 0})) << i;
    EXPECT_EQ(ImageSummary[1].width, 320);
    EXPECT_EQ(ImageSummary[1].height, 4);
    EXPECT_EQ(ImageSummary[1].colourCode, 32);
    EXPECT_TRUE(got.storeReleased);
}

TEST_F(IffReader, LayoutsOfTheLines)
{
    // Plane rows padded to 16 bits whatever the width, packed or not; one plane to eight.
    struct Case {
        int width, height, planes, compression;
    };
    for (Case c : {Case{13, 3, 1, 0}, Case{13, 3, 8, 1}, Case{17, 5, 3, 1}, Case{1, 2, 4, 0}, Case{1280, 2, 8, 1}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " planes " << c.planes << " packed " << c.compression);
        Fresh();
        std::string file = Form("ILBM", Bmhd(c.width, c.height, c.planes, c.compression) + Cmap(4) +
                                            PlanarBody(c.width, c.height, c.planes, c.compression != 0));
        ExpectPixels(ReadPicture(ReadIff, Make("LAYOUT.IFF", file)), c.width, c.height, c.planes);
    }
}

TEST_F(IffReader, AMaskPlaneAfterTheColourPlanesIsReadOver)
{
    std::string body;
    for (int y = 0; y < 3; ++y) body += PlanarLine(Pixels(20, y, 2), 2) + std::string(4, '\xFF');
    std::string file = Form("ILBM", Bmhd(20, 3, 2, 0, 1) + Chunk("BODY", body));
    ExpectPixels(ReadPicture(ReadIff, Make("MASK.IFF", file)), 20, 3, 2);
}

TEST_F(IffReader, ByteRun1RunsCrossPlanesAndEndWithTheLine)
{
    // Two planes of 16 pixels: 4 bytes a line. Line 0: a repeat of 3 (FF FF | FF) crosses
    // from plane 0 into plane 1, then a no-op (128), then a literal of 1. Line 1: a literal
    // of 3 crossing the planes and a repeat of 5 of which 4 are beyond the line and dropped.
    std::string body = std::string("\xFE\xFF") + "\x80" + std::string("\x00\x0F", 2) +
                       std::string("\x02\x80\x01\xC0", 4) + "\xFC\x03";
    std::string file = Form("ILBM", Bmhd(16, 2, 2, 1) + Chunk("BODY", body));
    PictureOutcome got = ReadPicture(ReadIff, Make("RUNS.IFF", file));
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    // Line 0: plane 0 = FF FF, plane 1 = FF 0F.
    std::vector<uint8_t> row0(16, 3);
    for (int x = 8; x < 12; ++x) row0[x] = 1;
    EXPECT_EQ(got.Row(0), row0);
    // Line 1: plane 0 = 80 01, plane 1 = C0 03.
    std::vector<uint8_t> row1(16, 0);
    row1[0] = 3, row1[1] = 2, row1[15] = 3, row1[14] = 2;
    EXPECT_EQ(got.Row(1), row1);
}

TEST_F(IffReader, PbmLinesAreTheirBytesPaddedToEven)
{
    std::string body;
    for (int y = 0; y < 3; ++y) {
        std::string line;
        for (int x = 0; x < 7; ++x) line += static_cast<char>(x * 30 + y);
        body += line + '\x55';
    }
    for (int compression : {0, 1}) {
        SCOPED_TRACE(compression);
        Fresh();
        std::string data = compression ? Literal(body.substr(0, 8)) + Literal(body.substr(8, 8)) + Literal(body.substr(16)) : body;
        PictureOutcome got = ReadPicture(ReadIff, Make("CHUNKY.LBM", Form("PBM ", Bmhd(7, 3, 8, compression) + Cmap(256) + Chunk("BODY", data))));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 7; ++x) EXPECT_EQ(got.At(x, y), x * 30 + y) << x << "," << y;
        EXPECT_EQ(Entry(got.header.palette, 255), (Rgb{uint8_t(255 * 4 % 256 >> 2), 0, uint8_t(3 * 255 % 256 >> 2)}));
    }
}

TEST_F(IffReader, APictureInsideACatGroupIsShown)
{
    std::string inner = Form("ILBM", Bmhd(9, 2, 3, 1) + Cmap(8) + PlanarBody(9, 2, 3, true));
    ExpectPixels(ReadPicture(ReadIff, Make("GROUP.IFF", Form("ILBM", inner, "CAT "))), 9, 2, 3);
}

TEST_F(IffReader, HeaderChecksAndTheirMessages)
{
    const std::string body = PlanarBody(8, 2, 1, false);
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::string> messages;
    };
    const std::string invalid = "Invalid IFF/LBM file";
    const Case cases[] = {
        {"shorter than the file header", "FORM\0\0", {invalid}},
        {"not a group", Form("ILBM", Bmhd(8, 2, 1, 0) + body, "RIFF"), {invalid}},
        {"BMHD cut short", Form("ILBM", "BMHD" + Be32(20) + "0123456789"), {invalid}},
        {"BMHD of 10 bytes", Form("ILBM", Chunk("BMHD", "0123456789") + body), {invalid}},
        {"CMAP cut short", Form("ILBM", Bmhd(8, 2, 1, 0) + "CMAP" + Be32(48) + "abc"), {"Invalid IFF/LBM palette", invalid}},
        {"no BODY", Form("ILBM", Bmhd(8, 2, 1, 0) + Cmap(2)), {invalid}},
        {"a group of no picture", Form("ILBM", Form("ACBM", Bmhd(8, 2, 1, 0) + body), "LIST"), {invalid}},
        {"FORM ACBM", Form("ACBM", Bmhd(8, 2, 1, 0) + body), {invalid}},
        {"FORM RGB8", Form("RGB8", Bmhd(8, 2, 8, 0) + body), {invalid}},
        {"compression 2", Form("ILBM", Bmhd(8, 2, 1, 2) + body), {invalid}},
        {"9 planes", Form("ILBM", Bmhd(8, 2, 9, 0) + body), {invalid}},
        {"BODY before BMHD", Form("ILBM", body), {invalid}},
        {"no planes", Form("ILBM", Bmhd(8, 2, 0, 0) + body), {invalid}},
        {"24 planes", Form("ILBM", Bmhd(8, 2, 24, 0) + body), {invalid}},
        {"no rows", Form("ILBM", Bmhd(8, 0, 1, 0) + body), {invalid}},
        {"1281 pixels", Form("PBM ", Bmhd(1281, 2, 8, 0) + body), {"ERROR Max image width of 1280 bytes"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadPicture(ReadIff, Make("BAD.IFF", c.bytes));
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, c.messages);
        EXPECT_TRUE(got.storeReleased);
        EXPECT_EQ(got.status, 0);
    }
}

TEST_F(IffReader, HoldAndModifyAndExtraHalfbritePicturesAreRefused)
{
    // Their pixels are not colour-map indices: shown as such they would be garbage. Other
    // display modes (interlace, high resolution, a monitor's mode id) change nothing.
    struct Case {
        const char* what;
        int planes;
        uint32_t camg;
        bool shown;
    };
    for (Case c : {Case{"HAM6", 6, 0x800, false}, Case{"HAM8", 8, 0x804, false}, Case{"HAM5", 5, 0x800, false},
                   Case{"extra-halfbrite", 6, 0x80, false}, Case{"extra-halfbrite, PAL mode id", 6, 0x21080, false},
                   Case{"interlaced high resolution", 4, 0x8004, true}, Case{"PAL mode id", 5, 0x29000, true}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        std::string file = Form("ILBM", Bmhd(16, 2, c.planes, 1) + Chunk("CAMG", Be32(c.camg)) + Cmap(64) +
                                            PlanarBody(16, 2, c.planes, true));
        PictureOutcome got = ReadPicture(ReadIff, Make("AMIGA.IFF", file));
        EXPECT_TRUE(got.storeReleased);
        if (c.shown) {
            ExpectPixels(got, 16, 2, c.planes);
            continue;
        }
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid IFF/LBM file"});
        // Still listed for an index page.
        EXPECT_EQ(ImageSummary[1].width, 16);
        EXPECT_EQ(ImageSummary[1].colourCode, 1 << c.planes);
    }
}

TEST_F(IffReader, WithoutAColourMapThePictureIsGray)
{
    // From black for 0 to white for the highest value of the planes, as ilbmtoppm shows it.
    struct Case {
        const char* form;
        int planes;
    };
    for (Case c : {Case{"ILBM", 1}, Case{"ILBM", 4}, Case{"PBM ", 8}}) {
        SCOPED_TRACE(c.planes);
        Fresh();
        const std::string body = c.planes == 8 ? Chunk("BODY", std::string("\x00\x80\xFF\x01", 4)) : PlanarBody(4, 1, c.planes, false);
        PictureOutcome got = ReadPicture(ReadIff, Make("GRAY.IFF", Form(c.form, Bmhd(4, 1, c.planes, 0) + body)));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        const int top = (1 << c.planes) - 1;
        for (int i : {0, top / 2, top}) {
            const uint8_t level = static_cast<uint8_t>(i * 255 / top >> 2);
            EXPECT_EQ(Entry(got.header.palette, i), (Rgb{level, level, level})) << i;
        }
        EXPECT_EQ(Entry(got.header.palette, top), (Rgb{63, 63, 63}));
    }
}

TEST_F(IffReader, AGroupPassesOverFormsOfOtherKinds)
{
    std::string other = Form("ACBM", Bmhd(4, 4, 2, 0) + Chunk("ABIT", std::string(16, '\0')));
    std::string picture = Form("ILBM", Bmhd(9, 2, 3, 1) + Cmap(8) + PlanarBody(9, 2, 3, true));
    ExpectPixels(ReadPicture(ReadIff, Make("GROUP.IFF", Form("    ", other + picture, "LIST"))), 9, 2, 3);
}

TEST_F(IffReader, ABodyThatEndsEarlyCancelsTheRead)
{
    // Uncompressed: a line short by two bytes; packed: a literal run cut off, and a repeat
    // without its byte.
    struct Case {
        const char* what;
        std::string file;
    };
    const std::string line = PlanarLine(Pixels(16, 0, 2), 2);
    const Case cases[] = {
        {"plain", Form("ILBM", Bmhd(16, 2, 2, 0) + Chunk("BODY", line + line.substr(2)))},
        {"literal", Form("ILBM", Bmhd(16, 2, 2, 1) + Chunk("BODY", Literal(line) + "\x03\x01\x02"))},
        {"repeat", Form("ILBM", Bmhd(16, 2, 2, 1) + Chunk("BODY", Literal(line) + "\xFD"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        PictureOutcome got = ReadPicture(ReadIff, Make("SHORT.IFF", c.file));
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid IFF/LBM file"});
        EXPECT_EQ(got.status, kStatusCancelled);
        EXPECT_TRUE(got.storeReleased);
    }
}

TEST_F(IffReader, OpenFailureIsWrittenAtTheCursor)
{
    PictureOutcome got = ReadPicture(ReadIff, std::string("C:\\NOFILE.LBM"));
    EXPECT_FALSE(got.viewed);
    EXPECT_TRUE(got.messages.empty());
}

}  // namespace
