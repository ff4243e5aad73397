// What a read leaves for the converter beside the store: the file's own palette at the
// file's precision (the DAC palette in ImageHeader keeps 6 bits a component), the true-colour
// rows as they went into the colour reduction, and the hand-off that takes the stored
// picture where a viewer would have been called.
#pragma once

#include <cstdint>
#include <vector>

#include "core/image_records.h"

// The colours the file gives, 8 bits a component, entry by entry, each with the DAC entry
// the reader made of it. An entry the reader left alone, or changed in the DAC palette
// after it was kept (an inverted map, a halfbrite half), is not the file's: FileColour then
// widens the DAC's 6 bits.
struct FilePaletteRecord {
    uint8_t rgb[256][3] = {};
    uint8_t dac[256][3] = {};
    bool kept[256] = {};
};
extern FilePaletteRecord FilePalette;

void ClearFilePalette();
// Entry `index` (0..255) as the file stores it, in 8 bits; called after the reader has
// set the DAC entry ImageHeader.palette.rgb[index] from it.
void KeepFileColour(int index, uint8_t red, uint8_t green, uint8_t blue);
// The 256 levels of gray, after ImageHeader.palette has become GrayRampPalette.
void KeepFileGrayRamp();
// The 8-bit colour of entry `index` of ImageHeader.palette: the file's own where it was kept
// and the DAC entry is still the one made from it, else the DAC's 6 bits widened.
void FileColour(int index, uint8_t out[3]);

// A conversion in progress: set by the converter for the read it starts, cleared after.
struct PictureCaptureRecord {
    // Called with the stored picture where the read would hand it to a viewer (only for
    // a store-only request); the store is released after it returns.
    void (*handOff)(const ViewRequest& request) = nullptr;
    // Only the first image of a file of several (GIF) is read.
    bool firstImageOnly = false;
    // The rows of a true-colour picture, red, green, blue, as the colour reduction took
    // them (reduced when the picture is shown reduced): trueWidth x trueHeight, row by row
    // in store order. Empty when the picture was not true colour.
    bool keepTrueColour = false;
    int trueWidth = 0, trueHeight = 0;
    std::vector<uint8_t> trueColour;
    // The file's components are 5-bit values, kept widened by 3 bits as the reduction
    // takes them: the file's own colour is the 5-bit value scaled to 255, to the nearest.
    bool fiveBitComponents = false;
};
extern PictureCaptureRecord PictureCapture;

// The hand-off, when one is set.
void HandOffStoredPicture(const ViewRequest& request);
// A true-colour row for store row `row` of `width` pixels, kept when asked for.
void KeepTrueColourRow(int row, int width, int height, const uint8_t* rgb);
