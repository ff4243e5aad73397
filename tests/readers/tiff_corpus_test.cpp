// The TIFF reader on the corpus (tiff/, eps/ and their bad/ and nopreview/ folders). Every
// shown picture equals Pillow's decoding of the same TIFF (for an EPS file: of its TIFF
// section written out alone):
// - two-colour pictures: each stored bit is Pillow's white (mode 1) or its index (mode P);
// - 4- and 8-bit pictures: the stored bytes are Pillow's indices (mode P) or gray levels
//   (mode L, 4-bit levels scaled back from Pillow's 0-255), and the palette is Pillow's
//   palette cut to 6 bits (mode P) or the gray ramp (mode L);
// - RGB pictures: what the reference reduction makes of Pillow's pixels, for each of the
//   three palette settings.
// LZW (new and old style, with the predictor), Deflate, the fax codings of both fill
// orders, separate planes, tiles and orientation tags are compared with Pillow, which
// decodes them through libtiff and turns the picture by its orientation tag as it loads
// it. (tifftopnm turns orientations 5-8 the other way round: its pictures of the qtif
// files, made to look alike in every orientation, differ from one another; ImageMagick's
// -auto-orient agrees with Pillow, so Pillow is followed.) Signed samples and 16-bit gray
// samples, which Pillow refuses or keeps as 16-bit levels (modes I;16 and I), are compared
// with libtiff's tifftopnm (with -respectfillorder, so that it reads the fill order as
// libtiff does). The reader cuts 16-bit samples to their high byte: so do tifftopnm for
// gray ones (it writes that byte x 257) and Pillow for RGB ones, which are compared with
// Pillow; tifftopnm's RGB pictures take the nearest level instead (libtiff's RGBA reading),
// and ImageMagick's 8-bit pictures, a third opinion, agree with neither throughout.
// Files that no decoder reads but this reader shows (bad/ files of a map or a strip table
// cut short, damaged fax or LZW data) are only checked to be shown and released. Every
// other file gets its message; none may crash, hang or keep the store.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>

#include "colour/colour_reduction.h"
#include "core/settings.h"
#include "readers/picture_fixture.h"
#include "readers/tiff.h"
#include "support/colour_reference.h"
#include "support/corpus.h"
#include "support/run_program.h"

