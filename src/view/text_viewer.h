// The viewer of plain text files: a framed, scrolling window over the text screen that
// wraps long lines, expands tabs and can scroll back through what it has read.
#pragma once

#include <cstdint>

// Where each display line (after wrapping) starts in the file, so that the viewer can
// scroll back without keeping the text. A file needing more display lines is refused.
constexpr int kMaxDisplayLines = 2000;
extern int32_t LineStart[kMaxDisplayLines];

// Shows `fileName` in a frame from (column, row) to (column + width + 3, row + height + 2)
// of the screen, with `width` characters on each of `height` text rows, until Escape or
// both mouse buttons. A graphics mode on screen is left for the view and set again after.
void TextViewer(const char* fileName, int column, int row, int width, int height);

// The full-screen view of one text file (frame over rows 2..24, 76 characters a line).
void OpenTextFile(const char* name);
