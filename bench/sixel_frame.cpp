// The terminal front end's sixel encoding as a process of its own, for bench/compare to time
// against img2sixel on the same file: reads an 8-bit palette PNG (the screen of a graphics
// mode as the snapshots write it), scales it to the given size as the front end scales the
// screen to the terminal's pixels (the picture's own size: 1:1), encodes it as sixel and
// writes that to standard output.
//
//   kaleidon_sixel_frame PICTURE.PNG [WIDTH HEIGHT]
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/screen_image.h"
#include "platform/terminal/terminal_pictures.h"

namespace {

bool ReadPalettePng(const char* path, ScreenImage& image)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&png, path)) return false;
    if (!(png.format & PNG_FORMAT_FLAG_COLORMAP)) {
        png_image_free(&png);
        return false;
    }
    png.format = PNG_FORMAT_RGB_COLORMAP;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.indexed = true;
    image.pixels.resize(PNG_IMAGE_SIZE(png));
    std::vector<uint8_t> colours(PNG_IMAGE_COLORMAP_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.pixels.data(), 0, colours.data())) return false;
    image.palette.resize(png.colormap_entries);
    for (size_t i = 0; i < image.palette.size(); ++i)
        image.palette[i] = {colours[i * 3], colours[i * 3 + 1], colours[i * 3 + 2]};
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: kaleidon_sixel_frame PICTURE.PNG [WIDTH HEIGHT]\n");
        return 2;
    }
    ScreenImage picture;
    if (!ReadPalettePng(argv[1], picture)) {
        std::fprintf(stderr, "%s: not a palette PNG that can be read\n", argv[1]);
        return 1;
    }
    int width = argc == 4 ? std::atoi(argv[2]) : picture.width;
    int height = argc == 4 ? std::atoi(argv[3]) : picture.height;
    std::vector<uint8_t> scaled;
    ScalePicture(picture, width, height, scaled);
    std::string out;
    AppendSixel(scaled, width, height, picture.palette, out);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
