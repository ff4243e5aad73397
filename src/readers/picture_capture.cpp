#include "readers/picture_capture.h"

#include <cstring>

FilePaletteRecord FilePalette;
PictureCaptureRecord PictureCapture;

void ClearFilePalette() { FilePalette = FilePaletteRecord{}; }

void KeepFileColour(int index, uint8_t red, uint8_t green, uint8_t blue)
{
    if (index < 0 || index > 255) return;
    FilePalette.rgb[index][0] = red;
    FilePalette.rgb[index][1] = green;
    FilePalette.rgb[index][2] = blue;
    std::memcpy(FilePalette.dac[index], ImageHeader.palette.rgb[index], 3);
    FilePalette.kept[index] = true;
}

void KeepFileGrayRamp()
{
    for (int i = 0; i < 256; ++i) KeepFileColour(i, static_cast<uint8_t>(i), static_cast<uint8_t>(i), static_cast<uint8_t>(i));
}

void FileColour(int index, uint8_t out[3])
{
    const uint8_t* dac = ImageHeader.palette.rgb[index & 255];
    const uint8_t* file = FilePalette.rgb[index & 255];
    const bool own = FilePalette.kept[index & 255] && std::memcmp(FilePalette.dac[index & 255], dac, 3) == 0;
    for (int c = 0; c < 3; ++c)
        out[c] = own ? file[c] : static_cast<uint8_t>((dac[c] & 63) << 2 | (dac[c] & 63) >> 4);
}

void HandOffStoredPicture(const ViewRequest& request)
{
    if (PictureCapture.handOff) PictureCapture.handOff(request);
}

void KeepTrueColourRow(int row, int width, int height, const uint8_t* rgb)
{
    PictureCaptureRecord& capture = PictureCapture;
    if (!capture.keepTrueColour || width <= 0 || height <= 0 || row < 0 || row >= height) return;
    if (capture.trueWidth != width || capture.trueHeight != height) {
        capture.trueWidth = width;
        capture.trueHeight = height;
        capture.trueColour.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
    }
    std::memcpy(&capture.trueColour[static_cast<size_t>(row) * static_cast<size_t>(width) * 3], rgb,
                static_cast<size_t>(width) * 3);
}
