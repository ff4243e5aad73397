// The print job of two-colour pictures (GEM IMG, plot, two-colour TIFF and PCX, MacPaint):
// the packed bits of the store printed dot for dot, no halftone. Rows are scaled by
// sampling; BwForeground keeps thin black (or white) lines when the picture is printed
// smaller than it is stored; rotation 180 mirrors each row and walks up from the last,
// rotations 90 and 270 print one byte column at a time through an eight-row transposition.
#pragma once

struct PrintSource;

// 0 when the job ran, was refused (size, margins, the print file) or was aborted; 1 when
// its buffers could not be had ("Not enough memory for print buffer" has been shown).
// The caller has checked PrinterReady and reset the byte counter.
int TwoColourPrint(const PrintSource& source);
