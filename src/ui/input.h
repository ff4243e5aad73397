// Keyboard and mouse input as the program uses it: one key code for every key, waits and
// polls that treat mouse buttons as keys, the abort test of long operations, and thin
// wrappers over the mouse driver.
#pragma once

#include <cstdint>

// Key codes: the character (1..255), or the scan code x 256 for extended keys.
namespace Key {
constexpr int Enter = 13, Escape = 27, Backspace = 8, Space = 32;
constexpr int Home = 0x4700, Up = 0x4800, PgUp = 0x4900, Left = 0x4B00, Right = 0x4D00,
              End = 0x4F00, Down = 0x5000, PgDn = 0x5100, Delete = 0x5300;
}  // namespace Key

extern int16_t PointerShown;
extern int16_t PointerColumn, PointerRow;
extern int16_t Buttons;
extern int16_t MotionX, MotionY;
extern int16_t MotionThreshold;
extern int16_t LastInputMouse;

int GetKey();
void MouseReset();
void ShowPointer();
void HidePointer();
int ReadPointer();
void ReadPointerPixels();
void SetPointer(int x, int y);
void SetPointerRange(int xMin, int xMax, int yMin, int yMax);
void SetMickeyRatio(int horizontal, int vertical);
void ReadMotion();

int AbortRequested();
int AnyKeyOrButton();
int WaitKeyOrClick();
int WaitKeyOrButtons();
int PollKeyOrButtons();
