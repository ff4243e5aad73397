// The window's arithmetic, kept apart from its SDL state so it can be checked without a
// display: how large the window is made and which BIOS code a host key gives. Where the
// screen sits in it is shared with the terminal (platform/screen_geometry.h).
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

#include "platform/screen_geometry.h"

// --- Geometry ---------------------------------------------------------------------------

// The window's first size: the text screen doubled (1280 x 800), or as large as fits
// the desktop's usable area with the same shape.
struct WindowSize {
    int w = 0, h = 0;
};
WindowSize InitialWindowSize(int usableWidth, int usableHeight);
// The window's size for a screen the program has just set: the screen enlarged by a whole
// factor, the largest that keeps it within the desktop's usable area (less a title bar) and
// within 1280 pixels across, at least the screen's own size; a screen larger than the
// desktop gets what fits of its shape. An unknown desktop counts as roomy.
WindowSize WindowSizeForScreen(int usableWidth, int usableHeight, int screenWidth, int screenHeight);

// --- Keys -------------------------------------------------------------------------------

// What a key press gives. `code` is the BIOS code to put in the buffer (0: nothing, the
// character comes with the text event instead). `swallowText` says that a text event
// following this press belongs to it and must not deliver the character a second time.
struct KeyPress {
    uint16_t code = 0;
    bool swallowText = false;
};
KeyPress MapKeyDown(SDL_Keycode key, uint16_t modifiers);
// F11 and Alt-Enter belong to the window (full screen on and off), not to the program.
bool IsFullScreenKey(SDL_Keycode key, uint16_t modifiers);

// The BIOS code of one character of typed text (printable ASCII only; 0 otherwise).
uint16_t MapTextCharacter(unsigned char character);
