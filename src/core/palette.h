// The colour table as the program holds it: 256 entries of red, green, blue with the six
// bits the DAC takes (0..63). The palettes themselves, their builders and their loading
// into the DAC are in display_state.h.
#pragma once

#include <cstdint>

struct ScreenPalette {
    uint8_t rgb[256][3] = {};
};
