// The IFF reader on files made here: planes into pixels, the colour map or its gray
// stand-in, ByteRun1 runs that cross planes and lines, chunk padding, mask planes, PBM
// lines, groups, the Amiga display modes (hold-and-modify, extra-halfbrite) and deep
// pictures, the header checks with their messages, and files that end early.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "colour/colour_reduction.h"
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
template <typename Value>
std::string PlanarLine(const std::vector<Value>& pixels, int planes)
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
        {"16 planes", Form("ILBM", Bmhd(8, 2, 16, 0) + body), {invalid}},
        {"25 planes", Form("ILBM", Bmhd(8, 2, 25, 0) + body), {invalid}},
        {"24 planes of a PBM", Form("PBM ", Bmhd(8, 2, 24, 0) + body), {invalid}},
        {"hold-and-modify of 4 planes", Form("ILBM", Bmhd(8, 2, 4, 0) + Chunk("CAMG", Be32(0x800)) + body), {invalid}},
        {"hold-and-modify on a PBM", Form("PBM ", Bmhd(8, 2, 8, 0) + Chunk("CAMG", Be32(0x800)) + body), {invalid}},
        {"extra-halfbrite on a PBM", Form("PBM ", Bmhd(8, 2, 8, 0) + Chunk("CAMG", Be32(0x80)) + body), {invalid}},
        {"no rows", Form("ILBM", Bmhd(8, 0, 1, 0) + body), {invalid}},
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

using Colours8 = std::vector<std::array<uint8_t, 3>>;

std::string ColourMap(const Colours8& colours)
{
    std::string d;
    for (const auto& c : colours) d += std::string{static_cast<char>(c[0]), static_cast<char>(c[1]), static_cast<char>(c[2])};
    return Chunk("CMAP", d);
}

// A true-colour picture read with Optimize: a picture of few colours gives each colour
// cell an entry of its own, the cell's corner, so 8-bit components that are multiples of
// 16 come out exactly.
void ExpectColours(const PictureOutcome& got, const std::vector<Colours8>& rows)
{
    ASSERT_TRUE(got.viewed) << got.FirstMessage();
    ASSERT_EQ(got.header.height, static_cast<int>(rows.size()));
    for (size_t y = 0; y < rows.size(); ++y) {
        ASSERT_EQ(got.header.width, static_cast<int>(rows[y].size()));
        for (size_t x = 0; x < rows[y].size(); ++x) {
            const auto& c = rows[y][x];
            EXPECT_EQ(got.Colour(static_cast<int>(x), static_cast<int>(y)), (Rgb{uint8_t(c[0] >> 2), uint8_t(c[1] >> 2), uint8_t(c[2] >> 2)}))
                << x << "," << y;
        }
    }
    EXPECT_EQ(ImageSummary[1].colourCode, 16000) << "true colour, as 24-bit pictures";
}

