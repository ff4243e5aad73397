// The options menu: a tree of menu pages over the file list from which every setting can
// be changed while the program runs, and saved to the configuration file.
#pragma once

#include <cstdint>

// The page the user is on, kept between steps so that the menu comes back where it was.
// OptionsPage: 0 main page, 1 Printer Setup, 2 Array Setup, 3 Slide Setup, 4 Filename
// Mask, 5 HPGL Setup, 6 Misc Setup. PrinterPage (below Printer Setup): 0 its own page,
// 1 Print Adjustments, 2 Print Style, 3 Printer Model, 4 Printer Port.
extern int16_t OptionsPage;
extern int16_t PrinterPage;

// Set when a file mask was changed: the directory must then be scanned again.
extern int16_t MasksChanged;

// Shows one page and handles one choice. Returns 0 when the user leaves the main page
// with Escape, non-zero when a page is to be shown again.
int OptionsMenuStep();

// The whole menu: starts at the main page and runs until the user leaves it. It draws
// over the file list's window and leaves the drawing to the caller, who scans the
// directory again when MasksChanged is set and then redraws the list.
void OptionsMenu();
