// Palettes of 256 entries of 6-bit red, green, blue, and their loading into the DAC.
#pragma once

#include <cstdint>

struct ScreenPalette {
    uint8_t rgb[256][3] = {};
};

extern ScreenPalette ImagePalette;     // the image's palette as its reader left it
extern ScreenPalette WorkingPalette;   // the palette on screen

// Loads all 256 entries: through the ports within one vertical retrace, or through the
// BIOS in mode 107h.
void LoadPalette(const ScreenPalette& palette);
