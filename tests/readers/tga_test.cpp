// The TGA reader on files made here, each showing one behaviour: packets that run on into
// the next row, the two row orders, the identification field and the colour map in all
// their sizes, the standard mapping of 16-bit pixels, the colour reduction with its second
// pass over the file, the gray ramp, truncated data, unknown image types, refusals, the
// panel and the abort key.
#include <gtest/gtest.h>

#include "colour/colour_reduction.h"
#include "platform/keyboard.h"
#include "readers/tga_fixture.h"
#include "support/colour_reference.h"

namespace {

using TgaReader = TgaJpegTest;

// Each value keeps its low 8 bits, so packet heads such as 0xFF can be written as plain ints. Zero
// bytes stay in the string, because it grows by char and not from a C string.
std::string Bytes(std::initializer_list<int> values)
{
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

std::string Repeat(int count, int value) { return std::string(static_cast<size_t>(count), static_cast<char>(value)); }

// The counterpart of Repeat for comparing with stored rows, which are vectors of uint8_t and not
// strings.
std::vector<uint8_t> Filled(size_t count, int value) { return std::vector<uint8_t>(count, static_cast<uint8_t>(value)); }

TEST_F(TgaReader, APacketRunsOnIntoTheNextRowAndNeverPastTheLastOne)
{
    // 130 pixels a row. Row 0: 120 raw pixels, then a run of 128 that gives the row its
    // last 10 pixels and the next row its first 118; row 1 ends with 12 raw pixels; row 2
    // is a run of 128 and a run of 2; one more run of 128 lies beyond the picture.
    const int width = 130;
    // The same packet layout is tried with one and with four bytes a pixel, so a run split at a
    // row's end must repeat the whole pixel in the next row and not just its last byte.
    for (int depth : {8, 32}) {
        SCOPED_TRACE(depth);
        // Gray pixels: a gray TGA of 8 bits, or 32-bit pixels whose blue, green and red are
        // equal, which the standard mapping sends to gray entry 216 + v / 16.
        auto pixel = [&](int v) { return depth == 8 ? Bytes({v}) : Bytes({v, v, v, 0xFF}); };
        // The stored byte for gray value v. For 32-bit pixels, 100 gives 216 + 25 / 4 = 222 and
        // 252 gives 216 + 63 / 4 = 231; an 8-bit gray value is stored unchanged.
        auto stored = [&](int v) { return depth == 8 ? v : 216 + (v >> 2) / 4; };
        // A packet head holds the pixel count less one, with bit 7 set for a run: 0x77 is 119, so
        // 120 raw pixels follow.
        std::string data = Bytes({0x77});
        std::vector<uint8_t> row0, row1, row2;
        for (int i = 0; i < 120; ++i) {
            data += pixel(i * 2);
            row0.push_back(static_cast<uint8_t>(stored(i * 2)));
        }
        // 0xFF is a run of 127 + 1 = 128 pixels. Row 0 has room for 130 - 120 = 10 of them, and
        // the other 118 must open row 1.
        data += Bytes({0xFF}) + pixel(100);
        for (int i = 0; i < 10; ++i) row0.push_back(static_cast<uint8_t>(stored(100)));
        for (int i = 0; i < 118; ++i) row1.push_back(static_cast<uint8_t>(stored(100)));
        // 0x0B announces 12 raw pixels, which bring row 1 to 118 + 12 = 130. A reader that dropped
        // the rest of the run at the row's end would put them in the wrong columns.
        data += Bytes({0x0B});
        for (int i = 0; i < 12; ++i) {
            data += pixel(200 + i * 4);
            row1.push_back(static_cast<uint8_t>(stored(200 + i * 4)));
        }
        // Row 2 is filled exactly by 128 + 2 pixels. The last run, of value 8, has no row left to
        // go to, so a trace of it in the store would mean a write past the picture.
        data += Bytes({0xFF}) + pixel(60) + Bytes({0x81}) + pixel(252) + Bytes({0xFF}) + pixel(8);
        for (int i = 0; i < 128; ++i) row2.push_back(static_cast<uint8_t>(stored(60)));
        row2.push_back(static_cast<uint8_t>(stored(252)));
        row2.push_back(static_cast<uint8_t>(stored(252)));

        // The packets stay in file order for both descriptors; just the screen row that a decoded
        // row lands on changes. Row 1 is the middle one and so is the same either way.
        for (int descriptor : {0x20, 0x00}) {
            SCOPED_TRACE(descriptor);
            // The 32-bit expectations rest on this setting, since 216 + v / 16 holds for the
            // standard mapping and not for an optimized palette.
            Settings.PaletteMethod = kPaletteStandard;
            TgaFile tga;
            tga.imageType = depth == 8 ? 11 : 10;
            tga.depth = depth;
            tga.width = width;
            tga.height = 3;
            tga.descriptor = descriptor;
            tga.pixels = data;
            ReadOutcome got = ReadTgaFile(Make("CROSS.TGA", tga.Bytes()));
            ASSERT_TRUE(got.viewed) << got.FirstMessage();
            ASSERT_EQ(got.rowBytes, width);
            ASSERT_EQ(got.rows, 3);
            bool topDown = descriptor == 0x20;
            EXPECT_EQ(got.Row(topDown ? 0 : 2), row0);
            EXPECT_EQ(got.Row(1), row1);
            EXPECT_EQ(got.Row(topDown ? 2 : 0), row2);
            // Fresh runs TearDown and SetUp, so that the next case starts without this one's
            // stores. A loop body that reads a file ends with it throughout these tests.
            Fresh();
        }
    }
}

TEST_F(TgaReader, TheDescriptorSaysWhetherTheFirstRowIsTheTopOrTheBottom)
{
    // 0x28 and 0x08 also set the low bits, which hold the number of attribute bits a pixel. They
    // must not change the row order, which depends on 0x20.
    for (int descriptor : {0x20, 0x00, 0x28, 0x08}) {
        SCOPED_TRACE(descriptor);
        TgaFile tga;
        tga.imageType = 3;
        tga.depth = 8;
        tga.width = 3;
        tga.height = 4;
        tga.descriptor = descriptor;
        // A row is filled with one value that names its place in the file, 10 for the first and 13
        // for the last, so a misplaced row can be told from its content.
        for (int y = 0; y < 4; ++y) tga.pixels += Repeat(3, 10 + y);
        ReadOutcome got = ReadTgaFile(Make("ORDER.TGA", tga.Bytes()));
        ASSERT_TRUE(got.viewed);
        for (int y = 0; y < 4; ++y) {
            // With 0x20 clear the file starts at the bottom: screen row 0 must show file row 3,
            // value 13.
            int fileRow = descriptor & 0x20 ? y : 3 - y;
            EXPECT_EQ(got.Row(y), Filled(3, 10 + fileRow)) << y;
        }
        Fresh();
    }
}

TEST_F(TgaReader, RowsGivenFromTheRightAreTurnedRound)
{
    // Gray 8-bit and 24-bit (Standard, so each pixel keeps its own entry), rows of three
    // pixels 1, 2, 3 from the left written right to left; raw and in packets.
    for (int imageType : {3, 11, 2, 10})
        for (int descriptor : {0x30, 0x10}) {
            // Both descriptors set bit 4, right to left. They differ in bit 5, the row order,
            // which has no effect on the expected rows because the two rows of the picture are
            // equal.
            SCOPED_TRACE(std::to_string(imageType) + " " + std::to_string(descriptor));
            Settings.PaletteMethod = kPaletteStandard;
            TgaFile tga;
            tga.imageType = imageType;
            // Bit 3 of the image type marks run-length data. Masking it off makes 11 a gray type
            // like 3, and 10 a true-colour type like 2.
            const bool gray = (imageType & 7) == 3;
            tga.depth = gray ? 8 : 24;
            tga.width = 3;
            tga.height = 2;
            tga.descriptor = descriptor;
            // Left to right the pixels are gray 0, white, and red (24-bit) or 40, 80, 120.
            const std::vector<std::vector<uint8_t>> fromTheRight =
                gray ? std::vector<std::vector<uint8_t>>{{120}, {80}, {40}}
                     : std::vector<std::vector<uint8_t>>{{0, 0, 255}, {255, 255, 255}, {0, 0, 0}};
            for (int y = 0; y < 2; ++y)
                for (const auto& pixel : fromTheRight) {
                    if (imageType & 8) tga.pixels += '\0';   // a raw packet of one pixel
                    // The 24-bit bytes stand in the order blue, green, red, so {0, 0, 255} is red.
                    tga.pixels += std::string(pixel.begin(), pixel.end());
                }
            ReadOutcome got = ReadTgaFile(Make("RTL.TGA", tga.Bytes()));
            ASSERT_TRUE(got.viewed);
            // From the left, black, white and red have the standard entries 216, 231 and 180. The
            // file gives red first, so an unturned row would read 180, 231, 216.
            const std::vector<uint8_t> want = gray ? std::vector<uint8_t>{40, 80, 120} : std::vector<uint8_t>{216, 231, 180};
            for (int y = 0; y < 2; ++y) EXPECT_EQ(got.Row(y), want) << y;
            Fresh();
        }
}

TEST_F(TgaReader, SixteenBitPixelsInStandardModeGoToTheirStandardEntries)
{
    Settings.PaletteMethod = kPaletteStandard;
    TgaFile tga;
    // The pixel words are stored low byte first, with red in bits 10 to 14: the bytes 0x00, 0x7C
    // make 0x7C00, full red with no green or blue.
    tga.depth = 16;
    tga.width = 4;
    tga.height = 1;
    // White, pure red, and the same two with bit 15 set, which is ignored.
    tga.pixels = Bytes({0xFF, 0x7F, 0x00, 0x7C, 0xFF, 0xFF, 0x00, 0xFC});
    ReadOutcome got = ReadTgaFile(Make("SIXTEEN.TGA", tga.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{231, 180, 231, 180}));
    // In standard mode pixels are mapped to a fixed palette, so the whole palette must come out
    // exactly as StandardPalette.
    EXPECT_EQ(std::memcmp(got.header.palette.rgb, StandardPalette.rgb, sizeof StandardPalette.rgb), 0);
    // colourCode follows the pixel depth: 3200 stands for 16 bits here, and other tests below
    // expect 256 for 8 bits and 16000 for 24.
    EXPECT_EQ(ImageSummary[1].colourCode, 3200);
}

TEST_F(TgaReader, TheIdentificationFieldIsSkippedOnceAndTheColourMapFillsOnlyItsEntries)
{
    // A 20-byte identification field, a 24-bit map of 16 entries, 8-bit indices. Entries
    // 16..255 keep what the palette held before.
    TgaFile tga;
    tga.id = "IDENTIFICATION FIELD";
    // The length byte in the header comes from id.size(), so this makes sure that the literal
    // really is the 20 bytes the test speaks of.
    ASSERT_EQ(tga.id.size(), 20u);
    tga.mapType = 1;
    tga.imageType = 1;
    tga.mapLength = 16;
    tga.mapBits = 24;
    for (int i = 0; i < 16; ++i) tga.map += Bytes({i * 16, i * 8, 255 - i});   // blue, green, red
    tga.depth = 8;
    tga.width = 4;
    tga.height = 2;
    tga.pixels = Bytes({0, 1, 2, 15, 3, 4, 5, 6});
    // Header, identification field, 16 map entries of 3 bytes, and 8 pixels: 94 bytes with no
    // slack. Skipping the field twice would take 20 bytes of the map and leave too few for the
    // rest.
    ASSERT_EQ(tga.Bytes().size(), 18u + 20u + 48u + 8u);
    // The marker colour must be set before the read, because the test shows that entries without a
    // map entry keep the palette's earlier content.
    for (auto& entry : ImageHeader.palette.rgb) entry[0] = 1, entry[1] = 2, entry[2] = 3;
    ReadOutcome got = ReadTgaFile(Make("IDFIELD.TGA", tga.Bytes()));
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{0, 1, 2, 15}));
    EXPECT_EQ(got.Row(1), (std::vector<uint8_t>{3, 4, 5, 6}));
    for (int i = 0; i < 256; ++i) {
        // Palette components have 6 bits, so the 8-bit map values lose two. Entry 15 holds blue
        // 240, green 120 and red 240 in the file and must become red 60, green 30, blue 60.
        Rgb want = i < 16 ? Rgb{static_cast<uint8_t>((255 - i) >> 2), static_cast<uint8_t>((i * 8) >> 2),
                                static_cast<uint8_t>((i * 16) >> 2)}
                          : Rgb{1, 2, 3};
        Rgb have{got.header.palette.rgb[i][0], got.header.palette.rgb[i][1], got.header.palette.rgb[i][2]};
        EXPECT_EQ(have, want) << i;
    }
    EXPECT_EQ(ImageSummary[1].colourCode, 256);
}

