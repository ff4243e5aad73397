// The BIOS keyboard (INT 16h) and the run-time's kbhit/getch over it. A key is a 16-bit
// BIOS code: scan code in the high byte, character in the low byte (0 for extended keys).
#pragma once

#include <cstdint>

bool KeyWaiting();          // INT 16h AH=01h: is a key in the buffer?
uint16_t BiosReadKey();     // INT 16h AH=00h: waits for a key and takes it
// getch: the character, or 0 for an extended key, whose scan code the next call returns.
int ConsoleReadKey();

// BIOS codes of the keys the program and its scripts use.
namespace KeyCode {
constexpr uint16_t enter = 0x1C0D, escape = 0x011B, backspace = 0x0E08, tab = 0x0F09,
                   space = 0x3920;
constexpr uint16_t home = 0x4700, up = 0x4800, pageUp = 0x4900, left = 0x4B00,
                   right = 0x4D00, end = 0x4F00, down = 0x5000, pageDown = 0x5100,
                   insert = 0x5200, del = 0x5300;
constexpr uint16_t f1 = 0x3B00;            // F1..F10: 3Bh..44h
constexpr uint16_t altF8 = 0x6F00, altF9 = 0x7000, altF10 = 0x7100;
constexpr uint16_t ctrlLeft = 0x7300, ctrlRight = 0x7400;
}  // namespace KeyCode

// The BIOS code of a printable character as typed on a US keyboard.
uint16_t KeyCodeForCharacter(char c);

// The codes of keys with modifiers, shared by the front ends' key maps (the window's host
// keys, the terminal's escape sequences).
// The grey editing keys. Ctrl-Up, Ctrl-Down, Ctrl-Ins and Ctrl-Del have no code of their
// own in the BIOS read the program uses; they give the plain key.
enum class EditingKey { home, up, pageUp, left, right, end, down, pageDown, insert, del };
uint16_t EditingKeyCode(EditingKey key, bool ctrl);
// F1..F12 (0 for another number); Alt before Ctrl before Shift, as the BIOS ranks them.
uint16_t FunctionKeyCode(int number, bool shift, bool ctrl, bool alt);
// A printable character typed with Ctrl or Alt (not both): Ctrl and a letter gives the
// control character, Alt and a letter or digit the scan code alone. 0 for a combination
// the program cannot read.
uint16_t ModifiedCharacterCode(char c, bool ctrl, bool alt);

// For the front ends: a key arrives (the BIOS buffer holds 15 keys; more are dropped
// with a beep, as on the PC). `KeyboardClear` empties it.
void KeyboardPush(uint16_t code);
bool KeyboardEmpty();          // nothing to read, not even the second byte of a key
bool KeyboardFull();
void KeyboardClear();
