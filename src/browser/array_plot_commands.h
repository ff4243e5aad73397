// The array and print commands of the file list. Both hand the marked files to the walk
// over the marked files with a flag set: ArrayMode (and ArrayAutoSave for unattended
// generation) for arrays, AutoPlot for printing. The array pages and the printer channel
// are not part of the program yet, so until they are each command says so plainly and
// leaves the list and its marks as they were.
#pragma once

// A (autoSave 0) and G (autoSave 1).
void ArrayCommand(int autoSave);
// P with at least one marked file: the printer check and the print run.
void PlotMarkedFiles();
