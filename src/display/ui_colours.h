// The palette indices used to write text and draw frames over the image on screen.
#pragma once

#include <cstdint>

struct UiColourSet {
    uint8_t black = 0, white = 255, red = 1, green = 2, blue = 3;
};
extern UiColourSet UiColours;
