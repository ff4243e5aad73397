// The corpus folders' files that convert otherwise than by default, grouped by outcome,
// each group with the reason. Failed and skipped groups give the converter's reason, which
// is the reader's message.
#include "convert/convert_corpus_expectations.h"

#include <map>

namespace {

using R = CorpusResult;

const std::map<std::string, std::vector<CorpusGroup>> kGroups = {
    {"bmp",
     {
         // Pillow refuses these (a palette larger than 256 entries, a colours-used count past the palette, an OS/2 header of 16 bytes); the reader shows them.
         {R::kNotCompared, "", {
             "bad/bmpsuite-b__badpalettesize.bmp",
             "bad/bmpsuite-q__pal8os2v2-16.bmp",
             "bad/bmpsuite-q__pal8oversizepal.bmp",
             "bad/craft__8bit-colours-used-ffffffff.bmp",
         }},
         // Indices beyond the palette: Pillow shows them as the palette's unfilled entries black too, but takes a 1281-wide picture whole where the store holds it halved ("reduced to 1/2").
         {R::kDiffers, "", {
             "bad/bmpsuite-b__pal8badindex.bmp",
             "bad/pillow__mmap_error.bmp",
             "gen-netpbm__w1281-24.bmp",
         }},
         // Questionable but readable files (odd offsets, OS/2 sizes, profiles, large palettes): shown as Pillow shows them.
         {R::kEqual, "", {
             "bad/bmpsuite-q__pal8offs.bmp",
             "bad/bmpsuite-q__pal8os2-hs.bmp",
             "bad/bmpsuite-q__pal8os2-sz.bmp",
             "bad/bmpsuite-q__pal8os2sp.bmp",
             "bad/bmpsuite-q__pal8os2v2-40sz.bmp",
             "bad/bmpsuite-q__pal8os2v2-sz.bmp",
             "bad/bmpsuite-q__pal8os2v2.bmp",
             "bad/bmpsuite-q__rgb24largepal.bmp",
             "bad/bmpsuite-q__rgb24lprof.bmp",
             "bad/bmpsuite-q__rgb24prof.bmp",
             "bad/bmpsuite-q__rgb24prof2.bmp",
             "bad/craft__data-offset-0.bmp",
             "bad/craft__height-negative-topdown.bmp",
             "bad/gdkpixbuf__valid.1.bmp",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Only supports 4,8 & 24 bit BMPs", {
             "bmpsuite__pal1.bmp",
             "bmpsuite__pal1bg.bmp",
             "bmpsuite__pal1wb.bmp",
             "bmpsuite__rgb16-565.bmp",
             "bmpsuite__rgb16-565pal.bmp",
             "bmpsuite__rgb16.bmp",
             "bmpsuite__rgb16bfdef.bmp",
             "bmpsuite__rgb32.bmp",
             "bmpsuite__rgb32bf.bmp",
             "bmpsuite__rgb32bfdef.bmp",
             "goimage__bmp_1bpp.bmp",
             "goimage__yellow_rose-small-v5.bmp",
             "goimage__yellow_rose-small.bmp",
             "imagers__Core_1_Bit.bmp",
             "imagers__Info_1_Bit.bmp",
             "imagers__Info_1_Bit_Top_Down.bmp",
             "imagers__Info_A8_R8_G8_B8_Top_Down.bmp",
             "imagers__Info_X1_R5_G5_B5_Top_Down.bmp",
             "imagers__V3_A1_R5_G5_B5.bmp",
             "imagers__V3_A1_R5_G5_B5_Top_Down.bmp",
             "imagers__V3_A4_R4_G4_B4.bmp",
             "imagers__V3_A4_R4_G4_B4_Top_Down.bmp",
             "imagers__V3_R5_G6_B5.bmp",
             "imagers__V3_R5_G6_B5_Top_Down.bmp",
             "imagers__V3_X4_R4_G4_B4.bmp",
             "imagers__V3_X4_R4_G4_B4_Top_Down.bmp",
             "imagers__V3_X8_R8_G8_B8_Top_Down.bmp",
             "imagers__V4_R5_G6_B5.bmp",
             "imagers__V5_A1_R5_G5_B5.bmp",
             "imagers__V5_A8_R8_G8_B8_Rgb.bmp",
             "imagers__rgba16-1924.bmp",
             "libgd__bug00450.bmp",
             "onyx__test1.bmp",
             "onyx__test16.bmp",
             "onyx__test16bf565.bmp",
             "onyx__test32.bmp",
             "pillow__1.bmp",
             "pillow__rgb32bf-abgr.bmp",
             "pillow__rgb32bf-rgba.bmp",
             "sdlimage__svg-class.bmp",
             "sdlimage__svg.bmp",
             "sdlimage__svg64.bmp",
             "serenity__bitmap.bmp",
             "wuffs__hibiscus.primitive.bmp",
             "wuffs__pjw-thumbnail.bmp",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Only supports noncompressed BMPs", {
             "bmpsuite__pal4rle.bmp",
             "bmpsuite__pal8rle.bmp",
             "imagick__input.bmp",
             "onyx__testcompress4.bmp",
             "onyx__testcompress8.bmp",
             "pillow__hopper_rle8.bmp",
             "pillow__hopper_rle8_grayscale.bmp",
             "wuffs__bricks-dither.bmp",
             "wuffs__bricks-gray.bmp",
         }},
     }},
    {"gif",
     {
         // The first image on the logical screen as the format says: transparent pixels and the screen around the image in the background colour of the global table, where Pillow keeps the transparent entry's own colour and colour 0 around it (ImageMagick fills with the background too, as the reader's own corpus test checks); a screen wider than a stored line is kept reduced; images past the screen are clipped to it.
         {R::kDiffers, "", {
             "bad/afl__firefox-gif-leak2.gif",
             "bad/craft__image-offset-past-row.gif",
             "bad/craft__image-wider-than-screen.gif",
             "bad/gdkpixbuf__valid.1.gif",
             "bad/imagers__oob.gif",
             "bad/pygif__invalid-colors.gif",
             "bad/serenity__bad_lzw_data.gif",
             "bad/wuffs__frame-out-of-bounds.gif",
             "gen-netpbm__bricks-transparent.gif",
             "giflib__sample_1_trans_blue.gif",
             "giflib__sample_1_trans_red.gif",
             "imagers__alpha_gif_a.gif",
             "imagick__fade.gif",
             "imagick__model.gif",
             "libgd__bug00060.gif",
             "libgd__unitialized_memory_read.gif",
             "peterdn__animated_transparent_frame_restoreprev_loop.gif",
             "pillow__first_frame_transparency.gif",
             "pillow__transparent_dispose.gif",
             "pygif__image-inside-bg.gif",
             "pygif__image-outside-bg.gif",
             "pygif__image-overlap-bg.gif",
             "pygif__images-combine.gif",
             "pygif__max-width.gif",
             "pygif__transparent.gif",
             "serenity__animated_transparent_firstframerestoreprev_loop.gif",
             "serenity__animated_transparent_frame_norestore_loop.gif",
             "serenity__animated_transparent_frame_restorebackground_loop.gif",
             "serenity__animated_transparent_loop.gif",
             "serenity__animated_transparent_loop_frames_out_of_bounds.gif",
             "serenity__animated_transparent_restoreprev_loop.gif",
             "wuffs__animated-red-blue.gif",
             "wuffs__background-color.gif",
             "wuffs__hippopotamus.masked-with-muybridge.gif",
         }},
         // Pillow refuses them (images of 65535 rows or columns, no image data); the reader shows the first image, clipped or reduced to fit the store.
         {R::kNotCompared, "", {
             "bad/craft__frames-200-disposal3-1280x1000.gif",
             "bad/craft__image-65535-wide-in-small-screen.gif",
             "bad/craft__image-far-offset.gif",
             "bad/craft__image-height-65535.gif",
             "bad/libgd__bug00005_2.gif",
             "bad/wuffs__pixel-data-not-enough.gif",
             "bad/wuffs__zero-width-frame.gif",
         }},
         // Unusual but whole files (odd extensions, comments, palettes, no trailer): the first image equals Pillow's.
         {R::kEqual, "", {
             "bad/craft__frames-3000-wait15s-restore.gif",
             "bad/craft__interlaced-h1-7.gif",
             "bad/craft__many-lct-256.gif",
             "bad/craft__screen-1280x40000.gif",
             "bad/gdkpixbuf__icc-color-profile-empty.gif",
             "bad/imagers__issue_1455_oversized.gif",
             "bad/imggif__issue-209-extension-block-type.gif",
             "bad/libgd__no_trailer.gif",
             "bad/libvips__invalid_multiframe.gif",
             "bad/pillow__background_outside_palette.gif",
             "bad/pillow__hopper_zero_comment_subblocks.gif",
             "bad/pillow__missing_background.gif",
             "bad/pillow__no_palette.gif",
             "bad/pygif__extra-data.gif",
             "bad/pygif__extra-pixels.gif",
             "bad/pygif__invalid-ascii-comment.gif",
             "bad/pygif__invalid-background.gif",
             "bad/pygif__invalid-transparent.gif",
             "bad/pygif__invalid-utf8-comment.gif",
             "bad/pygif__missing-pixels.gif",
             "bad/pygif__no-clear.gif",
             "bad/pygif__nul-application-extension.gif",
             "bad/pygif__nul-comment.gif",
             "bad/pygif__unset-transparent.gif",
             "bad/wuffs__empty-palette.gif",
             "bad/wuffs__metadata-empty.gif",
             "bad/wuffs__pixel-data-too-much-good-lzw.gif",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "ERROR 7 reading GIF file ", {
             "pillow__issue_2811.gif",
             "pygif__max-codes.gif",
         }},
     }},
    {"pcx",
     {
         // A run of 0 and a picture of three 1-bit planes the reader takes as eight colours: equal to netpbm's.
         {R::kEqual, "", {
             "bad/craft__1bit-3planes.pcx",
             "bad/craft__rle-run-0.pcx",
         }},
         // Plane layouts Pillow and netpbm read otherwise (four 1-bit planes of an EGA palette, 24-bit pictures wider than a stored line, shown reduced).
         {R::kDiffers, "", {
             "bad/craft__24bit-width4000-bpl4000.pcx",
             "bad/craft__4planes-width2000-bpl160.pcx",
             "bad/craft__8bit-4planes.pcx",
             "bad/kimg__dice_rgba.pcx",
             "pillow__p_4_planes.pcx",
         }},
         // Neither Pillow nor pcxtoppm reads them; the reader shows them.
         {R::kNotCompared, "", {
             "bad/craft__24bit-width65535-bpl2.pcx",
             "bad/craft__4planes-width65535-bpl10.pcx",
             "bad/craft__8bit-bpl1280-width65535.pcx",
             "kimg__ccbug_463951.pcx",
             "pillow__01r_00.pcx",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Only supports 1,4 or 8 bit/pix", {
             "gen-netpbm__bricks-2planes.pcx",
             "gen-netpbm__bricks-packed4bit.pcx",
             "kimg__CGA_FSD.pcx",
             "kimg__indexed4.pcx",
             "onyx__CGA_TST1.PCX",
             "onyx__lena10.pcx",
             "onyx__lena7.pcx",
             "zigimg__test-bpp4.pcx",
         }},
     }},
    {"tga",
     {
         // Unusual but readable: a map of 32-bit entries, gray of 8 bits in a true-colour type (netpbm's picture), a packet past the end dropped.
         {R::kEqual, "", {
             "bad/craft__cmap-bits-32.tga",
             "bad/craft__rle-packet-past-end.tga",
             "bad/craft__type2-depth8.tga",
             "bad/craft__type3-depth32.tga",
             "bad/gdkpixbuf__valid.1.tga",
             "bad/pillow__cross_scan_line.tga",
         }},
         // No decoder reads these (a map of 65535 entries, type 7, a map of 2-bit entries); the reader shows what it can.
         {R::kNotCompared, "", {
             "bad/craft__cmap-first-0-len-65535.tga",
             "bad/craft__type-7.tga",
             "bad/libgd__bug00247a.tga",
         }},
         // Colour maps of 15-bit entries the reader takes as 5-5-5 colours (Pillow makes grays); right-to-left rows turned round (Pillow does not); 16-bit pixels scaled to 255 to the nearest, as netpbm and ImageMagick do, where Pillow truncates.
         {R::kDiffers, "", {
             "bad/imagers__sixteen-bit-gray-colormap2.tga",
             "imagers__b5-attrib.tga",
             "imagers__b5-cmap.tga",
             "imagers__b5-unused-cmap.tga",
             "imagers__bottom_right.tga",
             "imagers__top_right.tga",
             "imagesize__XING_B16.TGA",
             "imagesize__XING_T16.TGA",
             "kimg__rgb16.tga",
             "libgd__b5-noattrib.tga",
             "pillow__rgba16.tga",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Invalid TGA file", {
             "pillow__p_8.tga",
         }},
     }},
    {"tiff",
     {
         // 16-bit and 12-bit gray shown through the reader's 8-bit ramp (Pillow keeps the wide values, which its RGB conversion clips); 4-bit gray in reversed bit order; the first page of a file of several, where Pillow's first differs in palette; a 1281-wide picture kept reduced.
         {R::kDiffers, "", {
             "bad/craft__4bit-width-2562.tif",
             "bad/craft__rgb24-width-4000.tif",
             "bad/ltnet__gray16-lzw-pc.tif",
             "bad/ltnet__rgb8-lsb2msb.tif",
             "craft__pal1-map0red-1blue.tif",
             "gen-netpbm__w1281-rgb.tif",
             "imagick__input_gray_12bit.tiff",
             "imagick__input_gray_16bit.tiff",
             "libgd__int16.tif",
             "ltnet__tiger-palette-strip-01.tif",
             "pillow__16_bit_noise.tif",
             "pillow__16bit.MM.cropped.tif",
             "pillow__16bit.cropped.tif",
             "pillow__16bit.r.tif",
             "pillow__hopper4IR.tif",
             "pillow__hopper4R.tif",
             "pillow__imagedraw_rectangle_I.tiff",
             "pillow__multipage-lastframe.tif",
             "pillow__multipage.tiff",
             "pillow__multipage_multiple_frame_loop.tiff",
             "pillow__multipage_out_of_order.tiff",
             "pillow__multipage_single_frame_loop.tiff",
             "pillow__uint16_1_4660.tif",
             "qtif__gray16.tiff",
         }},
         // Pillow refuses them (no strips, a colour map past the end, stuck LZW); the reader shows what it reads.
         {R::kNotCompared, "", {
             "bad/craft__colormap-past-eof.tif",
             "bad/goimage__invalid-palette-ref.tiff",
             "bad/libgd__sample-get-lzw-stuck.tiff",
             "bad/libgd__testfax3_bug_513.tiff",
             "bad/pillow__crash-74d2a78403a5a59db1fb0a2b8735ac068a75f6e3.tif",
             "bad/pillow__tiff_overflow_rows_per_strip.tif",
             "bad/xmlgraphics__dirOnly.tif",
             "pillow__8bit.s.tif",
         }},
         // Questionable tags Pillow reads the same way.
         {R::kEqual, "", {
             "bad/craft__strip-offset-0.tif",
             "bad/ltnet__CCITT-bounds.tif",
             "bad/ltnet__quad-tile.tif",
             "bad/ltnet__rgb8-zip-pc.tif",
             "bad/pillow__tiff_wrong_bits_per_sample_2.tiff",
             "bad/serenity__invalid_tag.tiff",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Only BW,16c,256c,24bit TIFFs supported", {
             "imagick__input_gray_4bit_matte.tiff",
             "libgd__12bit.cropped.tiff",
             "libgd__cmyk-3c-32b-float.tiff",
             "libgd__flower-minisblack-06.tif",
             "libgd__flower-minisblack-10.tif",
             "libgd__flower-minisblack-12.tif",
             "libgd__flower-minisblack-14.tif",
             "libgd__flower-minisblack-24.tif",
             "libgd__flower-rgb-contig-02.tif",
             "libgd__flower-rgb-contig-04.tif",
             "libgd__flower-rgb-contig-10.tif",
             "libgd__flower-rgb-planar-02.tif",
             "libgd__flower-rgb-planar-04.tif",
             "libgd__gradient-1c-32b-float.tiff",
             "libgd__gradient-1c-32b.tiff",
             "libgd__gradient-1c-64b.tiff",
             "libgd__gradient-3c-64b.tiff",
             "libgd__random-fp16-pred2.tiff",
             "libgd__random-fp16.tiff",
             "libgd__single-black-fp16.tiff",
             "libgd__white-fp16-pred2.tiff",
             "ltnet__flower-minisblack-02.tif",
             "ltnet__flower-palette-02.tif",
             "pillow__12bit.cropped.tif",
             "pillow__16_bit_binary_pgm.tiff",
             "pillow__hopper2.tif",
             "pillow__hopper2I.tif",
             "pillow__hopper2IR.tif",
             "pillow__hopper2R.tif",
             "pillow__lab-red.tif",
             "pillow__lab.tif",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Unsupported Compression type", {
             "imagers__image1.hdr.tiff",
             "imagers__old-rle.hdr.tiff",
             "libgd__int16_zstd.tif",
             "libgd__logluv-3c-16b.tiff",
             "libgd__ojpeg_single_strip_no_rowsperstrip.tiff",
             "libgd__predictor-3-rgb-f32.tif",
             "libgd__test_float64_predictor2_be_lzw.tif",
             "libgd__white-fp16-pred3.tiff",
             "pillow__hopper_lzma.tif",
             "pillow__hopper_webp.tif",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Invalid TIFF width/height", {
             "libgd__test_two_ifds.tif",
             "pillow__child_ifd_jpeg.tiff",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "TIFF Version not supported", {
             "qtif__big_16bpc.tiff",
             "qtif__big_grayscale.tiff",
             "qtif__big_rgb.tiff",
             "qtif__big_rgb_bigendian.tiff",
         }},
         // Alpha (RGBA, matte, gray with alpha) is laid over black as the viewer shows it, where Pillow's RGB leaves it out; the predictor files hold alpha too.
         {R::kDiffers, "", {
             "gdkpixbuf__dpi.tiff",
             "imagick__input_256_matte.tiff",
             "libgd__Transparency-lzw.tif",
             "libgd__hpredict.tiff",
             "libgd__hpredict_packbits.tiff",
             "ltnet__strike.tif",
             "pillow__pil136.tiff",
             "qtif__rgba_adobedeflate_littleendian.tif",
             "qtif__rgba_lzw_littleendian.tif",
             "qtif__rgba_nocompression_bigendian.tif",
             "qtif__rgba_nocompression_littleendian.tif",
             "qtif__rgba_packbits_littleendian.tif",
             "serenity__grayscale_alpha.tiff",
             "serenity__rgb_alpha.tiff",
         }},
         // Wider than the store holds: written as shown, reduced.
         {R::kDiffers, "", {
             "oiio__2048.tif",
             "oiio__4096.tif",
         }},
         // Damaged YCbCr or sample sizes the reader takes as the file says: shown, not as Pillow guesses.
         {R::kDiffers, "", {
             "bad/ltnet__ycbcr-cat.tif",
             "bad/pillow__tiff_wrong_bits_per_sample.tiff",
         }},
         // No reference here reads these as the reader does (Pillow refuses them; ImageMagick's levels stray or give black).
         {R::kNotCompared, "", {
             "bad/imagers__ycbcr_lzw_broken.tif",
             "bad/pillow__separate_planar_extra_samples.tiff",
             "imagers__ycbcr_lzw_bt709.tif",
             "libgd__extra_bits_gray_8b.tiff",
             "libgd__geo-5b.tif",
             "libgd__hpredict_cmyk.tiff",
             "libgd__minisblack-2c-8b-alpha.tiff",
             "libgd__subsubifds.tif",
             "qtif__teapot_cmyk.tiff",
         }},
         // Questionable but whole: shown as Pillow shows them.
         {R::kEqual, "", {
             "bad/ltnet__cmyk8-lzw.tif",
             "bad/ltnet__quad-jpeg.tif",
         }},
         // A picture of one pixel: the reader's width and height check.
         {R::kFailed, "Invalid TIFF width/height", {
             "imagers__cmyk_u8_edge_case.tif",
             "oiio__1.tif",
         }},
     }},
    {"iff",
     {
         // A BODY that overruns its rows and a file with trailing chunks: equal to ilbmtoppm.
         {R::kEqual, "", {
             "bad/craft__pbm-byterun-overshoot.iff",
             "bad/iffshow__spock.iff",
         }},
         // HAM and extra-halfbrite pictures and colour maps of 4-bit entries, which ilbmtoppm widens otherwise than the Amiga's display (the reader's own corpus test compares them through the palette).
         {R::kDiffers, "", {
             "bad/kimg__aga_pchg_amiga_16cl.iff",
             "bad/kimg__ps_testcard_cmyk.iff",
             "iffshow__porsche930.iff",
             "iffshow__rt64.iff",
             "iffshow__tos.iff",
             "kimg__ham5.iff",
             "zigimg__sample-ehb.iff",
         }},
         // ilbmtoppm refuses them (a deep picture, an RGBA one); the reader shows them.
         {R::kNotCompared, "", {
             "bad/kimg__meta_rgba.iff",
             "kimg__cat_ilbm.iff",
         }},
         // A long extension the converter takes by the host name (.ilbm): no reference here reads RGB8 pictures.
         {R::kNotCompared, "", {
             "onyx__rgb8c.ilbm",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Invalid IFF/LBM file", {
             "gen-netpbm__bricks-dc555.lbm",
             "gen-netpbm__cmaponly.lbm",
         }},
         // Not one of the extensions the readers take: skipped, as the viewer leaves them (a .jpeg name is no DOS name of a JPEG file).
         {R::kSkipped, "not a picture (text)", {
             "onyx__crater.ham",
         }},
     }},
    {"img",
     {
         // Vertical repeats of 0 or chained: equal to gemtopnm.
         {R::kEqual, "", {
             "bad/craft__vrep-0.img",
             "bad/craft__vrep-255-chain.img",
         }},
     }},
    {"hpgl",
     {
         // No reference draws HP-GL here: the plot's PNG is only read back (the reader's corpus test compares plots).
         {R::kNotCompared, "", {
             "bad/craft__arc-1e9-degrees.plt",
             "bad/craft__char-size-huge.plt",
             "bad/craft__circle-radius-1e9.plt",
             "bad/craft__coord-1e40.plt",
             "bad/craft__coord-3e9.plt",
             "bad/craft__coord-minus-1e40.plt",
             "bad/craft__di-zero.plt",
             "bad/craft__ip-p1-eq-p2.plt",
             "bad/craft__pen-width-32767.plt",
             "bad/craft__pen-width-negative.plt",
             "bad/craft__ps-huge.plt",
             "bad/craft__scale-tiny-window.plt",
             "bad/craft__text-named-plt.plt",
             "chiplotle__foal_by_douglas_repetto.hpgl",
             "chiplotle__hpgl_import_test_file.hpgl",
             "chiplotle__square.hpgl",
             "hp2xx__286x192.5_lh.hpg",
             "hp2xx__286x192.5_qq.hpg",
             "hp2xx__at.hpg",
             "hp2xx__dt.plt",
             "hp2xx__dv.hpg",
             "hp2xx__ew.hpg",
             "hp2xx__fill.plt",
             "hp2xx__fwedges.plt",
             "hp2xx__pages.hpgl",
             "hp2xx__pw.hpg",
             "hp2xx__rf.plt",
             "hp2xx__spectrum.plt",
             "hpgljl__basic.hpgl",
             "hpgljl__demo.hpgl",
             "hpgljl__draw.hpgl",
             "hpglrender__test.plt",
             "hpglviewer__inf.hpgl",
             "jemhpgl__test-Model.PLT",
             "jemhpgl__test1-Model.plt",
             "jemhpgl__test2a-Layout1.PLT",
             "schwittlick__c100_engine_665bacfa_hpdm_sx_a1__7bb8d6db_260309_103643_1.hpgl",
             "schwittlick__composition100_manual_14d5a114_mutoh_xp500_a1__b2601bb5_260214_102422_0.hpgl",
             "vk2bea__DSN-antenna.hpgl",
             "vk2bea__HP8595E-FM.hpgl",
             "vk2bea__R+S-analyzer.hpgl",
             "vk2bea__space-shuttle.hpgl",
             "vk2bea__tektronix.hpgl",
             "hp2xx__acad.hp",
             "hp2xx__arcs.hp",
             "hp2xx__ascii.hp",
             "hp2xx__bz.hp",
             "hp2xx__char7.hp",
             "hp2xx__charsets.hp",
             "hp2xx__charsize.hp",
             "hp2xx__ci.hp",
             "hp2xx__colors.hp",
             "hp2xx__cp.hp",
             "hp2xx__di.hp",
             "hp2xx__ft.hp",
             "hp2xx__inter.hp",
             "hp2xx__iw.hp",
             "hp2xx__la.hp",
             "hp2xx__lo-slash.hp",
             "hp2xx__lo.hp",
             "hp2xx__lt.hp",
             "hp2xx__miter.hp",
             "hp2xx__mycolors.hp",
             "hp2xx__pages.hp",
             "hp2xx__pm.hp",
             "hp2xx__symbols.hp",
             "hp2xx__thick.hp",
             "hp2xx__ul.hp",
             "hp2xx__win_1.hp",
         }},
         // Not one of the extensions the readers take: skipped, as the viewer leaves them (a .jpeg name is no DOS name of a JPEG file).
         {R::kSkipped, "not a picture", {
             "hpglrender__test-print.pcl",
         }},
     }},
    {"jpeg",
     {
         // Broken metadata around whole scans: the picture equals Pillow's.
         {R::kEqual, "", {
             "bad/exiv2__iptc-psAPP13-wIPTCempty-psAPP13-wIPTC.jpg",
             "bad/exiv2__iptc-psAPP13-wIPTCmid1-wIPTCempty-wIPTCmid2.jpg",
             "bad/exiv2__issue_1918_poc1.jpg",
             "bad/exiv2__issue_1918_poc3.jpg",
             "bad/exiv2__issue_1934_poc1-thumb.jpg",
             "bad/exiv2__issue_1934_poc4.jpg",
             "bad/exiv2__pr_1994_poc1.jpg",
             "bad/exiv2__pr_1994_poc2.jpg",
             "bad/jpegdec__progressive-missing-ac.jpg",
             "bad/ljt__testimgari.jpg",
             "bad/pillow__broken_exif_dpi.jpg",
             "bad/pillow__empty_gps_ifd.jpg",
             "bad/pillow__invalid-exif-without-x-resolution.jpg",
             "bad/pillow__invalid-exif.jpg",
             "bad/pillow__sugarshack_bad_mpo_header.jpg",
             "bad/serenity__gradient_empty_icc.jpg",
             "bad/gdkpixbuf__valid.1.jpeg",
             "bad/gdkpixbuf__valid.2.jpeg",
             "bad/libgd__conv_test.jpeg",
             "bad/wuffs__hippopotamus-bad-comment-length.jpeg",
         }},
         // Progressive files of only their first scans: libjpeg's and Pillow's partial pictures differ in what they fill.
         {R::kDiffers, "", {
             "corkami__progressive_scan1.jpg",
             "corkami__progressive_scan2.jpg",
             "corkami__progressive_scan3.jpg",
             "wuffs__peacock.progressive.scan000.jpeg",
             "wuffs__peacock.progressive.scan001.jpeg",
             "wuffs__peacock.progressive.scan002.jpeg",
             "wuffs__peacock.progressive.scan003.jpeg",
             "wuffs__peacock.progressive.scan004.jpeg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Premature EOF in JPEG file", {
             "gdkpixbuf__bug753605-atsize.jpg",
             "pillow__ultrahdr.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Unsupported color conversion request", {
             "gdkpixbuf__premature-end.jpg",
             "jpegdec__jpg-cmyk-1.jpg",
             "pillow__pil_sample_cmyk.jpg",
             "serenity__ycck-1111.jpg",
             "serenity__ycck-2111.jpg",
             "serenity__ycck-2112.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Corrupt JPEG data: 3 extraneous bytes", {
             "jpegdec__extraneous-data.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Corrupt JPEG data: 6 extraneous bytes", {
             "jpegdec__mjpeg.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Corrupt JPEG data: premature end of d", {
             "libgd__bug_double_free.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Unsupported JPEG data precision 12", {
             "serenity__12-bit-progressive.jpg",
             "serenity__12-bit.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Corrupt JPEG data: 255 extraneous byt", {
             "serenity__random_bytes_between_segments.jpg",
         }},
         // Types the reader does not take: its message.
         {R::kFailed, "Corrupt JPEG data: 29 extraneous byte", {
             "wuffs__182.0-original.jpg",
         }},
     }},
    {"eps",
     {
         // Previews Pillow does not render.
         {R::kNotCompared, "", {
             "bad/pillow__timeout-d675703545fee17acab56e5fec644c19979175de.eps",
             "craft__valid-preview-at-30.eps",
             "pillow__1_boundingbox_after_imagedata.eps",
         }},
         // The TIFF preview is shown, where Pillow renders the PostScript.
         {R::kDiffers, "", {
             "gen-epstool__PostScript-tiff4.eps",
             "gen-epstool__non_zero_bb-tiff4.eps",
             "pillow__1.eps",
             "pillow__1_second_imagedata.eps",
             "pillow__binary_preview_map.eps",
             "pillow__illu10_preview.eps",
             "pillow__illuCS6_preview.eps",
             "typecode__Image1.eps",
             "xmlgraphics__img-with-tiff-preview.eps",
         }},
     }},
    {"mac",
     {
         // An uncompressed picture the reader takes as it takes a packed one: equal to macptopbm.
         {R::kEqual, "", {
             "bad/gen-netpbm__japan-norle.mac",
         }},
     }},
};

}  // namespace

std::vector<CorpusGroup> CorpusExpectations(const std::string& folder)
{
    const auto found = kGroups.find(folder);
    return found == kGroups.end() ? std::vector<CorpusGroup>{} : found->second;
}
