// Colour reduction of true-colour pictures to one byte per pixel and a 256-entry palette.
//
// Four methods, chosen by Settings.PaletteMethod:
//   0 Standard  every pixel goes to the fixed StandardPalette; one pass.
//   1 Optimize  pass 1 counts the pixels into ColourHistogram, PaletteChoice picks up to
//               255 colours and fills CellMap, pass 2 maps every pixel through CellMap.
//   2 Opt/Dith  as Optimize, and pass 2 spreads each pixel's error to its neighbours.
//   3 Fine      a palette fitted to the picture's own colours with diffusion onto what the
//               DAC shows, for photographs (fine_palette.h).
//
// A colour cell is a colour cut to 4 bits per component: cell = r x 256 + g x 16 + b with
// each component / 16 of its 8-bit value. The palette colours chosen are cell corners.
#pragma once

#include <cstdint>

#include "core/palette.h"

constexpr int kColourCells = 4096;
constexpr int kPaletteStandard = 0, kPaletteOptimize = 1, kPaletteOptDith = 2, kPaletteFine = 3;

// Pixel counts per cell, filled by pass 1; cleared by the reader before it.
extern uint32_t ColourHistogram[kColourCells];
// The palette entry (1..255) each cell's pixels get; filled by PaletteChoice.
extern int16_t CellMap[kColourCells];

constexpr int ColourCell(uint8_t red, uint8_t green, uint8_t blue)
{
    return (red >> 4) << 8 | (green >> 4) << 4 | blue >> 4;
}

void ClearColourHistogram();
inline void CountPixel(uint8_t red, uint8_t green, uint8_t blue) { ++ColourHistogram[ColourCell(red, green, blue)]; }

// Where PaletteChoice writes its "Colors Used" line: nowhere, or the panel row.
struct ColourCountPlace {
    bool show = false;
    int row = 10;
};

// Picks entries 1..n (n <= 255) of `target` from the filled histogram and builds a complete
// CellMap; entry 0 keeps what it holds. Writes the progress messages and the colour count.
// With an empty histogram: "Colors = 0", ImageStatus 4, false.
bool PaletteChoice(ScreenPalette& target, ColourCountPlace place);

// Gives every cell whose CellMap entry is 0 the entry of the nearest of the `chosen` cells
// (nearest by the largest component difference; among equals the highest cell number),
// then makes every entry positive. A chosen cell may hold entry 0 itself.
void FillUnmappedCells(const uint16_t* chosen, int chosenCount);

// Optimised mapping of one 8-bit pixel.
inline uint8_t MapOptimised(uint8_t red, uint8_t green, uint8_t blue)
{
    return static_cast<uint8_t>(CellMap[ColourCell(red, green, blue)] & 0xFF);
}

// Error diffusion over one picture, for lines up to kMaxDiffusionWidth pixels.
constexpr int kMaxDiffusionWidth = 1280;
// Clears the error rows and the carries: once before pass 2 of a picture.
void ResetErrorDiffusion();
// Maps the 8-bit pixel at column x (0..kMaxDiffusionWidth - 1) with the errors carried to
// it, and spreads its own error; `palette` is the palette PaletteChoice filled.
uint8_t ErrorDiffusion(uint8_t red, uint8_t green, uint8_t blue, int x, const ScreenPalette& palette);
// ErrorDiffusion for each pixel of a line of red, green, blue triples, x = 0 .. width - 1:
// the same entries and errors, in one call per line. StartLineDiffusion resets the
// diffusion and takes CellMap and `palette` as they are (PaletteChoice filled them);
// the lines after it use those until the next start.
void StartLineDiffusion(const ScreenPalette& palette);
void ErrorDiffusionLine(const uint8_t* rgb, int width, uint8_t* out);
// The same for lines of `width` pixels whose last pixel passes no below-right share on
// (the screen filters' way): nothing of it reaches the carry of the line after.
uint8_t ErrorDiffusionInLine(uint8_t red, uint8_t green, uint8_t blue, int x, int width, const ScreenPalette& palette);

// Standard mapping of one pixel with 6-bit components (0..63): a gray goes to one of the
// entries 216..231, any other colour to its cell of the 6 x 6 x 6 cube.
uint8_t MapStandard(uint8_t red6, uint8_t green6, uint8_t blue6);

// The palette of a JPEG picture kept in the index-page store: "KLJPGCOL.TMP" in the
// temporary folder, 768 bytes of 6-bit red, green, blue. False when the file cannot be
// written or read whole.
bool SaveJpegPaletteFile(const ScreenPalette& palette);
bool LoadJpegPaletteFile(ScreenPalette& palette);
void DeleteJpegPaletteFile();
