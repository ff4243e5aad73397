// The " FILE CHARACTERISTICS " panel a reader draws on the text screen before it decodes;
// the colour reduction adds its colour count to it.
#pragma once

#include "core/image_records.h"

// The panel heading at the text cursor: 11 lines, " FILE CHARACTERISTICS ", 11 lines, in
// corners (46 characters).
void FileCharacteristicsPanel();
// The panel's frame from row 2 down to its bottom edge at `bottomRow`; the facts follow
// with PanelFact from row 4 on. With the name of the file read, a file the program knows
// by an alias gets its host name on row 3, above the "File name" fact, so that the user
// can tell which file it is.
void DrawPanelFrame(int bottomRow, const char* fileName = nullptr);
// One fact at column 3 of `row`, formatted, cut to the inside of the panel.
void PanelFact(int row, const char* format, ...) __attribute__((format(printf, 2, 3)));
