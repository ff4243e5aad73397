// What the screen shows, as pictures: the snapshot writer and the window both start here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Graphics modes: one byte per pixel, the palette index (two-colour modes: 0 or 1), and
// the palette in 8-bit components (a 6-bit DAC value c becomes c * 255 / 63): 256 entries,
// or 2 for the two-colour modes (the DAC entries the attribute registers 0 and 1 select).
// Text mode: RGB, three bytes per pixel, 640 x 400 (8 x 16 cells), colours through the
// attribute registers and the DAC; the cursor is drawn when `withCursor` is set.
struct ScreenImage {
    int width = 0, height = 0;
    bool indexed = false;
    std::vector<uint8_t> pixels;
    std::vector<std::array<uint8_t, 3>> palette;
};
ScreenImage CaptureScreen(bool withCursor);
// The same into an image the caller keeps, so a window refreshing many times a second
// reuses its buffers instead of allocating a new picture each time.
void CaptureScreenInto(ScreenImage& image, bool withCursor);

// The text screen as 25 lines of 80 characters in UTF-8 (code page 437 shown as Unicode).
std::vector<std::string> TextScreenLines();

// One code point appended to `text` as UTF-8.
void AppendUtf8(std::string& text, char32_t code);