TEST_F(TgaReader, ColourMapsOfEverySizeAndPlaceLeaveThePixelsWhereTheyAre)
{
    struct Case {
        const char* name;
        int first, length, bits;
        int firstSet, lastSet;   // palette entries the map sets (-1: none)
        int imageType = 1;
    };
    const Case cases[] = {
        {"24-bit entries from entry 4", 4, 4, 24, 4, 7},
        {"16-bit entries", 0, 3, 16, 0, 2},
        {"300 entries: those beyond 255 are read past", 0, 300, 24, 0, 255},
        {"entries beyond 255 only", 250, 20, 24, 250, 255},
        {"15-bit entries", 0, 5, 15, 0, 4},
        {"32-bit entries: the fourth byte is not a colour", 0, 5, 32, 0, 4},
        // A gray picture does not use its map; one of 8-bit entries is read past.
        {"8-bit entries are read past", 0, 5, 8, -1, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TgaFile tga;
        tga.mapType = 1;
        tga.imageType = c.imageType;
        tga.mapFirst = c.first;
        tga.mapLength = c.length;
        tga.mapBits = c.bits;
        const int entryBytes = (c.bits + 7) / 8;
        for (int k = 0; k < c.length; ++k)
            for (int byte = 0; byte < entryBytes; ++byte) tga.map += static_cast<char>((k * 7 + byte * 50) & 0xFF);
        tga.depth = 8;
        tga.width = 3;
        tga.height = 1;
        tga.pixels = Bytes({9, 8, 7});
        for (auto& entry : ImageHeader.palette.rgb) entry[0] = entry[1] = entry[2] = 33;
        ReadOutcome got = ReadTgaFile(Make("MAP.TGA", tga.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{9, 8, 7}));
        for (int i = 0; i < 256 && c.imageType == 1; ++i) {
            const uint8_t* have = got.header.palette.rgb[i];
            bool set = c.firstSet >= 0 && i >= c.firstSet && i <= c.lastSet;
            Rgb want{33, 33, 33};
            if (set) {
                int k = i - c.first;
                uint8_t e0 = static_cast<uint8_t>(k * 7), e1 = static_cast<uint8_t>(k * 7 + 50),
                        e2 = static_cast<uint8_t>(k * 7 + 100);
                if (c.bits >= 24) {
                    want = {static_cast<uint8_t>(e2 >> 2), static_cast<uint8_t>(e1 >> 2), static_cast<uint8_t>(e0 >> 2)};
                } else {
                    int word = e0 | e1 << 8;
                    want = {static_cast<uint8_t>(((word >> 10) & 31) << 1), static_cast<uint8_t>(((word >> 5) & 31) << 1),
                            static_cast<uint8_t>((word & 31) << 1)};
                }
            }
            EXPECT_EQ((Rgb{have[0], have[1], have[2]}), want) << i;
        }
        Fresh();
    }
}

// A true-colour picture with few colours, so that packets form, and rows that differ.
std::vector<Rgb> TestColours(int width, int height, int seed)
{
    std::vector<Rgb> out;
    // The sequence depends on the seed alone and unsigned arithmetic wraps, so a failing picture
    // can be made again exactly.
    uint32_t state = static_cast<uint32_t>(seed);
    for (int i = 0; i < width * height; ++i) {
        state = state * 1103515245u + 12345u;
        // The upper bits are taken because the low bits of such a generator repeat after a short
        // period. k runs from 0 to 6, and the values 0 to 2 repeat the previous pixel.
        int k = static_cast<int>((state >> 16) % 7);
        // The first pixel has nothing to repeat, so it gets a colour of its own whatever k is.
        if (k < 3 && !out.empty()) {
            out.push_back(out.back());   // runs
            continue;
        }
        // The position i enters the colour, so that rows differ and a swapped or shifted row shows
        // up in the comparison.
        out.push_back(Rgb{static_cast<uint8_t>((k * 37 + i) & 0xFF), static_cast<uint8_t>((k * 91 + i / 3) & 0xFF),
                          static_cast<uint8_t>((k * 13 + i * 5) & 0xFF)});
    }
    return out;
}

TEST_F(TgaReader, TrueColourPicturesAreReducedAsTheReferenceReducesThem)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3 is not there to run the reference";
    struct Case {
        const char* name;
        int imageType, depth, descriptor;
        bool idAndMap;   // an identification field and a colour map before the pixels
    };
    const Case cases[] = {
        {"run-length 24-bit, bottom-up, with id field and map", 10, 24, 0x00, true},
        {"raw 16-bit, top-down", 2, 16, 0x20, false},
        {"run-length 16-bit, top-down, with id field and map", 10, 16, 0x20, true},
        {"raw 32-bit, bottom-up", 2, 32, 0x08, false},
    };
    const int width = 23, height = 9;
    for (const Case& c : cases)
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE(std::string(c.name) + " method " + std::to_string(method));
            // The seed changes with depth and palette setting, so the cases are not all run on one
            // picture.
            std::vector<Rgb> colours = TestColours(width, height, c.depth + method);
            TgaFile tga;
            tga.imageType = c.imageType;
            tga.depth = c.depth;
            tga.width = width;
            tga.height = height;
            tga.descriptor = c.descriptor;
            // The pixels do not use this map, but it stands before them. Both it and the
            // identification field must be skipped each time the reader goes to the pixel data.
            if (c.idAndMap) {
                tga.id = "12345";
                tga.mapType = 1;
                tga.mapLength = 4;
                tga.mapBits = 24;
                tga.map = Repeat(12, 0x55);
            }
            std::string raw;
            std::vector<uint8_t> rgb;   // in file order, as the reader works through them
            for (const Rgb& p : colours) {
                if (c.depth == 16) {
                    // Packs 5-5-5 with bit 15 set, which the reader must ignore. The colour 200,
                    // 100, 50 gives the parts 25, 12 and 6 and the word 0xE586.
                    int word = (p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3 | 0x8000;
                    raw += Bytes({word & 0xFF, word >> 8});
                    // The reference must see what the reader sees after the loss of three bits, so
                    // 200, 100, 50 goes in as 200, 96, 48.
                    for (int k = 0; k < 3; ++k) rgb.push_back(static_cast<uint8_t>((p[k] >> 3) << 3));
                } else {
                    raw += Bytes({p[2], p[1], p[0]});
                    // The fourth byte of a 32-bit pixel is not a colour. The reference gets three
                    // bytes a pixel, so an effect of this byte would show as a difference.
                    if (c.depth == 32) raw += Bytes({0x80});
                    rgb.insert(rgb.end(), p.begin(), p.end());
                }
            }
            // TgaPackets works on the picture as one stream, so packets may cross the 23-pixel
            // rows here too. It needs the bytes a pixel to compare and repeat whole pixels.
            tga.pixels = c.imageType & 8 ? TgaPackets(raw, c.depth / 8) : raw;
            auto ref = ReferenceReduce(rgb, width, height, method, folder_.string());
            ASSERT_TRUE(ref);
            Settings.PaletteMethod = static_cast<int16_t>(method);
            ReadOutcome got = ReadTgaFile(Make("TRUE.TGA", tga.Bytes()));
            ASSERT_TRUE(got.viewed) << got.FirstMessage();
            bool topDown = c.descriptor & 0x20;
            int differ = 0;
            for (int i = 0; i < height; ++i) {
                // The reference's rows are in file order while the store has the top row first. In
                // a bottom-up file of 9 rows, reference row 0 is compared with screen row 8.
                int y = topDown ? i : height - 1 - i;
                for (int x = 0; x < width; ++x) differ += got.At(x, y) != ref->indices[static_cast<size_t>(i * width + x)];
            }
            EXPECT_EQ(differ, 0);
            // The standard palette's entries beyond 231 are the program's own colours for
            // text, not part of the reduction.
            const size_t compared = method == kPaletteStandard ? 232 * 3 : 768;
            EXPECT_EQ(std::vector<uint8_t>(&got.header.palette.rgb[0][0], &got.header.palette.rgb[0][0] + compared),
                      std::vector<uint8_t>(ref->palette.begin(), ref->palette.begin() + static_cast<long>(compared)));
            EXPECT_EQ(ImageSummary[1].colourCode, c.depth == 24 ? 16000 : c.depth == 16 ? 3200 : 0);
            Fresh();
        }
}

