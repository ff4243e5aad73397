// The HP-GL plot reader: *.PLT and *.HPG plotter programs drawn into a two-colour bitmap
// at a paper size (up to C at 300 dots per inch) with a scaled preview on the screen, then
// shown, saved and printed as a two-colour picture.
#pragma once

struct ViewRequest;

// Draws request.fileName and shows it (a single view or AutoPlot) through the two-colour
// viewer. ImageHeader.kind is set by the dispatcher.
void PlotFileView(const ViewRequest& request);
