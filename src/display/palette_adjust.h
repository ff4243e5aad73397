// The colour adjustments as arithmetic on a palette, and turning the screen grey: shared by
// the colour viewer's keys and the screen filters.
#pragma once

#include "core/palette.h"

// ---- The arithmetic, on a palette alone (no hardware) ----

// Which components a step works on: red, green, blue, or all three.
enum class Components { Red = 0, Green = 1, Blue = 2, All = 3 };

// Every chosen component c becomes trunc(c x 0.95) (down) or min(63, trunc(c / 0.95)) (up).
// Because of the truncation, up leaves components below 19 unchanged and down lowers every
// non-zero component by at least 1.
void ScaleComponents(ScreenPalette& palette, Components which, bool up);
// F9: every component above 5 loses 5 (0..5 stay); F10: every component gains 5, at most 63.
void DimComponents(ScreenPalette& palette);
void BrightenComponents(ScreenPalette& palette);
// Every component c becomes 63 - c.
void InvertComponents(ScreenPalette& palette);
// Every entry becomes grey trunc(0.30 red + 0.59 green + 0.11 blue), computed in floating
// point.
void GreyComponents(ScreenPalette& palette);

// Turns the picture grey: in mode 107h by the weighted sum above and a palette load; in the
// other modes through the video BIOS (sum the DAC to grey, read it back into the working
// palette). The edge and emboss filters call it before filtering.
void MakeGrey();
