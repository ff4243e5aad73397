// The writers of a captured picture: the layouts of the screen and store writers (the GIF
// encoder, the PCX run coding, the IMG row packing), with libpng and libjpeg for PNG and
// JPEG, taking the picture as the file held it instead of the screen.
#include "convert/captured_picture.h"

#include <png.h>
#include <jpeglib.h>

#include <csetjmp>
#include <cstring>

#include "writers/byte_sink.h"
#include "writers/gif_encoder.h"
#include "writers/screen_files.h"
#include "writers/store_writers.h"

int GrayLevel(const uint8_t* rgb) { return (rgb[0] * 19595 + rgb[1] * 38470 + rgb[2] * 7471 + 0x8000) >> 16; }

std::vector<uint8_t> TwoColourPixels(const CapturedPicture& picture)
{
    const size_t count = static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height);
    std::vector<uint8_t> bits(count);
    for (size_t i = 0; i < count; ++i) {
        if (picture.twoColour)
            bits[i] = picture.indices[i];
        else if (!picture.rgb.empty())
            bits[i] = GrayLevel(&picture.rgb[3 * i]) >= 128;
        else
            bits[i] = GrayLevel(picture.palette[picture.indices[i]]) >= 128;
    }
    return bits;
}

namespace {

// The fewest bits a PNG palette index needs for `colours` entries.
int IndexBits(int colours)
{
    if (colours <= 2) return 1;
    if (colours <= 4) return 2;
    if (colours <= 16) return 4;
    return 8;
}

void PngFailed(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void PngQuiet(png_structp, png_const_charp) {}

// The rows go to libpng packed as its header says: kept outside the jump's reach.
bool WritePng(std::FILE* file, const CapturedPicture& picture, std::vector<uint8_t>& row)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngFailed, PngQuiet);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_init_io(png, file);
    const bool trueColour = !picture.rgb.empty();
    const int bits = trueColour ? 8 : IndexBits(picture.colours);
    png_set_IHDR(png, info, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height), bits,
                 trueColour ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256] = {};
    if (!trueColour) {
        const int count = picture.colours < 1 ? 1 : picture.colours;
        for (int i = 0; i < count; ++i) colours[i] = png_color{picture.palette[i][0], picture.palette[i][1], picture.palette[i][2]};
        png_set_PLTE(png, info, colours, count);
    }
    png_write_info(png, info);
    const size_t width = static_cast<size_t>(picture.width);
    for (int y = 0; y < picture.height; ++y) {
        if (trueColour) {
            std::memcpy(row.data(), &picture.rgb[y * width * 3], width * 3);
        } else {
            std::fill(row.begin(), row.end(), 0);
            const uint8_t* in = &picture.indices[y * width];
            for (size_t x = 0; x < width; ++x) {
                const size_t bit = x * static_cast<size_t>(bits);
                row[bit / 8] = static_cast<uint8_t>(row[bit / 8] | (in[x] & ((1 << bits) - 1)) << (8 - bits - bit % 8));
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::ferror(file) == 0;
}

struct JpegErrors {
    jpeg_error_mgr manager;
    std::jmp_buf returnPoint;
};

void JpegFailed(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->returnPoint, 1);
}
void JpegQuiet(j_common_ptr, int) {}

bool WriteJpeg(std::FILE* file, const CapturedPicture& picture, int quality, std::vector<uint8_t>& row)
{
    jpeg_compress_struct info;
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = JpegFailed;
    errors.manager.emit_message = JpegQuiet;
    if (setjmp(errors.returnPoint)) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(picture.width);
    info.image_height = static_cast<JDIMENSION>(picture.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, FALSE);
    jpeg_start_compress(&info, TRUE);
    const size_t width = static_cast<size_t>(picture.width);
    JSAMPROW rows[1] = {row.data()};
    while (info.next_scanline < info.image_height) {
        const size_t y = info.next_scanline;
        if (!picture.rgb.empty()) {
            std::memcpy(row.data(), &picture.rgb[y * width * 3], width * 3);
        } else {
            for (size_t x = 0; x < width; ++x) {
                const uint8_t* colour = picture.palette[picture.indices[y * width + x]];
                std::memcpy(&row[3 * x], colour, 3);
            }
        }
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return std::ferror(file) == 0;
}

// The pixels of the picture one after the other, for the GIF encoder.
struct IndexSpans {
    const CapturedPicture* picture;
    int row = 0;
};
int NextSpan(void* context, const uint8_t** pixels)
{
    IndexSpans& spans = *static_cast<IndexSpans*>(context);
    if (spans.row >= spans.picture->height) return -1;
    *pixels = &spans.picture->indices[static_cast<size_t>(spans.row++) * static_cast<size_t>(spans.picture->width)];
    return spans.picture->width;
}

}  // namespace

bool WritePicturePng(std::FILE* file, const CapturedPicture& picture)
{
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3 + 8);
    return WritePng(file, picture, row);
}

