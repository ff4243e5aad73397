// The two shared text-mode controls: the framed menu and the one-line input field.
#pragma once

#include <cstdint>

constexpr int kMenuTextBytes = 36;

// texts: (count + 1) strings of 36 bytes, string 0 the title; states: (count + 1) values,
// 1 = disabled. Returns the chosen entry 1..count, or 0 on Escape.
int MenuSelect(const char (*texts)[kMenuTextBytes], const int16_t* states, int count, int column, int row,
               int width, int spacing, int initial, int shadow);

// Edits a field of maxLength characters at (column, row); buffer holds maxLength + 1 bytes.
void EditLine(int column, int row, char* buffer, int maxLength, uint8_t attribute);
