// The array and print commands of the file list. Both hand the marked files to the walk
// over the marked files with a flag set: ArrayMode (and ArrayAutoSave for unattended
// generation) for arrays, AutoPlot for printing.
#pragma once

// A (autoSave 0) and G (autoSave 1).
void ArrayCommand(int autoSave);
// P with at least one marked file: the printer check and the print run.
void PlotMarkedFiles();