TEST_F(IffReader, PicturesWiderThanAStoredLineAreShownReduced)
{
    // Colour-map indices sampled: the top-left pixel of each k x k block.
    struct Case {
        const char* type;
        int width, height, planes, compression, k;
    };
    for (const Case c : {Case{"ILBM", 1281, 5, 8, 1, 2}, Case{"ILBM", 4000, 7, 5, 0, 4}, Case{"PBM ", 2600, 4, 8, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << c.type << " " << c.width << "x" << c.height);
        Fresh();
        std::string body;
        for (int y = 0; y < c.height; ++y) {
            if (c.type == std::string("PBM ")) {
                std::vector<uint8_t> row = Pixels(c.width, y, c.planes);
                body += std::string(row.begin(), row.end()) + std::string(c.width % 2, '\0');
            } else {
                const std::string line = PlanarLine(Pixels(c.width, y, c.planes), c.planes);
                body += c.compression ? Literal(line) : line;
            }
        }
        PictureOutcome got = ReadPicture(ReadIff, Make("WIDE.IFF", Form(c.type, Bmhd(c.width, c.height, c.planes, c.compression) +
                                                                                   Cmap(256) + Chunk("BODY", body))));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        const int w = (c.width + c.k - 1) / c.k, h = (c.height + c.k - 1) / c.k;
        ASSERT_EQ(got.header.width, w);
        ASSERT_EQ(got.header.height, h);
        EXPECT_EQ(ImageSummary[1].width, c.width) << "the picture's own size";
        for (int y = 0; y < h; ++y) {
            std::vector<uint8_t> want, source = Pixels(c.width, c.k * y, c.planes);
            for (int x = 0; x < w; ++x) want.push_back(source[static_cast<size_t>(c.k * x)]);
            EXPECT_EQ(got.Row(y), want) << "row " << y;
        }
    }

    // Deep pictures averaged before the colour reduction. Within a block the red of the
    // pixels goes +16, -16, 0 across and the green +32, -32, 0 down, so a full block's
    // mean is its base colour; the last column of blocks is two pixels wide (its red cancels
    // too) and the last row of blocks one row high (its green is the base's + 32). Every
    // mean is a multiple of 16, which Optimize shows exactly.
    Fresh();
    Settings.PaletteMethod = kPaletteOptimize;
    const int width = 2600, height = 4, k = 3, w = 867, h = 2;
    auto base = [](int bx, int by) {
        return std::array<uint8_t, 3>{static_cast<uint8_t>(16 * (2 + bx % 8)), static_cast<uint8_t>(64 + 64 * by),
                                      static_cast<uint8_t>(16 * (bx % 5))};
    };
    const int across[3] = {16, -16, 0}, down[3] = {32, -32, 0};
    std::string body;
    for (int y = 0; y < height; ++y) {
        std::vector<uint32_t> row;
        for (int x = 0; x < width; ++x) {
            const auto b = base(x / k, y / k);
            const uint32_t r = static_cast<uint32_t>(b[0] + across[x % k]), g = static_cast<uint32_t>(b[1] + down[y % k]);
            row.push_back(r | g << 8 | uint32_t{b[2]} << 16);
        }
        body += Literal(PlanarLine(row, 24));
    }
    std::vector<Colours8> want(h);
    for (int by = 0; by < h; ++by)
        for (int bx = 0; bx < w; ++bx) {
            auto mean = base(bx, by);
            if (by == h - 1) mean[1] = static_cast<uint8_t>(mean[1] + 32);
            want[static_cast<size_t>(by)].push_back(mean);
        }
    ExpectColours(ReadPicture(ReadIff, Make("DEEP.IFF", Form("ILBM", Bmhd(width, height, 24, 1) + Chunk("BODY", body)))), want);

    // A wide picture whose BODY ends early ends as a narrow one does.
    Fresh();
    PictureOutcome got = ReadPicture(ReadIff, Make("SHORT.IFF", Form("PBM ", Bmhd(1281, 2, 8, 0) + Chunk("BODY", "ab"))));
    EXPECT_FALSE(got.viewed);
    EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid IFF/LBM file"});
    EXPECT_TRUE(got.storeReleased);
}

TEST_F(IffReader, HoldAndModifyChangesOneComponentOfThePixelOnItsLeft)
{
    // A pixel is a colour-map index under the two top planes, or its value replaces the
    // top bits of the blue (1), red (2) or green (3) of the pixel on its left. A line
    // starts from the border colour, entry 0 (never black, nor the line above's last
    // pixel). Files of 5 and 7 planes lack the top plane: only blue can be modified.
    const Colours8 map = {{0x40, 0x80, 0xC0}, {0x10, 0x20, 0x30}, {0, 0, 0}, {0xF0, 0x60, 0x00},
                          {0, 0, 0},          {0x50, 0x50, 0x50}, {0, 0, 0}, {0x70, 0x00, 0x90}};
    struct Case {
        const char* what;
        int planes;
        std::vector<std::vector<uint8_t>> pixels;
        std::vector<Colours8> want;
    };
    const Case cases[] = {
        {"HAM6", 6,
         {{0x2A, 0x35, 0x11, 0x03, 0x1F, 0x20, 0x00, 0x3F}, {0x12, 0x01, 0x3E}},
         {{{0xA0, 0x80, 0xC0}, {0xA0, 0x50, 0xC0}, {0xA0, 0x50, 0x10}, {0xF0, 0x60, 0x00}, {0xF0, 0x60, 0xF0},
           {0x00, 0x60, 0xF0}, {0x40, 0x80, 0xC0}, {0x40, 0xF0, 0xC0}},
          {{0x40, 0x80, 0x20}, {0x10, 0x20, 0x30}, {0x10, 0xE0, 0x30}}}},
        {"HAM8", 8,
         {{0x80 | 0x28, 0xC0 | 0x10, 0x40 | 0x3C, 0x05, 0xC0 | 0x04}},
         {{{0xA0, 0x80, 0xC0}, {0xA0, 0x40, 0xC0}, {0xA0, 0x40, 0xF0}, {0x50, 0x50, 0x50}, {0x50, 0x10, 0x50}}}},
        {"HAM5", 5,
         {{0x13, 0x07, 0x1F, 0x01}},
         {{{0x40, 0x80, 0x30}, {0x70, 0x00, 0x90}, {0x70, 0x00, 0xF0}, {0x10, 0x20, 0x30}}}},
        {"HAM7", 7,
         {{0x40 | 0x20, 0x03, 0x40 | 0x3C}},
         {{{0x40, 0x80, 0x80}, {0xF0, 0x60, 0x00}, {0xF0, 0x60, 0xF0}}}},
    };
    for (const Case& c : cases) {
        for (int compression : {0, 1}) {
            SCOPED_TRACE(testing::Message() << c.what << " packed " << compression);
            Fresh();
            Settings.PaletteMethod = kPaletteOptimize;
            // The rows of a picture are of one width: the second row of HAM6 is cut.
            const size_t width = c.pixels[0].size();
            std::string body;
            std::vector<Colours8> want;
            for (size_t y = 0; y < c.pixels.size(); ++y) {
                std::vector<uint8_t> row = c.pixels[y];
                Colours8 colours = c.want[y];
                for (size_t x = row.size(); x < width; ++x) {
                    row.push_back(0x01);
                    colours.push_back(map[1]);
                }
                const std::string line = PlanarLine(row, c.planes);
                body += compression ? Literal(line) : line;
                want.push_back(colours);
            }
            std::string file = Form("ILBM", Bmhd(static_cast<int>(width), static_cast<int>(want.size()), c.planes, compression) +
                                                Chunk("CAMG", Be32(0x800)) + ColourMap(map) + Chunk("BODY", body));
            ExpectColours(ReadPicture(ReadIff, Make("HAM.IFF", file)), want);
        }
    }
}

TEST_F(IffReader, AHoldAndModifyPictureShownAgainFromTheStoreGetsItsPalette)
{
    Settings.PaletteMethod = kPaletteOptDith;
    const std::string file = Form("ILBM", Bmhd(4, 2, 6, 0) + Chunk("CAMG", Be32(0x800)) + Cmap(16) +
                                              Chunk("BODY", PlanarLine(std::vector<uint8_t>{0x2A, 0x35, 0x11, 0x03}, 6) +
                                                                PlanarLine(std::vector<uint8_t>{0x05, 0x1F, 0x3C, 0x20}, 6)));
    PictureOutcome first = ReadPicture(ReadIff, Make("AGAIN.IFF", file));
    ASSERT_TRUE(first.viewed) << first.FirstMessage();
    ASSERT_EQ(XmemOpen(8, &ImageHandle), 1);
    XmemPutLine(first.store.data(), 0, 4, ImageHandle);
    XmemPutLine(first.store.data() + 4, 1, 4, ImageHandle);
    ImageHeader.palette = ScreenPalette{};
    ViewRequest request = Request("C:\\AGAIN.IFF");
    request.imageAlreadyStored = true;
    PictureOutcome got = ReadPicture(ReadIff, request);
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, first.store);
    EXPECT_EQ(std::memcmp(&got.header.palette, &first.header.palette, sizeof(ScreenPalette)), 0);
}

