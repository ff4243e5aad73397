// Array pages: the set-up that starts an array presentation (mode, size, background, the
// unattended save), the frames and names of a page, the size labels, and what happens
// when a page is complete (the page keys, or the unattended save of the page and its
// index file). The walk (view_marked.cpp) reads the pictures into the cells.
#pragma once

#include "files/file_table.h"
#include "present/array_layout.h"
#include "present/index_file.h"

struct ArrayRun {
    ArrayLayout layout;
    int page = 1;                         // the page being filled, from 1
    int cells = 0;                        // cells framed on it
    int fileNumber = 0;                   // the number of the last page file written unattended
    PageFileType saveType = PageFileType::None;   // the unattended save
    char prefix[81] = {};
    char sourceDirectory[kDosPathBytes] = {};   // where the pictures are read from, whole
    char names[kIndexNames][kFileNameBytes] = {};  // the page list, in cell order
};

// The set-up made when a walk starts with ArrayMode; false ends the walk before any file
// is read (the reason told, ArrayMode off where it says so).
bool ArraySetUp(ArrayRun& run);

// Clears the screen to the background and frames and names the cells of run.page, taking
// the names from the marked entries from `firstEntry` on.
void StartPage(ArrayRun& run, int firstEntry);

// The size labels of the first `count` cells.
void DrawSizeLabels(const ArrayRun& run, int count);

// A page is full: labels, then the unattended save or the page keys. True when the next
// page follows, false when the presentation ends (ESC, or past the last page).
bool CompletePage(ArrayRun& run);
