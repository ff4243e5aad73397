// The picture a conversion takes from the store when the reader is done with it, and the
// writers of each output format from it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct CapturedPicture {
    int width = 0, height = 0;
    // Two colours: one byte a pixel, 1 white and 0 black.
    bool twoColour = false;
    // Palette indices, one byte a pixel (for two colours: 0 and 1), with the palette at
    // 8 bits a component; `colours` entries are used.
    std::vector<uint8_t> indices;
    uint8_t palette[256][3] = {};
    int colours = 0;
    // True colour, red, green, blue a pixel, when the file holds it; `indices` and
    // `palette` are then the program's colour reduction of it.
    std::vector<uint8_t> rgb;
};

// The 1-bit picture of any capture: two-colour pictures as they are, others white where
// the gray level (0.299 R + 0.587 G + 0.114 B, in 16-bit fixed point as Pillow's "L"
// takes it) is 128 or more.
std::vector<uint8_t> TwoColourPixels(const CapturedPicture& picture);
// The gray level of a colour as TwoColourPixels takes it.
int GrayLevel(const uint8_t* rgb);

// Each writes the whole file; false when a write failed.
// PNG: 1-bit for two colours, indexed at 1, 2, 4 or 8 bits for palettes, RGB for true colour.
bool WritePicturePng(std::FILE* file, const CapturedPicture& picture);
// JPEG from the true colour, or from the palette's colours, at the JPEG writer's quality.
bool WritePictureJpeg(std::FILE* file, const CapturedPicture& picture, int quality);
// The 256-colour formats, from the indices and the palette: GIF87a, an 8-bit Windows
// bitmap, a PCX file of one 8-bit plane with its palette at the end (one 1-bit plane for
// two colours).
bool WritePictureGif(std::FILE* file, const CapturedPicture& picture);
bool WritePictureBmp(std::FILE* file, const CapturedPicture& picture);
bool WritePicturePcx(std::FILE* file, const CapturedPicture& picture);
// GEM IMG, always one plane (TwoColourPixels), 1 = black as the format has it.
bool WritePictureImg(std::FILE* file, const CapturedPicture& picture);
