// The print jobs of colour pictures and the print command of the viewers around them.
//
// A job prints the picture held in the line store, one palette index per pixel, with the
// settings in force (width, resolution, rotation, margins, gamma, model, style, port):
// ordered-dither halftone for print styles 1-5 (black and white) and 7-11 (colour), error
// diffusion for the Scatter styles 6 and 12. Each opens the print file when printing to a
// file, refuses prints larger than the paper, shows its progress, stops at Escape or the
// right button and always closes the page it opened.
#pragma once

#include <cstdint>

// The picture to print: the store that holds it (ImageHandle, or IndexPageHandle while an
// index page kept in extended memory is shown) and its file name, which names the print
// file. Its size, kind and screen family are read from ImageHeader.
struct PrintSource {
    int16_t* store;
    const char* fileName;
};

// The jobs. 0 when the job ran, was refused (size, margins, a monochrome printer for COLOR
// Scatter, a print file that cannot be created) or was aborted; 1 when its buffers could
// not be had ("Not enough memory for print buffer" has been shown): the viewer then leaves
// the picture. The caller has checked PrinterReady and set rasterBytesSent to 0.
int OrderedHalftonePrint(const PrintSource& source);
int ScatterPrint(const PrintSource& source);

// Which job prints the picture now described by ImageHeader with Settings.PrintStyle.
enum class PrintJobKind { kOrdered, kScatter, kTwoColour };
PrintJobKind ChoosePrintJob();

// The job ChoosePrintJob names, with the same answer (two-colour pictures: TwoColourPrint).
int PrintImage(const PrintSource& source);

// The print command of the colour viewer (P, and printing unattended with AutoPlot), on
// the graphics screen: the box at the top left, the printer check, "Printing image <ESC>
// to abort...", the counters reset, the job, and "DONE %ld bytes, %2.1f min" with the time
// it took. Interactive, the messages stay until Escape or the right button; unattended,
// the DONE line stays one second and an unready printer is told on the console.
enum class ViewerPrintOutcome {
    kPrinterNotReady,   // nothing printed; redraw the picture
    kPrinted,           // the job ran (or was refused or aborted); redraw, rescan after a print file
    kLeaveViewer,       // the job had no memory: leave the picture
};
ViewerPrintOutcome PrintFromViewer(const PrintSource& source, bool unattended);
