// The " FILE CHARACTERISTICS " panel a reader draws on the text screen before it decodes;
// the colour reduction adds its colour count to it.
#pragma once

#include "core/image_records.h"

// The panel heading at the text cursor: 11 lines, " FILE CHARACTERISTICS ", 11 lines, in
// corners (46 characters).
void FileCharacteristicsPanel();
// The panel's frame from row 2 down to its bottom edge at `bottomRow`; the facts follow
// with PanelFact from row 4 on.
void DrawPanelFrame(int bottomRow);
// One fact at column 3 of `row`, formatted, cut to the inside of the panel.
void PanelFact(int row, const char* format, ...) __attribute__((format(printf, 2, 3)));