TEST_F(TgaReader, GrayPicturesGetTheGrayRampWhateverThePaletteSetting)
{
    for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith})
        for (int depth : {8, 16}) {
            SCOPED_TRACE(std::to_string(method) + " depth " + std::to_string(depth));
            Settings.PaletteMethod = static_cast<int16_t>(method);
            TgaFile tga;
            tga.imageType = 3;
            tga.depth = depth;
            tga.width = 4;
            tga.height = 1;
            // 16-bit gray pixels carry an alpha byte after the gray one.
            tga.pixels = depth == 8 ? Bytes({0, 77, 200, 255}) : Bytes({0, 9, 77, 9, 200, 9, 255, 9});
            ReadOutcome got = ReadTgaFile(Make("GRAY.TGA", tga.Bytes()));
            ASSERT_TRUE(got.viewed);
            EXPECT_EQ(got.Row(0), (std::vector<uint8_t>{0, 77, 200, 255}));
            // Gray ramp entry i holds i / 4 in all three components, so the full 8-bit range fits
            // the 6-bit palette: 255 gives 63.
            for (int i = 0; i < 256; ++i)
                EXPECT_EQ((Rgb{got.header.palette.rgb[i][0], got.header.palette.rgb[i][1], got.header.palette.rgb[i][2]}),
                          (Rgb{static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4), static_cast<uint8_t>(i / 4)}));
            Fresh();
        }
}

