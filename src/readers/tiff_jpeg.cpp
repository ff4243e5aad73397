// JPEG strips and tiles (compression 7) through libjpeg. Each strip or tile is a JPEG
// stream of its own, usually abbreviated: the quantisation and Huffman tables it leaves
// out are in the JPEGTables tag, a stream of tables only, read first.
//
// The library leaves a failed decompression with a long jump from its error exit; the
// frames it crosses are plain C-style code with no object that has a destructor, and the
// decompression is destroyed after the jump.
#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jerror.h>
#include <jpeglib.h>

#include "readers/tiff_decoders.h"

namespace {

// A stream larger than its strip or tile by more than this is refused: the library would
// size its buffers by it.
constexpr JDIMENSION kSlack = 64;
// Sequential streams have a scan per component at the most.
constexpr int kMaxScans = 8;

struct Decoder {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    jpeg_progress_mgr progress;
    std::jmp_buf returnPoint;
    size_t made;   // bytes of whole rows so far: kept when the data go wrong
};

void ErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<Decoder*>(info->client_data)->returnPoint, 1); }
void NoMessage(j_common_ptr, int) {}

void CountScans(j_common_ptr info)
{
    if (reinterpret_cast<j_decompress_ptr>(info)->input_scan_number > kMaxScans) ErrorExit(info);
}

J_COLOR_SPACE StoredSpace(int photometric, int components)
{
    if (components == 1) return JCS_GRAYSCALE;
    if (components == 4) return JCS_CMYK;
    return photometric == 6 ? JCS_YCbCr : JCS_RGB;
}

void Decode(Decoder& d, const uint8_t* tables, size_t tablesSize, const uint8_t* in, size_t inSize, uint8_t* out,
              int width, int rows, int components, int photometric)
{
    jpeg_decompress_struct* info = &d.info;
    if (tablesSize > 0) {
        jpeg_mem_src(info, tables, static_cast<unsigned long>(tablesSize));
        if (jpeg_read_header(info, FALSE) != JPEG_HEADER_TABLES_ONLY) return;
    }
    jpeg_mem_src(info, in, static_cast<unsigned long>(inSize));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return;
    if (info->progressive_mode || info->num_components != components ||
        info->image_width > static_cast<JDIMENSION>(width) + kSlack ||
        info->image_height > static_cast<JDIMENSION>(rows) + kSlack)
        return;
    info->jpeg_color_space = StoredSpace(photometric, components);
    info->out_color_space = components == 3 ? JCS_RGB : info->jpeg_color_space;
    jpeg_start_decompress(info);
    const size_t rowBytes = static_cast<size_t>(width) * components;
    const size_t streamRow = static_cast<size_t>(info->output_width) * components;
    JSAMPARRAY line = (*info->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(info), JPOOL_IMAGE,
                                                  static_cast<JDIMENSION>(streamRow), 1);
    const JDIMENSION wanted = info->output_height < static_cast<JDIMENSION>(rows) ? info->output_height
                                                                                  : static_cast<JDIMENSION>(rows);
    while (info->output_scanline < wanted) {
        const JDIMENSION y = info->output_scanline;
        if (jpeg_read_scanlines(info, line, 1) != 1) break;
        std::memcpy(out + y * rowBytes, line[0], streamRow < rowBytes ? streamRow : rowBytes);
        d.made = (y + 1) * rowBytes;
    }
    jpeg_abort_decompress(info);
}

}  // namespace

size_t TiffJpegDecode(const uint8_t* tables, size_t tablesSize, const uint8_t* in, size_t inSize, uint8_t* out,
                      int width, int rows, int components, int photometric)
{
    if (inSize == 0 || width <= 0 || rows <= 0) return 0;
    static Decoder d;
    std::memset(&d, 0, sizeof d);
    d.info.err = jpeg_std_error(&d.errors);
    d.errors.error_exit = ErrorExit;
    d.errors.emit_message = NoMessage;
    d.info.client_data = &d;
    d.progress.progress_monitor = CountScans;
    if (setjmp(d.returnPoint)) {
        jpeg_destroy_decompress(&d.info);
        return d.made;
    }
    jpeg_create_decompress(&d.info);
    d.info.progress = &d.progress;
    Decode(d, tables, tablesSize, in, inSize, out, width, rows, components, photometric);
    jpeg_destroy_decompress(&d.info);
    return d.made;
}
