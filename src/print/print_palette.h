// The palette a job prints with: a copy of the working palette, brightened for the inks
// that print dark and corrected for the printer's gamma, once per job. The palette on
// screen never changes through it.
#pragma once

#include <cstdint>

#include "core/palette.h"

// Every component raised by `amount`, at most 63.
void BrightenPalette(ScreenPalette& palette, int amount);

// 63 x (1 + log10((v + 0.001) / 63) / gamma), truncated and kept within 0..63: 63 stays
// 63, the darker components rise. A gamma of 0 leaves the component as it is.
uint8_t GammaCorrected(uint8_t component, float gamma);
void GammaCorrectPalette(ScreenPalette& palette, float gamma);

// The printed gray of a colour, 0 (black) .. 63 (white): 0.3 R + 0.59 G + 0.11 B rounded.
uint8_t PrintGray(const uint8_t rgb[3]);

// The brightening every job applies where it applies.
constexpr int kPrintBrightening = 5;
