// The console text library of the run-time: text mode, windows, cursor, attributes and
// formatted output on the 80 x 25 text screen. Coordinates are 1-based and relative to
// the current window, as the program's screens are written. Characters are code page 437
// bytes. Output does not interpret anything but the controls below:
//   "\n" moves down one line (column unchanged), "\r" goes to column 1, "\a" beeps,
//   "\b" moves left one column; writing past the right edge wraps, past the bottom of the
//   window scrolls the window up.
#pragma once

#include <cstdint>

constexpr int kC80 = 3;

enum CursorShape { kNoCursor = 0, kSolidCursor = 1, kNormalCursor = 2 };

struct ConsoleInfo {
    int windowLeft, windowTop, windowRight, windowBottom;  // screen coordinates, 1-based
    uint8_t attribute;                                     // current text attribute
    uint8_t normalAttribute;                               // attribute at start-up
    int cursorX, cursorY;                                  // relative to the window
};

void ConsoleTextMode(int mode);            // sets BIOS mode 3, whole-screen window, attribute 7
void ConsoleWindow(int left, int top, int right, int bottom);   // ignored when invalid
void ConsoleClearScreen();                 // clears the window in the current attribute
void ConsoleClearToEol();
void ConsoleGotoXY(int x, int y);          // ignored outside the window
int ConsoleWhereX();
int ConsoleWhereY();
void ConsoleSetAttribute(uint8_t attribute);
void ConsoleTextColor(int colour);         // low 4 bits (and blink bit 128)
void ConsoleTextBackground(int colour);    // 0..7
void ConsoleGetInfo(ConsoleInfo* info);
void ConsoleSetCursorType(CursorShape shape);

int ConsolePutChar(int c);                 // returns c
int ConsolePuts(const char* text);         // returns the last character written
int ConsolePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Saves / restores a screen rectangle (screen coordinates, inclusive) as character,
// attribute pairs: (right - left + 1) * (bottom - top + 1) * 2 bytes. 0 on bad bounds.
int ConsoleGetText(int left, int top, int right, int bottom, void* destination);
int ConsolePutText(int left, int top, int right, int bottom, const void* source);
