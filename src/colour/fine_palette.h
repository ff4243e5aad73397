// The fine palette: a fourth way of reducing true-colour pictures, beside the cell-based
// ones of colour_reduction.h, for photographs where those show bands and blotches.
//
// Pass 1 counts every pixel into a histogram of 32 x 32 x 32 boxes that keeps the sums of
// the pixels' own values, not only their number. FinePaletteChoice splits that colour
// space with Wu's variance-minimising cuts into 255 boxes, refines the boxes' means with a
// few rounds of k-means over the histogram, and rounds each colour to the six bits the DAC
// shows. Pass 2 maps each line with serpentine Floyd-Steinberg diffusion, the error taken
// against the colour the screen really shows (the 6-bit value widened to 8 bits), so the
// shades the DAC cannot show are made up by the neighbours.
//
// Entry 0 stays black: the screen around a picture smaller than the mode shows it.
#pragma once

#include <cstdint>

#include "colour/colour_reduction.h"
#include "core/palette.h"

void ClearFineHistogram();
void CountFinePixel(uint8_t red, uint8_t green, uint8_t blue);
// Counts a line of `width` red, green, blue triples.
void CountFineLine(const uint8_t* rgb, int width);

// Fills entries 1..255 of `target` (entry 0 black) from the filled histogram, with the
// same progress messages and colour count as PaletteChoice (the count is of the boxes in
// use). With an empty histogram: "Colors = 0", ImageStatus 4, false.
bool FinePaletteChoice(ScreenPalette& target, ColourCountPlace place);

// Clears the diffusion's error rows for lines up to `width` pixels: once before pass 2.
void ResetFineDiffusion(int width);
// Maps a line of red, green, blue triples onto the palette FinePaletteChoice filled
// (`palette`), spreading each pixel's error; lines go left to right and right to left in
// turn.
void FineDiffusionLine(const uint8_t* rgb, int width, uint8_t* out, const ScreenPalette& palette);

// The 8-bit value the screen shows for a 6-bit DAC component.
constexpr int ShownComponent(int dac) { return dac * 255 / 63; }
