// The pieces every page of the options menu is built from: the page record handed to
// MenuSelect with its check marks and disabled entries, and the typed values.
#pragma once

#include <cstdint>

#include "ui/menu.h"

constexpr int kOptionsMaxEntries = 17;

struct OptionsPageRecord {
    char texts[kOptionsMaxEntries + 1][kMenuTextBytes];   // 0 = title
    int16_t states[kOptionsMaxEntries + 1];                // 1 = disabled
    int count;
    int column, width;
    int checkIndex;                                        // where the check mark goes
};

// The main page stands at column 24 and is 30 wide; the pages below it at column 25, 28 wide.
void BeginMainPage(OptionsPageRecord& page, const char* title);
void BeginSubPage(OptionsPageRecord& page, const char* titleFormat, ...) __attribute__((format(printf, 2, 3)));

// Appends an entry (cut to the page's width) and answers its number.
int AddEntry(OptionsPageRecord& page, const char* format, ...) __attribute__((format(printf, 2, 3)));
// A blank entry that the cursor skips.
int AddBlankEntry(OptionsPageRecord& page);
void DisableEntry(OptionsPageRecord& page, int entry, bool disabled = true);
void CheckEntry(OptionsPageRecord& page, int entry, bool checked);

// Shows the page with `initial` highlighted. Answers the entry chosen, 0 for Escape, or
// -1 when a disabled entry was picked with the mouse (which only beeps).
constexpr int kDisabledPicked = -1;
int ChoosePageEntry(const OptionsPageRecord& page, int initial);

// Typed values, read with EditLine at a console position of the list window while the
// pointer is hidden. Each answers false when nothing was typed: the setting then keeps
// its value. Numbers are read as far as they go (nothing usable reads as 0).
bool TypeDecimal(int column, int row, int length, float* value);
bool TypeWholeNumber(int column, int row, int length, long* value);
bool TypeCharacter(int column, int row, char* character);

// The whole-number square root (the fade speed is kept squared).
int WholeSquareRoot(int value);

// The pages below Printer Setup; each handles one choice and answers non-zero.
int PrinterSetupStep();
