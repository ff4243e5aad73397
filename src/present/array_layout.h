// The geometry of an array page: how many cells a side, where each cell lies, how many
// pages the marked files fill and how many cells the last one frames. Pure arithmetic on
// the screen size, shared by the page drawing, the size labels and the tests.
#pragma once

constexpr int kSmallestArray = 2;
constexpr int kLargestArray = 12;

struct ArrayLayout {
    int dimension = 0;     // cells per side
    int cellWidth = 0;     // (X + 8) / n
    int cellHeight = 0;    // (Y - 1) / n
    int pages = 0;         // ceil(images / n^2)
    int lastPageCells = 0; // images mod n^2, or n^2 when that is 0
};

struct CellOrigin {
    int x = 0, y = 0;
};

// The page of `imageCount` pictures at `dimension` cells a side on a screen of
// screenWidth x screenHeight pixels. A dimension outside 2..12 gives an empty layout.
ArrayLayout LayOutArray(int dimension, int screenWidth, int screenHeight, int imageCount);

// The top left corner of cell `cell` (1-based, row by row).
CellOrigin CellOriginOf(const ArrayLayout& layout, int cell);

// The cells framed on page `page` (1-based): n^2, or on the last page what is left.
int CellsOnPage(const ArrayLayout& layout, int page);

// The largest dimension a screen of this width allows: 9 at 640 pixels, 11 at 800, else 12.
int LargestDimensionFor(int screenWidth);

// The screen bytes one saved page takes in the array modes, for the free-space check.
long PageBytes(int screenWidth, int screenHeight);
