// Error diffusion for the Scatter styles: every dot is forced to full on or off per colour
// component, and what that rounding took or gave is passed on to the dots to its right and
// on the next row with the Burkes weights (8 and 4 to the right; 2, 4, 8, 4, 2 below, in
// 32nds). Rows hold three bytes per dot, components 0..255.
#pragma once

#include <cstdint>

#include "core/palette.h"

// Each palette index becomes red, green, blue x 4 of its print palette entry (0..252).
void RgbRow(const uint8_t* dots, int count, const ScreenPalette& printPalette, uint8_t* rgb);

// Quantizes the `count` dots of `current` in place (255 above 128, else 0) and spreads each
// error into the dots after it and, when printed row k is not the last (k + 1 < down), into
// `next`. `colour` false: only the first component counts, the other two become 0.
void DiffuseRow(uint8_t* current, uint8_t* next, int k, int count, int down, bool colour);

// The plane mask of a quantized dot: the index of its triple in the RGB order table
// (bit 0 red, bit 1 green, bit 2 blue full) or the CMY order table (bit k set where
// component k is 0). A triple in neither table gives 7.
uint8_t PlaneMask(const uint8_t rgb[3], bool rgbOrder);

// Sets the plane bits of `count` quantized dots: black-and-white (colour false) one bit in
// plane 1 where the CMY mask has bit 0 (black); colour plane k + 1 where mask bit k is set.
// Every bit of the first `count` dots of the planes in use is written.
void ScatterPlaneBits(const uint8_t* rgb, int count, bool colour, bool rgbOrder, uint8_t* const planes[3]);
