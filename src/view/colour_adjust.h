// The function keys that change the colours of the picture on screen, and the two-line key
// legend of the colour viewer.
//
// The keys rewrite the working palette and load it into the DAC; the image bytes in the
// store and on the screen are never touched, and the image palette (ImageHeader.palette)
// stays as the reader left it, so that Alt-F10 can always go back to it.
#pragma once

#include "core/palette.h"
#include "display/palette_adjust.h"

// The key codes of the adjustments (scan code x 256, as GetKey returns them).
namespace AdjustKey {
constexpr int F1 = 0x3B00, F2 = 0x3C00, F3 = 0x3D00, F4 = 0x3E00, F5 = 0x3F00, F6 = 0x4000,
              F7 = 0x4100, F8 = 0x4200, F9 = 0x4300, F10 = 0x4400;
constexpr int AltF8 = 0x6F00, AltF9 = 0x7000, AltF10 = 0x7100;
}  // namespace AdjustKey

// ---- The keys ----

// Applies the adjustment of `key` (F1..F10, Alt-F8, Alt-F9, Alt-F10) to the working palette
// and puts the result on screen. False for any other key (nothing done).
bool AdjustColours(int key);

// The legend of the colour viewer's keys over the top 23 rows of the screen, until a key
// or click; the screen under it is put back. `indexPage` shows the texts of an index page.
// In mode 13h, or when the screen under it cannot be saved, only ErrorBeep.
void ShowLegend(bool indexPage);

// One box of the legend: its place and its two texts (the key in UI red, then its meaning
// in UI green). An empty key leaves the box without text.
struct LegendBox {
    int left, top, right, bottom;
    const char* key;
    const char* meaning;
};
constexpr int kSecondRowBoxes = 13;
constexpr int kLegendBoxes = 10 + kSecondRowBoxes;
// The 23 boxes of the legend in drawing order: ten on the first row, thirteen on the second.
void LegendLayout(bool indexPage, LegendBox boxes[kLegendBoxes]);
