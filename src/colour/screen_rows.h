// Whole screen rows of a 256-colour mode, read and written by the filters through the
// window(s) at A000h: in mode 13h straight, in the VESA modes bank by bank, a row that
// crosses the end of a window split there.
#pragma once

#include <cstdint>

// Copies `width` pixels of screen row `row`, from column 0, into `pixels` (through the
// shared row buffer of the screen access).
void ReadScreenRow(int row, uint8_t* pixels, int width);

// Writes `width` pixels to screen row `row` from column 0. The current bank is switched
// only when it changes; both windows follow it.
void WriteScreenRow(int row, const uint8_t* pixels, int width);
