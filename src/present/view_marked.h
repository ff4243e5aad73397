// The walk over the marked files of the file table: every presentation runs through it —
// a single view, the endless slide show, and (built on the same walk) arrays and index
// pages. Also the pause between slides and the free-space test made before a file is
// written.
#pragma once

#include <cstdint>

// Shows the marked entries of the FileTable one after another, each through the reader its
// name calls for; a slide show (several marked files, not an array) starts again after the
// last one until the user stops it. Ends in text mode with the starting directory current.
void ViewMarkedFiles();

// The pause between slides: `seconds` of the time of day, or less when the user answers.
// Escape or the right button set ImageStatus to 4 (the show stops); Enter, the left button
// or a key of code 32..122 end the pause at once (next slide). Returns the code that ended
// it, or 0 when the time ran out. A delay of 0 returns at once.
int SlideWait(int seconds);

// The pause after a message on a graphics screen (printer offline, disk full, a print
// finished): until the abort test answers, that is until Escape or the right button.
void WaitForAbortKey();

// Whether `required` bytes fit on `drive` (0 current, 1 = A, ...): 0 when they do; 1 when
// not, or when the free space cannot be read, after telling the user.
int FreeDiskCheck(int32_t required, int drive);
// The same once DOS has answered (`known` false when it could not): 0 when there is room.
int FreeSpaceAnswer(bool known, int64_t freeBytes, int32_t required);
