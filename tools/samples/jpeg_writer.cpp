/*
 * Encodes true-colour pictures as JPEG through libjpeg, or as binary PPM, and returns the file as
 * bytes in memory. The JPEG path follows the library's fixed order: error handler, create,
 * destination, picture format, defaults, options, then the rows one by one.
 */
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include "samples/byte_writer.h"
#include "samples/encoders.h"

Bytes EncodeJpeg(const RgbImage& image, const JpegOptions& options)
{
    IndexedImage gray;
    if (options.gray) gray = ToGray(image);

    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);   // a library error ends the generator with its message
    jpeg_create_compress(&info);
    // Starting from null and zero makes the library allocate the buffer itself.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = options.gray ? 1 : 3;
    info.in_color_space = options.gray ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on the input colour space set above and would overwrite quality and
    // progression if they came later.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, options.quality, TRUE);
    if (options.progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(static_cast<size_t>(image.width) * info.input_components);
    // The library advances next_scanline with each row written.
    while (info.next_scanline < info.image_height) {
        int y = static_cast<int>(info.next_scanline);
        for (int x = 0; x < image.width; ++x) {
            if (options.gray) {
                row[x] = gray.at(x, y);
            } else {
                const Rgb& c = image.at(x, y);
                row[3 * x] = c.r;
                row[3 * x + 1] = c.g;
                row[3 * x + 2] = c.b;
            }
        }
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // Buffer and size are final only after jpeg_finish_compress. Destroying the compressor does
    // not release the buffer, hence the separate free.
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

Bytes EncodePpm(const RgbImage& image)
{
    ByteWriter out;
    char header[48];
    std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", image.width, image.height);
    out.text(header);
    for (const Rgb& c : image.pixels) {
        out.u8(c.r);
        out.u8(c.g);
        out.u8(c.b);
    }
    return std::move(out.bytes());
}
