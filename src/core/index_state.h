// The index page on screen: the pictures its cells list, which of them the user selected
// and in what order, and how the view of the page ended. The walk (present/) fills it when
// it opens a page; the colour viewer's index keys (view/) read and change it.
#pragma once

#include <cstdint>

constexpr int kIndexCells = 144;
constexpr int kIndexDepths = 6;
constexpr int16_t kMissingFile = 999;   // a cell whose picture is not in the directory
// Selection orders count the cells of one page, so they never reach the marker, however
// many files the directory holds.
static_assert(kMissingFile > kIndexCells, "a selection order must never read as a missing file");

// How the view of an index page ended.
enum class IndexPageEnd : int16_t {
    Left,          // ESC, both buttons: one level up
    ShowSelected,  // a click: the selected pictures are shown
    PrintSelected, // P: the selected pictures are printed
};

struct IndexStateRecord {
    int16_t open = 0;              // an index page is on screen
    int16_t depth = 0;             // 0..6
    int16_t dimension = 0;         // cells a side of the page
    int16_t count = 0;             // pictures listed
    int16_t background = 0;        // 0 black, 1 white
    char names[kIndexCells][13] = {};
    int16_t selection[kIndexCells] = {};   // 0, the order of selection, or kMissingFile
    int16_t selectedCount = 0;
    int16_t missingSeen = 0;       // some cell's picture is missing
    IndexPageEnd end = IndexPageEnd::Left;
};
extern IndexStateRecord IndexState;
