// A graphics screen as a terminal can show it: Unicode half blocks (two pixels a cell, in
// any terminal with colour), sixel (the DAC's 256 entries as its colour registers one for
// one) or the kitty graphics protocol (RGB, compressed, in chunks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/screen_image.h"
#include "platform/terminal/terminal_cells.h"

// The picture (indexed, as CaptureScreen gives it) scaled to `width` x `height` by taking
// the pixel under each target pixel's centre: whole factors repeat pixels exactly.
void ScalePicture(const ScreenImage& picture, int width, int height, std::vector<uint8_t>& out);

// `columns` x `rows` cells of half blocks (U+2580: ink the upper pixel, paper the lower)
// showing the picture scaled to `columns` x `2 * rows`; each half cell is the mean colour
// of the pixels it covers.
void HalfBlockCells(const ScreenImage& picture, int columns, int rows, CellGrid& grid);

// A sixel image (DCS … ST) of `indices` (width x height, one palette index a pixel), with
// colour register i defined as palette entry i for every entry used.
void AppendSixel(const std::vector<uint8_t>& indices, int width, int height,
                 const std::vector<std::array<uint8_t, 3>>& palette, std::string& out);

// A kitty graphics image of `indices` through `palette`: image 1, placement 1, placed at
// the cursor without moving it, replacing what image 1 showed before.
void AppendKittyImage(const std::vector<uint8_t>& indices, int width, int height,
                      const std::vector<std::array<uint8_t, 3>>& palette, std::string& out);