TEST_F(IffReader, DeepPicturesAreTheirPlanesOfRedGreenAndBlue)
{
    // Planes 0 to 7 red from its lowest bit, 8 to 15 green, 16 to 23 blue; of 32 planes the
    // last 8 are read over, as is a mask plane after them all.
    struct Case {
        int planes, compression, masking;
    };
    for (Case c : {Case{24, 0, 0}, Case{24, 1, 1}, Case{32, 1, 0}, Case{32, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.planes << " planes, packed " << c.compression << ", masking " << c.masking);
        Fresh();
        Settings.PaletteMethod = kPaletteOptimize;
        const int width = 19, height = 3;
        std::string body;
        std::vector<Colours8> want;
        for (int y = 0; y < height; ++y) {
            std::vector<uint32_t> row;
            Colours8 colours;
            for (int x = 0; x < width; ++x) {
                const uint8_t r = static_cast<uint8_t>((x * 0x30) & 0xF0), g = static_cast<uint8_t>(y * 0x50),
                              b = static_cast<uint8_t>(0xF0 - (x % 4) * 0x10);
                colours.push_back({r, g, b});
                row.push_back(r | g << 8 | b << 16 | static_cast<uint32_t>(x * 13 + 1) << 24);
            }
            std::string line = PlanarLine(row, c.planes) + std::string(c.masking ? 4 : 0, '\xA5');
            body += c.compression ? Literal(line) : line;
            want.push_back(colours);
        }
        std::string file = Form("ILBM", Bmhd(width, height, c.planes, c.compression, c.masking) + Chunk("CAMG", Be32(0x804)) +
                                            Chunk("BODY", body));
        ExpectColours(ReadPicture(ReadIff, Make("DEEP.IFF", file)), want);
    }
}

TEST_F(IffReader, ExtraHalfbriteEntriesAboveThirtyOneAreTheFirstAtHalfBrightness)
{
    // The display halves entries 0 to 31 whatever the colour map holds at 32 to 63; the
    // mode is one of 6 planes, and a picture without a colour map is gray as any other.
    struct Case {
        const char* what;
        int planes;
        bool colourMap;
        bool halves;
    };
    for (Case c : {Case{"6 planes", 6, true, true}, Case{"5 planes", 5, true, false}, Case{"8 planes", 8, true, false},
                   Case{"no colour map", 6, false, false}}) {
        SCOPED_TRACE(c.what);
        Fresh();
        const int width = 1 << std::min(c.planes, 6);
        std::vector<uint8_t> row;
        for (int x = 0; x < width; ++x) row.push_back(static_cast<uint8_t>(x));
        std::string file = Form("ILBM", Bmhd(width, 1, c.planes, 0) + Chunk("CAMG", Be32(0x21080)) +
                                            (c.colourMap ? Cmap(256) : "") + Chunk("BODY", PlanarLine(row, c.planes)));
        PictureOutcome got = ReadPicture(ReadIff, Make("EHB.IFF", file));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.Row(0), row);
        EXPECT_EQ(ImageSummary[1].colourCode, 1 << c.planes);
        for (int i = 0; i < width; ++i) {
            // Cmap(): entry i is (i * 4, 255 - i, 3 * i), each byte of it as far as 8 bits go.
            int from = c.halves && i >= 32 ? i - 32 : i;
            uint8_t r = static_cast<uint8_t>(from * 4), g = static_cast<uint8_t>(255 - from), b = static_cast<uint8_t>(3 * from);
            if (c.halves && i >= 32) r >>= 1, g >>= 1, b >>= 1;
            const Rgb want = c.colourMap ? Rgb{uint8_t(r >> 2), uint8_t(g >> 2), uint8_t(b >> 2)}
                                         : Rgb{uint8_t(i * 255 / (width - 1) >> 2), uint8_t(i * 255 / (width - 1) >> 2),
                                               uint8_t(i * 255 / (width - 1) >> 2)};
            EXPECT_EQ(Entry(got.header.palette, i), want) << i;
        }
    }
}