bool WritePictureJpeg(std::FILE* file, const CapturedPicture& picture, int quality)
{
    std::vector<uint8_t> row(static_cast<size_t>(picture.width) * 3 + 8);
    return WriteJpeg(file, picture, quality, row);
}

bool WritePictureGif(std::FILE* file, const CapturedPicture& picture)
{
    ByteSink sink = FileSink(file);
    const int bits = IndexBits(picture.colours) == 1 ? 1 : picture.colours <= 4 ? 2 : picture.colours <= 8 ? 3
                     : picture.colours <= 16 ? 4 : picture.colours <= 32 ? 5 : picture.colours <= 64 ? 6
                     : picture.colours <= 128 ? 7 : 8;
    SinkWrite(sink, "GIF87a", 6);
    SinkPutLe16(sink, static_cast<uint16_t>(picture.width));
    SinkPutLe16(sink, static_cast<uint16_t>(picture.height));
    SinkPutByte(sink, static_cast<uint8_t>(0x80 | (bits - 1) << 4 | (bits - 1)));
    SinkPutByte(sink, 0);
    SinkPutByte(sink, 0);
    for (int i = 0; i < (1 << bits); ++i) SinkWrite(sink, picture.palette[i], 3);
    SinkPutByte(sink, ',');
    SinkPutLe16(sink, 0);
    SinkPutLe16(sink, 0);
    SinkPutLe16(sink, static_cast<uint16_t>(picture.width));
    SinkPutLe16(sink, static_cast<uint16_t>(picture.height));
    SinkPutByte(sink, 0);
    IndexSpans spans{&picture};
    PixelFeed feed;
    feed.context = &spans;
    feed.span = NextSpan;
    feed.next = [](void* context) {
        const uint8_t* pixel = nullptr;
        return NextSpan(context, &pixel) < 0 ? -1 : *pixel;
    };
    if (GifLzwEncode(bits < 2 ? 2 : bits, feed, sink) != kGifEncodeOk) return false;
    SinkPutByte(sink, ';');
    return SinkFlush(sink) && !sink.failed;
}

bool WritePictureBmp(std::FILE* file, const CapturedPicture& picture)
{
    ByteSink sink = FileSink(file);
    const uint32_t rowBytes = (static_cast<uint32_t>(picture.width) + 3) / 4 * 4;
    const uint32_t dataOffset = 14 + 40 + 256 * 4;
    SinkWrite(sink, "BM", 2);
    SinkPutLe32(sink, dataOffset + rowBytes * static_cast<uint32_t>(picture.height));
    SinkPutLe32(sink, 0);
    SinkPutLe32(sink, dataOffset);
    SinkPutLe32(sink, 40);
    SinkPutLe32(sink, static_cast<uint32_t>(picture.width));
    SinkPutLe32(sink, static_cast<uint32_t>(picture.height));
    SinkPutLe16(sink, 1);
    SinkPutLe16(sink, 8);
    SinkPutLe32(sink, 0);
    SinkPutLe32(sink, rowBytes * static_cast<uint32_t>(picture.height));
    SinkPutLe32(sink, 2835);
    SinkPutLe32(sink, 2835);
    SinkPutLe32(sink, 256);
    SinkPutLe32(sink, 0);
    for (int i = 0; i < 256; ++i) {
        const uint8_t entry[4] = {picture.palette[i][2], picture.palette[i][1], picture.palette[i][0], 0};
        SinkWrite(sink, entry, 4);
    }
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = picture.height - 1; y >= 0 && !sink.failed; --y) {
        std::memcpy(row.data(), &picture.indices[static_cast<size_t>(y) * static_cast<size_t>(picture.width)],
                    static_cast<size_t>(picture.width));
        SinkWrite(sink, row.data(), row.size());
    }
    return SinkFlush(sink) && !sink.failed;
}

