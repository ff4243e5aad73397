// The size at which a JPEG picture is decoded for an array cell. A cell samples one source
// pixel per pixel it draws, so most of a full-size picture is never looked at: libjpeg
// decodes it at M/8 of its size instead (its DCT scaling), for the smallest M whose picture
// still holds a source pixel for every pixel the cell draws. The cell then samples that
// picture with the same rule as any other.
#pragma once

#include "display/cell_sampling.h"

// M in 1..8: the largest reduction M/8 for which the decoded picture (libjpeg's size,
// ceil(width x M / 8) x ceil(height x M / 8)) is at least as wide and as high as what the
// cell draws of the picture, and keeps the choice between filling the cell and keeping the
// proportions. 8 (no reduction) for a picture no larger than its cell.
int JpegCellEighths(int width, int height, int screenX, int screenY, int n);