TEST_F(TgaReader, TrueColourPicturesOf8BitsAreGrayValues)
{
    // One value a pixel and no map to look it up in: netpbm's tgatoppm and ImageMagick
    // both read these as gray (Pillow refuses them), so they take the gray ramp, whatever
    // palette the picture before left.
    for (int imageType : {2, 10}) {
        SCOPED_TRACE(imageType);
        TgaFile tga;
        tga.imageType = imageType;
        tga.depth = 8;
        tga.width = 4;
        tga.height = 1;
        tga.pixels = imageType == 2 ? Bytes({0, 64, 128, 255}) : Bytes({0x00, 0, 0x00, 64, 0x81, 128});
        for (auto& entry : ImageHeader.palette.rgb) entry[0] = 63, entry[1] = entry[2] = 0;
        ReadOutcome got = ReadTgaFile(Make("GRAY8.TGA", tga.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.Row(0), imageType == 2 ? (std::vector<uint8_t>{0, 64, 128, 255}) : (std::vector<uint8_t>{0, 64, 128, 128}));
        EXPECT_EQ(std::memcmp(got.header.palette.rgb, GrayRampPalette.rgb, sizeof GrayRampPalette.rgb), 0);
        Fresh();
    }
}

TEST_F(TgaReader, DataThatEndEarlyLeaveTheRestOfThePictureZero)
{
    struct Case {
        const char* name;
        int imageType, depth;
        std::string pixels;
        std::vector<uint8_t> stored;   // 4 x 2, top row first
    };
    // In the second case 0x81 gives two pixels of 9, then 0x05 promises six raw pixels and two are
    // there: 9, 9, 1, 2 and four zeros. In the last case the missing pixels count as black before
    // the mapping, so they are stored as 216 and not as 0.
    const Case cases[] = {
        {"raw gray, one row and a half", 3, 8, Bytes({1, 2, 3, 4, 5, 6}), {1, 2, 3, 4, 5, 6, 0, 0}},
        {"packets, a raw packet cut short", 11, 8, Bytes({0x81, 9, 0x05, 1, 2}), {9, 9, 1, 2, 0, 0, 0, 0}},
        {"packets, a run without its pixel", 11, 8, Bytes({0x02, 4, 5, 6, 0x83}), {4, 5, 6, 0, 0, 0, 0, 0}},
        {"24-bit standard: black is gray entry 216", 2, 24, Bytes({0xFF, 0xFF, 0xFF}), {231, 216, 216, 216, 216, 216, 216, 216}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings.PaletteMethod = kPaletteStandard;
        TgaFile tga;
        tga.imageType = c.imageType;
        tga.depth = c.depth;
        tga.width = 4;
        tga.height = 2;
        tga.pixels = c.pixels;
        ReadOutcome got = ReadTgaFile(Make("SHORT.TGA", tga.Bytes()));
        ASSERT_TRUE(got.viewed) << got.FirstMessage();
        EXPECT_EQ(got.store, c.stored);
        // Data that end early are no error to the reader: the picture is shown without a message.
        EXPECT_TRUE(got.messages.empty());
        Fresh();
    }
}

TEST_F(TgaReader, UnknownImageTypesShowAnEmptyPicture)
{
    for (int type : {0, 32, 33}) {
        SCOPED_TRACE(type);
        TgaFile tga;
        tga.imageType = type;
        tga.depth = 24;
        tga.width = 5;
        tga.height = 3;
        // 5 x 3 pixels of 3 bytes make 45, a full set of pixel data. The empty picture is thus due
        // to the image type and not to data that end early.
        tga.pixels = Repeat(45, 0x77);
        // What an earlier picture left in that memory must not show.
        int16_t old = kNoBlock;
        // The block is filled with 64 rows of 1024 bytes of 0xEE and freed before the read, so
        // that the reader's store can come from the same memory. Zeros afterwards show that the
        // reader clears its store.
        ASSERT_EQ(XmemOpen(64 * 1024, &old), 1);
        std::vector<uint8_t> junk(1024, 0xEE);
        for (int row = 0; row < 64; ++row) XmemPutLine(junk.data(), row, 1024, old);
        XmemFree(old);
        ReadOutcome got = ReadTgaFile(Make("ODD.TGA", tga.Bytes()));
        ASSERT_TRUE(got.viewed);
        EXPECT_EQ(got.store, Filled(15, 0));
        EXPECT_EQ(std::memcmp(got.header.palette.rgb, StandardPalette.rgb, sizeof StandardPalette.rgb), 0);
        Fresh();
    }
}

TEST_F(TgaReader, RefusalsSayWhyAndStillRecordTheSummary)
{
    auto header = [](int width, int height, int depth) {
        TgaFile tga;
        tga.imageType = 3;
        tga.width = width;
        tga.height = height;
        tga.depth = depth;
        tga.pixels = Repeat(16, 1);
        return tga;
    };
    TgaFile shortMap = header(2, 2, 8);
    shortMap.mapType = 1;
    shortMap.mapLength = 200;
    shortMap.mapBits = 24;
    shortMap.pixels = Repeat(100, 0);
    TgaFile shortId = header(2, 2, 8);
    shortId.id = "ID";
    std::string idCut = shortId.Bytes().substr(0, 19);
    // Colour-mapped pictures whose map gives no colours.
    auto mapped = [&](int imageType, int mapType, int mapBits) {
        TgaFile tga = header(2, 2, 8);
        tga.imageType = imageType;
        tga.mapType = mapType;
        tga.mapLength = mapType ? 4 : 0;
        tga.mapBits = mapBits;
        tga.map = Repeat(mapType ? 4 * ((mapBits + 7) / 8) : 0, 0x55);
        return tga.Bytes();
    };

    struct Case {
        const char* name;
        std::string bytes;
        const char* message;   // nullptr: shown
        int summaryWidth;      // the ImageSummary width afterwards (-1: not written)
    };
    const Case cases[] = {
        {"1280 pixels a row are taken", header(1280, 1, 8).Bytes(), nullptr, 1280},
        {"1281 are shown reduced", header(1281, 1, 8).Bytes(), nullptr, 1281},
        {"15 bits a pixel", header(3, 1, 15).Bytes(), "Only supports 8,16,24,32 bit TGAs", 3},
        {"1 bit a pixel", header(3, 1, 1).Bytes(), "Only supports 8,16,24,32 bit TGAs", 3},
        {"no width", header(0, 5, 8).Bytes(), "Invalid TGA file", 0},
        {"no height", header(5, 0, 8).Bytes(), "Invalid TGA file", 5},
        {"header cut short", header(2, 2, 8).Bytes().substr(0, 17), "Invalid TGA file", -1},
        {"identification field cut short", idCut, "Invalid TGA file", -1},
        {"colour map cut short", shortMap.Bytes(), "Invalid TGA file", -1},
        {"colour-mapped without a map", mapped(1, 0, 0), "Invalid TGA file", 2},
        {"packets of indices without a map", mapped(9, 0, 24), "Invalid TGA file", 2},
        {"a map of 0-bit entries", mapped(1, 1, 0), "Invalid TGA file", 2},
        {"a map of 8-bit entries", mapped(9, 1, 8), "Invalid TGA file", 2},
        {"a map of 24-bit entries is taken", mapped(1, 1, 24), nullptr, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSummary[1] = {9, 9, 9};
        ReadOutcome got = ReadTgaFile(Make("REFUSE.TGA", c.bytes));
        EXPECT_EQ(got.viewed, c.message == nullptr);
        if (c.message) {
            EXPECT_EQ(got.messages, std::vector<std::string>{c.message});
            EXPECT_EQ(got.status, kStatusGoingOn);
        }
        EXPECT_EQ(ImageSummary[1].width, c.summaryWidth < 0 ? 9 : c.summaryWidth);
        EXPECT_TRUE(got.storeReleased);
        Fresh();
    }
}

TEST_F(TgaReader, ThePanelShowsTheHeaderAndEscapeInTheModeMenuCancels)
{
    TgaFile tga;
    tga.mapType = 1;
    // Type 9 is type 1, palette indices, with the run-length bit 8 added; the panel must call it
    // "Compr w/palette".
    tga.imageType = 9;
    tga.mapLength = 2;
    tga.mapBits = 24;
    tga.map = Repeat(6, 0);
    tga.depth = 8;
    tga.width = 300;
    tga.height = 7;
    tga.pixels = Bytes({0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1, 0xFF, 1});
    std::string name = Make("PANEL.TGA", tga.Bytes());
    std::vector<std::string> panel;
    // The screen is copied at the first wait, while the panel is up; later waits leave the copy
    // alone. This test does not go through Read, which queues eight Escapes and installs an
    // observer of its own.
    User().observer = [&] {
        if (panel.empty())
            for (int row = 2; row <= 11; ++row) panel.push_back(ScreenText(row, 2, 47));
    };
    User().Key(27);
    ViewRequest request = Request(name);
    // Without a graphics mode already set, the reader stops at the mode menu, where the single
    // queued Escape cancels.
    request.graphicsModeActive = false;
    ReadTga(request);
    // The observer refers to the local panel, so it is removed before the test ends.
    User().observer = nullptr;
    ASSERT_EQ(panel.size(), 10u);
    // The text is padded to 44 characters between two vertical frame characters of the DOS
    // character set, 46 columns in all. A text longer than 44 would make the subtraction wrap
    // round.
    auto inside = [](std::string text) { return "\xB3" + text.append(44 - text.size(), ' ') + "\xB3"; };
    // panel[0] is screen row 2, so panel[2] is row 4.
    EXPECT_EQ(panel[2], inside("         File name: C:\\PANEL.TGA"));
    EXPECT_EQ(panel[3], inside("        Bits/Pixel: 8"));
    EXPECT_EQ(panel[4], inside("        Image Type: Compr w/palette"));
    EXPECT_EQ(panel[5], inside("       Image Width: 300"));
    EXPECT_EQ(panel[6], inside("      Image Height: 7"));
    EXPECT_EQ(panel[7], inside("         Color Map: Present"));
    // The bottom frame line starts with the lower left corner and a horizontal stroke.
    EXPECT_EQ(panel[9].substr(0, 2), "\xC0\xC4");
    EXPECT_EQ(ImageStatus, kStatusCancelled);
    EXPECT_EQ(ImageHandle, kNoBlock);
    EXPECT_FALSE(GraphicsActive);
}

TEST_F(TgaReader, TheAbortKeyStopsEitherPassAndNoViewerIsCalled)
{
    // The optimizing setting goes over the file twice and the standard mapping does not, so the
    // abort key meets a different pass in the two cases.
    for (int method : {kPaletteStandard, kPaletteOptimize}) {
        SCOPED_TRACE(method);
        Settings.PaletteMethod = static_cast<int16_t>(method);
        TgaFile tga;
        tga.width = 8;
        tga.height = 50;
        // 8 x 50 pixels of 3 bytes, the complete data, so that the read can be cut off by nothing
        // but the key.
        tga.pixels = Repeat(8 * 50 * 3, 0x40);
        std::string name = Make("ABORT.TGA", tga.Bytes());
        // The reader takes the first Escape at the start of the read and throws it away;
        // the second is the abort.
        KeyboardPush(27);
        // These keys wait in the keyboard buffer before the read starts, while those queued by
        // Read are given out when the program waits for a key.
        KeyboardPush(27);
        ReadOutcome got = ReadTgaFile(name);
        EXPECT_FALSE(got.viewed);
        EXPECT_EQ(got.status, kStatusCancelled);
        EXPECT_TRUE(got.storeReleased);
        Fresh();
    }
}

TEST_F(TgaReader, APictureShownAgainFromTheIndexPageStoreIsDecodedIntoIt)
{
    TgaFile tga;
    tga.imageType = 3;
    tga.depth = 8;
    tga.width = 4;
    tga.height = 2;
    tga.pixels = Bytes({1, 2, 3, 4, 5, 6, 7, 8});
    // The store must be open before the read, since the observer in Read copies from
    // IndexPageHandle when the alternate store is asked for. TearDown frees it.
    ASSERT_EQ(XmemOpen(64, &IndexPageHandle), 1);
    ViewRequest request = Request(Make("AGAIN.TGA", tga.Bytes()));
    request.useAlternateStore = true;
    // The request claims that the picture is stored already, though the store was just opened and
    // nothing was put there. The right pixels afterwards prove that the reader decoded the file
    // again.
    request.imageAlreadyStored = true;
    ReadOutcome got = Read(ReadTga, request);
    ASSERT_TRUE(got.viewed);
    EXPECT_EQ(got.store, (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