namespace {

// What a shown picture is compared with.
enum class Reference {
    Pillow,
    Tifftopnm,     // signed or 16-bit gray samples: tifftopnm reads their bytes
    PillowOverBlack,   // Pillow's picture with its alpha laid over black
    ImageMagick,   // layouts neither Pillow nor tifftopnm reads, laid over black
    ImageMagickColour,   // ... its colour samples as they stand
    None,          // a bad file no decoder reads: shown, nothing to compare
};

// The files that are not shown, with their message ("" when there is none), and the
// files shown but compared differently.
struct Expected {
    const char* name;
    const char* message;   // nullptr: shown
    const char* why;
    bool bitsReversed = false;   // shown: the references reverse the bits of each byte (fill order 2)
    Reference reference = Reference::Pillow;
};

constexpr const char* kCompression = "Unsupported Compression type";
constexpr const char* kDepth = "Only BW,16c,256c,24bit TIFFs supporte";   // as the window cuts it
constexpr const char* kInvalid = "Invalid TIF format";
constexpr const char* kSize = "Invalid TIFF width/height";
constexpr const char* kVersion = "TIFF Version not supported";
constexpr const char* kUnpacking = "ERROR Unpacking TIF file";
// ImageMagick's first picture of a file, laid over black, as PPM (the file's name is $0).
constexpr const char* kImageMagick = "sh -c 'convert \"$0[0]\" -background black -alpha remove -alpha off -depth 8 ppm:-'";
constexpr const char* kImageMagickColour = "sh -c 'convert \"$0[0]\" -alpha off -depth 8 ppm:-'";

constexpr Expected kExpected[] = {
    // LZW and the CCITT codings.
    // Two bits per pixel, planes of their own.
    {"tiff/ltnet__flower-minisblack-02.tif", kDepth, "2 bits"},
    {"tiff/ltnet__flower-palette-02.tif", kDepth, "2 bits"},
    // The bad folder.
    {"tiff/bad/goimage__0x0.tiff", kSize, "32 bits"},
    {"tiff/bad/goimage__1x0.tiff", kSize, "32 bits"},
    {"tiff/bad/goimage__invalid-palette-ref.tiff", nullptr, "Deflate: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/imgtiff__big_g4.tif", kSize, "CCITT G4"},
    {"tiff/bad/imgtiff__colormap-shl-overflow.tiff", kDepth, "83 bits a sample"},
    {"tiff/bad/ltnet__G3_Premature_EOL.tif", kUnpacking, "CCITT G3"},
    {"tiff/bad/ltnet__cmyk8-lzw.tif", nullptr, "LZW: shown as far as it goes", false, Reference::None},
    {"tiff/bad/ltnet__gray16-lzw-pc.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/bad/ltnet__lab8-lzw.tif", kDepth, "LZW"},
    {"tiff/bad/ltnet__quad-jpeg.tif", nullptr, "JPEG: shown as far as it goes", false, Reference::None},
    {"tiff/bad/ltnet__smallliz.tif", kCompression, "old JPEG"},
    {"tiff/bad/ltnet__tiger-minisblack-strip-05.tif", kDepth, "5 bits"},
    {"tiff/bad/ltnet__tiger-rgb-strip-contig-03.tif", kDepth, "9 bits"},
    {"tiff/bad/ltnet__ycbcr-cat.tif", nullptr, "LZW: shown as far as it goes", false, Reference::None},
    {"tiff/bad/ltnet__zackthecat.tif", kCompression, "old JPEG"},
    {"tiff/bad/pillow__crash-0da013a13571cc8eb457a39fee8db18f8a3c7127.tif", kDepth, "CCITT G4"},
    {"tiff/bad/pillow__crash-86214e58da443d2b80820cff9677a38a33dcbbca.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__hopper_bigtiff.tif", "TIFF Version not supported", "BigTIFF, version 43"},
    {"tiff/bad/pillow__libtiff_segfault.tif", kDepth, "old Deflate (65535 samples: no width check)"},
    {"tiff/bad/pillow__oom-225817ca0f8c663be7ab4b9e717b02c661e66834.tif", kInvalid, "the directory runs past the end"},
    // Fill order 2 is not read: the bytes are taken as they stand.
    {"tiff/bad/ltnet__rgb8-lsb2msb.tif", nullptr, "fill order 2", true},
    {"tiff/pillow__8bit.s.tif", nullptr, "signed samples, stored as their bytes", false, Reference::Tifftopnm},
    {"tiff/bad/pillow__seek_too_large.tif", "TIFF Version not supported", "BigTIFF, version 43"},
    {"tiff/bad/xmlgraphics__dirOnly.tif", nullptr, "CCITT G3: no decoder reads it, shown as far as it goes", false, Reference::None},
    // EPS files without a binary header are read as TIFF from their start.
    {"eps/bad/pillow__zero_bb_eof_before_boundingbox.eps", kInvalid, "no preview"},
    {"eps/nopreview/kimg__bw.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__illu10_no_preview.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__pil_sample_cmyk.eps", kInvalid, "no preview"},
    {"eps/nopreview/pillow__zero_bb.eps", kInvalid, "no preview"},
    {"eps/nopreview/xmlgraphics__barcode.eps", kInvalid, "no preview"},
    // Extra samples, CMYK, YCbCr and JPEG, decoded whole. Alpha is laid over black, the
    // background of a single view. Unassociated alpha is compared with Pillow's picture laid
    // over black; associated alpha, and samples beyond the colour ones that the file does not
    // call alpha, with tifftopnm, which writes the colour samples as they stand: laid over
    // black, associated colour is what the file holds, and Pillow divides it by its alpha
    // and so no longer gives it back exactly. The layouts neither Pillow nor tifftopnm reads
    // (more than four extra samples, gray with alpha in planes, YCbCr without the JPEG
    // coding, CMYK with alpha) are compared with ImageMagick, laid over black as well.
    {"tiff/ltnet__strike.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/libgd__hpredict.tiff", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/oiio__128.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/oiio__256.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/oiio__32.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgba_adobedeflate_littleendian.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgba_lzw_littleendian.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgba_nocompression_bigendian.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgba_nocompression_littleendian.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgba_packbits_littleendian.tif", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/serenity__alpha_predictor.tiff", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/exiv2__Reagan.tiff", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/pillow__pil136.tiff", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/libgd__hpredict_packbits.tiff", nullptr, "associated alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__grayscale-ref.tif", nullptr, "a fourth sample not called alpha", false, Reference::Tifftopnm},
    {"tiff/qtif__rgb_orientation_2.tiff", nullptr, "a fourth sample not called alpha: left out, as Pillow's colour", false, Reference::Pillow},
    {"tiff/qtif__rgb_orientation_3.tiff", nullptr, "a fourth sample not called alpha: left out, as Pillow's colour", false, Reference::Pillow},
    {"tiff/qtif__rgb_orientation_6.tiff", nullptr, "a fourth sample not called alpha: left out, as Pillow's colour", false, Reference::Pillow},
    {"tiff/qtif__rgb_orientation_7.tiff", nullptr, "a fourth sample not called alpha: left out, as Pillow's colour", false, Reference::Pillow},
    {"tiff/qtif__rgb_orientation_8.tiff", nullptr, "a fourth sample not called alpha: left out, as Pillow's colour", false, Reference::Pillow},
    {"tiff/gdkpixbuf__dpi.tiff", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/libgd__Transparency-lzw.tif", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/oiio__2.tif", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/oiio__8.tif", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/oiio__1024.tif", nullptr, "unassociated alpha; its smaller siblings of the same writer are compared", false, Reference::None},
    {"tiff/serenity__grayscale_alpha.tiff", nullptr, "gray, unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/serenity__rgb_alpha.tiff", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/wuffs__hibiscus.primitive.tiff", nullptr, "unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/qtif__multipage.tiff", nullptr, "gray, unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/imagick__input_256_matte.tiff", nullptr, "palette, unassociated alpha", false, Reference::PillowOverBlack},
    {"tiff/oiio__2048.tif", nullptr, "unassociated alpha, shown reduced", false, Reference::None},
    {"tiff/oiio__4096.tif", nullptr, "unassociated alpha, shown reduced", false, Reference::None},
    {"tiff/libgd__geo-5b.tif", nullptr, "16-bit gray, four extra samples", false, Reference::ImageMagick},
    {"tiff/libgd__extra_bits_gray_8b.tiff", nullptr, "gray, an extra sample", false, Reference::ImageMagick},
    {"tiff/libgd__minisblack-2c-8b-alpha.tiff", nullptr, "gray and alpha in planes: ImageMagick, the one decoder that reads it, makes its first rows black", false, Reference::None},
    {"tiff/libgd__subsubifds.tif", nullptr, "Deflate", false, Reference::ImageMagick},
    {"tiff/libgd__hpredict_cmyk.tiff", nullptr, "CMYK, alpha, the predictor: ImageMagick, the one decoder that reads it, makes it black", false, Reference::None},
    {"tiff/qtif__teapot_cmyk.tiff", nullptr, "CMYK and an extra sample", false, Reference::ImageMagickColour},
    // ImageMagick reads YCbCr through libtiff's tables, whose levels stray from the
    // weights' by one or two (black comes out 1, 0, 1): the conversion has tests of its own.
    {"tiff/imagers__ycbcr_lzw_bt709.tif", nullptr, "YCbCr, BT.709 weights, the strip cut short", false, Reference::None},
    {"tiff/oiio__1.tif", kSize, "1x1, unassociated alpha"},
    {"tiff/imagers__cmyk_u8_edge_case.tif", kSize, "1x1 CMYK"},
    {"tiff/exiv2__IMG_1361.dng", kUnpacking, "JPEG, the strip lies past the end of the cut file"},
    // ---- Added with the files of 2027-01 ----
    // Codings the reader does not decode: LZW, Deflate, JPEG, CCITT and others.
    {"tiff/bad/afl__libtiff-bad-write.tif", kCompression, "32766"},
    {"tiff/bad/afl__libtiff-uninit-mem2.tif", kCompression, "32766"},
    {"tiff/bad/afl__libtiff-uninit-mem3.tif", kCompression, "OJPEG"},
    {"tiff/bad/afl__libtiff-uninit-mem4.tif", kCompression, "OJPEG"},
    {"tiff/bad/exiv2__004-heap-buffer-over", kCompression, "LZW"},
    {"tiff/bad/exiv2__009-stack-over", kDepth, "LZW"},
    {"tiff/bad/exiv2__01-Null-exiv2-poc", kCompression, "12336"},
    {"tiff/bad/exiv2__010_bad_free", kCompression, "12336"},
    {"tiff/bad/exiv2__10-printStructure-outbound-read-2", kDepth, "G3"},
    {"tiff/bad/exiv2__2018-01-09-exiv2-crash-003.tiff", kSize, "G3"},
    {"tiff/bad/exiv2__tiffimage_int-out-of-bound-read-poc-2", nullptr, "LZW: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/gdkpixbuf__bug780269.tif", kCompression, "0"},
    {"tiff/bad/imagers__clusterfuzz-testcase-minimized-fuzzer_script_tiff-5026894169374720.tif", kDepth, "JPEG"},
    {"tiff/bad/imagers__scale.hdr.tiff", kCompression, "Deflate"},
    {"tiff/bad/libgd__sample-get-lzw-stuck.tiff", nullptr, "LZW: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/libgd__testfax3_bug_513.tiff", nullptr, "G3: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/libgd__tiff_invalid_read_2.tiff", kSize, "LZW"},
    {"tiff/bad/libgd__tiff_invalid_read_3.tiff", kSize, "LZW"},
    {"tiff/bad/pillow__crash-0c7e0e8e11ce787078f00b5b0ca409a167f070e0.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-0e16d3bfb83be87356d026d66919deaefca44dac.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-1152ec2d1a1a71395b6f2ce6721c38924d025bf3.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-1185209cf7655b5aed8ae5e77784dfdd18ab59e9.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-338516dbd2f0e83caddb8ce256c22db3bd6dc40f.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-4f085cc12ece8cde18758d42608bed6a2a2cfb1c.tif", kUnpacking, "JPEG"},
    {"tiff/bad/pillow__crash-74d2a78403a5a59db1fb0a2b8735ac068a75f6e3.tif", nullptr, "G4: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/pillow__separate_planar_extra_samples.tiff", nullptr, "Deflate: shown as far as it goes", false, Reference::None},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-4568002606465024", kCompression, "Deflate"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-4843377133682688", kDepth, "LZW"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5355241142812672.fuzz", kDepth, "CCITT RLE"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5852152004149248", nullptr, "LZW: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5992525535969280", kDepth, "LZW"},
    {"tiff/imagers__image1.hdr.tiff", kCompression, "Deflate"},
    {"tiff/imagers__old-rle.hdr.tiff", kCompression, "Deflate"},
    {"tiff/libgd__int16_zstd.tif", kCompression, "ZSTD"},
    {"tiff/libgd__logluv-3c-16b.tiff", kCompression, "34676"},
    {"tiff/libgd__ojpeg_single_strip_no_rowsperstrip.tiff", kCompression, "OJPEG"},
    {"tiff/libgd__predictor-3-rgb-f32.tif", kCompression, "LZW"},
    {"tiff/libgd__random-fp16-pred2.tiff", kDepth, "Deflate"},
    {"tiff/libgd__random-fp16.tiff", kDepth, "Deflate"},
    {"tiff/libgd__single-black-fp16.tiff", kDepth, "Deflate"},
    {"tiff/libgd__test_float64_predictor2_be_lzw.tif", kCompression, "LZW"},
    {"tiff/libgd__white-fp16-pred2.tiff", kDepth, "Deflate"},
    {"tiff/libgd__white-fp16-pred3.tiff", kCompression, "Deflate"},
    {"tiff/pillow__hopper_lzma.tif", kCompression, "LZMA"},
    {"tiff/pillow__hopper_webp.tif", kCompression, "WebP"},
    {"tiff/qtif__gray16.tiff", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    // Layouts other than one sample of 1, 4 or 8 bits or three 8-bit RGB samples: CMYK, YCbCr,
    // CIELab, alpha, 2, 6, 10-16, 24 and 32-bit samples, planes of their own.
    {"tiff/bad/imagers__cmyk_u8_trunc_case.tif", kSize, "bps 8x4, spp 4, none, CMYK"},
    {"tiff/bad/imagers__ycbcr_lzw_broken.tif", nullptr, "bps 8x3, spp 3, none, YCbCr: shown as far as it goes", false, Reference::None},
    {"tiff/bad/libgd__tiff_invalid_read_1.tiff", kUnpacking, "bps 16x4, spp 4, none, RGB"},
    {"tiff/bad/pillow__tiff_overflow_rows_per_strip.tif", nullptr, "bps 8x3, spp 3, none, RGB: no decoder reads it, shown as far as it goes", false, Reference::None},
    {"tiff/bad/pillow__tiff_wrong_bits_per_sample.tiff", nullptr, "bps 8, spp 4, none, RGB: shown as far as it goes", false, Reference::None},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-4568095444238336", kDepth, "bps 32x3, spp 8224, PackBits, RGB"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-4792178760024064", kDepth, "bps 8192, spp 1, none, min-is-black"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5141058625273856", kDepth, "bps ?x2, spp 8224, none, min-is-black"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5148654958608384", kDepth, "bps ?x2, spp 2, none, CMYK"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5153321679650816", kDepth, "bps ?x2, spp 8224, none, CMYK"},
    {"tiff/imagick__input_gray_12bit.tiff", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/imagick__input_gray_16bit.tiff", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/imagick__input_gray_4bit_matte.tiff", kDepth, "bps ?x2, spp 2, none, min-is-black"},
    {"tiff/libgd__12bit.cropped.tiff", kDepth, "bps 12, spp 1, none, min-is-black"},
    {"tiff/libgd__cmyk-3c-32b-float.tiff", kDepth, "bps 32x4, spp 4, none, CMYK"},
    {"tiff/libgd__flower-minisblack-06.tif", kDepth, "bps 6, spp 1, none, min-is-black"},
    {"tiff/libgd__flower-minisblack-10.tif", kDepth, "bps 10, spp 1, none, min-is-black"},
    {"tiff/libgd__flower-minisblack-12.tif", kDepth, "bps 12, spp 1, none, min-is-black"},
    {"tiff/libgd__flower-minisblack-14.tif", kDepth, "bps 14, spp 1, none, min-is-black"},
    {"tiff/libgd__flower-minisblack-24.tif", kDepth, "bps 24, spp 1, none, min-is-black"},
    {"tiff/libgd__flower-rgb-contig-02.tif", kDepth, "bps 2x3, spp 3, none, RGB"},
    {"tiff/libgd__flower-rgb-contig-04.tif", kDepth, "bps 4x3, spp 3, none, RGB"},
    {"tiff/libgd__flower-rgb-contig-10.tif", kDepth, "bps 10x3, spp 3, none, RGB"},
    {"tiff/libgd__flower-rgb-planar-02.tif", kDepth, "bps 2x3, spp 3, none, RGB"},
    {"tiff/libgd__flower-rgb-planar-04.tif", kDepth, "bps 4x3, spp 3, none, RGB"},
    {"tiff/libgd__gradient-1c-32b-float.tiff", kDepth, "bps 32, spp 1, none, min-is-black"},
    {"tiff/libgd__gradient-1c-32b.tiff", kDepth, "bps 32, spp 1, none, min-is-black"},
    {"tiff/libgd__gradient-1c-64b.tiff", kDepth, "bps 64, spp 1, none, min-is-black"},
    {"tiff/libgd__gradient-3c-64b.tiff", kDepth, "bps 64x3, spp 3, none, RGB"},
    {"tiff/libgd__int16.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__12bit.cropped.tif", kDepth, "bps 12, spp 1, none, min-is-black"},
    {"tiff/pillow__16_bit_binary_pgm.tiff", kDepth, "bps 32, spp 1, none, min-is-black"},
    {"tiff/pillow__16_bit_noise.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__16bit.MM.cropped.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__16bit.cropped.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__16bit.r.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__hopper2.tif", kDepth, "bps 2, spp 1, none, min-is-black"},
    {"tiff/pillow__hopper2I.tif", kDepth, "bps 2, spp 1, none, min-is-white"},
    {"tiff/pillow__hopper2IR.tif", kDepth, "bps 2, spp 1, none, min-is-white"},
    {"tiff/pillow__hopper2R.tif", kDepth, "bps 2, spp 1, none, min-is-black"},
    {"tiff/pillow__imagedraw_rectangle_I.tiff", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    {"tiff/pillow__lab-red.tif", kDepth, "bps 8x3, spp 3, none, CIELab"},
    {"tiff/pillow__lab.tif", kDepth, "bps 8x3, spp 3, none, CIELab"},
    {"tiff/pillow__uint16_1_4660.tif", nullptr, "16-bit gray samples", false, Reference::Tifftopnm},
    // BigTIFF.
    {"tiff/bad/exiv2__7-printIFD-divbyzero-1", kVersion, "BigTIFF, version 43"},
    {"tiff/bad/exiv2__issue_712_poc.tif", kVersion, "BigTIFF, version 43"},
    {"tiff/exiftool__BigTIFF.btf", kVersion, "BigTIFF, version 43"},
    {"tiff/qtif__big_16bpc.tiff", kVersion, "BigTIFF, version 43"},
    {"tiff/qtif__big_grayscale.tiff", kVersion, "BigTIFF, version 43"},
    {"tiff/qtif__big_rgb.tiff", kVersion, "BigTIFF, version 43"},
    {"tiff/qtif__big_rgb_bigendian.tiff", kVersion, "BigTIFF, version 43"},
    // No TIFF header where the file (or its EPS preview) should have one, or a directory the
    // file does not hold whole.
    {"eps/bad/craft__binary-named-eps.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/craft__tiff-offset-into-header.eps", kInvalid, "no TIFF byte order at the preview offset"},
    {"eps/bad/craft__tiff-offset-past-eof.eps", kInvalid, "the preview offset lies past the end"},
    {"eps/bad/craft__tiff-offset-self.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/exiftool__PostScript.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/exiv2__issue_3511_poc.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/exiv2__issue_ghsa_496f_x7cq_cq39_poc.jpg", kInvalid, "no TIFF byte order"},
    {"eps/bad/imagick__input.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/pillow__illuCS6_no_preview.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/pillow__non_zero_bb.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/pillow__reqd_showpage.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/pillow__zero_bb_emptyline.eps", kInvalid, "no TIFF byte order"},
    {"eps/bad/pillow__zero_bb_trailer.eps", kInvalid, "no TIFF byte order"},
    {"tiff/bad/corkami__tiff1.bin", kInvalid, "no TIFF header"},
    {"tiff/bad/corkami__tiff2.bin", kInvalid, "no TIFF header"},
    {"tiff/bad/craft__ifd-entries-65535.tif", kInvalid, "65535 directory entries, the file ends inside them"},
    {"tiff/bad/craft__ifd-offset-0.tif", kInvalid, "18761 directory entries, the file ends inside them"},
    {"tiff/bad/craft__ifd-offset-past-eof.tif", kInvalid, "the first directory lies past the end"},
    {"tiff/bad/exiv2__POC1", kInvalid, "4 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__exiv2_0-26_exiv2_uncontrolled-recursion_printIFDStructure.tif", kInvalid, "7 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__heap-oob-write.tiff", kInvalid, "27 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_1920_poc.tiff", kInvalid, "32 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_2006_poc.tiff", kInvalid, "32 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_2320_poc.jpg", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_2339_poc.tiff", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_2352_poc.jpg", kInvalid, "6 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_2385_poc.tiff", kInvalid, "32 directory entries, the file ends inside them"},
    {"tiff/bad/exiv2__issue_457_poc", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/pillow__timeout-6646305047838720", kInvalid, "61457 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-5363511089758208", kInvalid, "20 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-6276881913544704", kInvalid, "3072 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__clusterfuzz-testcase-minimized-FuzzTIFFLoader-6440082630311936.fuzz", kInvalid, "4 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-02ef887f920faad55e5ec28151d00607bf2b086b.tiff", kInvalid, "1034 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-0bdf220eda18e5358776999e94c2c9d67a55db35.tiff", kInvalid, "12637 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-149cb59b6c0ba8ba7d2396576ed11c9f40a19713.tiff", kInvalid, "18688 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-31a9053415ab4e40929362b13de1ba31d7cde3a9.tiff", kInvalid, "31530 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-3d9cbd81749f40ea2f306d7bd43a26acbc29a2ba.tiff", kInvalid, "48390 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-4277841b311ac054a274dd91760d63524714f832.tiff", kInvalid, "514 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-4ae44e39ec71d081fa58ab87f041729227b246d1.tiff", kInvalid, "65535 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-5aaaae267780d7b72e92937af8fe677d85c48b69.tiff", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-6eadb23505a2c1759105e22e68c4e11260b8063e.tiff", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-ac4bfed7fbcedd8e53b1fa7cf415121af882b015.tiff", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-c2f7bdc38e7d9cbaff8c8e5f99363ee25ec6dbed.tiff", kInvalid, "63488 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-cb47f14a856d06b5e823de8f630ec52f1e929648.tiff", kInvalid, "18761 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-cf6894f9b445188675a8d8dd4cd85d857947a71f.tiff", kInvalid, "42 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-d2b5882aa20ec80cdb33dfe3e15365dbb6a8886a.tiff", kInvalid, "16384 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-ece3cf3e41f99255110d605638649f99a5f2f8dd.tiff", kInvalid, "65280 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-f37b61114c857c656ef3a2243893cfdcae10a0e9.tiff", kInvalid, "304 directory entries, the file ends inside them"},
    {"tiff/bad/serenity__slow-unit-fc21cd65c6df8dcb3bfc63dc7a41d5f22ce60226.tiff", kInvalid, "48938 directory entries, the file ends inside them"},
    // Width or height below 2 (a tag missing reads as 0).
    {"tiff/bad/exiv2__1-out-of-read-Poc", kSize, "width none, height none"},
    {"tiff/bad/exiv2__POC3", kSize, "width none, height none"},
    {"tiff/bad/exiv2__POC7", kSize, "width none, height none"},
    {"tiff/bad/exiv2__POC8", kSize, "width none, height none"},
    {"tiff/bad/exiv2__POC9", kSize, "width none, height none"},
    {"tiff/bad/exiv2__cve_2017_18005_reproducer.tiff", kSize, "width none, height none"},
    {"tiff/bad/exiv2__issue_1830_poc.tiff", kSize, "width none, height none"},
    {"tiff/bad/exiv2__issue_547.poc", kSize, "width none, height none"},
    {"tiff/bad/exiv2__issue_ghsa_m479_7frc_gqqg_poc.crw", kSize, "width none, height none"},
    {"tiff/bad/exiv2__printStructure", kSize, "width none, height none"},
    {"tiff/bad/exiv2__printStructure2", kSize, "width none, height none"},
    {"tiff/bad/libgd__test_ifd_loop_subifd.tif", kSize, "width 1, height 1"},
    {"tiff/bad/libgd__test_ifd_loop_to_first.tif", kSize, "width 1, height 1"},
    {"tiff/bad/serenity__slow-unit-05ee1cc597d59f1f9af6b45d470af975dd19333d.tiff", kSize, "width none, height none"},
    {"tiff/bad/serenity__slow-unit-5c5d914b1ae9512e521cd9a8fb6b544503033346.tiff", kSize, "width none, height none"},
    {"tiff/exiftool__PhaseOne.iiq", kSize, "width 1, height 1"},
    {"tiff/libgd__test_two_ifds.tif", kSize, "width 1, height 1"},
    {"tiff/pillow__child_ifd_jpeg.tiff", kSize, "width 1, height 1"},
    // Rows longer than the 1280-byte line (24-bit rows store a byte per pixel), or more
    // rows than the store holds: shown reduced (the reduction has tests of its own), unless
    // the file fails otherwise.
    {"tiff/bad/afl__libtiff-uninit-mem.tif", kDepth, "3616x32"},
    {"tiff/bad/craft__1bit-2G-x-2G.tif", kUnpacking, "2147483647x2147483647"},
    {"tiff/bad/craft__4bit-width-2562.tif", nullptr, "2562x4", false, Reference::None},
    {"tiff/bad/craft__rgb24-width-4000.tif", nullptr, "4000x3", false, Reference::None},
    {"tiff/bad/craft__rgb24-width-65535.tif", kUnpacking, "65535x2"},
    {"tiff/bad/gdkpixbuf__bug784903-overflow-dimensions.tiff", kCompression, "32800x65527"},
    {"tiff/bad/pillow__crash-2020-10-test.tif", kSize, "5376x1"},
    {"tiff/bad/pillow__crash-63b1dffefc8c075ddc606c0a2f5fdc15ece78863.tif", kCompression, "65534x4"},
    {"tiff/bad/qtif__corrupt-data.tif", kCompression, "1936x1288"},
    {"tiff/gen-netpbm__w1281-rgb.tif", nullptr, "1281x40", false, Reference::None},
    {"tiff/bad/craft__1bit-10240x65535-packbits-tiny.tif", nullptr, "II 10240x65535, bps 1, spp 1, PackBits, min-is-white, 1 stri", false, Reference::None},
    {"tiff/bad/craft__packbits-1280x65535-tiny.tif", nullptr, "II 1280x65535, bps 8, spp 1, PackBits, min-is-black, 1 strip", false, Reference::None},
    // No row in the file: tiles (no strips), rows per strip 0, strips beyond the end, a strip
    // shorter than a row.
    {"tiff/bad/craft__rows-per-strip-0-2-strips.tif", kUnpacking, "II 16x16, bps 8, spp 1, none, min-is-black, 2 strip(s), rows"},
    {"tiff/bad/craft__rows-per-strip-0-4G-strips.tif", kUnpacking, "II 16x65535, bps 8, spp 1, none, min-is-black, 4294967295 st"},
    {"tiff/bad/craft__strip-offset-past-eof.tif", kUnpacking, "II 16x16, bps 8, spp 1, none, min-is-black, 1 strip(s)"},
    {"tiff/bad/craft__strip-table-past-eof.tif", kUnpacking, "II 16x16, bps 8, spp 1, none, min-is-black, 16 strip(s), row"},
    {"tiff/bad/exiv2__POC", kUnpacking, "II 256x32512, bps 1, spp 1, none, None"},
    {"tiff/exiftool__Nikon.nef", kUnpacking, "II 160x106, bps 8x3, spp 3, none, RGB, 1 strip(s), rows/stri"},
    // Fill order 2 in 4-bit gray, uncompressed: the bytes are taken as they stand, as the
    // strips' own reading always took them.
    {"tiff/pillow__hopper4R.tif", nullptr, "fill order 2", true},
    {"tiff/pillow__hopper4IR.tif", nullptr, "fill order 2, white is zero", true},
    // Bad files shown safely: what the file holds, the rest as the reader fills it.
    {"tiff/bad/craft__colormap-past-eof.tif", nullptr, "the colour map lies past the end: the gray ramp stays", false, Reference::None},
    {"tiff/bad/craft__strip-count-4G.tif", nullptr, "4,294,967,295 strips of one row: the table ends with the file", false, Reference::None},
};

const Expected* Find(const std::string& name)
{
    for (const Expected& e : kExpected)
        if (name == e.name) return &e;
    return nullptr;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

uint32_t Le32(const std::string& s, size_t at)
{
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
    return v;
}

// The TIFF section of a DOS EPS file (offset and length at bytes 20 and 24), or the file.
std::string TiffSection(const std::string& bytes)
{
    if (bytes.size() < 30 || bytes.compare(0, 4, "\xC5\xD0\xD3\xC6") != 0) return bytes;
    return bytes.substr(Le32(bytes, 20), Le32(bytes, 24));
}

// tifftopnm's picture, in Pillow's terms: a PBM as mode 1 (white 255, black 0), a PGM of
// maxval 255 as mode L (of maxval 65535: its levels / 257, each a byte x 257), a PPM as mode
// RGB with the indices left empty.
std::optional<PillowImage> TiffToPnm(const std::string& path, const std::string& scratch)
{
    const std::string out = scratch + "/reference.pnm";
    std::string command = "tifftopnm -respectfillorder '" + path + "' > '" + out + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return std::nullopt;
    std::ifstream pnm(out, std::ios::binary);
    std::string magic;
    int maximum = 1;
    PillowImage image;
    pnm >> magic >> image.width >> image.height;
    if (magic != "P4") pnm >> maximum;
    pnm.get();
    std::vector<uint8_t> data{std::istreambuf_iterator<char>(pnm), {}};
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    if (magic == "P5" && maximum == 65535) {
        std::vector<uint8_t> cut(data.size() / 2);
        for (size_t i = 0; i < cut.size(); ++i) cut[i] = static_cast<uint8_t>((data[2 * i] << 8 | data[2 * i + 1]) / 257);
        data.swap(cut);
        maximum = 255;
    }
    if (magic == "P4") {
        const size_t rowBytes = (static_cast<size_t>(image.width) + 7) / 8;
        if (data.size() != rowBytes * image.height) return std::nullopt;
        image.mode = "1";
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) {
                const bool black = data[y * rowBytes + x / 8] >> (7 - x % 8) & 1;
                image.rgb.insert(image.rgb.end(), 3, black ? 0 : 255);
            }
    } else if (magic == "P5" && maximum == 255 && data.size() == pixels) {
        image.mode = "L";
        image.indices = data;
    } else if (magic == "P6" && maximum == 255 && data.size() == 3 * pixels) {
        image.mode = "RGB";
        image.rgb = data;
    } else {
        return std::nullopt;
    }
    return image;
}

uint8_t Reversed(uint8_t v)
{
    uint8_t r = 0;
    for (int i = 0; i < 8; ++i) r = static_cast<uint8_t>(r << 1 | (v >> i & 1));
    return r;
}

// Pillow's 4-bit gray levels with the bits of each byte of two pixels reversed back.
void ReverseNibblePairs(PillowImage& image)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; x += 2) {
            uint8_t* p = &image.indices[static_cast<size_t>(y) * image.width + x];
            const bool pair = x + 1 < image.width;
            const uint8_t byte = Reversed(static_cast<uint8_t>((p[0] / 17) << 4 | (pair ? p[1] / 17 : 0)));
            p[0] = static_cast<uint8_t>((byte >> 4) * 17);
            if (pair) p[1] = static_cast<uint8_t>((byte & 15) * 17);
        }
}

int Lightness(const uint8_t* rgb) { return 299 * rgb[0] + 587 * rgb[1] + 114 * rgb[2]; }

class TiffCorpus : public PictureTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_CORPUS();
        PictureTest::SetUp();
        BuildGrayRamp(GrayRampPalette);
    }

