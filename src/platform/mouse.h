// The mouse driver (INT 33h): functions 0, 1, 2, 3, 4, 5, 7, 8, 11 and 15.
// Coordinates are the driver's virtual ones: in text mode 640 x 200 (8 units per cell);
// in graphics modes whatever range the program sets (at a mode set, the mode's size, with
// 13h doubled horizontally to 640). Buttons: bit 0 left, bit 1 right.
#pragma once

#include <cstdint>

uint16_t MouseDriverReset(uint16_t* buttons);                      // 0: AX = FFFFh when present
void MouseDriverShowPointer();                                     // 1
void MouseDriverHidePointer();                                     // 2
uint16_t MouseDriverState(uint16_t* x, uint16_t* y);               // 3: returns BX (buttons)
void MouseDriverSetPosition(uint16_t x, uint16_t y);               // 4
// 5: button 0 left / 1 right; returns the current button state (AX); `count` receives
// the presses since the last call for that button (then reset), x and y where the last
// press happened.
uint16_t MouseDriverPresses(uint16_t button, uint16_t* count, uint16_t* x, uint16_t* y);
void MouseDriverSetXRange(int16_t minimum, int16_t maximum);       // 7
void MouseDriverSetYRange(int16_t minimum, int16_t maximum);       // 8
void MouseDriverMotion(int16_t* dx, int16_t* dy);                  // 11: mickeys since last call
void MouseDriverSetMickeyRatio(uint16_t horizontal, uint16_t vertical);   // 15 (per 8 pixels)

// For the front ends --------------------------------------------------------------------
struct MouseView {
    int x, y;                  // driver coordinates
    int minX, maxX, minY, maxY;
    uint8_t buttons;
    bool pointerShown;         // the driver's pointer flag is 0 (shown)
};
MouseView MouseCurrentView();
void MouseMoveTo(int x, int y);            // driver coordinates, clamped to the range
void MouseSetButtons(uint8_t buttons);     // counts presses and releases on each edge
// Buttons pressed but not yet seen by the program (a state read or a press-count read).
uint8_t MouseUnseenPresses();
// The driver's default range for the current video mode (called on a mode set).
void MouseVideoModeChanged(int width, int height, bool textMode);
