// The pictures of one walk, taken from the marked entries of the FileTable when it starts.
// A save or a print file made during the walk rescans the folder, and the rescan leaves
// the marks on the entry numbers while the new file moves the entries after it: followed
// by entry number, the walk would skip pictures or reach files nobody marked. So the walk
// follows its pictures by name, in the order they stood when it started, and puts the
// marks back on their names after each file.
#pragma once

#include <cstdint>

#include "files/file_table.h"

struct WalkList {
    int count = 0;
    char names[kFileTableSlots][kFileNameBytes] = {};
    int32_t marks[kFileTableSlots] = {};   // the mark each had; 0 once it left the presentation
    int32_t entries[kFileTableSlots] = {}; // where it was last found in the FileTable
};

// The marked entries of the FileTable, in entry order (the order of the walk).
void TakeWalkList(WalkList& list);

// The FileTable entry that now holds the picture at `position`; 0 when it left the
// presentation or is no longer listed.
int EntryOfPicture(WalkList& list, int position);

// The picture at `position` leaves the presentation: it is not shown again.
void DropPicture(WalkList& list, int position);

// Every entry of the FileTable gets the mark of its name in the list (0 for the others),
// so that a rescan made during the walk leaves no mark on a file nobody marked.
void RestoreWalkMarks(WalkList& list);