TEST_F(IffReader, OtherDisplayModesChangeNothing)
{
    // Interlace, high resolution, a monitor's mode id: colour-map indices as they are.
    for (uint32_t camg : {0x8004u, 0x29000u, 0x4u}) {
        SCOPED_TRACE(camg);
        Fresh();
        std::string file = Form("ILBM", Bmhd(16, 2, 5, 1) + Chunk("CAMG", Be32(camg)) + Cmap(32) + PlanarBody(16, 2, 5, true));
        ExpectPixels(ReadPicture(ReadIff, Make("AMIGA.IFF", file)), 16, 2, 5);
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
    // without its byte; a hold-and-modify and a deep picture a few bytes short.
    struct Case {
        const char* what;
        std::string file;
    };
    const std::string line = PlanarLine(Pixels(16, 0, 2), 2);
    const std::string ham = PlanarLine(std::vector<uint8_t>(16, 0x2A), 6);
    const std::string deep = PlanarLine(std::vector<uint32_t>(16, 0x405060), 24);
    const Case cases[] = {
        {"plain", Form("ILBM", Bmhd(16, 2, 2, 0) + Chunk("BODY", line + line.substr(2)))},
        {"literal", Form("ILBM", Bmhd(16, 2, 2, 1) + Chunk("BODY", Literal(line) + "\x03\x01\x02"))},
        {"repeat", Form("ILBM", Bmhd(16, 2, 2, 1) + Chunk("BODY", Literal(line) + "\xFD"))},
        {"hold-and-modify", Form("ILBM", Bmhd(16, 2, 6, 0) + Chunk("CAMG", Be32(0x800)) + Chunk("BODY", ham + ham.substr(2)))},
        {"deep", Form("ILBM", Bmhd(16, 2, 24, 1) + Chunk("BODY", Literal(deep) + Literal(deep.substr(4))))},
    };
    for (const Case& c : cases) {
        // True-colour pictures meet the end in the counting pass, or (Standard) in the one
        // pass that writes the store.
        for (int method : {kPaletteStandard, kPaletteOptDith}) {
            SCOPED_TRACE(testing::Message() << c.what << " method " << method);
            Fresh();
            Settings.PaletteMethod = static_cast<int16_t>(method);
            PictureOutcome got = ReadPicture(ReadIff, Make("SHORT.IFF", c.file));
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.messages, std::vector<std::string>{"Invalid IFF/LBM file"});
            EXPECT_EQ(got.status, kStatusCancelled);
            EXPECT_TRUE(got.storeReleased);
        }
    }
}

TEST_F(IffReader, OpenFailureIsWrittenAtTheCursor)
{
    PictureOutcome got = ReadPicture(ReadIff, std::string("C:\\NOFILE.LBM"));
    EXPECT_FALSE(got.viewed);
    EXPECT_TRUE(got.messages.empty());
}

}  // namespace