    PictureOutcome Read(const std::string& path)
    {
        Fresh();
        BuildGrayRamp(GrayRampPalette);
        ImageHeader.kind = ImageKind::TiffMono;
        return ReadPicture(ReadTiff, DosPathOfHost(path));
    }

    // Two-colour, palette and gray pictures against Pillow's indices or levels (or a PPM's
    // colours for a palette picture from tifftopnm).
    void CompareIndexed(const PictureOutcome& got, const PillowImage& ref)
    {
        int differ = 0;
        std::string first;
        const bool mono = got.header.kind == ImageKind::TiffMono;
        const bool fourBits = ImageSummary[1].colourCode == 16;
        for (int y = 0; y < ref.height; ++y)
            for (int x = 0; x < ref.width; ++x) {
                const size_t at = static_cast<size_t>(y) * ref.width + x;
                int have = 0, want = 0;
                if (mono) {
                    have = got.At(x / 8, y) >> (7 - x % 8) & 1;
                    if (ref.mode == "P") {
                        // Stored 1 is white: the lighter of the map's two colours.
                        const int index = ref.indices[at];
                        const int mine = Lightness(&ref.palette[3 * index]);
                        const int other = Lightness(&ref.palette[3 * (1 - (index & 1))]);
                        want = mine > other || (mine == other && index == 1);
                    } else {
                        want = ref.rgb[3 * at] >= 128;
                    }
                } else if (ref.mode == "RGB") {
                    const uint8_t* p = &ref.rgb[3 * at];
                    want = 1;
                    have = got.Colour(x, y) == Rgb{uint8_t(p[0] >> 2), uint8_t(p[1] >> 2), uint8_t(p[2] >> 2)};
                } else {
                    have = got.At(x, y);
                    want = ref.mode == "P" || ref.mode == "L" ? ref.indices[at] : -1;
                    const uint8_t* p = ref.mode == "P" ? &ref.palette[3 * static_cast<size_t>(want)] : nullptr;
                    const uint8_t level = static_cast<uint8_t>(want >> 2);
                    const Rgb colour = p ? Rgb{uint8_t(p[0] >> 2), uint8_t(p[1] >> 2), uint8_t(p[2] >> 2)}
                                         : Rgb{level, level, level};
                    if (ref.mode == "L" && fourBits) want /= 17;
                    if (want >= 0 && got.Colour(x, y) != colour) have = -2;
                }
                if (have != want && differ++ == 0) {
                    std::ostringstream text;
                    text << "(" << x << "," << y << ") " << have << " want " << want;
                    first = text.str();
                }
            }
        EXPECT_EQ(differ, 0) << "mode " << ref.mode << "; first " << first;
    }

