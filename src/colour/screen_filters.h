// The screen filters of the colour viewer: blur, sharpen, edge, mosaic and emboss worked
// on the pixels of the screen (never on the line store), with the palette fitted again
// to the filtered colours.
//
// Every visible pixel becomes the kernel's weighting of its 3 x 3 neighbourhood, worked
// out on the colours of the palette on screen (grey first for edge and emboss), and the
// colour is turned back into a palette entry by the palette method:
//   Standard  the colour's cell is mapped onto the nearest cell of the picture's own
//             palette (no new colours appear);
//   Optimize  a palette is chosen for the filtered colours (PaletteChoice) and loaded
//             before the screen is rewritten;
//   Opt/Dith  as Optimize, and each pixel's error is spread to its neighbours.
// Mosaic copies the top left pixel of each block over the block and keeps the palette.
//
// The rows are rewritten one at a time from the top; the neighbourhood of a row is always
// the picture as it was before the filter (the row above is kept before it is replaced).
#pragma once

#include <cstdint>

#include "colour/filter_kernels.h"
#include "core/palette.h"

// What a filter run ends with.
constexpr int kFilterDone = 0;
constexpr int kFilterRefused = 1;     // not run (no memory for the row buffers or the message box, said so; an
                                      // unknown filter or a two-colour screen, silently): nothing changed
constexpr int kFilterCancelled = 4;   // the user stopped it; the rows done so far stay filtered

// Runs filter `kind` (FilterType) over the whole screen of the current 256-colour mode.
// `paletteMethod` is Settings.PaletteMethod (kPaletteStandard, kPaletteOptimize,
// kPaletteOptDith, or kPaletteFine, which filters as kPaletteOptDith); `imagePalette` is
// the picture's own palette (ImageHeader.palette), onto which Standard maps; `mosaicSize`
// is the viewer's block size, raised by 2 before each mosaic (so the first mosaic after a
// drawing, from 2, uses blocks of 4 x 4).
//
// Shows its progress in a box at the top left and tests for the abort key once per row.
// At the end the palette the screen now needs is the working palette, in the DAC, with
// the UI colours chosen from it; both windows are left on bank 0.
int ApplyScreenFilter(int kind, int paletteMethod, const ScreenPalette& imagePalette, int16_t& mosaicSize);

// The CellMap of an existing palette: each entry's colour marks its own cell (a later
// entry with the same cell wins), and every other cell takes the entry of its nearest
// marked cell.
void CellMapFromPalette(const ScreenPalette& palette);
