/*
 * Works out how many source pixels one cell pixel stands for, first for each axis alone, then with
 * both axes evened out when they differ too much.
 */
#include "display/cell_sampling.h"

CellSampling PlainCellSteps(int width, int height, int screenX, int screenY, int n)
{
    CellSampling steps;
    n = n < 1 ? 1 : (n > 12 ? 12 : n);
    // For n = 2 on 640 x 480 the cell is 313.5 x 229.5, so a picture 627 wide gets xStep 2.
    float cellWidth = static_cast<float>((screenX - 2.0 - 11.0 * (n - 1)) / n);
    float cellHeight = static_cast<float>((screenY + 1 - 11.0 * n) / n);
    // Without room for a cell both steps keep their default of 1.
    if (cellWidth > 0 && cellHeight > 0) {
        steps.xStep = static_cast<float>(width) / cellWidth;
        steps.yStep = static_cast<float>(height) / cellHeight;
    }
    return steps;
}

bool CellKeepsProportions(const CellSampling& plain)
{
    float ratio = plain.xStep / plain.yStep;
    return ratio < 0.8f || ratio > 1.2f;
}

CellSampling ArrayCellSampling(int width, int height, int screenX, int screenY, int n)
{
    CellSampling steps = PlainCellSteps(width, height, screenX, screenY, n);
    // The larger step makes the picture fit the cell both ways; the smaller one would run past an
    // edge.
    if (CellKeepsProportions(steps)) steps.xStep = steps.yStep = steps.xStep > steps.yStep ? steps.xStep : steps.yStep;
    return steps;
}