    void CompareReduced(const std::string& path, const PillowImage& ref)
    {
        for (int method : {kPaletteStandard, kPaletteOptimize, kPaletteOptDith}) {
            SCOPED_TRACE("method " + std::to_string(method));
            std::optional<ReducedImage> want = ReferenceReduce(ref.rgb, ref.width, ref.height, method, folder_.string());
            ASSERT_TRUE(want);
            Fresh();
            Settings.PaletteMethod = static_cast<int16_t>(method);
            BuildGrayRamp(GrayRampPalette);
            ImageHeader.kind = ImageKind::TiffMono;
            PictureOutcome got = ReadPicture(ReadTiff, DosPathOfHost(path));
            ASSERT_TRUE(got.viewed);
            int differ = 0;
            for (int y = 0; y < ref.height; ++y)
                for (int x = 0; x < ref.width; ++x) {
                    const uint8_t index = want->indices[static_cast<size_t>(y) * ref.width + x];
                    const uint8_t* p = &want->palette[3 * static_cast<size_t>(index)];
                    differ += got.At(x, y) != index || got.Colour(x, y) != Rgb{p[0], p[1], p[2]};
                }
            EXPECT_EQ(differ, 0);
        }
    }

    void CheckFile(const std::string& name)
    {
        SCOPED_TRACE(name);
        const std::string path = std::string(KALEIDON_CORPUS) + "/" + name;
        const Expected* expected = Find(name);
        PictureOutcome got = Read(path);
        EXPECT_TRUE(got.storeReleased);
        if (expected && expected->message) {
            EXPECT_FALSE(got.viewed);
            std::vector<std::string> want;
            if (*expected->message) want.push_back(expected->message);
            EXPECT_EQ(got.messages, want) << expected->why;
            ++refused_;
            return;
        }
        if (!got.viewed) {
            ADD_FAILURE() << "not shown; message: " << got.FirstMessage();
            return;
        }
        ++shown_;
        if (expected && expected->reference == Reference::None) return;
        // Pillow reads the TIFF alone: an EPS preview must equal its section decoded so.
        const std::string section = folder_.string() + "/section.tif";
        std::ofstream(section, std::ios::binary) << TiffSection(ReadAll(path));
        const Reference reference = expected ? expected->reference : Reference::Pillow;
        std::optional<PillowImage> ref;
        if (reference == Reference::Tifftopnm)
            ref = TiffToPnm(section, folder_.string());
        else if (reference == Reference::ImageMagick || reference == Reference::ImageMagickColour)
            ref = NetpbmDecode(reference == Reference::ImageMagick ? kImageMagick : kImageMagickColour, section, folder_.string());
        else
            ref = PillowDecode(section, folder_.string(), reference == Reference::PillowOverBlack);
        ASSERT_TRUE(ref) << "the reference decoder cannot read it";
        if (expected && expected->bitsReversed) {
            if (ref->mode == "L" && ImageSummary[1].colourCode == 16)
                ReverseNibblePairs(*ref);
            else
                for (uint8_t& v : ref->rgb) v = Reversed(v);
        }
        ASSERT_EQ(got.header.width, ref->width);
        ASSERT_EQ(got.header.height, ref->height);
        if (ref->mode != "P" && ref->mode != "L" && ref->mode != "1" && ImageSummary[1].colourCode == 16000)
            CompareReduced(path, *ref);
        else
            CompareIndexed(got, *ref);
    }

    int shown_ = 0, refused_ = 0;
};

TEST_F(TiffCorpus, EveryFileIsShownAsPillowDecodesItOrGetsItsMessage)
{
    if (!PillowAvailable()) GTEST_SKIP() << "python3-pil is not installed";
    std::vector<std::string> names;
    const std::string root = KALEIDON_CORPUS;
    for (const char* sub : {"tiff", "tiff/bad", "eps", "eps/bad", "eps/nopreview"})
        for (const auto& entry : std::filesystem::directory_iterator(root + "/" + sub))
            if (entry.is_regular_file()) names.push_back(std::string(sub) + "/" + entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) CheckFile(name);
    for (const Expected& e : kExpected)
        EXPECT_TRUE(std::find(names.begin(), names.end(), e.name) != names.end()) << e.name << " is listed but not in the corpus";
    std::cout << "tiff and eps: " << names.size() << " files, " << shown_ << " shown, " << refused_ << " refused\n";
}

}  // namespace