namespace {

bool WritePcxHeader(ByteSink& sink, const CapturedPicture& picture, int bits, int lineBytes)
{
    uint8_t header[128] = {};
    header[0] = 0x0A;
    header[1] = 5;
    header[2] = 1;
    header[3] = static_cast<uint8_t>(bits);
    header[8] = static_cast<uint8_t>(picture.width - 1);
    header[9] = static_cast<uint8_t>((picture.width - 1) >> 8);
    header[10] = static_cast<uint8_t>(picture.height - 1);
    header[11] = static_cast<uint8_t>((picture.height - 1) >> 8);
    header[12] = header[14] = 72;
    if (bits == 1) {
        // The header's two colours, black and white, as one-plane readers take them.
        std::memset(header + 19, 0xFF, 3);
    }
    header[65] = 1;
    header[66] = static_cast<uint8_t>(lineBytes);
    header[67] = static_cast<uint8_t>(lineBytes >> 8);
    header[68] = 1;
    return SinkWrite(sink, header, sizeof header);
}

}  // namespace

bool WritePicturePcx(std::FILE* file, const CapturedPicture& picture)
{
    ByteSink sink = FileSink(file);
    const size_t width = static_cast<size_t>(picture.width);
    std::vector<uint8_t> row(width + 2), packed(2 * width + 8);
    if (picture.twoColour) {
        const int lineBytes = static_cast<int>((width + 15) / 16 * 2);
        WritePcxHeader(sink, picture, 1, lineBytes);
        row.assign(static_cast<size_t>(lineBytes), 0);
        packed.resize(2 * row.size() + 8);
        for (int y = 0; y < picture.height && !sink.failed; ++y) {
            std::fill(row.begin(), row.end(), 0);
            const uint8_t* in = &picture.indices[static_cast<size_t>(y) * width];
            for (size_t x = 0; x < width; ++x)
                if (in[x]) row[x / 8] = static_cast<uint8_t>(row[x / 8] | 0x80 >> (x % 8));
            SinkWrite(sink, packed.data(), static_cast<size_t>(PcxPackRow(row.data(), lineBytes, packed.data())));
        }
        return SinkFlush(sink) && !sink.failed;
    }
    const int lineBytes = static_cast<int>((width + 1) / 2 * 2);
    WritePcxHeader(sink, picture, 8, lineBytes);
    row.assign(static_cast<size_t>(lineBytes), 0);
    for (int y = 0; y < picture.height && !sink.failed; ++y) {
        std::memcpy(row.data(), &picture.indices[static_cast<size_t>(y) * width], width);
        SinkWrite(sink, packed.data(), static_cast<size_t>(PcxPackRow(row.data(), lineBytes, packed.data())));
    }
    SinkPutByte(sink, 0x0C);
    SinkWrite(sink, picture.palette, sizeof picture.palette);
    return SinkFlush(sink) && !sink.failed;
}

bool WritePictureImg(std::FILE* file, const CapturedPicture& picture)
{
    ByteSink sink = FileSink(file);
    const std::vector<uint8_t> bits = TwoColourPixels(picture);
    const size_t width = static_cast<size_t>(picture.width);
    const int lineBytes = static_cast<int>((width + 7) / 8);
    const int header[8] = {1, 8, 1, 1, 85, 85, picture.width, picture.height};
    for (int word : header) {
        SinkPutByte(sink, static_cast<uint8_t>(word >> 8));
        SinkPutByte(sink, static_cast<uint8_t>(word));
    }
    std::vector<uint8_t> row(static_cast<size_t>(lineBytes));
    for (int y = 0; y < picture.height && !sink.failed; ++y) {
        std::fill(row.begin(), row.end(), 0);
        for (size_t x = 0; x < width; ++x)
            if (!bits[static_cast<size_t>(y) * width + x]) row[x / 8] = static_cast<uint8_t>(row[x / 8] | 0x80 >> (x % 8));
        ImgPackRow(sink, row.data(), lineBytes);
    }
    return SinkFlush(sink) && !sink.failed;
}
