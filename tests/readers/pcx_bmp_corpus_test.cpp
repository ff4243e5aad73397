// The PCX and BMP readers on the corpus: every file an independent decoder reads (Pillow;
// netpbm's pcxtoppm for the PCX layouts Pillow does not know) is shown equal to it through
// the palette, true-colour files equal to the reference reduction of that decoder's pixels
// for each of the three palette methods; every other file gets its message. None may
// crash, hang or keep the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "support/corpus.h"
#include "colour/colour_reduction.h"
#include "readers/bmp.h"
#include "readers/pcx.h"
#include "readers/picture_fixture.h"
#include "support/colour_reference.h"

namespace {

// Pillow's picture of a PCX file made as wide as its lines: a copy whose x max is set so
// that the width fills the bytes per line, decoded and cut back to `width`. Pillow works
// out its own line length from the width, so this is how it reads files whose lines are
// longer than the width needs.
std::optional<PillowImage> WidenedPcxDecode(const std::string& path, int width, const std::string& scratch)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (bytes.size() < 128 || bytes[3] == 0) return std::nullopt;
    const auto* head = reinterpret_cast<const uint8_t*>(bytes.data());
    int wide = GetLe16(head + 66) * 8 / head[3];
    PutLe16(bytes, 8, GetLe16(head + 4) + wide - 1);
    std::string copy = scratch + "/widened.pcx";
    std::ofstream(copy, std::ios::binary) << bytes;
    std::optional<PillowImage> image = PillowDecode(copy, scratch);
    if (!image || width > image->width) return std::nullopt;
    PillowImage cut = *image;
    cut.width = width;
    cut.rgb.clear();
    for (int y = 0; y < image->height; ++y) {
        auto row = image->rgb.begin() + static_cast<long>(y) * image->width * 3;
        cut.rgb.insert(cut.rgb.end(), row, row + width * 3);
    }
    return cut;
}

// What a file of the corpus does, when it is not simply shown equal to Pillow's picture.
struct Expected {
    const char* name;
    const char* message;      // the message it gets; nullptr: it is shown
    // Shown: compared with "pcxtoppm" (netpbm), "widened" (Pillow on a copy as wide as the
    // lines), "like NAME" (Pillow's picture of another file of the folder), or "" not
    // compared.
    const char* reference;
    const char* why;
};

