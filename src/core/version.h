// The program's version and date, shown on the file list and the information screen.
#pragma once

extern const char* const kVersionText;   // "6.2 " (with the trailing blank)
extern const char* const kVersionDate;   // "01/22/94"
