// How a picture is sampled into a cell of an array page: the source pixels per cell pixel
// across and down.
#pragma once

struct CellSampling {
    float xStep = 1.0f, yStep = 1.0f;
};

// width / Cw and height / Ch for a width x height picture in a cell of an n x n page on a
// screenX x screenY screen, Cw = (X - 2 - 11 (n - 1)) / n, Ch = (Y + 1 - 11 n) / n (n held
// to 1..12; 1, 1 when the screen has no room for a cell).
CellSampling PlainCellSteps(int width, int height, int screenX, int screenY, int n);

// True when the two plain steps differ so much (their ratio outside 0.8 .. 1.2) that the
// picture keeps its proportions instead of filling the cell.
bool CellKeepsProportions(const CellSampling& plain);

// The steps the renderer samples with: the plain ones, both set to the larger one when
// the picture keeps its proportions.
CellSampling ArrayCellSampling(int width, int height, int screenX, int screenY, int n);
