// Bank switching of the VESA window over video memory.
#pragma once

#include <cstdint>

// What bank switching needs to know of the current mode: the window size and granularity
// (from the mode information), whether a banked 256-colour mode is on (colourView) and the
// mode number (mode 13h needs no banks).
struct BankGeometry {
    uint16_t windowSizeKb = 64;
    uint16_t granularityKb = 64;
    uint16_t mode = 0x13;
    int16_t colourView = 0;
    int16_t currentBank = 999;     // 999: no bank set yet
};
extern BankGeometry Banks;

// VESA function 05h: window 0 (A) or 1 (B) to `bank`, in window-size units. Nothing in
// mode 13h or when colourView is 0.
void SetBank(int window, int bank);