constexpr Expected kPcxExpected[] = {
    {"kimg__CGA_FSD.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "2 bits per pixel"},
    {"onyx__CGA_TST1.PCX", "Only supports 1,4 or 8 bit/pix", nullptr, "2 bits per pixel"},
    {"kimg__indexed4.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "4 bits in one plane"},
    {"onyx__lena10.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "4 bits in one plane"},
    {"zigimg__test-bpp4.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "4 bits in one plane"},
    {"onyx__lena7.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "two planes of 1 bit"},
    {"kimg__ICONDOC.pcx", nullptr, "pcxtoppm", "three planes of 1 bit: Pillow does not read them"},
    {"onyx__lena6.pcx", nullptr, "pcxtoppm", "three planes of 1 bit: Pillow does not read them"},
    // Red, green and blue planes and an alpha plane: the reader shows the colours and
    // reads over the alpha plane. Pillow 9 does not read the file; pcxtoppm lays the
    // colours over black through the alpha, so no decoder shows what the reader does (the
    // planes are checked in pcx_test.cpp).
    {"bad/kimg__dice_rgba.pcx", nullptr, "", "four planes of 8 bits"},
    // Pillow works out its own line length from the width and fails on (or misreads)
    // files whose lines hold more bytes; the file's bytes per line are right.
    {"kimg__ccbug_463951.pcx", nullptr, "widened", "bytes per line 584 for 581 pixels"},
    {"kimg__mono.pcx", nullptr, "widened", "bytes per line 76 for 581 pixels"},
    {"pillow__p_4_planes.pcx", nullptr, "widened", "planes of 2 bytes for 1 pixel"},
    // 88 pixels of 8 bits in lines of 12 bytes, coded in runs of 63 that go far past the
    // end of each line: shown as the 12 pixels the lines hold, the rest of each run
    // dropped. Pillow refuses it (also made as wide as its lines: its runs overrun).
    {"pillow__01r_00.pcx", nullptr, "", "bytes per line 12 for 88 pixels, runs past the lines"},
    {"bad/pillow__ossfuzz-4836216264589312.pcx", "Unsupported PCX format", nullptr, "encoding 32"},
    {"gen-netpbm__bricks-2planes.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "two planes of 1 bit"},
    {"gen-netpbm__bricks-packed4bit.pcx", "Only supports 1,4 or 8 bit/pix", nullptr, "4 bits in one plane"},
    {"gen-netpbm__bricks-3planes1bit.pcx", nullptr, "pcxtoppm", "three planes of 1 bit: Pillow does not read them"},
    {"bad/craft__1bit-3planes.pcx", nullptr, "pcxtoppm", "three planes of 1 bit: Pillow does not read them"},
    {"bad/craft__8bit-4planes.pcx", nullptr, "", "four planes of 8 bits"},
    {"bad/craft__8bit-bpl0.pcx", "Invalid PCX format", nullptr, "bytes per line 0"},
    {"bad/craft__8bit-xmax-below-xmin.pcx", "Invalid PCX format", nullptr, "x max 10 below x min 100"},
    // Wider than a stored line, or 65535 rows of 1280 bytes (more than the store holds) in
    // a file of a few hundred bytes: shown reduced (the reduction has tests of its own).
    {"bad/craft__24bit-width4000-bpl4000.pcx", nullptr, "", "4000 pixels"},
    {"bad/craft__24bit-width65535-bpl2.pcx", nullptr, "", "65535 pixels"},
    {"bad/craft__24bit-width1280-h65535.pcx", nullptr, "", "65535 rows"},
    {"bad/craft__8bit-height-65535-tiny.pcx", nullptr, "", "65535 rows"},
    // A width beyond what the plane lines hold: shown as wide as the lines, as netpbm does
    // ("truncating image"). Pillow takes the line length from the width and misreads the
    // first and refuses the others; it is followed on a copy as wide as the lines, which
    // it reads but for the last (cut short).
    {"bad/craft__4planes-width2000-bpl160.pcx", nullptr, "widened", "2000 pixels in lines of 1280"},
    {"bad/craft__4planes-width65535-bpl10.pcx", nullptr, "widened", "65535 pixels in lines of 80"},
    {"bad/craft__8bit-bpl1280-width65535.pcx", nullptr, "", "65535 pixels in lines of 1280"},
    // Cut short: the rest is 0, no decoder shows these. The first is 447 pixels in lines
    // of 416 (shown 416 wide); the second holds three bytes of data, a palette marker
    // among them and no palette after it, so the header's 16 colours are used.
    {"bad/pillow__pcx_overrun.bin", nullptr, "", "447 pixels in lines of 416, 258 bytes"},
    {"bad/craft__8bit-palette-marker-short-file.pcx", nullptr, "", "three bytes of data"},
};

constexpr Expected kBmpExpected[] = {
    {"bmpsuite__pal1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bmpsuite__pal1bg.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bmpsuite__pal1wb.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"goimage__bmp_1bpp.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bmpsuite__rgb16-565.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"bmpsuite__rgb16-565pal.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"bmpsuite__rgb16.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"bmpsuite__rgb16bfdef.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"bmpsuite__rgb32.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"bmpsuite__rgb32bf.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"bmpsuite__rgb32bfdef.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"goimage__yellow_rose-small-v5.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"goimage__yellow_rose-small.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"bmpsuite__pal4rle.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"bmpsuite__pal8rle.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"onyx__testcompress4.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"onyx__testcompress8.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"pillow__hopper_rle8.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"pillow__hopper_rle8_grayscale.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded"},
    {"bad/bmpsuite-b__badbitcount.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "30000 bits"},
    {"bad/bmpsuite-b__badbitssize.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__baddens1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__baddens2.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__badfilesize.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__badheadersize.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__badplanes.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-b__badrle.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-b__badrle4.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (4 bits)"},
    {"bad/bmpsuite-b__badrle4bis.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (4 bits)"},
    {"bad/bmpsuite-b__badrle4ter.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (4 bits)"},
    {"bad/bmpsuite-b__badrlebis.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-b__badrleter.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-b__badwidth.bmp", "ERROR Max image width of 1280 bytes", nullptr, "width -127"},
    {"bad/bmpsuite-b__reallybig.bmp", "ERROR Max image width of 1280 bytes", nullptr, "width 3000000"},
    {"bad/bmpsuite-b__rgb16-880.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-b__rletopdown.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-b__shortfile.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-q__pal1huffmsb.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit, compression 3"},
    {"bad/bmpsuite-q__pal1p1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"bad/bmpsuite-q__pal2.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "2 bits"},
    {"bad/bmpsuite-q__pal2color.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "2 bits"},
    {"bad/bmpsuite-q__pal4rlecut.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (4 bits)"},
    {"bad/bmpsuite-q__pal4rletrns.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (4 bits)"},
    {"bad/bmpsuite-q__pal8rlecut.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-q__pal8rletrns.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/bmpsuite-q__rgb16-231.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-q__rgb16-3103.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-q__rgb16faketrns.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"bad/bmpsuite-q__rgb24jpeg.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "JPEG inside"},
    {"bad/bmpsuite-q__rgb24png.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "PNG inside"},
    {"bad/bmpsuite-q__rgb24rle24.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded 24 bits (compression 4)"},
    {"bad/bmpsuite-q__rgb32-111110.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgb32-7187.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgb32-xbgr.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgb32fakealpha.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"bad/bmpsuite-q__rgb32h52.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba16-1924.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-q__rgba16-4444.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-q__rgba16-5551.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32-1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32-1010102.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32-2.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32-61754.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32-81284.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba32abf.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 6"},
    {"bad/bmpsuite-q__rgba32h56.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits, compression 3"},
    {"bad/bmpsuite-q__rgba64.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "64 bits"},
    {"bad/bmpsuite-x__ba-bm.bmp", "Invalid BMP file", nullptr, "header size 1723714, width 0, height 52953088"},
    {"bad/imagers__Bad_height.bmp", "Invalid BMP file", nullptr, "header size 40, width 6, height 2147483647"},
    {"bad/imagers__Bad_unusual_extend_buffer_usage.bmp", "Only supports noncompressed BMPs", nullptr, "width 2554, reducible, but compressed"},
    {"bad/imagers__Bad_width.bmp", "ERROR Max image width of 1280 bytes", nullptr, "width 2147483647"},
    {"bad/imagers__V5_A8_R8_G8_B8_Rgb_BadMask.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"bad/imagers__rle_overflow.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/pillow__clipboard.dib", "ERROR Max image width of 1280 bytes", nullptr, "width 771751936"},
    {"bad/pillow__hopper_rle8_row_overflow.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/pillow__l2rgb_read.bmp", "ERROR Max image width of 1280 bytes", nullptr, "width 3158064"},
    // Shown: colour-table counts above 256 read 256 entries, and a 16-byte OS/2 2.x header
    // has the layout of the first 16 bytes of the 40-byte one; Pillow refuses these, and
    // each is bmpsuite's picture of pal8.bmp.
    {"bad/bmpsuite-b__badpalettesize.bmp", nullptr, "like bmpsuite__pal8.bmp", "colours used 305402420"},
    {"bad/bmpsuite-q__pal8oversizepal.bmp", nullptr, "like bmpsuite__pal8.bmp", "colours used 300"},
    {"bad/bmpsuite-q__pal8os2v2-16.bmp", nullptr, "like bmpsuite__pal8.bmp", "16-byte header"},
    // Shown, not compared. Pixels beyond the table's 101 colours: black here, Pillow
    // shows its own gray ramp for them.
    {"bad/bmpsuite-b__pal8badindex.bmp", nullptr, "", "indices beyond the colour table"},
    // 6 x 6 pixels with colours used 4278190086: the table is read up to the end of the
    // file (256 entries at most); Pillow refuses the count.
    {"bad/imagers__Bad_clrsUsed.bmp", nullptr, "", "colours used 4278190086"},
    // The data offset (54) points into the colour table: the pixels are read from there,
    // as the offset says; Pillow starts them after the table.
    {"bad/pillow__mmap_error.bmp", nullptr, "", "data offset inside the colour table"},
    {"imagers__Core_1_Bit.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"imagers__Info_1_Bit.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"imagers__Info_1_Bit_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"libgd__bug00450.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"onyx__test1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"pillow__1.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"serenity__bitmap.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"wuffs__pjw-thumbnail.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "1 bit"},
    {"imagers__Info_X1_R5_G5_B5_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_A1_R5_G5_B5.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_A1_R5_G5_B5_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_A4_R4_G4_B4.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_A4_R4_G4_B4_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_R5_G6_B5.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_R5_G6_B5_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_X4_R4_G4_B4.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V3_X4_R4_G4_B4_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V4_R5_G6_B5.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__V5_A1_R5_G5_B5.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__rgba16-1924.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"onyx__test16.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"onyx__test16bf565.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "16 bits"},
    {"imagers__Info_A8_R8_G8_B8_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"imagers__V3_X8_R8_G8_B8_Top_Down.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"imagers__V5_A8_R8_G8_B8_Rgb.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"onyx__test32.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"pillow__rgb32bf-abgr.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"pillow__rgb32bf-rgba.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"sdlimage__svg-class.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"sdlimage__svg.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"sdlimage__svg64.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"wuffs__hibiscus.primitive.bmp", "Only supports 4,8 & 24 bit BMPs", nullptr, "32 bits"},
    {"imagick__input.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"wuffs__bricks-dither.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"wuffs__bricks-gray.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"gen-netpbm__w1281-24.bmp", nullptr, "", "width 1281: shown reduced to 641"},
    {"bad/afl__firefox-bmp-leak.bmp", "Only supports noncompressed BMPs", nullptr, "width 3616, reducible, but compressed"},
    {"bad/gdkpixbuf__bmp-line-overflow.bmp", "ERROR Max image width of 1280 bytes", nullptr, "width 1073741825"},
    {"bad/gdkpixbuf__invalid.1.bmp", "Only supports noncompressed BMPs", nullptr, "compression 2566914247"},
    {"bad/imagers__imagemagick_invalid_run_length_issue_2321.bmp", "Only supports noncompressed BMPs", nullptr, "run-length coded (8 bits)"},
    {"bad/craft__data-offset-ffffffff.bmp", "Invalid BMP file", nullptr, "data offset beyond the end of the file"},
    {"bad/serenity__oss-fuzz-testcase-62541.bmp", "Invalid BMP file", nullptr, "an icon: data offset beyond the end of the file"},
    {"bad/craft__height-0x80000000.bmp", "Invalid BMP file", nullptr, "height -2147483648"},
    {"bad/gdkpixbuf__cve-2015-4491.bmp", "Invalid BMP file", nullptr, "height 1509949441"},
    // 65535 rows of 1280 pixels in a few kilobytes: more than the store holds, shown reduced.
    {"bad/craft__24bit-1280x65535-tiny.bmp", nullptr, "", "65535 rows"},
    {"bad/craft__8bit-1280x65535-tiny.bmp", nullptr, "", "65535 rows"},
    // 16000 rows of 1280 pixels in 15 KB: the rows the file holds, the rest 0; every
    // decoder refuses it as cut short.
    {"bad/craft__24bit-1280x16000.bmp", nullptr, "", "16000 rows, 15 KB"},
    // Colour counts far beyond 256: the table is read up to 256 entries (and the end of the
    // file); Pillow refuses the count, netpbm and ImageMagick the file.
    {"bad/craft__8bit-colours-used-ffffffff.bmp", nullptr, "", "colours used 4294967295"},
    {"bad/gdkpixbuf__decodecolormap.bmp", nullptr, "", "colours used 2147483664"},
};

class PcxBmpCorpus : public PictureTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        PictureTest::SetUp();
    }
    struct Format {
        const char* folder;
        Reader reader;
        const Expected* expected;
        size_t expectedCount;
    };

    static const Expected* Find(const Format& format, const std::string& name)
    {
        for (size_t i = 0; i < format.expectedCount; ++i)
            if (name == format.expected[i].name) return &format.expected[i];
        return nullptr;
    }

    // Whether the file is reduced from true colour: PCX of three or four planes of 8 bits,
    // BMP of 24 bits.
    static bool TrueColour(const Format& format, const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        uint8_t head[66] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (std::string(format.folder) == "pcx") return head[3] == 8 && head[65] >= 3;
        return GetLe16(head + (GetLe32(head + 14) == 12 ? 24 : 28)) == 24;
    }

    // Whether the file stores its rows bottom line first (BMP with a positive height).
    static bool BottomUp(const Format& format, const std::string& path)
    {
        if (std::string(format.folder) != "bmp") return false;
        std::ifstream in(path, std::ios::binary);
        uint8_t head[26] = {};
        in.read(reinterpret_cast<char*>(head), sizeof head);
        if (GetLe32(head + 14) == 12) return true;
        return static_cast<int32_t>(GetLe32(head + 22)) >= 0;
    }

    // Compares the stored picture with the decoder's; returns the pixels that differ and
    // describes the first.
    static int ComparePalettePicture(const PictureOutcome& got, const PillowImage& ref, std::string& first)
    {
        int differ = 0;
        const bool packedBits = IsTwoColourKind(got.header.kind);
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const uint8_t* want = &ref.rgb[(static_cast<size_t>(y) * ref.width + x) * 3];
                bool same;
                if (packedBits) {
                    bool white = (got.At(x / 8, y) >> (7 - x % 8)) & 1;
                    same = white == (want[0] == 255);
                } else {
                    Rgb have = got.Colour(x, y);
                    same = have == Rgb{static_cast<uint8_t>(want[0] >> 2), static_cast<uint8_t>(want[1] >> 2),
                                       static_cast<uint8_t>(want[2] >> 2)};
                }
                if (!same && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") index " << int(got.At(packedBits ? x / 8 : x, y)) << " want "
                         << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
                    first = text.str();
                }
            }
        return differ;
    }

    void CheckFile(const Format& format, const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(KALEIDON_CORPUS) + "/" + format.folder + "/" + name;
        const Expected* expected = Find(format, name);
        Fresh();
        PictureOutcome got = ReadPicture(format.reader, DosPathOfHost(path));
        EXPECT_TRUE(got.storeReleased);
        if (expected && expected->message) {
            EXPECT_FALSE(got.viewed);
            EXPECT_EQ(got.messages, std::vector<std::string>{expected->message}) << expected->why;
            ++refused_;
            return;
        }
        if (!got.viewed) {
            ADD_FAILURE() << "not shown; message: " << got.FirstMessage();
            return;
        }
        ++shown_;
        const std::string reference = expected && expected->reference ? expected->reference : "Pillow";
        if (reference.empty()) return;
        std::optional<PillowImage> ref;
        if (reference == "pcxtoppm")
            ref = NetpbmDecode("pcxtoppm", path, folder_.string());
        else if (reference == "widened")
            ref = WidenedPcxDecode(path, got.header.width, folder_.string());
        else if (reference.rfind("like ", 0) == 0)
            ref = PillowDecode(std::string(KALEIDON_CORPUS) + "/" + format.folder + "/" + reference.substr(5),
                               folder_.string());
        else
            ref = PillowDecode(path, folder_.string());
        if (!ref) {
            ADD_FAILURE() << "shown, but the reference decoder cannot read it: list it with its message";
            return;
        }
        ASSERT_EQ(got.header.width, ref->width);
        ASSERT_EQ(got.header.height, ref->height);
        if (!TrueColour(format, path)) {
            std::string first;
            EXPECT_EQ(ComparePalettePicture(got, *ref, first), 0) << "first " << first;
            return;
        }
        // True colour: each method against the reference reduction, rows given in the
        // order the reader works through them.
        const bool bottomUp = BottomUp(format, path);
        std::vector<uint8_t> rows;
        for (int i = 0; i < ref->height; ++i) {
            int y = bottomUp ? ref->height - 1 - i : i;
            auto begin = ref->rgb.begin() + static_cast<long>(y) * ref->width * 3;
            rows.insert(rows.end(), begin, begin + ref->width * 3);
        }
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE(method);
            Fresh();
            Settings.PaletteMethod = static_cast<int16_t>(method);
            PictureOutcome reduced = ReadPicture(format.reader, DosPathOfHost(path));
            ASSERT_TRUE(reduced.viewed);
            std::optional<ReducedImage> want = ReferenceReduce(rows, ref->width, ref->height, method, folder_.string());
            ASSERT_TRUE(want);
            // The standard palette's entries above the cube and the grays are the
            // program's own colours, never a pixel's.
            const size_t entries = method == kPaletteStandard ? 232 : 256;
            EXPECT_EQ(std::memcmp(&reduced.header.palette, want->palette.data(), 3 * entries), 0) << "palette";
            int differ = 0;
            for (int i = 0; i < ref->height; ++i) {
                int y = bottomUp ? ref->height - 1 - i : i;
                for (int x = 0; x < ref->width; ++x)
                    differ += reduced.At(x, y) != want->indices[static_cast<size_t>(i) * ref->width + x];
            }
            EXPECT_EQ(differ, 0) << "of " << ref->width * ref->height;
        }
    }

    void CheckFolder(const Format& format)
    {
        if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
        std::vector<std::string> names;
        const std::string root = std::string(KALEIDON_CORPUS) + "/" + format.folder;
        for (const char* sub : {"", "bad/"})
            for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub))
                if (entry.is_regular_file()) names.push_back(sub + entry.path().filename().string());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) CheckFile(format, name);
        for (size_t i = 0; i < format.expectedCount; ++i)
            EXPECT_TRUE(std::find(names.begin(), names.end(), format.expected[i].name) != names.end())
                << format.expected[i].name << " is listed but not in the corpus";
        std::cout << format.folder << ": " << names.size() << " files, " << shown_ << " shown, " << refused_
                  << " refused\n";
    }

    int shown_ = 0, refused_ = 0;
};

TEST_F(PcxBmpCorpus, PcxFiles)
{
    CheckFolder({"pcx", ReadPcx, kPcxExpected, std::size(kPcxExpected)});
}

TEST_F(PcxBmpCorpus, BmpFiles)
{
    CheckFolder({"bmp", ReadBmp, kBmpExpected, std::size(kBmpExpected)});
}

}  // namespace
