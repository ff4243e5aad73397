// The picture the window shows: the captured screen turned into 32-bit pixels, with the
// mouse driver's pointer drawn over it. The pointer lives only here, never in video memory.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen_image.h"

// 0x00RRGGBB per pixel, rows top to bottom.
struct WindowFrame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

constexpr uint32_t PackRgb(uint8_t r, uint8_t g, uint8_t b)
{
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// False (and the frame left empty) when the image's pixel count does not match its size.
// Indices beyond the palette show black.
bool FrameFromImage(const ScreenImage& image, WindowFrame& frame);

// The graphics pointer: an arrow, white with a black outline, its tip at (x, y).
void DrawArrowPointer(WindowFrame& frame, int x, int y);

// The text pointer: the 8 x 16 cell at (column, row) with its two colours swapped. A cell
// of one colour (blank, or a solid block) takes `foreground`, the colour its attribute
// writes with, or the inverse colour when that is the same.
void DrawTextPointer(WindowFrame& frame, int column, int row, uint32_t foreground);
