// The PCL commands around the raster rows of a page: PageSetup puts the cursor at the
// picture's top-left corner and starts raster graphics with its resolution, width, planes
// and compression; PageEnd closes raster graphics and ejects the page as the model wants.
#pragma once

#include "print/print_geometry.h"

// The ordered jobs choose the planes before the compression; the scatter job names the
// compression before the raster width.
enum class SetupOrder { kOrdered, kScatter };

// The compression command the jobs send: ESC "*b2M" when Settings.PrintCompression is on
// and the model takes it, else ESC "*b0M".
const char* CompressionCommand();

// Sends the page set-up: perforation skip off, top margin 0, cursor to the top, down by
// vOffset and across to hOffset (decipoints), the resolution, the raster width in whole
// bytes ((across / 8) x 8), `planeCommand` ("" none), the compression, start raster.
void PageSetup(const PrintGeometry& geometry, int resolution, const char* planeCommand, SetupOrder order);

// Sends the end of the page of the model now chosen.
void PageEnd();
