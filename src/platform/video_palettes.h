// The colour tables a VGA BIOS loads at a mode set.
#pragma once

#include <cstdint>

// The 64 EGA colours (text and two-colour modes): bits 0-2 blue, green, red at two thirds,
// bits 3-5 the same at one third.
void BuildEga64Palette(uint8_t dac[768]);
// The 256-colour default: 16 CGA colours, 16 greys, 216 hues in nine bands, 8 blacks.
void BuildVga256Palette(uint8_t dac[768]);
